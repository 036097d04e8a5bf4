// The input file: read in chunks, it gives the file's bytes at every position, past both ends
// and across the ends of the chunks; bytes another program takes away are a read failure.
#include "decode/input_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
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

// What another program does to the file after the open, and whether every byte read after it
// is still the file's as it was.
struct Change {
  const char* name;
  void (*make)(const std::string& path, const Bytes& content);
  bool bytes_stay;
};

void WriteInPlace(const std::string& path, const Bytes& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

const Change kChanges[] = {
    {"shortened", [](const std::string& p, const Bytes&) { std::filesystem::resize_file(p, 4096); },
     false},
    {"emptied", [](const std::string& p, const Bytes&) { std::filesystem::resize_file(p, 0); },
     false},
    // Other bytes, fewer than before, reaching past the positions read next: they are read
    // whole, and only the file's size shows that they are not the file's bytes.
    {"rewritten shorter",
     [](const std::string& p, const Bytes& content) {
       WriteInPlace(p, Bytes(content.size() - 1, 0x55));
     },
     false},
    {"deleted", [](const std::string& p, const Bytes&) { std::filesystem::remove(p); }, true},
#ifndef _WIN32  // Windows (Wine at least) refuses to rename a file over one held open
    {"replaced",
     [](const std::string& p, const Bytes&) {
       WriteInPlace(p + ".new", Bytes(100, 0x55));
       std::filesystem::rename(p + ".new", p);
     },
     true},
#endif
    {"appended to",
     [](const std::string& p, const Bytes&) {
       std::ofstream(p, std::ios::binary | std::ios::app) << "appended";
     },
     true},
};

// Bytes a change takes away are a read failure, never zeros or another file's bytes: what the
// window held before stays, and from the next read on no position inside the file holds a
// byte, whether it lies before the new end or after it.
TEST(InputFile, AFileChangedAfterTheOpenGivesOnlyItsOwnBytes) {
  fixture::TempDir dir;
  const Bytes content = NumberedBytes(3 * InputFile::kDefaultChunkSize);
  const auto size = static_cast<int64_t>(content.size());
  // The window that ByteAt(10) reads ends before this position.
  const auto after_window = static_cast<int64_t>(InputFile::kDefaultChunkSize) + 10;
  for (const Change& change : kChanges) {
    SCOPED_TRACE(change.name);
    const std::string path = dir.Write("IA.ICAMA", content);
    InputFile input;
    ASSERT_TRUE(input.Open(path));
    EXPECT_EQ(input.ByteAt(10), content[9]);
    change.make(path, content);
    EXPECT_EQ(input.size(), size);                                  // as taken at the open
    EXPECT_EQ(input.ByteAt(4096), content[4095]);                   // still in the window
    Bytes record(300, 0xEE);
    const size_t got = input.Read(after_window - 100, record);
    if (change.bytes_stay) {
      EXPECT_EQ(got, record.size());
      EXPECT_EQ(input.ByteAt(size), content.back());
      EXPECT_EQ(input.ByteAt(size + 1), -1);  // appended bytes lie beyond the size at the open
      EXPECT_FALSE(input.read_failed());
    } else {
      EXPECT_EQ(got, 100u);  // the window's bytes, then nothing
      EXPECT_EQ(record[99], content[static_cast<size_t>(after_window) - 2]);
      EXPECT_EQ(record[100], 0);
      EXPECT_TRUE(input.read_failed());
      for (int64_t p : {int64_t{1}, int64_t{4000}, after_window, size})
        EXPECT_EQ(input.ByteAt(p), -1) << "position " << p;
      EXPECT_TRUE(input.BytesFrom(1).empty());
    }
  }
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
