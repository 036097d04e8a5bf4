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

// The packages that a handler of their own decodes, as X(name, number, handler): each is
// named once here, and the number constants below, the dispatch's kinds table and its switch
// all come from this one list.
#define KAVU_DECODED_PACKAGES(X)                              \
  X(kDateTimeDuration, 100, HandleDateTimeDuration)           \
  X(kCalledNumber, 101, HandleCalledNumber)                   \
  X(kServiceIndicator, 102, HandleServiceIndicator)           \
  X(kCharges, 103, HandleCharges)                             \
  X(kIncomingTrunk, 105, HandleIncomingTrunk)                 \
  X(kOutgoingTrunk, 106, HandleOutgoingTrunk)                 \
  X(kIncomingTrunkWithLine, 107, HandleIncomingTrunkWithLine) \
  X(kOutgoingTrunkWithLine, 108, HandleOutgoingTrunkWithLine) \
  X(kConnectionId, 110, HandleConnectionId)                   \
  X(kCallingCategory, 120, HandleCallingCategory)             \
  X(kZone, 122, HandleZone)                                   \
  X(kTrafficCause, 130, HandleTrafficCause)                   \
  X(kChb, 135, HandleChb)                                     \
  X(kCallingNumber, 142, HandleCallingNumber)                 \
  X(kThirdPartyDigits, 146, HandleThirdPartyDigits)           \
  X(kCalledNumberSecond, 168, HandleCalledNumberSecond)       \
  X(kCallingNumberAlt, 170, HandleCallingNumber)

#define KAVU_PACKAGE_NUMBER(name, value, other) inline constexpr uint8_t name = value;
KAVU_DECODED_PACKAGES(KAVU_PACKAGE_NUMBER)
#undef KAVU_PACKAGE_NUMBER

inline constexpr uint8_t kFixedSkip8 = 116;  // 8 bytes, number byte included, passed over
inline constexpr int kFixedSkip8Length = 8;

// Packages whose contents are not decoded: each is as long as its own number.
inline constexpr uint8_t kSkipRulePackages[] = {112, 113, 119, 128, 134, 140, 141, 145, 150, 151,
                                                152, 153, 154, 167, 171, 172, 178, 186, 191};

}  // namespace kavu::format
