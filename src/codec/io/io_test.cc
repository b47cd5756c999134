/*
 * Tests the readers and writers that carry bytes between a format's driver and its source or
 * destination, directly and through a Decoder or Encoder. ForEachReader runs one script of calls
 * on the in-memory, the unbuffered and the buffered reader, so that a single set of expectations
 * binds them all. Smaller tests pin down where the readers differ: when a byte can be given back,
 * and which failure is raised. The writer tests record the calls that reach the stream, since the
 * way the output is cut into writes shows whether a buffer was in between.
 */
#include <functional>
#include <string>
#include <vector>

#include "codec/codec.h"
#include "codec/io/stream_reader.h"
#include "tests/support/codec_helpers.h"

namespace codec {
namespace {

using namespace test;
using base::AsText;
using testing::ElementsAre;

// StrEq wants the whole message, so one that merely contains "EOF" does not pass.
auto Raises(const std::string& message) {
  return testing::ThrowsMessage<Failure>(testing::StrEq(message));
}

class Scanner final : public ByteScanner {
 public:
  explicit Scanner(std::string bytes) : bytes_(std::move(bytes)) {}

  // Gives one byte however large the buffer is, so a reader has to loop to fill a longer request.
  // The buffer must not be empty.
  Result<size_t> Read(std::span<uint8_t> buffer) override {
    if (rest().empty()) return 0;
    buffer[0] = bytes_[position_++];
    return 1;
  }
  Result<uint8_t> ReadByte() override {
    if (rest().empty()) return Fail(base::ErrEOF);
    return bytes_[position_++];
  }
  // Steps back over the last byte, so one must have been read before.
  Result<void> UnreadByte() override {
    --position_;
    return {};
  }

  std::string rest() const { return bytes_.substr(position_); }

 private:
  std::string bytes_;
  size_t position_ = 0;
};

// Runs `check` on `input` through every reader, with windows that cut it in different places.
void ForEachReader(const std::string& input, const std::function<void(decReader&)>& check) {
  bytesDecReader in_memory;
  in_memory.reset(base::AsBytes(input));
  check(in_memory);

  ioDecReader direct;
  Scanner scanner(input);
  direct.reset(scanner, 0);
  check(direct);
  for (const size_t piece : {1, 3, 1000}) {
    PiecewiseReader source(input, piece);
    // The same reader is reset for each source, so state left over from the last input would show.
    // The limit of 7 makes it collect the 100-byte run in small pieces.
    direct.reset(source, 7);
    check(direct);
    for (const size_t buffer_size : {1, 4, 1000}) {
      SCOPED_TRACE(fmt::format("piece {}, buffer {}", piece, buffer_size));
      PiecewiseReader again(input, piece);
      bufioDecReader buffered;
      buffered.reset(again, 7, buffer_size);
      check(buffered);
    }
  }
}

TEST(Readers, AllGiveTheSameBytes) {
  const std::string long_run = Repeat("0123456789", 10);
  // Longer than the 56 bytes of the stream readers' scratch storage, so it takes the path through
  // safeReadx unless the window already holds it all.
  const std::string input = "a   123x,\x01\x02" + long_run + "z45";
  const bitset256 blanks(" ");
  const bitset256 digits("0123456789");
  ForEachReader(input, [&](decReader& reader) {
    EXPECT_EQ(reader.readn1(), 'a');
    reader.track();
    EXPECT_EQ(reader.skip(blanks), '1');
    reader.unreadn1();
    EXPECT_EQ(reader.readTo(digits), "123");
    EXPECT_EQ(reader.numread(), 7);
    EXPECT_EQ(reader.readUntil(','), "x,");
    EXPECT_EQ(reader.ReadUint(2), 0x0102);
    EXPECT_EQ(AsText(reader.readx(100)), long_run);
    reader.unreadn1();
    // Tracking began behind the 'a', and 110 bytes are consumed once the last '9' is given back,
    // which leaves 109 from offset 1.
    EXPECT_EQ(AsText(reader.stopTrack()), input.substr(1, 109));
    EXPECT_EQ(AsText(reader.readx(2)), "9z");
    EXPECT_EQ(reader.readTo(digits), "45");
    EXPECT_EQ(reader.numread(), input.size());

    // At the end of the input skip returns nothing, while calls that still need a byte raise.
    EXPECT_EQ(reader.skip(blanks), std::nullopt);
    EXPECT_THAT([&] { reader.readn1(); }, Raises("EOF"));
    EXPECT_THAT([&] { reader.readx(2); }, Raises("EOF"));
    EXPECT_THAT([&] { reader.readUntil(','); }, Raises("EOF"));
  });
}

TEST(Readers, GiveBackOnlyWhatWasRead) {
  bytesDecReader in_memory;
  EXPECT_THAT([&] { in_memory.unreadn1(); }, Raises("cannot unread last byte read"));

  PiecewiseReader source("ab", 9);
  ioDecReader direct;
  direct.reset(source, 0);
  EXPECT_THAT([&] { direct.unreadn1(); }, Raises("cannot unread - nothing has been read"));
  // The last byte, 'b', is held in the window and can be given back once. After that it waits
  // there unread, hence the other message.
  direct.readx(2);
  direct.unreadn1();
  EXPECT_THAT([&] { direct.unreadn1(); }, Raises("cannot unread - last byte has not been read"));
}

TEST(Readers, ScannerGetsBackTheByteAfterANumber) {
  Scanner source("12,rest");
  int number = 0;
  ASSERT_OK(NewDecoder(source, JsonHandle()).Decode(&number));
  EXPECT_EQ(source.rest(), ",rest");
}

TEST(Readers, BufferedOneRepeatsAFailureOfItsSource) {
  PiecewiseReader source("12", 9, "broken");
  bufioDecReader reader;
  reader.reset(source, 0, 4);
  // The first read of the source brings "12". The run could go on, so a second one follows and
  // fails; the later calls repeat that failure, and the count stays at 2.
  EXPECT_THAT([&] { reader.readTo(bitset256("12")); }, Raises("broken"));
  EXPECT_THAT([&] { reader.readx(2); }, Raises("broken"));
  EXPECT_THAT([&] { reader.unreadn1(); }, Raises("broken"));
  EXPECT_EQ(source.reads(), 2);
}

// Growing by copying would move terabytes here.
TEST(Readers, LongByteStringFromAStreamTakesLinearTime) {
  MsgpackHandle handle;
  handle.MaxInitLen = 16;
  const std::string data = Repeat("0123456789abcdef", 1 << 20);
  // The length 0x01000000 is 16,777,216, which is 16 characters times 2^20.
  PiecewiseReader source(Unhex("c601000000") + data, SIZE_MAX);
  Bytes bytes;
  ASSERT_OK(NewDecoder(source, handle).Decode(&bytes));
  EXPECT_TRUE(AsText(bytes) == data);
}

// Notes each write, and "flush".
class NotingWriter final : public ioFlusher {
 public:
  explicit NotingWriter(size_t buffer_size) : buffer_size_(buffer_size) {}

  Result<void> Write(base::ByteView bytes) override { return Note(std::string(AsText(bytes))); }
  Result<void> Flush() override { return Note("flush"); }
  size_t BufferSize() const override { return buffer_size_; }

  std::vector<std::string> calls;
  Result<void> outcome;

 private:
  // Records the call before returning `outcome`, so failing calls are listed too.
  Result<void> Note(std::string call) {
    calls.push_back(std::move(call));
    return outcome;
  }

  size_t buffer_size_;
};

TEST(Writers, BufferOnlyWhereTheStreamHasTooSmallAOne) {
  const auto calls = [](int64_t wanted, size_t own) {
    JsonHandle handle;
    handle.WriterBufferSize = wanted;
    NotingWriter stream(own);
    Encoder encoder(handle);
    encoder.Reset(stream);
    Must(encoder.Encode(Slice<int>{1, 23456, 7}));
    return stream.calls;
  };
  EXPECT_THAT(calls(0, 0), ElementsAre("[", "1", ",", "23456", ",", "7", "]", "flush"));
  // A stream buffer of equal size is enough for the encoder to add none.
  EXPECT_EQ(calls(4, 4), calls(0, 0));
  // 4 is more than the stream's 3, so the encoder buffers and does not flush. "[1," leaves room
  // for one byte; "23456" empties the buffer and, being longer than 4, goes out directly; the last
  // three bytes wait for the end of the value.
  EXPECT_THAT(calls(4, 3), ElementsAre("[1,", "23456", ",7]"));
}

TEST(Writers, FailureOfTheStreamIsReturned) {
  const MsgpackHandle handle;
  NotingWriter stream(0);
  Encoder encoder(handle);
  encoder.Reset(stream);
  stream.outcome = Fail("disk full");
  EXPECT_THAT(encoder.Encode(300), FailsWith("msgpack encode error: disk full"));
  encoder.Reset(stream);
  stream.outcome = Fail(base::ErrEOF);
  EXPECT_TRUE(encoder.Encode(1).error() == base::ErrEOF);
}

}  // namespace
}  // namespace codec
