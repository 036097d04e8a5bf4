// The input file: a file mapped a window at a time reads exactly as one read in chunks, at
// every position, past both ends, and across the ends of the chunks and of the windows.
#include "decode/input_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using fixture::Bytes;

// Every byte value, several times over, so that a byte read from the wrong position shows.
Bytes NumberedBytes(size_t size) {
  Bytes bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 7 + i / 256);
  return bytes;
}

struct OpenedFile {
  OpenedFile(const std::string& path, InputFile::Access access, size_t chunk_size) {
    input.set_chunk_size(chunk_size);
    opened = input.Open(path, access);
  }
  InputFile input;
  bool opened = false;
};

TEST(InputFile, MappedFileReadsAsTheChunkedOne) {
  fixture::TempDir dir;
  constexpr auto kWindow = static_cast<int64_t>(InputFile::kMappedWindowSize);
  for (size_t size : {size_t{0}, size_t{1}, size_t{1000}, InputFile::kMappedWindowSize + 1000}) {
    const Bytes content = NumberedBytes(size);
    const std::string path = dir.Write("IA" + std::to_string(size) + ".ICAMA", content);
    for (size_t chunk : {size_t{1}, size_t{7}, InputFile::kDefaultChunkSize}) {
      SCOPED_TRACE("file of " + std::to_string(size) + ", chunks of " + std::to_string(chunk));
      OpenedFile mapped(path, InputFile::Access::kMapped, chunk);
      OpenedFile chunked(path, InputFile::Access::kChunks, chunk);
      ASSERT_TRUE(mapped.opened);
      ASSERT_TRUE(chunked.opened);
      EXPECT_EQ(mapped.input.size(), static_cast<int64_t>(size));
      const auto last = static_cast<int64_t>(size);
      // The first position is the one inside the file that a chunk would not begin with.
      for (int64_t p : {last / 2, int64_t{0}, int64_t{1}, last, last + 1, int64_t{-5},
                        kWindow - 100, kWindow, kWindow + 1}) {
        SCOPED_TRACE("position " + std::to_string(p));
        EXPECT_EQ(mapped.input.ByteAt(p), chunked.input.ByteAt(p));
        const std::span<const uint8_t> a = mapped.input.BytesFrom(p);
        const std::span<const uint8_t> b = chunked.input.BytesFrom(p);
        EXPECT_EQ(a.empty(), b.empty());
        const size_t common = std::min(a.size(), b.size());
        EXPECT_TRUE(std::equal(a.begin(), a.begin() + common, b.begin()));
        // A record longer than a chunk, and one that runs past the end of the file.
        Bytes from_mapped(300, 0xEE), from_chunked(300, 0xEE);
        EXPECT_EQ(mapped.input.Read(p, from_mapped), chunked.input.Read(p, from_chunked));
        EXPECT_EQ(from_mapped, from_chunked);
      }
    }
  }
}

TEST(InputFile, ReopeningAMappedFileReadsTheNewFile) {
  fixture::TempDir dir;
  const std::string longer = dir.Write("long.ICAMA", NumberedBytes(5000));
  const std::string shorter = dir.Write("short.ICAMA", Bytes{0x84, 0x08});
  InputFile input;
  ASSERT_TRUE(input.Open(longer, InputFile::Access::kMapped));
  EXPECT_EQ(input.ByteAt(4000), NumberedBytes(5000)[3999]);
  ASSERT_TRUE(input.Open(shorter, InputFile::Access::kMapped));
  EXPECT_EQ(input.ByteAt(2), 0x08);
  EXPECT_EQ(input.ByteAt(4000), -1);
  EXPECT_EQ(input.BytesFrom(1).size(), 2u);
  input.Close();
  EXPECT_EQ(input.ByteAt(1), -1);
}

}  // namespace
}  // namespace kavu
