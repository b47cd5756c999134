// A whole `updater check` beside the standard tools doing the same work, and its peak memory.

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "bench/report.h"
#include "bench/sample_archive.h"
#include "tests/support/development_server.h"
#include "tests/support/installation.h"
#include "tests/support/subprocess.h"

namespace {

namespace fs = std::filesystem;
using bench::Report;

constexpr int kRounds = 5;

struct Cost {
  double seconds;
  double peak_mib;
};

Cost Measure(std::vector<std::string> command, const test::Installation& product) {
  const test::TempDir dir;
  // Started directly, a program would be charged with this one's memory.
  command.insert(command.begin(), {"--format=%M", "--output", dir / "peak"});
  ::sync();  // The last run's writes are not this one's cost.

  const auto start = std::chrono::steady_clock::now();
  test::Subprocess process({.name = "time", .args = command, .env = product.Environment()});
  if (process.Wait() != 0) throw std::runtime_error(process.err());
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  return {.seconds = took.count(), .peak_mib = std::stod(test::ReadFile(dir / "peak")) / 1024};
}

Cost Update(const test::Installation& product) {
  product.InstallUpdater(test::RealUpdater());
  const Cost cost = Measure({product.updater(), "check"}, product);
  if (product.Version() != "1.1.0") throw std::runtime_error("the update did not happen");
  // So that each round replaces a small bundle: the tools delete nothing either.
  fs::remove_all(product.bundle() / bench::kPayloadDir);
  return cost;
}

Cost Tools(const test::Installation& product, const std::string& url) {
  const test::TempDir dir;
  return Measure(
      {"sh", "-ec",
       R"(cd "$1"; curl -fsS -o a.zip "$2"; sha256sum a.zip; sha512sum a.zip; unzip -q a.zip; sync -f .)",
       "sh", dir.path(), url},
      product);
}

void Run() {
  const test::TempDir dir;
  const test::Installation product;
  test::ReleaseServer server = test::DevelopmentServer();
  const bench::SampleArchive sample(dir / "binaries.zip", size_t{100} << 20);

  sample.WriteRelease(dir / "release.zip", product, /*copies=*/1);
  server.Offer(server.Sign("1.1.0", dir / "release.zip"));
  double ours = INFINITY;
  double theirs = INFINITY;
  double peak = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Cost cost = Update(product);
    ours = std::min(ours, cost.seconds);
    peak = std::max(peak, cost.peak_mib);
    theirs = std::min(theirs, Tools(product, server.downloads().Url("/Corvane.zip")).seconds);
  }
  const auto size = [&](const char* name) { return fs::file_size(dir / name) >> 20; };
  Report("updater check / curl, sha256sum, sha512sum, unzip, sync -f", ours / theirs,
         fmt::format("at most 0.50; {:.2f} s for {} MiB", ours, size("release.zip")));
  Report("updater check, peak memory in MiB", peak,
         fmt::format("at most 32; {} files", sample.files()));

  sample.WriteRelease(dir / "large.zip", product, /*copies=*/10);
  server.Offer(server.Sign("1.1.0", dir / "large.zip"));
  Report("updater check, peak memory in MiB, ten times the archive", Update(product).peak_mib,
         fmt::format("{} MiB, {} files", size("large.zip"), 10 * sample.files()));
}

}  // namespace

int main() try {
  Run();
  return 0;
} catch (const std::exception& error) {
  fmt::print(stderr, "The update benchmark failed: {}\n", error.what());
  return 1;
}
