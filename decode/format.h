// The billing file's byte format, written down once: framing values of the stream,
// the layout of a record header, and the package numbers with what each one is.
// doc/format.md describes the same format in prose.
#pragma once

#include <cstdint>

namespace kavu::format {

// --- Stream framing: the byte at the search position decides what follows. ---
inline constexpr uint8_t kFiller = 0x80;       // one filler byte
inline constexpr uint8_t kBlockStart = 0x81;   // block; 16-bit LE length follows, header included
inline constexpr uint8_t kUnit32Zero = 0x00;   // 32-byte unit
inline constexpr uint8_t kUnit32First = 0x01;  // 0x01..0x03: 32-byte units
inline constexpr uint8_t kUnit32Last = 0x03;
inline constexpr uint8_t kUnit64First = 0x7A;  // 0x7A..0x7C: 64-byte units
inline constexpr uint8_t kUnit64Last = 0x7C;
inline constexpr int kUnit32Size = 32;
inline constexpr int kUnit64Size = 64;
// Every other byte value begins a call record: [first byte][length][header...][packages...]

// --- Record layout, in 1-based record positions. ---
inline constexpr int kLengthPosition = 2;       // RecordLength, counted from position 1
inline constexpr int kHeaderFlagsPosition = 4;  // bit 7 clear: owner number follows
inline constexpr uint8_t kNoOwnerNumberBit = 0x80;
inline constexpr int kOwnerNumberPosition = 8;  // packed digit field of the owner's number
inline constexpr int kFirstPackageWithoutOwner = 9;
inline constexpr int kMaxRecordLength = 255;

// --- Packed digit fields: a count byte, then two digits to a byte, high nibble first. ---
inline constexpr uint8_t kDigitCountLowBits = 0x0F;
inline constexpr uint8_t kDigitCountHighBit = 0x10;  // adds 16 to the count
inline constexpr int kText6Length = 6;

// --- Package numbers. ---
inline constexpr uint8_t kFirstPackageNumber = 100;  // below: invalid data
inline constexpr uint8_t kLastPackageNumber = 200;   // above: invalid data

inline constexpr uint8_t kDateTimeDuration = 100;
inline constexpr uint8_t kCalledNumber = 101;
inline constexpr uint8_t kServiceIndicator = 102;
inline constexpr uint8_t kCharges = 103;
inline constexpr uint8_t kIncomingTrunk = 105;
inline constexpr uint8_t kOutgoingTrunk = 106;
inline constexpr uint8_t kIncomingTrunkWithLine = 107;
inline constexpr uint8_t kOutgoingTrunkWithLine = 108;
inline constexpr uint8_t kConnectionId = 110;
inline constexpr uint8_t kFixedSkip8 = 116;  // 8 bytes, number byte included
inline constexpr uint8_t kCallingCategory = 120;
inline constexpr uint8_t kZone = 122;
inline constexpr uint8_t kTrafficCause = 130;
inline constexpr uint8_t kChb = 135;
inline constexpr uint8_t kCallingNumber = 142;
inline constexpr uint8_t kThirdPartyDigits = 146;
inline constexpr uint8_t kCalledNumberSecond = 168;
inline constexpr uint8_t kCallingNumberAlt = 170;
inline constexpr int kFixedSkip8Length = 8;

// Packages whose contents are not decoded: each is as long as its own number.
inline constexpr uint8_t kSkipRulePackages[] = {112, 113, 119, 128, 134, 140, 141, 145, 150, 151,
                                                152, 153, 154, 167, 171, 172, 178, 186, 191};

}  // namespace kavu::format
