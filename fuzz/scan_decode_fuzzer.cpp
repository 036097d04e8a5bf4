// Fuzz target: the record scanner and the record decoder over arbitrary bytes, and the value
// decoders at every position of the first records delivered.
//
// Input: byte 0 picks the read-ahead chunk size (small chunks put record and block boundaries
// across fetches); the rest is the billing file.
//
// Invariants: the scan ends within the file's size in steps; every record moves the search
// position forward; decoding reads nothing beyond RecordLength + 1 (a record decoded over two
// different stale tails gives the same result); each value decoder refuses exactly the
// positions that RecordBuffer::Covers refuses.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "decode/session.h"
#include "decode/value_decoders.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"
#include "ui/scripted/scripted_services.h"

namespace kavu::fuzz {
namespace {

constexpr int kProgressMax = 100;
// The value decoders are tried at every position of the first records only: later records
// bring no new shapes of bytes, and the scan keeps its pace.
constexpr int64_t kRecordsWithValueChecks = 8;

size_t ChunkSizeFrom(uint8_t byte) {
  if (byte < 64) return size_t{1} + byte % 32;  // 1 .. 32 bytes
  return InputFile::kDefaultChunkSize;
}

// The record's bytes copied into a buffer whose storage beyond RecordLength + 1 holds stale.
RecordBuffer CopyOverStaleTail(const RecordBuffer& record, uint8_t stale) {
  RecordBuffer copy;
  std::span<uint8_t> all = copy.Reset(format::kMaxRecordLength);
  std::fill(all.begin(), all.end(), stale);
  std::span<uint8_t> bytes = copy.Reset(static_cast<uint8_t>(record.length()));
  for (int p = 1; p <= record.size(); ++p) bytes[static_cast<size_t>(p - 1)] = record.At(p);
  return copy;
}

struct Decoded {
  DecodeOutcome outcome;
  int offset = 0;
  CallFields fields;
};

Decoded Decode(const RecordBuffer& record) {
  Decoded d;
  d.outcome = DecodeRecord(record, d.offset, d.fields);
  return d;
}

void CheckDecodingStaysInside(const RecordBuffer& record) {
  const Decoded low = Decode(CopyOverStaleTail(record, 0x00));
  const Decoded high = Decode(CopyOverStaleTail(record, 0xFF));
  FUZZ_CHECK(low.outcome.verdict == high.outcome.verdict);
  FUZZ_CHECK(low.outcome.package == high.outcome.package);
  FUZZ_CHECK(low.offset == high.offset);
  for (FieldSlot s = 0; s < slot::kCount; ++s)
    FUZZ_CHECK(low.fields.Text(s) == high.fields.Text(s));
}

void CheckValueDecoders(const RecordBuffer& record) {
  constexpr FieldSlot kSlot = slot::kCalledId;
  CallFields fields;
  for (int p = -1; p <= record.size() + 1; ++p) {
    for (int width = 1; width <= 4; ++width)
      FUZZ_CHECK(ReadUnsignedLE(record, p, width).has_value() == record.Covers(p, width));

    fields.SetText(kSlot, "unchanged");
    const bool read = ReadText6(record, p, fields, kSlot);
    FUZZ_CHECK(read == record.Covers(p, 6));
    FUZZ_CHECK(read ? fields.Text(kSlot).size() == 6 : fields.Text(kSlot) == "unchanged");

    std::optional<PackedDigitField> field = LocatePackedDigits(record, p);
    int offset = p;
    fields.SetText(kSlot, "unchanged");
    const bool digits = ReadPackedDigits(record, offset, fields, kSlot);
    FUZZ_CHECK(digits == field.has_value());
    const std::string_view text = fields.Text(kSlot);
    if (!digits) {
      FUZZ_CHECK(offset == p && text == "unchanged");
      continue;
    }
    FUZZ_CHECK(record.Covers(field->count_position, field->end() - field->count_position));
    FUZZ_CHECK(offset == field->end());
    FUZZ_CHECK(static_cast<int>(text.size()) == field->count);
    FUZZ_CHECK(text.find_first_not_of("0123456789ABCDEF") == std::string_view::npos);
  }
}

void Scan(Session& session, int64_t size) {
  ScanState& scan = session.scan;
  ResetFileState(scan, kProgressMax);
  FUZZ_CHECK(scan.file_size == size);
  int64_t records = 0;
  for (;;) {
    const int64_t start = scan.file_position;
    const ScanResult result = FindNextRecord(scan);
    if (result == ScanResult::kInvalidFraming) {
      FUZZ_CHECK(scan.file_position == start && scan.continue_scan);
      return;
    }
    if (result == ScanResult::kNoMoreRecords) {
      FUZZ_CHECK(!scan.continue_scan && scan.file_position == start);
      return;
    }
    ++records;
    FUZZ_CHECK(records <= size);
    FUZZ_CHECK(scan.record.length() >= 1);
    FUZZ_CHECK(scan.file_position > start);
    const int64_t record_start = scan.file_position - scan.record.length();
    FUZZ_CHECK(record_start >= start && record_start <= size);
    FUZZ_CHECK(EndOfInput(scan) == (scan.file_position > size));

    CheckDecodingStaysInside(scan.record);
    if (records <= kRecordsWithValueChecks) CheckValueDecoders(scan.record);
    scan.record_offset = 0;
    DecodeRecord(scan.record, scan.record_offset, session.fields);
  }
}

}  // namespace
}  // namespace kavu::fuzz

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kavu;
  if (size == 0) return 0;
  static fuzz::MemoryFile file;
  const std::span<const uint8_t> bytes(data + 1, size - 1);
  file.Assign(bytes);

  // One Session for every input: each scan starts from ResetFileState and empty slots, so an
  // input behaves the same whatever ran before it.
  static ScriptedServices ui;
  static Session session(ui);
  session.fields = CallFields();
  session.scan.current_file = file.path();
  session.scan.input.set_chunk_size(fuzz::ChunkSizeFrom(data[0]));
  FUZZ_CHECK(session.scan.input.Open(file.path()));
  fuzz::Scan(session, static_cast<int64_t>(bytes.size()));
  session.scan.input.Close();
  return 0;
}
