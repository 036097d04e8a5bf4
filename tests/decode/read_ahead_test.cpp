// The input file read ahead on a thread: whatever the positions asked for, in order, at random
// or mixed, it gives what the reads without the thread give; a file cut off or a read that
// fails during the scan gives the bytes read before, nothing that was not in the file, and a
// read failure; the threads are a few per open file and end at Close.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "decode/input_file.h"
#include "tests/decode/numbered_bytes.h"
#include "tests/fixtures/billing_bytes.h"

#ifndef _WIN32
#include <fcntl.h>
#include <unistd.h>
#endif

namespace kavu {
namespace {

using fixture::Bytes;

using fixture::ExpectedByte;
using fixture::NumberedBytes;

// One access of a scanner: ByteAt, BytesFrom or a Read of `length` bytes.
struct Access {
  enum Kind { kByte, kBytesFrom, kRead } kind;
  int64_t position;
  size_t length = 0;
};

// Patterns of access over a file of `size` bytes.
std::vector<Access> InOrder(int64_t size) {
  std::vector<Access> accesses;
  for (int64_t p = 1; p <= size + 2; ++p) accesses.push_back({Access::kByte, p});
  return accesses;
}

std::vector<Access> AtRandom(int64_t size) {
  std::minstd_rand random(11);
  std::vector<Access> accesses;
  for (int i = 0; i < 3000; ++i)
    accesses.push_back({Access::kByte, static_cast<int64_t>(random() % (size + 10)) - 4});
  return accesses;
}

// Mostly forward in records of up to 300 bytes, as a scanner goes, with a look back, a probe
// far ahead and a record read again now and then.
std::vector<Access> Mixed(int64_t size) {
  std::minstd_rand random(5);
  std::vector<Access> accesses;
  for (int64_t p = 1; p <= size;) {
    const auto length = static_cast<size_t>(1 + random() % 300);
    switch (random() % 10) {
      case 0:
        accesses.push_back({Access::kByte, p - static_cast<int64_t>(random() % 5000)});
        break;
      case 1:
        accesses.push_back({Access::kBytesFrom, p + static_cast<int64_t>(random() % 20000)});
        break;
      case 2:
        accesses.push_back({Access::kRead, p - static_cast<int64_t>(length), length});
        break;
      default:
        break;
    }
    accesses.push_back({Access::kBytesFrom, p});
    accesses.push_back({Access::kRead, p, length});
    p += static_cast<int64_t>(length);
  }
  return accesses;
}

// What one access gave: the byte, or the bytes of the Read and their count, or whether the
// view of BytesFrom was empty and held the file's bytes.
struct Outcome {
  int byte = 0;
  Bytes bytes;
  size_t count = 0;
  bool view_is_the_file = true;
  bool operator==(const Outcome&) const = default;
};

// The view of BytesFrom ends where the window ends, which depends on where the window began:
// it is compared with the file, not with the other input's view.
Outcome Make(InputFile& input, const Access& access, const Bytes& content) {
  Outcome outcome;
  switch (access.kind) {
    case Access::kByte:
      outcome.byte = input.ByteAt(access.position);
      break;
    case Access::kBytesFrom: {
      const std::span<const uint8_t> view = input.BytesFrom(access.position);
      outcome.count = view.empty() ? 0 : 1;
      for (size_t i = 0; i < view.size(); ++i)
        if (view[i] != ExpectedByte(content, access.position + static_cast<int64_t>(i)))
          outcome.view_is_the_file = false;
      break;
    }
    case Access::kRead:
      outcome.bytes.resize(access.length);
      outcome.count = input.Read(access.position, outcome.bytes);
      break;
  }
  return outcome;
}

TEST(ReadAhead, GivesWhatTheReadsWithoutItGive) {
  fixture::TempDir dir;
  const Bytes content = NumberedBytes(40000);
  const std::string path = dir.Write("IA.ICAMA", content);
  const auto size = static_cast<int64_t>(content.size());
  struct Pattern {
    const char* name;
    std::vector<Access> accesses;
  };
  const Pattern patterns[] = {
      {"in order", InOrder(size)}, {"at random", AtRandom(size)}, {"mixed", Mixed(size)}};
  // One byte, an odd size, whole pages (read from page boundaries), and more than the file.
  for (size_t chunk : {size_t{1}, size_t{7}, size_t{1000}, size_t{8192}, size_t{1} << 20}) {
    for (const Pattern& pattern : patterns) {
      SCOPED_TRACE(std::string(pattern.name) + ", chunks of " + std::to_string(chunk));
      InputFile plain;
      InputFile ahead;
      plain.set_chunk_size(chunk);
      ahead.set_chunk_size(chunk);
      ASSERT_TRUE(plain.Open(path));
      ASSERT_TRUE(ahead.Open(path, ReadAhead::kOn));
      for (size_t i = 0; i < pattern.accesses.size(); ++i) {
        const Access& access = pattern.accesses[i];
        // Halfway, the chunk size changes under a pending read.
        if (i == pattern.accesses.size() / 2) ahead.set_chunk_size(chunk + 4096);
        ASSERT_EQ(Make(ahead, access, content), Make(plain, access, content))
            << "access " << i << " at " << access.position;
      }
      EXPECT_EQ(ahead.size(), size);
      EXPECT_FALSE(ahead.read_failed());
    }
  }
}

// Reads the file from position on to its end the way a scanner does and checks each byte: the
// file's byte up to a point, then only -1. Returns the first position that gave -1.
int64_t ReadOnToTheEnd(InputFile& input, const Bytes& content, int64_t position) {
  int64_t missing_from = -1;
  for (int64_t p = position; p <= input.size(); ++p) {
    const int byte = input.ByteAt(p);
    if (byte < 0 && missing_from < 0) missing_from = p;
    if (missing_from < 0) {
      EXPECT_EQ(byte, ExpectedByte(content, p)) << "position " << p;
    } else {
      EXPECT_EQ(byte, -1) << "position " << p << " after the bytes ended at " << missing_from;
    }
  }
  return missing_from;
}

TEST(ReadAhead, BytesCutOffDuringTheScanAreAReadFailure) {
  fixture::TempDir dir;
  constexpr size_t kChunk = 8192;
  const Bytes content = NumberedBytes(6 * kChunk);
  for (uintmax_t cut : {uintmax_t{0}, uintmax_t{100}, uintmax_t{3 * kChunk + 5}}) {
    SCOPED_TRACE("cut to " + std::to_string(cut));
    const std::string path = dir.Write("IA.ICAMA", content);
    InputFile input;
    input.set_chunk_size(kChunk);
    ASSERT_TRUE(input.Open(path, ReadAhead::kOn));
    ASSERT_EQ(input.ByteAt(10), content[9]);  // the next chunk is being read now
    std::filesystem::resize_file(path, cut);
    EXPECT_EQ(input.ByteAt(kChunk), content[kChunk - 1]);  // still in the window
    // The chunk read ahead before the cut is the file's, but the file is found shorter when
    // it is taken: the bytes end with the window, whatever the cut.
    EXPECT_EQ(ReadOnToTheEnd(input, content, 10), static_cast<int64_t>(kChunk) + 10);
    EXPECT_EQ(input.size(), static_cast<int64_t>(content.size()));
    EXPECT_TRUE(input.read_failed());
  }
}

#ifndef _WIN32
// The descriptor that InputFile::Open will take next, and one that fails to be read from:
// dup2 puts it in the input's place during the scan.
class FailingReads {
 public:
  explicit FailingReads(const std::string& other_file)
      : unreadable_(::open(other_file.c_str(), O_WRONLY)) {
    next_ = ::dup(unreadable_);
    ::close(next_);
  }
  ~FailingReads() { ::close(unreadable_); }
  // From now on the input's reads fail.
  void Begin() const { ASSERT_EQ(::dup2(unreadable_, next_), next_); }

 private:
  int unreadable_;
  int next_;
};

TEST(ReadAhead, AReadThatFailsEndsTheBytesAndIsRemembered) {
  fixture::TempDir dir;
  constexpr size_t kChunk = 8192;
  const Bytes content = NumberedBytes(6 * kChunk);
  const std::string path = dir.Write("IA.ICAMA", content);
  const std::string other = dir.Write("other", Bytes(10));
  for (ReadAhead read_ahead : {ReadAhead::kOff, ReadAhead::kOn}) {
    SCOPED_TRACE(read_ahead == ReadAhead::kOn ? "read ahead" : "read in place");
    const FailingReads failing(other);
    InputFile input;
    input.set_chunk_size(kChunk);
    ASSERT_TRUE(input.Open(path, read_ahead));
    ASSERT_EQ(input.ByteAt(10), content[9]);
    failing.Begin();
    EXPECT_FALSE(input.read_failed());
    const int64_t missing_from = ReadOnToTheEnd(input, content, 10);
    EXPECT_GT(missing_from, static_cast<int64_t>(kChunk));
    EXPECT_LE(missing_from, static_cast<int64_t>(2 * kChunk + 10));
    EXPECT_TRUE(input.read_failed());
  }
}
#endif

#ifdef __linux__
size_t ThreadsOfThisProcess() {
  size_t threads = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ++threads;
  return threads;
}

// The threads of this process once they have settled at `expected` (a thread joined a moment
// ago may still be listed), or after a second.
size_t ThreadsSettlingAt(size_t expected) {
  size_t threads = ThreadsOfThisProcess();
  for (int i = 0; i < 100 && threads != expected; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    threads = ThreadsOfThisProcess();
  }
  return threads;
}

// The threads of this process once two counts 10 ms apart agree.
size_t SettledThreads() {
  size_t threads = ThreadsOfThisProcess();
  for (int i = 0; i < 100; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const size_t now = ThreadsOfThisProcess();
    if (now == threads) break;
    threads = now;
  }
  return threads;
}

TEST(ReadAhead, AFewThreadsPerOpenFileEndedByClose) {
  fixture::TempDir dir;
  const Bytes content = NumberedBytes(50000);
  const std::string path = dir.Write("IA.ICAMA", content);
  // A sanitizer's runtime starts a thread of its own with the first thread of the process.
  std::thread([] {}).join();
  const size_t before = SettledThreads();
  InputFile input;
  input.set_chunk_size(1000);
  ASSERT_TRUE(input.Open(path, ReadAhead::kOn));
  constexpr size_t kThreads = BackgroundReader::kThreads;
  ReadOnToTheEnd(input, content, 1);  // fifty chunks, the same few threads
  EXPECT_EQ(ThreadsSettlingAt(before + kThreads), before + kThreads);
  ASSERT_TRUE(input.Open(path, ReadAhead::kOn));  // closes the first, read ahead or not
  EXPECT_EQ(ThreadsSettlingAt(before), before);
  EXPECT_EQ(input.ByteAt(20000), content[19999]);
  EXPECT_EQ(ThreadsSettlingAt(before + kThreads), before + kThreads);
  input.Close();
  EXPECT_EQ(ThreadsSettlingAt(before), before);
  EXPECT_EQ(input.ByteAt(1), -1);
  ASSERT_TRUE(input.Open(path));  // without read-ahead: no thread
  ReadOnToTheEnd(input, content, 1);
  EXPECT_EQ(ThreadsSettlingAt(before), before);
  // A file of no more than kReadAheadMinimumWindows windows is read without the thread too:
  // a run over many small files (or a fuzzer's inputs) starts none.
  input.set_chunk_size(content.size() / InputFile::kReadAheadMinimumWindows);
  ASSERT_TRUE(input.Open(path, ReadAhead::kOn));
  ReadOnToTheEnd(input, content, 1);
  EXPECT_EQ(ThreadsSettlingAt(before), before);
}
#endif

}  // namespace
}  // namespace kavu
