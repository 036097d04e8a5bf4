#include "decode/value_decoders.h"

#include <array>
#include <cstring>

#include "decode/format.h"

namespace kavu {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
// The longest digit field: a count of 31 in 16 bytes.
constexpr int kMaxDigitCount = 2 * 16;

// "00" "01" ... "FF": the two digits of every byte.
constexpr auto kHexPairs = [] {
  std::array<char, 512> pairs{};
  for (int b = 0; b < 256; ++b) {
    pairs[2 * b] = kHexDigits[b >> 4];
    pairs[2 * b + 1] = kHexDigits[b & 0x0F];
  }
  return pairs;
}();

}  // namespace

char* WriteHexByte(uint8_t byte, char* out) {
  std::memcpy(out, &kHexPairs[2 * byte], 2);
  return out + 2;
}

char* WriteHexByteUnpadded(uint8_t byte, char* out) {
  if (byte >= 0x10) *out++ = kHexDigits[byte >> 4];
  *out++ = kHexDigits[byte & 0x0F];
  return out;
}

std::optional<PackedDigitField> LocatePackedDigits(const RecordBuffer& record, int position) {
  if (!record.Covers(position)) return std::nullopt;
  uint8_t count_byte = record.At(position);
  int count = count_byte & format::kDigitCountLowBits;
  if (count_byte & format::kDigitCountHighBit) count += 16;
  PackedDigitField field{position, count, (count + 1) / 2};
  if (!record.Covers(position + 1, field.digit_bytes)) return std::nullopt;
  return field;
}

void AssignPackedDigits(const RecordBuffer& record, const PackedDigitField& field,
                        CallFields& fields, FieldSlot s) {
  static_assert(kMaxDigitCount <= CallFields::kSlotCapacity);
  char* text = fields.Begin(s);
  const uint8_t* digits = record.Data(field.count_position + 1);
  for (int i = 0; i < field.digit_bytes; ++i) WriteHexByte(digits[i], text + 2 * i);
  fields.SetSpacelessEnd(s, text + field.count);  // an odd count drops the last low nibble
}

bool ReadPackedDigits(const RecordBuffer& record, int& offset, CallFields& fields, FieldSlot s) {
  std::optional<PackedDigitField> field = LocatePackedDigits(record, offset);
  if (!field) return false;
  AssignPackedDigits(record, *field, fields, s);
  offset = field->end();
  return true;
}

bool ReadText6(const RecordBuffer& record, int start, CallFields& fields, FieldSlot s) {
  if (!record.Covers(start, format::kText6Length)) return false;
  std::memcpy(fields.Begin(s), record.Data(start), format::kText6Length);
  fields.SetEnd(s, fields.Begin(s) + format::kText6Length);
  return true;
}

}  // namespace kavu
