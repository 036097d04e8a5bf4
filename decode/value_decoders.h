// The value decoders: packed digit strings, six-character names and little-endian unsigned
// numbers, read from the current record. They know nothing of the field they decode.
//
// Every decoder checks with RecordBuffer::Covers() that all of its bytes exist before it reads
// or stores anything, and reports a read outside the record by returning false (or nothing).
#pragma once

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "decode/call_fields.h"
#include "decode/record_buffer.h"

namespace kavu {

// Where a packed digit field lies: its count byte at `count_position`, then `digit_bytes`
// bytes of two digits each, high nibble first, of which the first `count` digits count.
struct PackedDigitField {
  int count_position;
  int count;        // (byte & 0x0F) + 16 if bit 4 is set; bits 5..7 ignored: 0..31
  int digit_bytes;  // (count + 1) / 2
  int end() const { return count_position + 1 + digit_bytes; }  // first byte after it
};

// Locates the digit field whose count byte is at position; nothing when its count byte or
// one of its digit bytes lies outside the record.
std::optional<PackedDigitField> LocatePackedDigits(const RecordBuffer& record, int position);

// Sets slot s to the field's digits as upper-case hexadecimal characters (0-9, A-F).
// REQUIRES: field was located in record.
void AssignPackedDigits(const RecordBuffer& record, const PackedDigitField& field,
                        CallFields& fields, FieldSlot s);

// ReadPackedDigits: reads the digit field at offset into slot s and moves offset past it.
// Returns false, with the slot and offset unchanged, when the field is not inside the record.
bool ReadPackedDigits(const RecordBuffer& record, int& offset, CallFields& fields, FieldSlot s);

// ReadPackedDigits into slot kSlot for a field set that keeps it (Fields::Keeps); for one
// that does not, the field is located and passed over all the same.
template <FieldSlot kSlot, typename Fields>
bool TakePackedDigits(const RecordBuffer& record, int& offset, Fields& fields) {
  const std::optional<PackedDigitField> field = LocatePackedDigits(record, offset);
  if (!field) return false;
  if constexpr (Fields::Keeps(kSlot)) AssignPackedDigits(record, *field, fields, kSlot);
  offset = field->end();
  return true;
}

// ReadText6: the six bytes at start into slot s, one character each, untranslated (a 0 byte
// stays a character and trailing spaces stay). Returns false, the slot unchanged, outside
// the record.
bool ReadText6(const RecordBuffer& record, int start, CallFields& fields, FieldSlot s);

// ReadUnsignedLE: the width-byte (1..4) little-endian unsigned number at position, or
// nothing when one of its bytes lies outside the record. It reads one whole word, the bytes
// past the number from RecordBuffer's slack, and masks them off.
inline std::optional<uint32_t> ReadUnsignedLE(const RecordBuffer& record, int position, int width) {
  static_assert(std::endian::native == std::endian::little, "the word is read little-endian");
  if (!record.Covers(position, width)) return std::nullopt;
  uint32_t word;
  std::memcpy(&word, record.Data(position), sizeof word);
  return width >= 4 ? word : word & ((uint32_t{1} << (8 * width)) - 1);
}

// Writes the `count` bytes at in as two upper-case hexadecimal digits each (0x0A gives "0A"),
// eight bytes at a time, and returns the end of the 2 * count digits.
// REQUIRES: up to 7 bytes past the count may be read (RecordBuffer::kReadSlack), and out has
// room for 2 * count rounded up to a multiple of 16 characters.
char* WriteHexBytes(const uint8_t* in, int count, char* out);
// Writes byte at out in upper-case hexadecimal without a leading zero (0x05 gives "5"), and
// returns the end.
char* WriteHexByteUnpadded(uint8_t byte, char* out);

}  // namespace kavu
