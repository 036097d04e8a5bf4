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
template <FieldSlot kSlot, int kDistance, int kWidth, int kLength>
Verdict HandleNumber(const RecordBuffer& record, int& offset, CallFields& fields) {
  std::optional<uint32_t> value = ReadUnsignedLE(record, offset + kDistance, kWidth);
  if (!value) return Verdict::kOutsideRecordOrZeroLength;
  fields.SetNumber(kSlot, *value);
  offset += kLength;
  return Verdict::kOk;
}

// Packages 105 to 108: a six-character trunk group at +1 and a trunk number at +7; with a
// line byte at +9 the trunk becomes the text "trunk-line".
template <FieldSlot kGroupSlot, FieldSlot kTrunkSlot, bool kWithLine>
Verdict HandleTrunk(const RecordBuffer& record, int& offset, CallFields& fields) {
  const int start = offset;
  if (!record.Covers(start + 1, kWithLine ? 9 : 8)) return Verdict::kOutsideRecordOrZeroLength;
  ReadText6(record, start + 1, fields, kGroupSlot);
  uint32_t trunk = *ReadUnsignedLE(record, start + 7, 2);
  if constexpr (kWithLine) {
    char* end = WriteDecimal(trunk, fields.Begin(kTrunkSlot));  // "65535-255" at most
    *end++ = '-';
    fields.SetSpacelessEnd(kTrunkSlot, WriteDecimal(record.At(start + 9), end));
    offset = start + 10;
  } else {
    fields.SetNumber(kTrunkSlot, trunk);
    offset = start + 9;
  }
  return Verdict::kOk;
}

}  // namespace

Verdict HandleDateTimeDuration(const RecordBuffer& record, int& offset, CallFields& fields) {
  const int start = offset;
  if (!record.Covers(start + 1, 10)) return Verdict::kOutsideRecordOrZeroLength;
  char* date = fields.Begin(slot::kDate);  // 20YY-MM-DD
  date[0] = '2';
  date[1] = '0';
  WriteThreeTwoDigits(record.Data(start + 1), '-', date + 2);
  fields.SetSpacelessEnd(slot::kDate, date + 10);
  char* time = fields.Begin(slot::kTime);  // HH:MM:SS
  WriteThreeTwoDigits(record.Data(start + 4), ':', time);
  fields.SetSpacelessEnd(slot::kTime, time + 8);
  fields.SetNumber(slot::kDuration, *ReadUnsignedLE(record, start + 8, 3));
  offset = start + 11;
  return Verdict::kOk;
}

Verdict HandleCalledNumber(const RecordBuffer& record, int& offset, CallFields& fields) {
  int position = offset + 1;
  if (!ReadPackedDigits(record, position, fields, slot::kCalledId))
    return Verdict::kOutsideRecordOrZeroLength;
  offset = position;
  return Verdict::kOk;
}

Verdict HandleServiceIndicator(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kServiceIndic, 1, 1, 4>(record, offset, fields);
}

Verdict HandleCharges(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kUnits, 1, 3, 4>(record, offset, fields);
}

Verdict HandleIncomingTrunk(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleTrunk<slot::kIcTgp, slot::kIcTrunk, false>(record, offset, fields);
}

Verdict HandleOutgoingTrunk(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleTrunk<slot::kOgTgp, slot::kOgTrunk, false>(record, offset, fields);
}

Verdict HandleIncomingTrunkWithLine(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleTrunk<slot::kIcTgp, slot::kIcTrunk, true>(record, offset, fields);
}

Verdict HandleOutgoingTrunkWithLine(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleTrunk<slot::kOgTgp, slot::kOgTrunk, true>(record, offset, fields);
}

Verdict HandleConnectionId(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kConnId, 2, 4, 6>(record, offset, fields);
}

Verdict HandleCallingCategory(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kCallingCat, 1, 1, 2>(record, offset, fields);
}

Verdict HandleZone(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kZone, 1, 2, 3>(record, offset, fields);
}

Verdict HandleTrafficCause(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kTrafficCause, 2, 2, 5>(record, offset, fields);
}

Verdict HandleChb(const RecordBuffer& record, int& offset, CallFields& fields) {
  return HandleNumber<slot::kChb, 2, 2, 5>(record, offset, fields);
}

Verdict HandleCallingNumber(const RecordBuffer& record, int& offset, CallFields& fields) {
  const int start = offset;
  if (!record.Covers(start + 1)) return Verdict::kOutsideRecordOrZeroLength;
  const int length = record.At(start + 1);  // the whole package, number byte included
  if (length == 0)
    return Verdict::kOutsideRecordOrZeroLength;     // it would be handled again without end
  const int digit_bytes = std::max(length - 5, 0);  // L of 1 to 5: no digits
  if (!record.Covers(start + 5, digit_bytes)) return Verdict::kOutsideRecordOrZeroLength;
  // 250 digit bytes at most, written 8 at a time: 256, the record's whole capacity.
  static_assert(2 * RecordBuffer::kCapacity <= CallFields::kSlotCapacity);
  char* const text = fields.Begin(slot::kCallingId);
  fields.SetSpacelessEnd(slot::kCallingId,
                         WriteHexBytes(record.Data(start + 5), digit_bytes, text));
  offset = start + length;
  return Verdict::kOk;
}

Verdict HandleThirdPartyDigits(const RecordBuffer& record, int& offset, CallFields& fields) {
  const int start = offset;
  if (!record.Covers(start + 6)) return Verdict::kOutsideRecordOrZeroLength;
  const int digit_bytes = (record.At(start + 6) + 1) / 2;
  if (!record.Covers(start + 7, digit_bytes)) return Verdict::kOutsideRecordOrZeroLength;
  char* end = fields.Begin(slot::kThirdPartyDigit);
  for (int i = 0; i < digit_bytes; ++i) end = WriteHexByteUnpadded(record.At(start + 7 + i), end);
  fields.SetSpacelessEnd(slot::kThirdPartyDigit, end);
  offset = start + 7 + digit_bytes;
  return Verdict::kOk;
}

Verdict HandleCalledNumberSecond(const RecordBuffer& record, int& offset, CallFields& fields) {
  std::optional<PackedDigitField> field = LocatePackedDigits(record, offset + 4);
  if (!field) return Verdict::kOutsideRecordOrZeroLength;
  if (fields.IsEmpty(slot::kCalledId)) AssignPackedDigits(record, *field, fields, slot::kCalledId);
  offset = field->end();
  return Verdict::kOk;
}

Verdict SkipPackage(const RecordBuffer& record, int& offset, CallFields&) {
  offset += record.At(offset);
  return Verdict::kOk;
}

}  // namespace kavu
