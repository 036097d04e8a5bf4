// Files beyond 2 GiB and 4 GiB: positions and sizes are 64-bit. The files are sparse: up to
// just below the 32-bit boundary they hold blocks of 65535 bytes of which only the headers
// are written, so that the scan, with a small read-ahead, reads a few bytes of each block
// rather than gigabytes of zeros.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "decode/record_decoder.h"
#include "extract/extraction_bar.h"
#include "tests/decode/decode_harness.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::decode_test {
namespace {

using fixture::FileBuilder;
using fixture::RecordBuilder;

// Bytes to write at 1-based positions.
using Pieces = std::vector<std::pair<int64_t, Bytes>>;

// Writes a sparse file of `size` bytes holding `pieces` at their positions.
// Returns false when the file system refuses a file that large.
bool WriteSparseFile(const std::string& path, int64_t size, const Pieces& pieces) {
  std::ofstream(path, std::ios::binary | std::ios::trunc);
  std::error_code error;
  std::filesystem::resize_file(path, static_cast<uintmax_t>(size), error);
  if (error) return false;
  std::fstream file(path, std::ios::binary | std::ios::in | std::ios::out);
  for (const auto& [position, bytes] : pieces) {
    file.seekp(position - 1);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  file.close();
  return !file.fail();
}

constexpr int64_t kLongestBlock = 0xFFFF;
const Bytes kLongestBlockHeader = {0x81, 0xFF, 0xFF};
// A read-ahead that holds a block header and little more.
constexpr size_t kSmallReadAhead = 16;

// Blocks of 65535 bytes one after another from position 1, as long as the next one ends
// before the boundary. Returns the position after the last one, less than a block below the
// boundary.
int64_t BlocksBelow(int64_t boundary, Pieces& pieces) {
  int64_t p = 1;
  for (; p + kLongestBlock < boundary; p += kLongestBlock)
    pieces.push_back({p, kLongestBlockHeader});
  return p;
}

// True when bytes at position lie in the body of one of the blocks that BlocksBelow writes.
bool InsideABlockBody(int64_t position, size_t bytes) {
  const int64_t offset = (position - 1) % kLongestBlock;
  return offset >= 3 && offset + static_cast<int64_t>(bytes) <= kLongestBlock;
}

TEST(LargeFile, RecordBeyondTheThirtyTwoBitBoundaryIsFoundAndDecoded) {
  const std::pair<std::string, int64_t> boundaries[] = {{"2GiB", int64_t{1} << 31},
                                                        {"4GiB", int64_t{1} << 32}};
  const Bytes first = RecordBuilder().NoOwner().Add(fixture::CalledNumber("12345"));
  const Bytes second = RecordBuilder().NoOwner().Add(fixture::Charges(77));
  for (const auto& [name, boundary] : boundaries) {
    SCOPED_TRACE(name);
    // Blocks up to less than a block below the boundary, then three fillers and a block of
    // 65535 bytes that jumps over it to the first record; two fillers, the second record and
    // one filler that ends the file.
    Pieces pieces;
    const int64_t search_start = BlocksBelow(boundary, pieces);
    const int64_t first_start = search_start + 3 + kLongestBlock;
    const int64_t second_start = first_start + static_cast<int64_t>(first.size()) + 2;
    const int64_t size = second_start + static_cast<int64_t>(second.size());
    pieces.push_back({search_start, FileBuilder().Filler(3).Raw(kLongestBlockHeader).bytes()});
    pieces.push_back(
        {first_start, FileBuilder().Record(first).Filler(2).Record(second).Filler().bytes()});
    // A decoy record where a search would resume if the position after the first record
    // wrapped at 32 bits.
    const int64_t wrapped = (first_start + static_cast<int64_t>(first.size())) % (int64_t{1} << 32);
    const Bytes decoy = RecordBuilder().NoOwner().Add(fixture::Charges(666));
    if (wrapped < search_start) {
      ASSERT_TRUE(InsideABlockBody(wrapped, decoy.size())) << "the scan would meet the decoy";
      pieces.push_back({wrapped, decoy});
    }
    fixture::TempDir dir;
    const std::string path = dir.path("IA.ICAMA");
    if (!WriteSparseFile(path, size, pieces))
      GTEST_SKIP() << "the file system refuses a sparse file of " << size << " bytes";

    ScannedFile file(path, kSmallReadAhead);
    RecordScanner& scanner = file.scanner();
    EXPECT_EQ(scanner.file_size(), size);

    ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
    EXPECT_EQ(scanner.record_position(), first_start);
    EXPECT_EQ(scanner.file_position(), first_start + static_cast<int64_t>(first.size()));
    const RecordBuffer& record = scanner.record();
    EXPECT_EQ(Bytes(record.Data(1), record.Data(1) + record.length()), first);
    EXPECT_FALSE(scanner.end_of_input());
    CallFields fields;
    int offset = 0;
    EXPECT_TRUE(DecodeRecord(record, offset, fields).ok());
    EXPECT_EQ(fields.Text(slot::kCalledId), "12345");

    ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
    EXPECT_EQ(scanner.record_position(), second_start);
    EXPECT_EQ(record.At(record.size()), 0x80);
    EXPECT_EQ(scanner.FindNextRecord(), ScanResult::kNoMoreRecords);
    EXPECT_EQ(scanner.records_read(), 2);

    // The extraction bar's steps of such a file: BytesPerStep = FileSize / 100.
    ScriptedServices ui;
    ExtractionBar bar;
    bar.StartFile(scanner.file_size(), 100);
    bar.Advance(ui, first_start);
    EXPECT_EQ(bar.last_step(), first_start / (size / 100));
  }
}

}  // namespace
}  // namespace kavu::decode_test
