// Shows the real updater at work: one good release, then a tampered one.

#include <fmt/format.h>

#include <cstdio>
#include <stdexcept>

#include "tests/support/development_server.h"
#include "tests/support/installation.h"
#include "tests/support/subprocess.h"

namespace {

class Demo {
 public:
  void Run() {
    product_.InstallUpdater(test::RealUpdater());

    fmt::print("The update API offers 1.1.0, signed by an accepted key.\n");
    server_.Offer(server_.Pack("1.1.0", Bundle("1.1.0")));
    Check(/*wanted_status=*/0, /*wanted_version=*/"1.1.0");

    fmt::print("\nIt offers 1.2.0, changed after it was signed. The digest was made to match.\n");
    std::vector<test::ZipItem> items = Bundle("1.2.0");
    const std::string signature = server_.Pack("1.2.0", items).signature;
    items.front().data += "+tampered";
    test::Release tampered = server_.Pack("1.2.0", items);
    tampered.signature = signature;
    server_.Offer(tampered);
    const std::string log = Check(/*wanted_status=*/1, /*wanted_version=*/"1.1.0");
    if (!log.contains("invalid signature")) {
      throw std::runtime_error("refused for another reason:\n" + log);
    }

    fmt::print("\nThe good release was installed, and the tampered one refused.\n");
  }

 private:
  std::vector<test::ZipItem> Bundle(const std::string& version) const {
    std::vector<test::ZipItem> items = product_.Contents(version);
    items.push_back({product_.updater().lexically_relative(product_.bundle().parent_path()),
                     test::ReadFile(test::RealUpdater()), S_IFREG | 0755});
    return items;
  }

  // Runs `updater check` from the installed bundle, tells what happened, and returns its log.
  std::string Check(int wanted_status, const std::string& wanted_version) {
    const size_t earlier_reports = server_.Reports().size();
    Show("installed before", product_.Version());
    test::Subprocess updater(
        {.name = product_.updater(), .args = {"check"}, .env = product_.Environment()});
    const int status = updater.Wait();
    const std::string log = updater.err();

    Show("updater check", fmt::format("exit status {}", status));
    if (const size_t error = log.rfind("ERR  ["); error != std::string::npos) {
      Show("its last words", log.substr(error, log.find('\n', error) - error));
    }
    Show("installed after", product_.Version() + ", every file intact");
    const std::vector<std::string> reports = server_.Reports();
    for (const std::string& report : std::span(reports).subspan(earlier_reports)) {
      Show("the server got", Summary(report));
    }
    if (status != wanted_status || product_.Version() != wanted_version) {
      throw std::runtime_error("that is not what should have happened. The updater's log:\n" + log);
    }
    return log;
  }

  // The endpoint, and the fields that tell what the report is about.
  static std::string Summary(const std::string& report) {
    std::string summary = report.substr(0, report.find(' ')) + ".json";
    for (const std::string_view key : {" action=", "&error_type=", "&version="}) {
      const size_t start = report.find(key);
      if (start == std::string::npos) continue;
      summary += ' ' + report.substr(start + 1, report.find('&', start + 1) - start - 1);
    }
    return summary;
  }

  static void Show(std::string_view label, std::string_view text) {
    fmt::print("  {:<18}{}\n", label, text);
  }

  test::Installation product_;
  test::ReleaseServer server_ = test::DevelopmentServer();
};

}  // namespace

int main() try {
  Demo().Run();
  return 0;
} catch (const std::exception& error) {
  std::fflush(stdout);
  fmt::print(stderr, "The demo failed: {}\n", error.what());
  return 1;
}
