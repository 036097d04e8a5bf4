/*
 * Builds billing files in memory from the record, package and framing fixtures, and pairs the
 * damaged ones with the outcome a run must show. Call supplies the time and duration that a record
 * needs to print a line, so whether and where it is added decides the line counts. The expected
 * counts and messages are written by hand beside the bytes, so a change to either must be matched
 * in the other.
 */
#include "tests/robustness/sample_files.h"

namespace kavu::sample {

using namespace fixture;

namespace {

// The start is fixed at 2008-09-30 14:05:07, so calls differ in their duration alone.
Bytes Call(uint32_t duration) { return DateTimeDuration(8, 9, 30, 14, 5, 7, duration); }

Bytes Raw(std::initializer_list<uint8_t> bytes) { return Bytes(bytes); }

}  // namespace

Bytes EveryPackageKind() {
  // Several values need the full width of their field: 70000 does not fit 16 bits, 4000000000 does
  // not fit a signed 32-bit integer, and 513 is 0x0201, whose bytes read in the wrong order give
  // 258.
  const Bytes everything = RecordBuilder()
                               .Owner("123")
                               .Add(Call(300))
                               .Add(CalledNumber("987"))
                               .Add(ServiceIndicator(2))
                               .Add(Charges(70000))
                               .Add(Trunk(105, "ICGRP", 17))
                               .Add(Trunk(106, "OGGRP", 18))
                               .Add(TrunkWithLine(107, "ICL", 513, 3))
                               .Add(TrunkWithLine(108, "OGL", 514, 4))
                               .Add(ConnectionId(4000000000u))
                               .Add(CallingCategory(10))
                               .Add(Zone(4660))
                               .Add(TrafficCause(77))
                               .Add(Chb(65535))
                               .Add(ThirdPartyDigits(3, {0x12, 0x05}))
                               .Add(CalledNumberSecond("555"))
                               .Add(FixedSkip());
  const Bytes calling_hex = RecordBuilder()
                                .NoOwner()
                                .Add(Call(1))
                                .Add(CallingNumberHex(142, {0x12, 0x34, 0x5F}))
                                .Add(CalledNumberSecond("4321"))
                                .Add(SkipRulePackage(112));
  // The time comes last here, after a skip-rule package, so a wrong skip would lose the line.
  // 16777215 is the largest 24-bit number.
  const Bytes calling_alt = RecordBuilder()
                                .NoOwner(0xC1)
                                .Add(CallingNumberHex(170, {0x98}))
                                .Add(SkipRulePackage(150))
                                .Add(Call(16777215));
  // Without Call this record has no time, which is why four records give kEveryKindLines = 3.
  const Bytes no_time = RecordBuilder()
                            .FirstByte(0xFF)
                            .Owner("4567")
                            .Add(CalledNumber("1"))
                            .Add(SkipRulePackage(113));
  return FileBuilder()
      .Filler(3)
      .Record(everything)
      .Block(16)
      .Unit32()
      .Record(no_time)
      .Unit64()
      .Record(calling_hex)
      .Unit32(0x03)
      .Unit64(0x7C)
      .Filler()
      .Record(calling_alt)
      .Filler(2)
      .bytes();
}

// With n = 7 a filler follows records 3 and 6, so some records touch and others are separated. An
// n of 0 gives no records.
Bytes NumberedCalls(int n) {
  FileBuilder file;
  for (int i = 1; i <= n; ++i) {
    file.Record(RecordBuilder().Owner("100").Add(Call(static_cast<uint32_t>(i))));
    if (i % 3 == 0) file.Filler();
  }
  return file.bytes();
}

std::vector<HostileFile> HostileFiles() {
  const Bytes good = RecordBuilder().Owner("1").Add(Call(5));
  // The package under test follows a valid time, so 0 expected lines means that the rejection also
  // drops a call already decoded. Build is needed because the return type is deduced, and would
  // otherwise not be Bytes.
  auto after_call = [](const Bytes& package) {
    return RecordBuilder().NoOwner().Add(Call(5)).Add(package).Build();
  };
  const std::string invalid(kInvalidData);
  const std::string damaged(kInvalidDataFile);
  // The number in this text must match the package number in the "package not enabled" row.
  const std::string not_enabled =
      "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed.";
  // Data that merely runs into the end of the file ends quietly, while zero lengths and counts
  // that overrun a record are rejected. Analysis words those as damaged, but a bad package number
  // as invalid. In "header cut short" the length byte 5 equals the bytes present, so the record
  // itself is too short, not the file. A block of 0xFFFF bytes swallows the good record behind it,
  // hence 0 lines. L = 1 passes only where the record ends; one more byte turns it into a
  // rejection.
  return {
      {"empty", {}, 0, "", ""},
      {"only fillers", FileBuilder().Filler(300).bytes(), 0, "", ""},
      {"only 81 00 00", Raw({0x81, 0x00, 0x00}), 0, invalid, damaged},
      {"81 00 00 after a record", Concat({good, Raw({0x81, 0x00, 0x00})}), 1, invalid, damaged},
      {"record of length 0", Raw({0x84, 0x00, 0x64}), 0, invalid, damaged},
      {"block header cut by the end", Concat({good, Raw({0x81, 0x10})}), 1, "", ""},
      {"record start at the last byte", Concat({good, Raw({0x84})}), 1, "", ""},
      {"block longer than the file", Concat({Raw({0x81, 0xFF, 0xFF}), good}), 0, "", ""},
      {"record cut by the end of the file", Bytes(good.begin(), good.end() - 3), 1, "", ""},
      {"header cut short", Raw({0x84, 0x05, 0x00, 0x00, 0x00}), 0, invalid, damaged},
      {"owner digit count overruns the record",
       Raw({0x84, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00, 0x1F, 0x12, 0x34}), 0, invalid, damaged},
      {"called digit count overruns the record", after_call(Raw({101, 0x1F, 0x12})), 0, invalid,
       damaged},
      {"146 digit count overruns the record", after_call(ThirdPartyDigits(255, {0x12})), 0, invalid,
       damaged},
      {"142 longer than its record", after_call(Raw({142, 0xF0, 0, 0, 0, 0x12})), 0, invalid,
       damaged},
      {"142 with L = 0", after_call(CallingNumberWithLength(142, 0)), 0, invalid, damaged},
      {"170 with L = 0", after_call(CallingNumberWithLength(170, 0)), 0, invalid, damaged},
      {"142 with L = 1 ending the record", after_call(CallingNumberWithLength(142, 1)), 1, "", ""},
      {"142 with L = 1 inside the record",
       after_call(Concat({CallingNumberWithLength(142, 1), Raw({0})})), 0, invalid, invalid},
      {"170 with L = 1 inside the record",
       after_call(Concat({CallingNumberWithLength(170, 1), Raw({0})})), 0, invalid, invalid},
      {"invalid package number", after_call(Raw({99, 0})), 0, invalid, invalid},
      {"package not enabled", after_call(Raw({104, 0})), 0, not_enabled, not_enabled},
      {"skip rule beyond the record", after_call(Raw({191, 0})), 1, "", ""},
  };
}

}  // namespace kavu::sample
