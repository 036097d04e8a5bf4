// The record scanner: framing of the byte stream, what a delivered record holds, EndOfInput,
// the end of the scan, and the per-file reset.
#include "decode/record_scanner.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "extract/extraction_bar.h"
#include "tests/decode/decode_harness.h"
#include "tests/fixtures/scripted_services.h"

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
       ScanResult::kZeroLengthFraming},
      {"RecordOfLengthZero",
       FileBuilder().Record(ShortRecord()).Raw({0x84, 0x00, 0x80}).Record(ShortRecord()).bytes(),
       {1},
       ScanResult::kZeroLengthFraming},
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
      for (ReadAhead read_ahead : {ReadAhead::kOff, ReadAhead::kOn}) {
        SCOPED_TRACE(c.name + ", read-ahead " + std::to_string(chunk) +
                     (read_ahead == ReadAhead::kOn ? " on a thread" : ""));
        ScannedFile file(c.file, chunk, read_ahead);
        ScannedFile::Walk walk = file.ScanToEnd();
        EXPECT_EQ(walk.record_starts, c.record_starts);
        EXPECT_EQ(walk.end, c.end);
        // Only the end of the data stops the scan; invalid framing leaves it to the caller.
        EXPECT_EQ(file.scanner().continue_scan(), c.end == ScanResult::kZeroLengthFraming);
      }
    }
  }
}

TEST(RecordScanner, InvalidFramingChangesNothing) {
  ScannedFile file(FileBuilder().Record(ShortRecord(0x99)).Raw({0x81, 0x00, 0x00}).bytes());
  RecordScanner& scanner = file.scanner();
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kZeroLengthFraming);
  EXPECT_EQ(scanner.file_position(), 9);
  EXPECT_EQ(scanner.record_position(), 1);
  EXPECT_EQ(scanner.records_read(), 1);
  EXPECT_EQ(scanner.record().At(1), 0x99);
}

TEST(RecordScanner, DeliveredRecordHoldsItsBytesAndTheByteAfterIt) {
  // A record of length 0x40 whose first byte is at position 65, after a 64-byte unit.
  Bytes record(0x40, 0x11);
  record[0] = 0x84;
  record[1] = 0x40;
  record[63] = 0x22;
  ScannedFile file(FileBuilder().Unit64().Record(record).Raw({0x5A, 0x08}).bytes());
  ASSERT_EQ(file.scanner().FindNextRecord(), ScanResult::kRecord);
  const RecordBuffer& buffer = file.scanner().record();
  EXPECT_EQ(file.scanner().record_position(), 65);
  EXPECT_EQ(file.scanner().file_position(), 129);
  EXPECT_EQ(buffer.length(), 0x40);
  EXPECT_EQ(buffer.size(), 65);
  EXPECT_EQ(buffer.At(1), 0x84);
  EXPECT_EQ(buffer.At(64), 0x22);
  EXPECT_EQ(buffer.At(65), 0x5A);  // file position 129
  EXPECT_FALSE(buffer.Covers(66));
}

// A record of one byte whose length byte lies past the window: fetching the length byte
// moves the window on, and the record is still its own first byte.
TEST(RecordScanner, ARecordOfOneByteAtTheEndOfTheWindowKeepsItsFirstByte) {
  // The length byte 0x01 after the record begins a 32-byte unit, then a record follows.
  const Bytes bytes =
      FileBuilder().Raw({0x99, 0x01}).Raw(Bytes(31, 0x00)).Record(ShortRecord()).bytes();
  for (size_t chunk : kChunkSizes) {
    SCOPED_TRACE("read-ahead " + std::to_string(chunk));
    ScannedFile file(bytes, chunk);
    RecordScanner& scanner = file.scanner();
    ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
    EXPECT_EQ(scanner.record().length(), 1);
    EXPECT_EQ(scanner.record().At(1), 0x99);
    EXPECT_EQ(scanner.record().At(2), 0x01);  // the byte after it
    ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
    EXPECT_EQ(scanner.record_position(), 34);
  }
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
    ASSERT_EQ(file.scanner().FindNextRecord(), ScanResult::kRecord);
    const RecordBuffer& buffer = file.scanner().record();
    EXPECT_EQ(Bytes(buffer.Data(1), buffer.Data(1) + buffer.size()), c.expected_buffer);
    EXPECT_EQ(file.scanner().end_of_input(), c.end_of_input);
  }
}

TEST(RecordScanner, CutOffRecordGetsZerosNotTheBytesOfAnEarlierRecord) {
  Bytes longer(40, 0xEE);
  longer[0] = 0x84;
  longer[1] = 40;
  const Bytes cut_off = RecordBuilder().NoOwner().Length(30);
  ScannedFile file(FileBuilder().Record(longer).Record(cut_off).bytes());
  ASSERT_EQ(file.scanner().FindNextRecord(), ScanResult::kRecord);
  ASSERT_EQ(file.scanner().FindNextRecord(), ScanResult::kRecord);
  const RecordBuffer& buffer = file.scanner().record();
  for (int p = 9; p <= buffer.size(); ++p) EXPECT_EQ(buffer.At(p), 0) << "position " << p;
  EXPECT_TRUE(file.scanner().end_of_input());
}

TEST(RecordScanner, RecordFollowedByOneFillerEndsTheScanAtTheNextCall) {
  ScannedFile file(FileBuilder().Record(ShortRecord()).Filler().bytes());
  RecordScanner& scanner = file.scanner();
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  EXPECT_FALSE(scanner.end_of_input());
  EXPECT_TRUE(scanner.continue_scan());
  EXPECT_EQ(scanner.FindNextRecord(), ScanResult::kNoMoreRecords);
  EXPECT_FALSE(scanner.continue_scan());
}

TEST(RecordScanner, EndOfScanKeepsTheLastRecordAndItsPosition) {
  const Bytes last = RecordBuilder().NoOwner().Add({0x42});
  ScannedFile file(FileBuilder().Record(ShortRecord()).Record(last).Filler(3).bytes());
  ASSERT_EQ(file.ScanToEnd().end, ScanResult::kNoMoreRecords);
  const RecordBuffer& buffer = file.scanner().record();
  EXPECT_EQ(Bytes(buffer.Data(1), buffer.Data(1) + buffer.length()), last);
  EXPECT_EQ(file.scanner().record_position(), 9);
  EXPECT_EQ(file.scanner().file_position(), 18);
  EXPECT_EQ(file.scanner().records_read(), 2);
}

TEST(RecordScanner, SearchEndsAtTheSizeTheFileHadWhenItWasOpened) {
  // FileSize, not the length of the file, bounds the search: a file that grows while it is
  // scanned is read up to the size it had when it was opened. Its record start in the last
  // position is never completed by the bytes written after it.
  ScannedFile file(Bytes{0x80, 0x84});
  std::ofstream(file.path(), std::ios::binary | std::ios::app).write("\x84\x03", 2);
  RecordScanner& scanner = file.scanner();
  EXPECT_EQ(scanner.file_size(), 2);
  EXPECT_EQ(scanner.FindNextRecord(), ScanResult::kNoMoreRecords);
  EXPECT_FALSE(scanner.continue_scan());
  EXPECT_EQ(scanner.records_read(), 0);
}

TEST(RecordScanner, SearchStartingAtFileSizePlusOneEndsTheScan) {
  // The second record ends with the file: the search after it begins at FileSize + 1.
  ScannedFile file(FileBuilder().Record(ShortRecord()).Record(ShortRecord()).bytes());
  RecordScanner& scanner = file.scanner();
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  ASSERT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  ASSERT_EQ(scanner.file_position(), scanner.file_size() + 1);
  EXPECT_EQ(scanner.FindNextRecord(), ScanResult::kNoMoreRecords);
  EXPECT_FALSE(scanner.continue_scan());
  EXPECT_EQ(scanner.file_position(), scanner.file_size() + 1);
}

TEST(RecordScanner, SearchDoesNotLookAtContinueScan) {
  // A Cancel between two records clears ContinueScan; the next search still delivers a record
  // and leaves the flag as it found it.
  ScannedFile file(FileBuilder().Record(ShortRecord()).Record(ShortRecord()).bytes());
  RecordScanner& scanner = file.scanner();
  scanner.StopScan();
  EXPECT_EQ(scanner.FindNextRecord(), ScanResult::kRecord);
  EXPECT_FALSE(scanner.continue_scan());
  EXPECT_EQ(scanner.records_read(), 1);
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
      RecordScanner& d = delivered.scanner();
      RecordScanner& f = framed.scanner();
      for (int record = 1;; ++record) {
        SCOPED_TRACE("record " + std::to_string(record));
        const ScanResult result = d.FindNextRecord();
        ASSERT_EQ(f.FrameNextRecord(), result);
        EXPECT_EQ(f.continue_scan(), d.continue_scan());
        EXPECT_EQ(f.file_position(), d.file_position());
        EXPECT_EQ(f.records_read(), d.records_read());
        if (result != ScanResult::kRecord) break;
        EXPECT_EQ(d.record_position(), d.file_position() - d.record().length());
        EXPECT_EQ(f.record_position(), d.record_position());
        EXPECT_EQ(f.end_of_input(), d.end_of_input());
        f.LoadFramedRecord();
        EXPECT_EQ(Bytes(f.record().Data(1), f.record().Data(1) + f.record().size()),
                  Bytes(d.record().Data(1), d.record().Data(1) + d.record().size()));
        EXPECT_EQ(f.end_of_input(), d.end_of_input());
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
       ScanResult::kZeroLengthFraming, 2, 17},
  };
  for (const RunCase& c : cases) {
    for (size_t chunk : kChunkSizes) {
      SCOPED_TRACE(c.name + ", read-ahead " + std::to_string(chunk));
      ScannedFile file(c.file, chunk);
      RecordScanner& scanner = file.scanner();
      EXPECT_EQ(scanner.FrameRecordsUntil(c.stop_at), c.result);
      EXPECT_EQ(scanner.records_read(), c.records_read);
      EXPECT_EQ(scanner.file_position(), c.file_position);
      EXPECT_EQ(scanner.continue_scan(), c.result != ScanResult::kNoMoreRecords);
    }
  }
}

// FrameRecordsUntil as one FrameNextRecord after another: what the analyser's fast run
// through a read-ahead window must come to, step for step.
ScanResult FrameOneByOneUntil(RecordScanner& scanner, int64_t stop_at) {
  for (;;) {
    const ScanResult result = scanner.FrameNextRecord();
    if (result != ScanResult::kRecord) return result;
    if (scanner.end_of_input() || scanner.file_position() >= stop_at) return result;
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
        RecordScanner& r = run.scanner();
        RecordScanner& f = reference.scanner();
        for (int call = 1; call < 100000; ++call) {
          const int64_t stop_at = stride == INT64_MAX ? INT64_MAX : f.file_position() + stride;
          const ScanResult expected = FrameOneByOneUntil(f, stop_at);
          ASSERT_EQ(r.FrameRecordsUntil(stop_at), expected) << "call " << call;
          ASSERT_EQ(r.records_read(), f.records_read()) << "call " << call;
          ASSERT_EQ(r.file_position(), f.file_position()) << "call " << call;
          ASSERT_EQ(r.continue_scan(), f.continue_scan()) << "call " << call;
          if (expected != ScanResult::kRecord) break;
          ASSERT_EQ(r.record_position(), f.record_position()) << "call " << call;
          ASSERT_EQ(r.end_of_input(), f.end_of_input()) << "call " << call;
          if (f.end_of_input()) break;
        }
      }
    }
  }
}

// The scan of an earlier file, ended and closed: 9 records read in a file of 1234 bytes, the
// search stopped at 73 and ContinueScan false.
void ScanAnEarlierFile(RecordScanner& scanner, const fixture::TempDir& dir) {
  FileBuilder earlier;
  for (int i = 0; i < 9; ++i) earlier.Record(ShortRecord());
  earlier.Filler(1234 - 72);
  ASSERT_TRUE(scanner.Open(dir.Write("EARLIER", earlier.bytes())));
  while (scanner.FindNextRecord() == ScanResult::kRecord) {
  }
  ASSERT_EQ(scanner.records_read(), 9);
  ASSERT_EQ(scanner.file_position(), 73);
  ASSERT_FALSE(scanner.continue_scan());
  scanner.Close();
}

struct ResetCase {
  std::string name;
  std::string path;
  bool opens;
};

TEST(ResetFileState, StartsTheFileAndKeepsWhatItCannotWorkOut) {
  fixture::TempDir dir;
  const ResetCase cases[] = {
      {"FileOf250Bytes", dir.Write("IA.ICAMA", Bytes(250, 0x80)), true},
      {"NoFileNameKeepsTheState", "", false},
      {"MissingFileKeepsTheState", "/nonexistent/IA.ICAMA", false},
  };
  for (const ResetCase& c : cases) {
    SCOPED_TRACE(c.name);
    RecordScanner scanner;
    ScanAnEarlierFile(scanner, dir);
    const std::string earlier = scanner.current_file();
    EXPECT_EQ(scanner.Open(c.path), c.opens);
    EXPECT_EQ(scanner.is_open(), c.opens);
    EXPECT_EQ(scanner.current_file(), c.opens ? c.path : earlier);
    EXPECT_EQ(scanner.file_position(), c.opens ? 1 : 73);
    EXPECT_EQ(scanner.records_read(), c.opens ? 0 : 9);
    EXPECT_EQ(scanner.continue_scan(), c.opens);
    EXPECT_EQ(scanner.file_size(), c.opens ? 250 : 1234);
  }
}

// The extraction bar is started with each file the scanner opens: BytesPerStep = FileSize /
// the bar's maximum, kept from the file before when the maximum is 0.
TEST(ResetFileState, BarStepsByTheFileSizeOverItsMaximum) {
  const std::pair<int, int64_t> cases[] = {{100, 2}, {0, 77}};  // bar maximum, BytesPerStep
  ScannedFile file(Bytes(250, 0x80));
  for (const auto& [bar_max, bytes_per_step] : cases) {
    SCOPED_TRACE("bar maximum " + std::to_string(bar_max));
    ScriptedServices ui;
    ExtractionBar bar;
    bar.StartFile(1234, 16);  // BytesPerStep 77 from the file before
    bar.StartFile(file.scanner().file_size(), bar_max);
    bar.Advance(ui, 154);
    EXPECT_EQ(bar.last_step(), 154 / bytes_per_step);
  }
}

}  // namespace
}  // namespace kavu::decode_test
