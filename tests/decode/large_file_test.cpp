// Files beyond 2 GiB and 4 GiB: positions and sizes are 64-bit. The files are sparse, and
// the scan starts just below the 32-bit boundary, so no test walks gigabytes of zeros.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <utility>
#include <vector>

#include "decode/record_decoder.h"
#include "tests/decode/decode_harness.h"

namespace kavu::decode_test {
namespace {

using fixture::FileBuilder;
using fixture::RecordBuilder;

// Writes a sparse file of `size` bytes holding `pieces` at their 1-based positions.
// Returns false when the file system refuses a file that large.
bool WriteSparseFile(const std::string& path, int64_t size,
                     const std::vector<std::pair<int64_t, Bytes>>& pieces) {
  int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  bool ok = ::ftruncate(fd, static_cast<off_t>(size)) == 0;
  for (const auto& [position, bytes] : pieces) {
    ok = ok && ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(position - 1)) ==
                   static_cast<ssize_t>(bytes.size());
  }
  return ::close(fd) == 0 && ok;
}

TEST(LargeFile, RecordBeyondTheThirtyTwoBitBoundaryIsFoundAndDecoded) {
  const std::pair<std::string, int64_t> boundaries[] = {{"2GiB", int64_t{1} << 31},
                                                        {"4GiB", int64_t{1} << 32}};
  const Bytes first = RecordBuilder().NoOwner().Add(fixture::CalledNumber("12345"));
  const Bytes second = RecordBuilder().NoOwner().Add(fixture::Charges(77));
  for (const auto& [name, boundary] : boundaries) {
    SCOPED_TRACE(name);
    // Fillers just below the boundary, a block of 65535 bytes that jumps over it to the
    // first record, two fillers, the second record and one filler that ends the file.
    const int64_t search_start = boundary - 8;
    const int64_t first_start = search_start + 3 + 0xFFFF;
    const int64_t second_start = first_start + static_cast<int64_t>(first.size()) + 2;
    const int64_t size = second_start + static_cast<int64_t>(second.size());
    // A decoy record where a search would resume if the position after the first record
    // wrapped at 32 bits.
    const int64_t wrapped = (first_start + static_cast<int64_t>(first.size())) % (int64_t{1} << 32);
    const Bytes decoy = RecordBuilder().NoOwner().Add(fixture::Charges(666));
    std::vector<std::pair<int64_t, Bytes>> pieces = {
        {search_start, FileBuilder().Filler(3).Raw({0x81, 0xFF, 0xFF}).bytes()},
        {first_start, FileBuilder().Record(first).Filler(2).Record(second).Filler().bytes()}};
    if (wrapped < search_start) pieces.push_back({wrapped, decoy});
    fixture::TempDir dir;
    const std::string path = dir.path("IA.ICAMA");
    if (!WriteSparseFile(path, size, pieces))
      GTEST_SKIP() << "the file system refuses a sparse file of " << size << " bytes";

    ScannedFile file(path, InputFile::kDefaultChunkSize);
    ScanState& state = file.state();
    EXPECT_EQ(state.file_size, size);
    EXPECT_EQ(state.bytes_per_step, size / 100);

    state.file_position = search_start;
    ASSERT_EQ(FindNextRecord(state), ScanResult::kRecord);
    EXPECT_EQ(file.LastRecordStart(), first_start);
    EXPECT_EQ(state.file_position, first_start + static_cast<int64_t>(first.size()));
    EXPECT_EQ(Bytes(state.record.Data(1), state.record.Data(1) + state.record.length()), first);
    EXPECT_FALSE(EndOfInput(state));
    CallFields fields;
    EXPECT_TRUE(DecodeRecord(state.record, state.record_offset, fields).ok());
    EXPECT_EQ(fields.Text(slot::kCalledId), "12345");

    ASSERT_EQ(FindNextRecord(state), ScanResult::kRecord);
    EXPECT_EQ(file.LastRecordStart(), second_start);
    EXPECT_EQ(state.record.At(state.record.size()), 0x80);
    EXPECT_EQ(FindNextRecord(state), ScanResult::kNoMoreRecords);
  }
}

}  // namespace
}  // namespace kavu::decode_test
