#include "decode/value_decoders.h"

#include <bit>
#include <cstring>

#include "decode/format.h"

namespace kavu {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
// The longest digit field: a count of 31 in 16 bytes.
constexpr int kMaxDigitCount = 2 * 16;

// The eight hexadecimal digits of the four bytes of `bytes`, the first byte in its lowest
// bits, as the characters of one word, first character lowest. Each byte is spread to a
// 16-bit lane, its nibbles to the lane's two bytes, and every nibble becomes its digit at
// once: '0' + nibble, plus 7 more from 10 on ('A' = '0' + 17).
uint64_t HexDigitsOfFourBytes(uint32_t bytes) {
  uint64_t lanes = bytes;
  lanes = (lanes | (lanes << 16)) & 0x0000FFFF0000FFFF;
  lanes = (lanes | (lanes << 8)) & 0x00FF00FF00FF00FF;
  const uint64_t nibbles =
      ((lanes >> 4) & 0x000F000F000F000F) | ((lanes & 0x000F000F000F000F) << 8);
  const uint64_t from_ten = ((nibbles + 0x0606060606060606) >> 4) & 0x0101010101010101;
  return nibbles + 0x3030303030303030 + 7 * from_ten;
}

}  // namespace

char* WriteHexBytes(const uint8_t* in, int count, char* out) {
  static_assert(std::endian::native == std::endian::little,
                "bytes are read and digits stored as little-endian words");
  for (int i = 0; i < count; i += 8) {
    uint32_t low, high;
    std::memcpy(&low, in + i, 4);
    std::memcpy(&high, in + i + 4, 4);
    const uint64_t digits[2] = {HexDigitsOfFourBytes(low), HexDigitsOfFourBytes(high)};
    std::memcpy(out + 2 * i, digits, 16);
  }
  return out + 2 * count;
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
  WriteHexBytes(record.Data(field.count_position + 1), field.digit_bytes, text);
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
