/*
 * Decodes the packages of a call record one at a time: a handler checks the bytes it reads, turns
 * them into numbers or text in the slots of a field set, then moves the caller's offset on.
 * Packages holding one fixed-width number share HandleNumber and the four trunk packages share
 * HandleTrunk, so their public handlers only choose slots and layout. Stores into slots a field
 * set does not keep are dropped at compile time, while checks and offsets stay the same for both
 * sets.
 */
#include "decode/package_handlers.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "decode/value_decoders.h"

namespace kavu {

namespace {

// Entry v: the last two decimal digits of v, zero padded: 7 gives "07", 123 gives "23".
constexpr auto kTwoDigitsOfByte = [] {
  std::array<std::array<char, 2>, 256> digits{};
  for (int v = 0; v < 256; ++v)
    digits[v] = {static_cast<char>('0' + v % 100 / 10), static_cast<char>('0' + v % 10)};
  return digits;
}();

void WriteTwoDigits(uint8_t v, char* out) { std::memcpy(out, kTwoDigitsOfByte[v].data(), 2); }

// Three bytes as two digits each, joined by separator: "DD-DD-DD" or "DD:DD:DD".
void WriteThreeTwoDigits(const uint8_t* bytes, char separator, char* out) {
  WriteTwoDigits(bytes[0], out);
  out[2] = separator;
  WriteTwoDigits(bytes[1], out + 3);
  out[5] = separator;
  WriteTwoDigits(bytes[2], out + 6);
}

// Unsigned numbers of fixed width at a fixed distance from the number byte.
template <FieldSlot kSlot, int kDistance, int kWidth, int kLength, typename Fields>
Verdict HandleNumber(const RecordBuffer& record, int& offset, Fields& fields) {
  // Only the number's own bytes are checked, not kLength: package 102 reads +1 but moves on by 4,
  // so kOk does not promise that the new offset still lies in the record.
  std::optional<uint32_t> value = ReadUnsignedLE(record, offset + kDistance, kWidth);
  if (!value) return Verdict::kOutsideRecordOrZeroLength;
  if constexpr (Fields::Keeps(kSlot)) fields.SetNumber(kSlot, *value);
  offset += kLength;
  return Verdict::kOk;
}

// Packages 105 to 108: a six-character trunk group at +1 and a trunk number at +7; with a
// line byte at +9 the trunk becomes the text "trunk-line".
template <FieldSlot kGroupSlot, FieldSlot kTrunkSlot, bool kWithLine, typename Fields>
Verdict HandleTrunk(const RecordBuffer& record, int& offset, Fields& fields) {
  const int start = offset;
  // Counted from +1: six group bytes, two trunk bytes and perhaps the line byte. One check before
  // the first write keeps a short package from storing a group without its trunk, and lets the
  // trunk read below be dereferenced untested.
  if (!record.Covers(start + 1, kWithLine ? 9 : 8)) return Verdict::kOutsideRecordOrZeroLength;
  if constexpr (Fields::Keeps(kGroupSlot)) ReadText6(record, start + 1, fields, kGroupSlot);
  if constexpr (Fields::Keeps(kTrunkSlot)) {
    uint32_t trunk = *ReadUnsignedLE(record, start + 7, 2);
    if constexpr (kWithLine) {
      char* end = WriteDecimal(trunk, fields.Begin(kTrunkSlot));  // "65535-255" at most
      *end++ = '-';
      fields.SetSpacelessEnd(kTrunkSlot, WriteDecimal(record.At(start + 9), end));
    } else {
      fields.SetNumber(kTrunkSlot, trunk);
    }
  }
  offset = start + (kWithLine ? 10 : 9);
  return Verdict::kOk;
}

}  // namespace

template <typename Fields>
Verdict HandleDateTimeDuration(const RecordBuffer& record, int& offset, Fields& fields) {
  const int start = offset;
  // The range +1 to +10 includes +7, which must be present although its value is not used.
  if (!record.Covers(start + 1, 10)) return Verdict::kOutsideRecordOrZeroLength;
  // There is no Keeps test here: date, time and duration are written for both field sets.
  char* date = fields.Begin(slot::kDate);  // 20YY-MM-DD
  date[0] = '2';
  date[1] = '0';
  // Bytes 24, 3 and 9 give "2024-03-09". A byte above 99 keeps only its last two digits, so the
  // text is 10 characters long whatever the record holds; month and day are not checked for range.
  WriteThreeTwoDigits(record.Data(start + 1), '-', date + 2);
  fields.SetSpacelessEnd(slot::kDate, date + 10);
  char* time = fields.Begin(slot::kTime);  // HH:MM:SS
  WriteThreeTwoDigits(record.Data(start + 4), ':', time);
  fields.SetSpacelessEnd(slot::kTime, time + 8);
  fields.SetNumber(slot::kDuration, *ReadUnsignedLE(record, start + 8, 3));
  offset = start + 11;
  return Verdict::kOk;
}

template <typename Fields>
Verdict HandleCalledNumber(const RecordBuffer& record, int& offset, Fields& fields) {
  // Works on a copy, so that offset moves only once the digits have been taken.
  int position = offset + 1;
  if (!TakePackedDigits<slot::kCalledId>(record, position, fields))
    return Verdict::kOutsideRecordOrZeroLength;
  offset = position;
  return Verdict::kOk;
}

template <typename Fields>
Verdict HandleServiceIndicator(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleNumber<slot::kServiceIndic, 1, 1, 4, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleCharges(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleNumber<slot::kUnits, 1, 3, 4, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleIncomingTrunk(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleTrunk<slot::kIcTgp, slot::kIcTrunk, false, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleOutgoingTrunk(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleTrunk<slot::kOgTgp, slot::kOgTrunk, false, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleIncomingTrunkWithLine(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleTrunk<slot::kIcTgp, slot::kIcTrunk, true, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleOutgoingTrunkWithLine(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleTrunk<slot::kOgTgp, slot::kOgTrunk, true, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleConnectionId(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleNumber<slot::kConnId, 2, 4, 6, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleCallingCategory(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleNumber<slot::kCallingCat, 1, 1, 2, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleZone(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleNumber<slot::kZone, 1, 2, 3, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleTrafficCause(const RecordBuffer& record, int& offset, Fields& fields) {
  // The number sits between two bytes that are passed over unread, +1 and +4.
  return HandleNumber<slot::kTrafficCause, 2, 2, 5, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleChb(const RecordBuffer& record, int& offset, Fields& fields) {
  return HandleNumber<slot::kChb, 2, 2, 5, Fields>(record, offset, fields);
}

template <typename Fields>
Verdict HandleCallingNumber(const RecordBuffer& record, int& offset, Fields& fields) {
  const int start = offset;
  if (!record.Covers(start + 1)) return Verdict::kOutsideRecordOrZeroLength;
  const int length = record.At(start + 1);  // the whole package, number byte included
  if (length == 0)
    return Verdict::kOutsideRecordOrZeroLength;     // it would be handled again without end
  // L = 9 gives four digit bytes, +5 to +8, and the next package at start + 9. Without max, L of 1
  // to 4 would give a negative count.
  const int digit_bytes = std::max(length - 5, 0);  // L of 1 to 5: no digits
  if (!record.Covers(start + 5, digit_bytes)) return Verdict::kOutsideRecordOrZeroLength;
  // 250 digit bytes at most, written 8 at a time: 256, the record's whole capacity.
  static_assert(2 * RecordBuffer::kCapacity <= CallFields::kSlotCapacity);
  if constexpr (Fields::Keeps(slot::kCallingId)) {
    char* const text = fields.Begin(slot::kCallingId);
    // Writing in steps of eight can go past the last digit, so the returned end sets the length of
    // the text.
    fields.SetSpacelessEnd(slot::kCallingId,
                           WriteHexBytes(record.Data(start + 5), digit_bytes, text));
  }
  offset = start + length;
  return Verdict::kOk;
}

template <typename Fields>
Verdict HandleThirdPartyDigits(const RecordBuffer& record, int& offset, Fields& fields) {
  const int start = offset;
  if (!record.Covers(start + 6)) return Verdict::kOutsideRecordOrZeroLength;
  // Two digits to a byte, rounded up: 5 digits take 3 bytes, 0 take none. The sum is an int, so a
  // count of 255 gives 128 and does not wrap.
  const int digit_bytes = (record.At(start + 6) + 1) / 2;
  if (!record.Covers(start + 7, digit_bytes)) return Verdict::kOutsideRecordOrZeroLength;
  if constexpr (Fields::Keeps(slot::kThirdPartyDigit)) {
    char* end = fields.Begin(slot::kThirdPartyDigit);
    // An unpadded byte takes one or two characters, so each write starts where the last one ended:
    // 0x12, 0x05 becomes "125".
    for (int i = 0; i < digit_bytes; ++i)
      end = WriteHexByteUnpadded(record.At(start + 7 + i), end);
    fields.SetSpacelessEnd(slot::kThirdPartyDigit, end);
  }
  offset = start + 7 + digit_bytes;
  return Verdict::kOk;
}

template <typename Fields>
Verdict HandleCalledNumberSecond(const RecordBuffer& record, int& offset, Fields& fields) {
  // Located before the slot is looked at, so a package reaching outside the record is rejected,
  // and offset moves past a good one, even when the number is not stored.
  std::optional<PackedDigitField> field = LocatePackedDigits(record, offset + 4);
  if (!field) return Verdict::kOutsideRecordOrZeroLength;
  if constexpr (Fields::Keeps(slot::kCalledId)) {
    if (fields.IsEmpty(slot::kCalledId))
      AssignPackedDigits(record, *field, fields, slot::kCalledId);
  }
  offset = field->end();
  return Verdict::kOk;
}

template <typename Fields>
Verdict SkipPackage(const RecordBuffer& record, int& offset, Fields&) {
  // The number byte is read without a check, relying on offset being inside the record. Package
  // 112 moves offset by 112, possibly beyond the record; a number of 0 would leave it in place.
  offset += record.At(offset);
  return Verdict::kOk;
}

// The handler templates are defined in this source file, so other sources link to the
// instantiations made here: a new handler needs a line below, a new field set a line in the macro.
#define KAVU_INSTANTIATE_HANDLER(handler)                                         \
  template Verdict handler<CallFields>(const RecordBuffer&, int&, CallFields&); \
  template Verdict handler<CallTimes>(const RecordBuffer&, int&, CallTimes&);
KAVU_INSTANTIATE_HANDLER(HandleDateTimeDuration)
KAVU_INSTANTIATE_HANDLER(HandleCalledNumber)
KAVU_INSTANTIATE_HANDLER(HandleServiceIndicator)
KAVU_INSTANTIATE_HANDLER(HandleCharges)
KAVU_INSTANTIATE_HANDLER(HandleIncomingTrunk)
KAVU_INSTANTIATE_HANDLER(HandleOutgoingTrunk)
KAVU_INSTANTIATE_HANDLER(HandleIncomingTrunkWithLine)
KAVU_INSTANTIATE_HANDLER(HandleOutgoingTrunkWithLine)
KAVU_INSTANTIATE_HANDLER(HandleConnectionId)
KAVU_INSTANTIATE_HANDLER(HandleCallingCategory)
KAVU_INSTANTIATE_HANDLER(HandleZone)
KAVU_INSTANTIATE_HANDLER(HandleTrafficCause)
KAVU_INSTANTIATE_HANDLER(HandleChb)
KAVU_INSTANTIATE_HANDLER(HandleCallingNumber)
KAVU_INSTANTIATE_HANDLER(HandleThirdPartyDigits)
KAVU_INSTANTIATE_HANDLER(HandleCalledNumberSecond)
KAVU_INSTANTIATE_HANDLER(SkipPackage)
#undef KAVU_INSTANTIATE_HANDLER

}  // namespace kavu
