// The scan of any file ends after a number of steps bounded by the file's size: every
// delivered record moves the search position forward, so a file never yields more records
// than it has bytes, and the call after the last record ends the scan.
#include <gtest/gtest.h>

#include <random>

#include "decode/record_scanner.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/robustness/sample_files.h"

namespace kavu {
namespace {

using namespace fixture;

struct ScanCount {
  int64_t calls = 0;
  int64_t records = 0;
};

// Scans the file to its end, checking that each delivered record advances the position and
// is counted by the scanner.
ScanCount ScanToTheEnd(const std::string& path, size_t chunk_size) {
  RecordScanner scanner;
  scanner.set_chunk_size(chunk_size);
  EXPECT_TRUE(scanner.Open(path));
  ScanCount count;
  for (;;) {
    const int64_t before = scanner.file_position();
    ++count.calls;
    if (scanner.FindNextRecord() != ScanResult::kRecord) break;
    ++count.records;
    EXPECT_GT(scanner.file_position(), before) << "record " << count.records;
    if (scanner.file_position() <= before) break;
  }
  EXPECT_EQ(scanner.records_read(), count.records);
  return count;
}

// Bytes drawn mostly from the framing values, so that fillers, blocks, units and records of
// every length meet each other.
Bytes FramingHeavyBytes(std::mt19937& rng, size_t size) {
  constexpr uint8_t kValues[] = {0x00, 0x01, 0x03, 0x7A, 0x7C, 0x80, 0x81, 0x84, 0xFF, 0x64};
  Bytes bytes(size);
  for (uint8_t& b : bytes)
    b = rng() % 4 == 0 ? static_cast<uint8_t>(rng()) : kValues[rng() % std::size(kValues)];
  return bytes;
}

struct HostileScan {
  std::string name;
  Bytes bytes;
};

std::vector<HostileScan> HostileScans() {
  std::vector<HostileScan> files;
  for (const sample::HostileFile& f : sample::HostileFiles()) files.push_back({f.name, f.bytes});
  files.push_back({"every kind of package", sample::EveryPackageKind()});
  files.push_back({"only 81 00 00, repeated", FileBuilder().Raw({0x81, 0, 0, 0x81, 0, 0}).bytes()});
  files.push_back({"records of length 4 back to back", Bytes(4000, 0x04)});
  files.push_back(
      {"blocks of length 1", FileBuilder().Raw({0x81, 1, 0, 0x81, 1, 0, 0x81}).bytes()});
  files.push_back({"records of length 255 back to back", Bytes(3000, 0xFF)});
  std::mt19937 rng(20260101);
  for (size_t size : {1, 2, 3, 31, 255, 256, 4096, 65536}) {
    Bytes uniform(size);
    for (uint8_t& b : uniform) b = static_cast<uint8_t>(rng());
    files.push_back({"random bytes, " + std::to_string(size), uniform});
    files.push_back(
        {"random framing bytes, " + std::to_string(size), FramingHeavyBytes(rng, size)});
  }
  return files;
}

TEST(ScanProgress, EveryScanEndsWithinTheFileSize) {
  TempDir dir;
  for (const HostileScan& file : HostileScans()) {
    const std::string path = dir.Write("IA.ICAMA", file.bytes);
    for (size_t chunk : {size_t{1}, size_t{7}, InputFile::kDefaultChunkSize}) {
      SCOPED_TRACE(file.name + ", read-ahead " + std::to_string(chunk));
      const ScanCount count = ScanToTheEnd(path, chunk);
      EXPECT_LE(count.records, static_cast<int64_t>(file.bytes.size()));
      EXPECT_EQ(count.calls, count.records + 1);
    }
  }
}

}  // namespace
}  // namespace kavu
