// The codec's time for MessagePack over that of nlohmann-json, and over that of its own general
// path, for the same data. Also the page faults of encoding into fresh memory.

#include <benchmark/benchmark.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

#include "bench/report.h"
#include "codec/codec.h"
#include "tests/support/general_path.h"
#include "tests/support/must.h"

namespace {

using Milliseconds = std::chrono::duration<double, std::milli>;
using Contender = std::function<Milliseconds()>;

// Times `work`, but not the destruction of its result.
template <typename Work>
Contender Timed(Work work) {
  return [work]() -> Milliseconds {
    const auto start = std::chrono::steady_clock::now();
    auto result = work();
    benchmark::DoNotOptimize(result);
    return std::chrono::steady_clock::now() - start;
  };
}

struct Race {
  std::string what;
  double limit;
  Contender fast;
  Contender general;
  Contender nlohmann;
};

// The contenders take turns, and each one's best run counts, so that noise hits them alike.
void Run(const Race& race) {
  constexpr int kRounds = 25;
  Milliseconds fast = Milliseconds::max();
  Milliseconds general = fast;
  Milliseconds nlohmann = fast;
  for (int round = 0; round < kRounds; ++round) {
    fast = std::min(fast, race.fast());
    general = std::min(general, race.general());
    nlohmann = std::min(nlohmann, race.nlohmann());
  }

  const auto times = [&](Milliseconds theirs) {
    return fmt::format("{:.1f} ms / {:.1f} ms", fast.count(), theirs.count());
  };
  bench::Report(race.what + " / nlohmann-json", fast / nlohmann,
                fmt::format("at most {:.2f}; {}", race.limit, times(nlohmann)));
  bench::Report(race.what + " / general path", fast / general, times(general));
}

// `data` and `plain` hold the same.
template <typename Container, typename Plain>
void Compare(const std::string& what, const Container& data, const Plain& plain,
             double encode_limit, double decode_limit) {
  const codec::MsgpackHandle handle;
  const nlohmann::json json = plain;
  const std::vector<uint8_t> input = nlohmann::json::to_msgpack(json);

  const auto encode = [&] {
    codec::Bytes out;
    test::Must(codec::NewEncoderBytes(&out, handle).Encode(data));
    return out;
  };
  const auto decode = [&] {
    Container decoded;
    test::Must(codec::NewDecoderBytes(input, handle).Decode(&decoded));
    return decoded;
  };
  if (decode() != data || nlohmann::json::from_msgpack(encode()) != json) {
    throw std::logic_error("the two libraries disagree on " + what);
  }

  Run({.what = "codec: encode " + what,
       .limit = encode_limit,
       .fast = Timed(encode),
       .general = Timed([&] { return test::EncodeByGeneralPath(codec::ValueOf(data), handle); }),
       .nlohmann = Timed([&] { return nlohmann::json::to_msgpack(json); })});
  Run({.what = "codec: decode " + what,
       .limit = decode_limit,
       .fast = Timed(decode),
       .general = Timed([&] {
         Container decoded;
         test::DecodeByGeneralPath(codec::ValueOf(decoded), input, handle);
         return decoded;
       }),
       .nlohmann = Timed([&] { return nlohmann::json::from_msgpack(input).get<Plain>(); })});
}

// Makes the allocator take large blocks from the system, as it does in a new process, whatever has
// been freed.
void ReturnFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
  malloc_trim(0);
#endif
}

int64_t PageFaults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt + usage.ru_majflt;
}

template <typename Container>
void CountPageFaults(const std::string& what, const Container& data) {
  const codec::MsgpackHandle handle;
  codec::Bytes out;
  ReturnFreedMemory();
  const int64_t before = PageFaults();
  test::Must(codec::NewEncoderBytes(&out, handle).Encode(data));
  const int64_t faults = PageFaults() - before;
  const size_t pages = out.size() / getpagesize();
  bench::Report("codec: encode " + what + ", faults a page",
                static_cast<double>(faults) / static_cast<double>(pages),
                fmt::format("at most 1.30; {} faults / {} pages", faults, pages));
}

// Page faults would otherwise weigh more than either library, and most on nlohmann-json, which
// takes more memory.
void KeepFreedMemory() {
#ifdef __GLIBC__
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

// Of either sign, and as likely to need each of the five widths.
int64_t MixedWidth(std::mt19937_64& random) {
  constexpr std::array kBits{5, 8, 16, 32, 64};
  const int bits = kBits[random() % kBits.size()];
  return static_cast<int64_t>(random()) >> (64 - bits);
}

}  // namespace

int main() {
  std::mt19937_64 random(1);
  ReturnFreedMemory();

  std::vector<int64_t> numbers(1'000'000);
  std::ranges::generate(numbers, [&] { return MixedWidth(random); });
  const auto list = codec::Slice<int64_t>::Copy(numbers);

  std::unordered_map<std::string, int64_t> entries;
  while (entries.size() < 100'000) {
    entries[fmt::format("key-{:08x}", static_cast<uint32_t>(random()))] = MixedWidth(random);
  }
  codec::Map<std::string, int64_t> map;
  for (const auto& [key, value] : entries) map.Set(key, value);

  CountPageFaults("1,000,000 integers", list);
  CountPageFaults("100,000 map entries", map);

  KeepFreedMemory();
  Compare("1,000,000 integers", list, numbers, 0.55, 0.25);
  Compare("100,000 map entries", map, entries, 0.40, 0.15);
}
