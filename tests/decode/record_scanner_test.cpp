// The record scanner: framing of the byte stream, what a delivered record holds, EndOfInput,
// the end of the scan, and the per-file reset.
#include "decode/record_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/decode/decode_harness.h"

namespace kavu::decode_test {
namespace {

using fixture::FileBuilder;
using fixture::RecordBuilder;

// A record of eight bytes, the shortest the builder makes: [first][8][0][0x80][0 0 0 0].
Bytes ShortRecord(uint8_t first = 0x84) { return RecordBuilder().FirstByte(first).NoOwner(); }

// A unit or block body filled with record starts, so that a scanner that steps wrongly into
// it delivers a record at a position the test does not expect.
constexpr uint8_t kTrapFill = 0x84;

Bytes Unit(uint8_t first, int size) {
  Bytes unit(static_cast<size_t>(size), kTrapFill);
  unit[0] = first;
  return unit;
}

// Read-ahead windows: one byte, an odd size that splits records and block headers, and the
// default. The scan must not depend on where a window ends.
const size_t kChunkSizes[] = {1, 7, InputFile::kDefaultChunkSize};

struct FramingCase {
  std::string name;
  Bytes file;
  std::vector<int64_t> record_starts;
  ScanResult end = ScanResult::kNoMoreRecords;
};

std::vector<FramingCase> FramingCases() {
  std::vector<FramingCase> cases = {
      {"EmptyFile", {}, {}},
      {"FillersOnly", FileBuilder().Filler(5).bytes(), {}},
      {"FillersBeforeRecord", FileBuilder().Filler(3).Record(ShortRecord()).bytes(), {4}},
      {"BlockOf16AtPosition100",
       FileBuilder().Filler(99).Block(16, kTrapFill).Record(ShortRecord()).bytes(),
       {116}},
      {"BlockOf256AtPosition1",
       FileBuilder().Block(0x100, kTrapFill).Record(ShortRecord()).bytes(),
       {257}},
      {"BlockWithTheHighBitOfItsLengthSet",
       FileBuilder().Block(0x9001, kTrapFill).Record(ShortRecord()).bytes(),
       {0x9002}},
      {"NextSearchAtStartPlusLength",
       FileBuilder()
           .Record(ShortRecord())
           .Record(ShortRecord(0xFF))
           .Filler()
           .Record(ShortRecord())
           .bytes(),
       {1, 9, 18}},
      {"EveryKindOfFramingInOneFile",
       FileBuilder()
           .Record(ShortRecord())
           .Filler(2)
           .Raw(Unit(0x02, 32))
           .Block(5, kTrapFill)
           .Raw(Unit(0x7B, 64))
           .Record(ShortRecord())
           .bytes(),
       {1, 112}},
      {"SkipRunsPastTheEnd",
       FileBuilder().Record(ShortRecord()).Raw({0x81, 0x00, 0x02}).bytes(),
       {1}},
      // A probe for bytes past the end of the file ends the scan quietly.
      {"BlockHeaderInTheLastPosition",
       FileBuilder().Record(ShortRecord()).Raw({0x81}).bytes(),
       {1}},
      // Its low length byte 0 must not be taken for a block of length 0.
      {"BlockHeaderInTheSecondLastPosition",
       FileBuilder().Record(ShortRecord()).Raw({0x81, 0x00}).bytes(),
       {1}},
      {"RecordStartInTheLastPosition",
       FileBuilder().Record(ShortRecord()).Raw({0x84}).bytes(),
       {1}},
      // A block or a record of length 0 would be found again without end: invalid framing.
      {"BlockOfLengthZero",
       FileBuilder().Record(ShortRecord()).Raw({0x81, 0x00, 0x00}).Record(ShortRecord()).bytes(),
       {1},
       ScanResult::kInvalidFraming},
      {"RecordOfLengthZero",
       FileBuilder().Record(ShortRecord()).Raw({0x84, 0x00, 0x80}).Record(ShortRecord()).bytes(),
       {1},
       ScanResult::kInvalidFraming},
  };
  // Runs of fillers are stepped over eight bytes at a time: runs that end at every place in
  // a word, and a filler word that ends in a record start.
  for (int run : {7, 8, 9, 15, 16, 17, 63, 64, 65})
    cases.push_back({"FillerRunOf" + std::to_string(run),
                     FileBuilder().Filler(run).Record(ShortRecord()).Filler(run).bytes(),
                     {run + 1}});
  for (uint8_t first : std::initializer_list<uint8_t>{0x00, 0x01, 0x02, 0x03})
    cases.push_back({"Unit32First" + std::to_string(first),
                     FileBuilder().Raw(Unit(first, 32)).Record(ShortRecord()).bytes(),
                     {33}});
  for (uint8_t first : std::initializer_list<uint8_t>{0x7A, 0x7B, 0x7C})
    cases.push_back({"Unit64First" + std::to_string(first),
                     FileBuilder().Raw(Unit(first, 64)).Record(ShortRecord()).bytes(),
                     {65}});
  for (uint8_t first : std::initializer_list<uint8_t>{0x04, 0x79, 0x7D, 0x7F, 0x82, 0xFF})
    cases.push_back({"RecordFirstByte" + std::to_string(first),
                     FileBuilder().Record(ShortRecord(first)).Record(ShortRecord()).bytes(),
                     {1, 9}});
  return cases;
}

TEST(RecordScanner, FramingDecidesWhereRecordsBegin) {
  for (const FramingCase& c : FramingCases()) {
    for (size_t chunk : kChunkSizes) {
      SCOPED_TRACE(c.name + ", read-ahead " + std::to_string(chunk));
      ScannedFile file(c.file, chunk);
      ScannedFile::Walk walk = file.ScanToEnd();
      EXPECT_EQ(walk.record_starts, c.record_starts);
      EXPECT_EQ(walk.end, c.end);
      // Only the end of the data stops the scan; invalid framing leaves it to the caller.
      EXPECT_EQ(file.state().continue_scan, c.end == ScanResult::kInvalidFraming);
    }
  }
}

TEST(RecordScanner, InvalidFramingChangesNothing) {
  ScannedFile file(FileBuilder().Record(ShortRecord(0x99)).Raw({0x81, 0x00, 0x00}).bytes());
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kInvalidFraming);
  EXPECT_EQ(file.state().file_position, 9);
  EXPECT_EQ(file.state().record.At(1), 0x99);
}

TEST(RecordScanner, DeliveredRecordHoldsItsBytesAndTheByteAfterIt) {
  // A record of length 0x40 whose first byte is at position 65, after a 64-byte unit.
  Bytes record(0x40, 0x11);
  record[0] = 0x84;
  record[1] = 0x40;
  record[63] = 0x22;
  ScannedFile file(FileBuilder().Unit64().Record(record).Raw({0x5A, 0x08}).bytes());
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  const RecordBuffer& buffer = file.state().record;
  EXPECT_EQ(file.state().file_position, 129);
  EXPECT_EQ(buffer.length(), 0x40);
  EXPECT_EQ(buffer.size(), 65);
  EXPECT_EQ(buffer.At(1), 0x84);
  EXPECT_EQ(buffer.At(64), 0x22);
  EXPECT_EQ(buffer.At(65), 0x5A);  // file position 129
  EXPECT_FALSE(buffer.Covers(66));
}

TEST(RecordBuffer, CoversExactlyThePositionsOneToTheByteAfterTheRecord) {
  RecordBuffer buffer;
  buffer.Reset(0x40);  // positions 1 .. 65
  struct Case {
    int first, count;
    bool covered;
  };
  const Case cases[] = {
      {1, 65, true},         {1, 66, false},        {65, 1, true}, {66, 1, false},
      {64, 2, true},         {64, 3, false},        {0, 1, false}, {-1, 2, false},
      {-1000, 1, false},     {INT32_MIN, 5, false}, {0, 0, true},  {500, -3, true},
      {INT32_MAX, 1, false}, {2, 255, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(buffer.Covers(c.first, c.count), c.covered) << c.first << ", " << c.count;
  EXPECT_FALSE(RecordBuffer().Covers(1, 1)) << "no record delivered yet";
}

struct EndCase {
  std::string name;
  Bytes file;
  Bytes expected_buffer;  // RecordLength + 1 bytes
  bool end_of_input;
};

TEST(RecordScanner, EndOfInputTellsWhetherTheRecordReachedTheEnd) {
  const Bytes record = ShortRecord();
  const Bytes cut_off = RecordBuilder().NoOwner().Add({0x11, 0x22}).Length(20);
  const EndCase cases[] = {
      {"EndsExactlyAtTheEnd", record, Concat({record, {0}}), true},
      {"FollowedByOneFiller", FileBuilder().Record(record).Filler().bytes(),
       Concat({record, {0x80}}), false},
      {"FollowedByAnotherRecord", FileBuilder().Record(record).Record(record).bytes(),
       Concat({record, {0x84}}), false},
      {"CutOffByTheEnd", cut_off, Concat({cut_off, Bytes(11, 0)}), true},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScannedFile file(c.file);
    ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
    const RecordBuffer& buffer = file.state().record;
    EXPECT_EQ(Bytes(buffer.Data(1), buffer.Data(1) + buffer.size()), c.expected_buffer);
    EXPECT_EQ(EndOfInput(file.state()), c.end_of_input);
  }
}

TEST(RecordScanner, CutOffRecordGetsZerosNotTheBytesOfAnEarlierRecord) {
  Bytes longer(40, 0xEE);
  longer[0] = 0x84;
  longer[1] = 40;
  const Bytes cut_off = RecordBuilder().NoOwner().Length(30);
  ScannedFile file(FileBuilder().Record(longer).Record(cut_off).bytes());
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  const RecordBuffer& buffer = file.state().record;
  for (int p = 9; p <= buffer.size(); ++p) EXPECT_EQ(buffer.At(p), 0) << "position " << p;
  EXPECT_TRUE(EndOfInput(file.state()));
}

TEST(RecordScanner, RecordFollowedByOneFillerEndsTheScanAtTheNextCall) {
  ScannedFile file(FileBuilder().Record(ShortRecord()).Filler().bytes());
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  EXPECT_FALSE(EndOfInput(file.state()));
  EXPECT_TRUE(file.state().continue_scan);
  EXPECT_EQ(FindNextRecord(file.state()), ScanResult::kNoMoreRecords);
  EXPECT_FALSE(file.state().continue_scan);
}

TEST(RecordScanner, EndOfScanKeepsTheLastRecordAndItsPosition) {
  const Bytes last = RecordBuilder().NoOwner().Add({0x42});
  ScannedFile file(FileBuilder().Record(ShortRecord()).Record(last).Filler(3).bytes());
  ASSERT_EQ(file.ScanToEnd().end, ScanResult::kNoMoreRecords);
  const RecordBuffer& buffer = file.state().record;
  EXPECT_EQ(Bytes(buffer.Data(1), buffer.Data(1) + buffer.length()), last);
  EXPECT_EQ(file.state().file_position, 18);
}

TEST(RecordScanner, SearchStartingAtFileSizeExaminesTheLastByte) {
  // FileSize, not the length of the file, bounds the search: with FileSize set one below the
  // length, a record that begins at FileSize can still be read, and one at FileSize + 1 is
  // never looked at.
  ScannedFile file(Bytes{0x80, 0x84, 0x84, 0x03});
  file.state().file_size = 2;

  file.state().file_position = 2;
  ASSERT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  EXPECT_EQ(file.LastRecordStart(), 2);

  file.state().continue_scan = true;
  file.state().file_position = 3;
  EXPECT_EQ(FindNextRecord(file.state()), ScanResult::kNoMoreRecords);
  EXPECT_FALSE(file.state().continue_scan);
}

TEST(RecordScanner, SearchStartingAtFileSizePlusOneEndsTheScan) {
  ScannedFile file(FileBuilder().Record(ShortRecord()).Record(ShortRecord()).bytes());
  file.state().file_position = file.state().file_size + 1;
  EXPECT_EQ(FindNextRecord(file.state()), ScanResult::kNoMoreRecords);
  EXPECT_FALSE(file.state().continue_scan);
}

TEST(RecordScanner, SearchDoesNotLookAtContinueScan) {
  // A Cancel between two records clears ContinueScan; the next search still delivers a record
  // and leaves the flag as it found it.
  ScannedFile file(FileBuilder().Record(ShortRecord()).Record(ShortRecord()).bytes());
  file.state().continue_scan = false;
  EXPECT_EQ(FindNextRecord(file.state()), ScanResult::kRecord);
  EXPECT_FALSE(file.state().continue_scan);
}

// The analyser frames records without copying them and loads only the ones it decodes: at
// every step, the framing and the loaded record must be what FindNextRecord delivers.
TEST(FrameNextRecord, FramesAndLoadsEveryRecordAsFindNextRecordDelivers) {
  std::vector<FramingCase> cases = FramingCases();
  cases.push_back({"EndsExactlyAtTheEnd", ShortRecord(), {1}});
  cases.push_back({"CutOffByTheEnd",
                   FileBuilder()
                       .Record(ShortRecord())
                       .Record(RecordBuilder().NoOwner().Add({0x11, 0x22}).Length(20))
                       .bytes(),
                   {1, 9}});
  for (const FramingCase& c : cases) {
    for (size_t chunk : kChunkSizes) {
      SCOPED_TRACE(c.name + ", read-ahead " + std::to_string(chunk));
      ScannedFile delivered(c.file, chunk);
      ScannedFile framed(c.file, chunk);
      ScanState& d = delivered.state();
      ScanState& f = framed.state();
      for (int record = 1;; ++record) {
        SCOPED_TRACE("record " + std::to_string(record));
        const ScanResult result = FindNextRecord(d);
        ASSERT_EQ(FrameNextRecord(f), result);
        EXPECT_EQ(f.continue_scan, d.continue_scan);
        EXPECT_EQ(f.file_position, d.file_position);
        if (result != ScanResult::kRecord) break;
        EXPECT_EQ(f.record_position, delivered.LastRecordStart());
        EXPECT_EQ(EndOfInput(f), EndOfInput(d));
        LoadFramedRecord(f);
        EXPECT_EQ(Bytes(f.record.Data(1), f.record.Data(1) + f.record.size()),
                  Bytes(d.record.Data(1), d.record.Data(1) + d.record.size()));
        EXPECT_EQ(EndOfInput(f), EndOfInput(d));
      }
    }
  }
}

struct RunCase {
  std::string name;
  Bytes file;
  int64_t stop_at;
  ScanResult result;
  int64_t records_read;
  int64_t file_position;  // where the next search begins
};

TEST(FrameRecordsUntil, CountsRecordsUpToTheStopTheEndOfInputOrTheEndOfTheScan) {
  // Five records of 8 bytes: the searches after them begin at 9, 17, 25, 33 and 41.
  FileBuilder five;
  for (int i = 0; i < 5; ++i) five.Record(ShortRecord());
  const Bytes with_filler = FileBuilder().Raw(five.bytes()).Filler().bytes();
  const Bytes invalid_third =
      FileBuilder().Record(ShortRecord()).Record(ShortRecord()).Raw({0x84, 0x00}).bytes();
  const RunCase cases[] = {
      {"StopsAtTheRecordThatReachesTheStop", five.bytes(), 17, ScanResult::kRecord, 2, 17},
      {"StopsAtTheRecordThatPassesTheStop", five.bytes(), 18, ScanResult::kRecord, 3, 25},
      {"StopsAtTheFirstRecordWhenTheStopIsBehind", five.bytes(), 1, ScanResult::kRecord, 1, 9},
      {"StopsAtTheRecordThatReachesTheEnd", five.bytes(), INT64_MAX, ScanResult::kRecord, 5, 41},
      {"EndsWithTheScan", with_filler, INT64_MAX, ScanResult::kNoMoreRecords, 5, 41},
      {"CountsTheRecordsBeforeInvalidFraming", invalid_third, INT64_MAX,
       ScanResult::kInvalidFraming, 2, 17},
  };
  for (const RunCase& c : cases) {
    for (size_t chunk : kChunkSizes) {
      SCOPED_TRACE(c.name + ", read-ahead " + std::to_string(chunk));
      ScannedFile file(c.file, chunk);
      EXPECT_EQ(FrameRecordsUntil(file.state(), c.stop_at), c.result);
      EXPECT_EQ(file.state().records_read, c.records_read);
      EXPECT_EQ(file.state().file_position, c.file_position);
      EXPECT_EQ(file.state().continue_scan, c.result != ScanResult::kNoMoreRecords);
    }
  }
}

// FrameRecordsUntil as one FrameNextRecord after another: what the analyser's fast run
// through a read-ahead window must come to, step for step.
ScanResult FrameOneByOneUntil(ScanState& state, int64_t stop_at) {
  for (;;) {
    const ScanResult result = FrameNextRecord(state);
    if (result != ScanResult::kRecord) return result;
    ++state.records_read;
    if (state.end_of_input || state.file_position >= stop_at) return result;
  }
}

// Records of every length (1 to 255, some longer than a small window) between runs of up to
// 600 fillers, blocks and units, from a fixed seed; it ends in the middle of a record.
Bytes MixedFraming() {
  FileBuilder file;
  uint32_t seed = 12345;
  auto next = [&seed](uint32_t bound) {
    seed = seed * 1103515245 + 12345;
    return (seed >> 8) % bound;
  };
  for (int piece = 0; piece < 3000; ++piece) {
    switch (next(8)) {
      case 0:
        file.Filler(1 + static_cast<int>(next(2) == 0 ? next(6) : next(600)));
        break;
      case 1:
        file.Block(static_cast<uint16_t>(3 + next(300)), kTrapFill);
        break;
      case 2:
        file.Raw(Unit(0x01, 32));
        break;
      case 3:
        file.Raw(Unit(0x7C, 64));
        break;
      default:
        file.Record(RecordBuilder().NoOwner().Length(static_cast<uint8_t>(8 + next(248))));
    }
  }
  Bytes bytes = file.bytes();
  bytes.insert(bytes.end(), {0x84, 0x40, 0x00});
  return bytes;
}

TEST(FrameRecordsUntil, ComesWhereFramingOneRecordAtATimeComes) {
  std::vector<FramingCase> cases = FramingCases();
  cases.push_back({"MixedFraming", MixedFraming(), {}});
  for (const FramingCase& c : cases) {
    for (size_t chunk : kChunkSizes) {
      for (int64_t stride : {int64_t{1}, int64_t{9}, int64_t{1000}, INT64_MAX}) {
        SCOPED_TRACE(c.name + ", read-ahead " + std::to_string(chunk) + ", stops every " +
                     std::to_string(stride));
        ScannedFile run(c.file, chunk);
        ScannedFile reference(c.file, chunk);
        ScanState& r = run.state();
        ScanState& f = reference.state();
        for (int call = 1; call < 100000; ++call) {
          const int64_t stop_at = stride == INT64_MAX ? INT64_MAX : f.file_position + stride;
          const ScanResult expected = FrameOneByOneUntil(f, stop_at);
          ASSERT_EQ(FrameRecordsUntil(r, stop_at), expected) << "call " << call;
          ASSERT_EQ(r.records_read, f.records_read) << "call " << call;
          ASSERT_EQ(r.file_position, f.file_position) << "call " << call;
          ASSERT_EQ(r.continue_scan, f.continue_scan) << "call " << call;
          if (expected != ScanResult::kRecord) break;
          ASSERT_EQ(r.record_position, f.record_position) << "call " << call;
          ASSERT_EQ(r.end_of_input, f.end_of_input) << "call " << call;
          if (f.end_of_input) break;
        }
      }
    }
  }
}

struct ResetCase {
  std::string name;
  bool name_a_file;  // else current_file is set to `other_name`
  std::string other_name;
  int progress_max;
  int64_t file_size;
  int64_t bytes_per_step;
};

TEST(ResetFileState, StartsTheFileAndKeepsWhatItCannotWorkOut) {
  // Before each reset: file_size 1234 and bytes_per_step 77 from an earlier file.
  const ResetCase cases[] = {
      {"FileOf250BytesOnBarOf100", true, "", 100, 250, 2},
      {"BarMaximumZeroKeepsTheStep", true, "", 0, 250, 77},
      {"NoFileNameKeepsTheSize", false, "", 100, 1234, 12},
      {"MissingFileKeepsTheSize", false, "/nonexistent/IA.ICAMA", 100, 1234, 12},
  };
  fixture::TempDir dir;
  const std::string path = dir.Write("IA.ICAMA", Bytes(250, 0x80));
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScanState state;
    state.current_file = c.name_a_file ? path : c.other_name;
    state.file_size = 1234;
    state.bytes_per_step = 77;
    state.file_position = 500;
    state.records_read = 9;
    state.continue_scan = false;
    state.record_offset = 42;
    ResetFileState(state, c.progress_max);
    EXPECT_EQ(state.file_position, 1);
    EXPECT_EQ(state.records_read, 0);
    EXPECT_TRUE(state.continue_scan);
    EXPECT_EQ(state.file_size, c.file_size);
    EXPECT_EQ(state.bytes_per_step, c.bytes_per_step);
    EXPECT_EQ(state.record_offset, 42);
  }
}

}  // namespace
}  // namespace kavu::decode_test
