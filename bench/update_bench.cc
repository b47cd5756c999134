// A whole `updater check` beside the standard tools doing the same work, and its peak memory.

#include <fmt/format.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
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

// Runs `command` under `time`, which writes the peak resident size in KiB to a file: 20480 there
// becomes 20 MiB. The seconds come from this process's own clock and so include starting `time`
// itself.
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
  // A check that exits with zero but installs nothing would otherwise count as a very fast run.
  if (product.Version() != "1.1.0") throw std::runtime_error("the update did not happen");
  // So that each round replaces a small bundle: the tools delete nothing either.
  fs::remove_all(product.bundle() / bench::kPayloadDir);
  return cost;
}

// The shell gets "sh" as $0, the directory as $1 and the URL as $2. With -e, and -f for curl, a
// failed step or HTTP error ends the script, and Measure throws. The directory is removed only
// after the clock has stopped.
Cost Tools(const test::Installation& product, const std::string& url) {
  const test::TempDir dir;
  return Measure(
      {"sh", "-ec",
       R"(cd "$1"; curl -fsS -o a.zip "$2"; sha256sum a.zip; sha512sum a.zip; unzip -q a.zip; sync -f .)",
       "sh", dir.path(), url},
      product);
}

// The ratio is ours over the tools', so 1 s against 2.5 s gives 0.40. The peak is the updater's
// alone.
struct Comparison {
  double ours;  // Seconds.
  double ratio;
  double peak_mib;
};

// Alternates updates to `release` with the tools' runs, and takes the best of each.
Comparison Compare(const fs::path& release, const test::Installation& product,
                   test::ReleaseServer& server) {
  server.Offer(server.Sign("1.1.0", release));
  double ours = INFINITY;
  double theirs = INFINITY;
  double peak = 0;
  for (int round = 0; round < kRounds; ++round) {
    const Cost cost = Update(product);
    // Noise only adds time, so the minimum is kept; for memory the worst round counts, as the
    // limit is meant for every run.
    ours = std::min(ours, cost.seconds);
    peak = std::max(peak, cost.peak_mib);
    theirs = std::min(theirs, Tools(product, server.downloads().Url("/Corvane.zip")).seconds);
  }
  return {.ours = ours, .ratio = ours / theirs, .peak_mib = peak};
}

void Run() {
  const test::TempDir dir;
  const test::Installation product;
  test::ReleaseServer server = test::DevelopmentServer();
  const auto mib = [&](const fs::path& path) { return fs::file_size(path) >> 20; };

  // SIZE_MAX sets no limit of its own, which leaves the archive's batch size, 12.5 MiB here, as
  // the largest file taken.
  const bench::SampleArchive sample(dir / "binaries.zip", size_t{100} << 20, SIZE_MAX);
  sample.WriteRelease(dir / "release.zip", product, /*copies=*/1);
  const Comparison large = Compare(dir / "release.zip", product, server);
  Report("updater check / curl, sha256sum, sha512sum, unzip, sync -f", large.ratio,
         fmt::format("at most 0.50; {:.2f} s for {} MiB, {} files", large.ours,
                     mib(dir / "release.zip"), sample.files()));

  // Where the cost of each file counts most.
  const bench::SampleArchive small(dir / "small.zip", size_t{100} << 20, size_t{128} << 10);
  small.WriteRelease(dir / "small-release.zip", product, /*copies=*/1);
  const Comparison many = Compare(dir / "small-release.zip", product, server);
  // The average is of sizes before deflation. Division binds tighter than the shift, so 6,400,000
  // bytes in 100 files give 64,000, then 62 KiB.
  Report("the same, on many small files", many.ratio,
         fmt::format("at most 0.50; {:.2f} s for {} MiB, {} files of {} KiB on average", many.ours,
                     mib(dir / "small-release.zip"), small.files(),
                     small.bytes() / small.files() >> 10));
  Report("updater check, peak memory in MiB", std::max(large.peak_mib, many.peak_mib),
         "at most 32");

  // The same binaries ten times over, so a peak that grows with the archive shows up against the
  // row above. One update is enough, since no time is compared.
  sample.WriteRelease(dir / "ten-times.zip", product, /*copies=*/10);
  server.Offer(server.Sign("1.1.0", dir / "ten-times.zip"));
  Report("updater check, peak memory in MiB, ten times the archive", Update(product).peak_mib,
         fmt::format("{} MiB, {} files", mib(dir / "ten-times.zip"), 10 * sample.files()));
}

}  // namespace

int main() try {
  Run();
  return 0;
} catch (const std::exception& error) {
  fmt::print(stderr, "The update benchmark failed: {}\n", error.what());
  return 1;
}
