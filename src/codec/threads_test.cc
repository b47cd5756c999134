/*
 * Checks what codec does with values that several threads share. Queues are decoded into and
 * encoded from, with the handle's timeout deciding how long encoding waits for more. The last test
 * races four threads through one table of type information and compares the addresses they got.
 */
#include <chrono>
#include <latch>
#include <string>
#include <thread>
#include <vector>

#include "codec/codec.h"
#include "codec/fastpath/table.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace std::chrono_literals;
using namespace test;

TEST(Queues, AreFilledByDecodingAndDrainedByEncoding) {
  const MsgpackHandle handle;
  // The header dc0064 announces 100 elements: a nil, which arrives as 0, and 99 ones. Receive
  // takes the 0, so 99 (0x63) are left to encode, and a second encoding finds none.
  const auto numbers = Must(Decoded<Queue<int>>(Unhex("dc0064 c0" + Repeat("01", 99)), handle));
  EXPECT_EQ(numbers.Receive(), 0);
  EXPECT_THAT(Encoded(numbers, handle), GivesHex("dc0063" + Repeat("01", 99)));
  EXPECT_THAT(Encoded(numbers, handle), GivesHex("90"));
  // A queue of bytes travels as one raw string, here of two bytes, and not as an array.
  EXPECT_THAT(Encoded(Must(Decoded<Queue<uint8_t>>(Unhex("a20102"), handle)), handle),
              GivesHex("a20102"));

  EXPECT_THAT(Encoded(Queue<int, ChanDir::kSend>(numbers), handle),
              FailsBecause("send-only channel cannot be encoded"));
  EXPECT_THAT(DecodeInto(Queue<int, ChanDir::kReceive>(numbers), Unhex("9101"), handle),
              FailsBecause("receive-only channel cannot be decoded"));
  numbers.Close();
  EXPECT_THAT(DecodeInto(numbers, Unhex("9101"), handle),
              FailsBecause("cannot send to a closed queue"));
}

TEST(Queues, EncodingWaitsForTheCloseOrTheTimeout) {
  JsonHandle handle;
  for (const base::Duration timeout : {base::Duration(-1), base::Duration::max()}) {
    handle.ChanRecvTimeout = timeout;
    const auto queue = Queue<int>::Make();
    // Joined at the end of each round, before the queue goes away and the timeout changes.
    const std::jthread sender([&] {
      for (int i = 0; i < 1000; ++i) queue.Send(1);
      queue.Close();
    });
    EXPECT_THAT(Encoded(queue, handle), IsOkAndHolds('[' + Repeat("1,", 999) + "1]"));
  }

  handle.ChanRecvTimeout = 10ms;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_THAT(Encoded(Queue<int>::Make(), handle), IsOkAndHolds("[]"));
  EXPECT_GE(std::chrono::steady_clock::now() - start, 10ms);
}

TEST(TypeInfos, ThreadsGetOneAndTheSameInformation) {
  constexpr int kThreads = 4;
  const auto table = NewTypeInfos({"codec"});
  std::vector<std::vector<const typeInfo*>> seen(kThreads);
  std::latch start(kThreads);
  {
    // Leaving this block joins the threads, so `seen` is complete before it is compared.
    std::vector<std::jthread> threads;
    for (auto& infos : seen) {
      threads.emplace_back([&] {
        start.arrive_and_wait();
        for (const fastpathE& entry : fastpathAV()) infos.push_back(&table->get(entry.rt));
      });
    }
  }
  EXPECT_THAT(seen, testing::Each(seen[0]));
  EXPECT_THROW(table->get(TypeOf<int*>()), Failure);
}

}  // namespace
}  // namespace codec
