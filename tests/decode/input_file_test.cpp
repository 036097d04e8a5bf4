// The input file: read in chunks, it gives the file's bytes at every position, past both ends
// and across the ends of the chunks; bytes another program cuts off read as past the end.
#include "decode/input_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/decode/numbered_bytes.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using fixture::Bytes;

using fixture::ExpectedByte;
using fixture::NumberedBytes;

TEST(InputFile, ReadsEveryPositionAcrossTheChunkEnds) {
  fixture::TempDir dir;
  for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, InputFile::kDefaultChunkSize + 1000}) {
    const Bytes content = NumberedBytes(size);
    const std::string path = dir.Write("IA" + std::to_string(size) + ".ICAMA", content);
    for (size_t chunk : {size_t{1}, size_t{7}, InputFile::kDefaultChunkSize})
      for (ReadAhead read_ahead : {ReadAhead::kOff, ReadAhead::kOn}) {
        SCOPED_TRACE("file of " + std::to_string(size) + ", chunks of " + std::to_string(chunk) +
                     (read_ahead == ReadAhead::kOn ? ", read ahead" : ""));
        InputFile input;
        input.set_chunk_size(chunk);
        ASSERT_TRUE(input.Open(path, read_ahead));
        EXPECT_EQ(input.size(), static_cast<int64_t>(size));
        const auto last = static_cast<int64_t>(size);
        const auto kChunk = static_cast<int64_t>(chunk);
        // The first position is the one inside the file that a chunk would not begin with.
        for (int64_t p : {last / 2, int64_t{0}, int64_t{1}, last, last + 1, int64_t{-5}, kChunk - 1,
                          kChunk, kChunk + 1}) {
          SCOPED_TRACE("position " + std::to_string(p));
          EXPECT_EQ(input.ByteAt(p), ExpectedByte(content, p));
          const std::span<const uint8_t> ahead = input.BytesFrom(p);
          EXPECT_EQ(ahead.empty(), ExpectedByte(content, p) < 0);
          for (size_t i = 0; i < ahead.size(); ++i)
            ASSERT_EQ(ahead[i], ExpectedByte(content, p + static_cast<int64_t>(i)));
          // A record longer than a chunk, and one that runs past the end of the file: the
          // bytes from p on that exist, then zeros.
          Bytes record(300, 0xEE);
          const size_t got = input.Read(p, record);
          Bytes expected(record.size(), 0);
          size_t existing = 0;
          while (existing < expected.size() &&
                 ExpectedByte(content, p + static_cast<int64_t>(existing)) >= 0) {
            expected[existing] =
                static_cast<uint8_t>(ExpectedByte(content, p + static_cast<int64_t>(existing)));
            ++existing;
          }
          EXPECT_EQ(got, existing);
          EXPECT_EQ(record, expected);
        }
        EXPECT_FALSE(input.read_failed());
      }
  }
}

TEST(InputFile, BytesCutOffAfterTheOpenReadAsPastTheEnd) {
  fixture::TempDir dir;
  const Bytes content = NumberedBytes(3 * InputFile::kDefaultChunkSize);
  const std::string path = dir.Write("IA.ICAMA", content);
  InputFile input;
  ASSERT_TRUE(input.Open(path));
  EXPECT_EQ(input.ByteAt(10), content[9]);
  std::filesystem::resize_file(path, 4096);
  EXPECT_EQ(input.size(), static_cast<int64_t>(content.size()));  // as taken at the open
  EXPECT_EQ(input.ByteAt(4096), content[4095]);                   // still in the window
  const auto beyond = static_cast<int64_t>(2 * InputFile::kDefaultChunkSize);
  EXPECT_EQ(input.ByteAt(beyond), -1);
  EXPECT_TRUE(input.BytesFrom(beyond).empty());
  EXPECT_FALSE(input.read_failed());  // a shorter file is no failure to read
}

TEST(InputFile, ReopeningReadsTheNewFile) {
  fixture::TempDir dir;
  const std::string longer = dir.Write("long.ICAMA", NumberedBytes(5000));
  const std::string shorter = dir.Write("short.ICAMA", Bytes{0x84, 0x08});
  InputFile input;
  ASSERT_TRUE(input.Open(longer));
  EXPECT_EQ(input.ByteAt(4000), NumberedBytes(5000)[3999]);
  ASSERT_TRUE(input.Open(shorter));
  EXPECT_EQ(input.ByteAt(2), 0x08);
  EXPECT_EQ(input.ByteAt(4000), -1);
  EXPECT_EQ(input.BytesFrom(1).size(), 2u);
  input.Close();
  EXPECT_EQ(input.ByteAt(1), -1);
}

}  // namespace
}  // namespace kavu
