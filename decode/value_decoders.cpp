#include "decode/value_decoders.h"

#include "decode/format.h"

namespace kavu {

namespace {
constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace

void AppendHexByte(std::string& out, uint8_t byte) {
  const char pair[2] = {kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
  out.append(pair, 2);
}

void AppendHexByteUnpadded(std::string& out, uint8_t byte) {
  if (byte >= 0x10) out.push_back(kHexDigits[byte >> 4]);
  out.push_back(kHexDigits[byte & 0x0F]);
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
                        std::string& out) {
  out.clear();
  const uint8_t* digits = record.Data(field.count_position + 1);
  for (int i = 0; i < field.digit_bytes; ++i) AppendHexByte(out, digits[i]);
  out.resize(static_cast<size_t>(field.count));  // an odd count drops the last low nibble
}

bool ReadPackedDigits(const RecordBuffer& record, int& offset, std::string& out) {
  std::optional<PackedDigitField> field = LocatePackedDigits(record, offset);
  if (!field) return false;
  AssignPackedDigits(record, *field, out);
  offset = field->end();
  return true;
}

bool ReadText6(const RecordBuffer& record, int start, std::string& out) {
  if (!record.Covers(start, format::kText6Length)) return false;
  out.assign(reinterpret_cast<const char*>(record.Data(start)), format::kText6Length);
  return true;
}

std::optional<uint32_t> ReadUnsignedLE(const RecordBuffer& record, int position, int width) {
  if (!record.Covers(position, width)) return std::nullopt;
  uint32_t value = 0;
  for (int i = width - 1; i >= 0; --i) value = (value << 8) | record.At(position + i);
  return value;
}

}  // namespace kavu
