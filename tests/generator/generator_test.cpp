// The generator's promises: one seed gives one stream, the requested size is exact, every
// generated file extracts and analyses without a rejection, and the tour makes every package
// number and every kind of framing appear even in a small file.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "decode/format.h"
#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"
#include "tools/billing_generator.h"

namespace kavu::gen {
namespace {

using fixture::Bytes;
using fixture::TempDir;
using Limit = GenerationRequest::Limit;

// Leaves the fourth member of the request at its default; the tests of short records spell the
// request out to set it.
GenerationRequest Records(int64_t count, uint64_t seed = 1) {
  return {Limit::kRecords, count, seed};
}
GenerationRequest SizeInBytes(int64_t bytes, uint64_t seed = 1) {
  return {Limit::kBytes, bytes, seed};
}

// Both kinds of limit are tried, each with its own seed, since the way a stream ends differs
// between them.
TEST(Generator, SameSeedGivesSameBytes) {
  EXPECT_EQ(GenerateBillingBytes(Records(500, 42)), GenerateBillingBytes(Records(500, 42)));
  EXPECT_EQ(GenerateBillingBytes(SizeInBytes(100000, 9)),
            GenerateBillingBytes(SizeInBytes(100000, 9)));
}

TEST(Generator, OtherSeedGivesOtherBytes) {
  EXPECT_NE(GenerateBillingBytes(Records(50, 1)), GenerateBillingBytes(Records(50, 2)));
}

// Size 0 must give an empty vector, and 1000003 is odd, so a stream that stopped at the nearest
// whole record or rounded size would miss it. The stats have to agree with the bytes really made.
TEST(Generator, ByteLimitIsTheExactFileSize) {
  for (int64_t size : {0, 1, 2, 3, 255, 4096, 1000003}) {
    GenerationStats stats;
    std::vector<uint8_t> bytes = GenerateBillingBytes(SizeInBytes(size), &stats);
    EXPECT_EQ(static_cast<int64_t>(bytes.size()), size) << size;
    EXPECT_EQ(stats.bytes, size) << size;
  }
}

// The limit may decide only where the stream stops, not what comes before. The size check is fatal
// because std::equal reads as many bytes from the longer stream as the shorter one has.
TEST(Generator, LongerStreamOfTheSameSeedStartsWithTheShorterOne) {
  std::vector<uint8_t> shorter = GenerateBillingBytes(Records(100, 5));
  std::vector<uint8_t> longer = GenerateBillingBytes(Records(300, 5));
  ASSERT_GT(longer.size(), shorter.size());
  EXPECT_TRUE(std::equal(shorter.begin(), shorter.end(), longer.begin()));
}

// Two failures with different messages: /dev/full can be opened but refuses the data with "no
// space", while a path in a directory that does not exist fails already at creation.
TEST(Generator, FailedWriteIsReported) {
  GenerationStats stats;
  std::string error;
  EXPECT_FALSE(WriteBillingFile("/dev/full", Records(50000), stats, error));
  EXPECT_NE(error.find("cannot write /dev/full"), std::string::npos) << error;
  TempDir dir;
  EXPECT_FALSE(WriteBillingFile(dir.path("missing/IA.ICAMA"), Records(1), stats, error));
  EXPECT_NE(error.find("cannot create"), std::string::npos) << error;
}

// What the core's own scanner and decoder find in a file: every record, the package numbers
// that dispatch meets, and whether each record has an owner number and a time.
struct DecodedTally {
  int64_t records = 0;
  int64_t with_owner = 0;
  int64_t rejections = 0;
  // Indexed by package number. A package is counted when it is met, so one that is then rejected
  // is included.
  std::array<int64_t, 256> packages{};
};

// Decodes a file the way a run does, but carries on with the next record after a rejected one, so
// that rejections are counted and not just noticed. The scan ends at the first result that is not
// a record; zero-length framing is such an end and counts as a rejection as well.
DecodedTally DecodeEveryRecord(const std::string& path) {
  DecodedTally tally;
  RecordScanner scanner;
  CallFields fields;
  EXPECT_TRUE(scanner.Open(path));
  for (;;) {
    ScanResult result = scanner.FindNextRecord();
    if (result == ScanResult::kZeroLengthFraming) ++tally.rejections;
    if (result != ScanResult::kRecord) break;
    ++tally.records;
    int offset = 0;
    const RecordBuffer& record = scanner.record();
    if (DecodeRecordHeader(record, offset, fields) != Verdict::kOk) {
      ++tally.rejections;
      continue;
    }
    // A flags byte of 128 or more, its top bit set, marks a record without an owner number: 0x80
    // is not counted, 0x7F is.
    if (record.At(format::kHeaderFlagsPosition) < 128) ++tally.with_owner;
    // The header decoder left offset at the first package, and each dispatch moves it past the
    // package it read. The number is therefore tallied before the dispatch. After a rejection the
    // start of the next package is unknown, so the rest of the record is given up.
    while (offset < record.length()) {
      ++tally.packages[record.At(offset)];
      if (!DispatchPackage(record, offset, fields).ok()) {
        ++tally.rejections;
        break;
      }
    }
  }
  return tally;
}

// The framing of a file, walked by its first bytes: filler bytes, blocks and units by first byte.
struct FramingTally {
  int64_t filler_bytes = 0;
  int64_t blocks = 0;
  std::array<int64_t, 256> units{};
};

// A second reading of the framing that does not use the scanner, so the generator's stats can be
// checked against something independent. It expects well-formed bytes: every length must be
// present and above zero, as the walk moves on by it.
FramingTally WalkFraming(const std::vector<uint8_t>& bytes) {
  FramingTally tally;
  size_t p = 0;
  while (p < bytes.size()) {
    const uint8_t b = bytes[p];
    if (b == format::kFiller) {
      ++tally.filler_bytes;
      p += 1;
    } else if (b == format::kBlockStart) {
      ++tally.blocks;
      // The length is two bytes, low byte first, and counts from the block's start byte: 0x04 0x01
      // is 4 + 256 = 260 bytes to the next item.
      p += bytes[p + 1] + 256u * bytes[p + 2];
    } else if (b <= format::kUnit32Last ||
               (b >= format::kUnit64First && b <= format::kUnit64Last)) {
      ++tally.units[b];
      // The first byte alone tells the size of a unit, which carries no length of its own.
      p += b <= format::kUnit32Last ? format::kUnit32Size : format::kUnit64Size;
    } else {
      // Whatever is left is a record, and its second byte is its full length, first byte included.
      p += bytes[p + 1];
    }
  }
  return tally;
}

// TourLength() is the number of records within which everything has to turn up. The file is read
// twice, by the decoder for its records and by WalkFraming for what lies between them, and the
// stats must match both.
TEST(Generator, SmallFileCoversEveryPackageAndEveryKindOfFraming) {
  TempDir dir;
  GenerationStats stats;
  std::vector<uint8_t> bytes = GenerateBillingBytes(Records(TourLength()), &stats);
  const std::string path = dir.Write("IA.ICAMA", Bytes(bytes.begin(), bytes.end()));

  DecodedTally decoded = DecodeEveryRecord(path);
  EXPECT_EQ(decoded.rejections, 0);
  EXPECT_EQ(decoded.records, TourLength());
  // Works both ways: a package the decoder knows must occur, and one that is not enabled must not,
  // since it would be rejected.
  for (int number = 100; number <= 200; ++number) {
    const bool known = KindOfPackage(static_cast<uint8_t>(number)) != PackageKind::kNotEnabled;
    EXPECT_EQ(decoded.packages[number] > 0, known) << "package " << number;
  }
  EXPECT_GT(decoded.with_owner, 0);
  EXPECT_LT(decoded.with_owner, decoded.records);
  // Fewer of these packages than records means that at least one record has none.
  EXPECT_LT(decoded.packages[format::kDateTimeDuration], decoded.records)
      << "no record without a time";

  FramingTally framing = WalkFraming(bytes);
  EXPECT_GT(framing.filler_bytes, 0);
  EXPECT_GT(framing.blocks, 0);
  for (int first : {0x00, 0x01, 0x02, 0x03, 0x7A, 0x7B, 0x7C})
    EXPECT_GT(framing.units[first], 0) << "unit " << first;

  EXPECT_EQ(stats.packages, decoded.packages);
  EXPECT_EQ(stats.records_with_owner, decoded.with_owner);
  // Ties a count of records to a count of packages, so it also fails if a record carried two
  // times.
  EXPECT_EQ(stats.records_with_time, decoded.packages[format::kDateTimeDuration]);
  EXPECT_EQ(stats.filler_bytes, framing.filler_bytes);
  EXPECT_EQ(stats.blocks, framing.blocks);
  EXPECT_EQ(stats.units_by_first_byte, framing.units);
}

TEST(Generator, ShortRecordsAreAllAlikeWithNothingBetweenThem) {
  GenerationStats stats;
  // The last member of the request asks for short records.
  const Bytes bytes = GenerateBillingBytes({Limit::kRecords, 2000, 3, true}, &stats);
  EXPECT_EQ(stats.records_with_time, 2000);
  EXPECT_EQ(stats.records_with_owner, 0);
  EXPECT_EQ(stats.filler_bytes + stats.blocks, 0);
  // Two packages for each of the 2000 records, numbers 100 and 101 together.
  EXPECT_EQ(stats.packages[100] + stats.packages[101], 4000);
  // An average of less than 32 bytes a record.
  EXPECT_LT(stats.bytes, 2000 * 32);
  // Record after record: each begins where the one before ends.
  size_t records = 0;
  // Hops by the length byte, which works only because nothing but records is in the stream.
  for (size_t at = 0; at < bytes.size(); at += bytes[at + 1]) ++records;
  EXPECT_EQ(records, 2000u);
}

// With 20000 records the skip-rule packages must stay under 20000 / 50 = 400 but not vanish, and
// more than 18000 records must have a time.
TEST(Generator, LargeFileKeepsSkipRulePackagesRare) {
  GenerationStats stats;
  GenerateBillingBytes(Records(20000, 3), &stats);
  int64_t skip_rule = 0;
  for (uint8_t number : format::kSkipRulePackages) skip_rule += stats.packages[number];
  EXPECT_GT(skip_rule, 0);
  EXPECT_LT(skip_rule, stats.records / 50);
  EXPECT_GT(stats.records_with_time, stats.records * 9 / 10);
}

// Every generated file, of any seed and size, extracts like a clean file: no message but the
// summary, one line per record with a time.
struct CleanFileCase {
  GenerationRequest request;
  const char* name;
  // Makes GoogleTest print the name of a case in place of its raw bytes.
  friend void PrintTo(const CleanFileCase& c, std::ostream* os) { *os << c.name; }
};

class GeneratedFile : public ::testing::TestWithParam<CleanFileCase> {};

// All print options are checked, so every optional field gets written as well. The summary counts
// written lines, not records: the committed sample of 40 records gives 35.
TEST_P(GeneratedFile, ExtractsWithOnlyTheSummary) {
  TempDir dir;
  GenerationStats stats;
  std::string error;
  const std::string input = dir.path("IA.ICAMA");
  ASSERT_TRUE(WriteBillingFile(input, GetParam().request, stats, error)) << error;

  ScriptedServices ui;
  Program program(ui);
  PrintOptionStates all;
  all.fill(CheckState::kChecked);
  ASSERT_EQ(program.ExtractClicked(dir.path("out.txt"), all, {input}), ExtractStart::kRan);
  ASSERT_EQ(ui.messages().size(), 1u) << ui.messages().front().text;
  EXPECT_EQ(ui.messages().front().text,
            std::to_string(stats.records_with_time) + " Records Have Been Written from 1 File");
  EXPECT_EQ(ui.messages().front().style, MessageStyle::kInformation);
  const std::string text = fixture::ReadFileText(dir.path("out.txt"));
  // Each line ends in one '\n', so counting them counts the lines.
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), stats.records_with_time);
}

TEST_P(GeneratedFile, AnalysesWithoutAMessage) {
  TempDir dir;
  GenerationStats stats;
  std::string error;
  const std::string input = dir.path("IA.ICAMA");
  ASSERT_TRUE(WriteBillingFile(input, GetParam().request, stats, error)) << error;

  ScriptedServices ui;
  Program program(ui);
  program.AnalyseClicked(input);
  EXPECT_TRUE(ui.messages().empty()) << ui.messages().front().text;
  // The analyser counts every record, with or without a time, unlike the summary of an extraction.
  // Three spaces stand before the number.
  EXPECT_EQ(ui.report(8), "   " + std::to_string(stats.records));
}

// Each case runs through both tests above. Limits by records and by bytes are mixed, with and
// without short records, and from a single record up to 3 MiB.
INSTANTIATE_TEST_SUITE_P(
    SeedsAndSizes, GeneratedFile,
    ::testing::Values(CleanFileCase{Records(1), "OneRecord"},
                      CleanFileCase{Records(TourLength()), "Tour"},
                      CleanFileCase{Records(3000, 11), "ThreeThousandRecords"},
                      CleanFileCase{SizeInBytes(700, 4), "SevenHundredBytes"},
                      CleanFileCase{SizeInBytes(1 << 20, 1234567), "OneMebibyte"},
                      CleanFileCase{SizeInBytes(3 << 20, 99), "ThreeMebibytes"},
                      CleanFileCase{{Limit::kRecords, 3000, 5, true}, "ShortRecords"},
                      CleanFileCase{{Limit::kBytes, 1 << 20, 6, true},
                                    "OneMebibyteOfShortRecords"}),
    [](const ::testing::TestParamInfo<CleanFileCase>& param_info) {
      // The name becomes part of the test's name, so it must be unique and hold only letters,
      // digits and underscores.
      return std::string(param_info.param.name);
    });

}  // namespace
}  // namespace kavu::gen
