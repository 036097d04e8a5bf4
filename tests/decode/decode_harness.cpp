/*
 * Turns test bytes into what the decoder and the scanner work on, and call records into lists that
 * tests can compare. Marked fields and ChangedSlots belong together: a slot counts as written when
 * its text differs from the marker. ScannedFile sets the chunk size before it opens the file, then
 * walks the records from wherever the scanner stands.
 */
#include "tests/decode/decode_harness.h"

#include <algorithm>
#include <stdexcept>

namespace kavu::decode_test {

RecordBuffer Delivered(const Bytes& record, uint8_t next) {
  // Checked before the cast to uint8_t below, where a size of 256 would become 0.
  if (record.size() > static_cast<size_t>(format::kMaxRecordLength))
    throw std::length_error("a record holds at most 255 bytes");
  RecordBuffer buffer;
  std::span<uint8_t> bytes = buffer.Reset(static_cast<uint8_t>(record.size()));
  std::copy(record.begin(), record.end(), bytes.begin());
  // The buffer has one byte more than the record, and that last one is the following byte.
  bytes.back() = next;
  return buffer;
}

Bytes RecordWithPackages(const Bytes& packages) {
  return fixture::RecordBuilder().NoOwner().Add(packages).Build();
}

CallFields MarkedFields() {
  CallFields fields;
  for (FieldSlot s = 0; s < slot::kCount; ++s) fields.SetText(s, kUntouched);
  return fields;
}

std::vector<FieldSlot> ChangedSlots(const CallFields& fields) {
  std::vector<FieldSlot> changed;
  for (FieldSlot s = 0; s < slot::kCount; ++s)
    if (fields.Text(s) != kUntouched) changed.push_back(s);
  return changed;
}

std::vector<std::string> SlotTexts(const CallFields& fields) {
  std::vector<std::string> texts;
  // Copies the texts, so a snapshot stays the same when fields change later.
  for (FieldSlot s = 0; s < slot::kCount; ++s) texts.emplace_back(fields.Text(s));
  return texts;
}

ScannedFile::ScannedFile(const Bytes& bytes, size_t chunk_size, ReadAhead read_ahead) {
  Open(dir_.Write("IA.ICAMA", bytes), chunk_size, read_ahead);
}

ScannedFile::ScannedFile(const std::string& path, size_t chunk_size) {
  Open(path, chunk_size, ReadAhead::kOff);
}

void ScannedFile::Open(const std::string& path, size_t chunk_size, ReadAhead read_ahead) {
  scanner_.set_chunk_size(chunk_size);
  if (!scanner_.Open(path, read_ahead)) throw std::runtime_error("cannot open " + path);
}

ScannedFile::Walk ScannedFile::ScanToEnd() {
  Walk walk;
  // The result that stops the loop stays in walk.end, so the caller can tell how the scan ended.
  while ((walk.end = scanner_.FindNextRecord()) == ScanResult::kRecord)
    walk.record_starts.push_back(scanner_.record_position());
  return walk;
}

}  // namespace kavu::decode_test
