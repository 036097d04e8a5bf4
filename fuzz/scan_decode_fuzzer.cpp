// Fuzz target: the record scanner and the record decoder over arbitrary bytes, and the value
// decoders at every position of the first record delivered.
//
// Input: byte 0 picks the read-ahead chunk size (small chunks put record and block boundaries
// across fetches); the rest is the billing file.
//
// Invariants: the scan ends within the file's size in steps; every record moves the search
// position forward and is counted; decoding reads nothing beyond RecordLength + 1 (a record decoded
// over two different stale tails gives the same result); decoding into CallTimes gives the
// verdict, the end, the date, the time and the duration of decoding into CallFields; each value
// decoder refuses exactly the positions that RecordBuffer::Covers refuses.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "decode/value_decoders.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/memory_file.h"

namespace kavu::fuzz {
namespace {

// The value decoders are tried at every position of an input's first record only: any record
// becomes a first one in the inputs mutated from it (a cut before it), and the scan keeps its
// pace.
constexpr int64_t kRecordsWithValueChecks = 1;
// Records remembered as checked: a table of this many hashes, each record in the slot its
// hash picks, where it takes the place of the one before.
constexpr size_t kRememberedRecords = size_t{1} << 20;

// Fetches of an input read in small chunks, at most: each fetch is a system call, and such
// inputs make up half a corpus, since every new place of a fetch boundary is new coverage.
constexpr size_t kSmallChunkFetches = 16;

// One input in 32 is read in small chunks, which puts record and block boundaries across
// fetches: 1 to 29 bytes, plus a sixteenth of the file, so that a file of -max_len bytes is
// still cut at 16 places and a file of a few records at every few bytes. The others read in
// one go.
size_t ChunkSizeFrom(uint8_t byte, size_t file_size) {
  if (byte < 8) return size_t{1} + 4 * size_t{byte} + file_size / kSmallChunkFetches;
  return InputFile::kDefaultChunkSize;
}

// The records whose checks have run in this process. What the checks find depends on the
// record's bytes alone (that decoding reads nothing beyond them is one of the checks), so a
// record met again, as most records of an input are in the inputs mutated from it, needs no
// second check; an input that breaks a check breaks it on its own, too. The table allocates
// nothing while inputs run, so that libFuzzer's leak detection, which runs an input again when
// it allocates more than it frees, stays quiet.
class CheckedRecords {
 public:
  // True the first time a record with these bytes is seen (or seen again after a record of
  // another hash took its slot).
  bool FirstSight(const RecordBuffer& record) {
    const std::string_view bytes(reinterpret_cast<const char*>(record.Data(1)),
                                 static_cast<size_t>(record.size()));
    const size_t hash = std::hash<std::string_view>{}(bytes) | 1;  // 0 marks an empty slot
    size_t& slot = seen_[hash % kRememberedRecords];
    return std::exchange(slot, hash) != hash;
  }

 private:
  std::array<size_t, kRememberedRecords> seen_{};
};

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

// The walk that fills only the time (CallTimes) gives the verdict, the end and the date, time
// and duration of the walk that fills every slot.
void CheckTimesAreThoseOfTheFields(const RecordBuffer& record, const Decoded& full) {
  CallTimes times;
  int offset = 0;
  const DecodeOutcome outcome = DecodeRecord(record, offset, times);
  FUZZ_CHECK(outcome.verdict == full.outcome.verdict);
  FUZZ_CHECK(outcome.package == full.outcome.package);
  FUZZ_CHECK(offset == full.offset);
  FUZZ_CHECK(times.Text(slot::kDate) == full.fields.Text(slot::kDate));
  FUZZ_CHECK(times.Text(slot::kTime) == full.fields.Text(slot::kTime));
  const std::string_view duration = full.fields.Text(slot::kDuration);
  FUZZ_CHECK(duration.empty() ? times.duration() == 0
                              : std::to_string(times.duration()) == duration);
}

void CheckDecodingStaysInside(const RecordBuffer& record) {
  const RecordBuffer low_tail = CopyOverStaleTail(record, 0x00);
  const Decoded low = Decode(low_tail);
  const Decoded high = Decode(CopyOverStaleTail(record, 0xFF));
  FUZZ_CHECK(low.outcome.verdict == high.outcome.verdict);
  FUZZ_CHECK(low.outcome.package == high.outcome.package);
  FUZZ_CHECK(low.offset == high.offset);
  for (FieldSlot s = 0; s < slot::kCount; ++s)
    FUZZ_CHECK(low.fields.Text(s) == high.fields.Text(s));
  CheckTimesAreThoseOfTheFields(low_tail, low);
}

bool IsUpperHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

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
    FUZZ_CHECK(std::all_of(text.begin(), text.end(), IsUpperHexDigit));
  }
}

// Scans the file that scanner has just opened, decoding every record into fields.
void Scan(RecordScanner& scanner, CallFields& fields, int64_t size) {
  static CheckedRecords decoded, value_checked;
  FUZZ_CHECK(scanner.file_size() == size);
  FUZZ_CHECK(scanner.file_position() == 1 && scanner.continue_scan());
  int64_t records = 0;
  for (;;) {
    const int64_t start = scanner.file_position();
    const ScanResult result = scanner.FindNextRecord();
    if (result == ScanResult::kZeroLengthFraming) {
      FUZZ_CHECK(scanner.file_position() == start && scanner.continue_scan());
      return;
    }
    if (result == ScanResult::kNoMoreRecords) {
      FUZZ_CHECK(!scanner.continue_scan() && scanner.file_position() == start);
      return;
    }
    ++records;
    FUZZ_CHECK(records <= size);
    FUZZ_CHECK(scanner.records_read() == records);
    const RecordBuffer& record = scanner.record();
    FUZZ_CHECK(record.length() >= 1);
    FUZZ_CHECK(scanner.file_position() > start);
    const int64_t record_start = scanner.record_position();
    FUZZ_CHECK(record_start == scanner.file_position() - record.length());
    FUZZ_CHECK(record_start >= start && record_start <= size);
    FUZZ_CHECK(scanner.end_of_input() == (scanner.file_position() > size));

    if (decoded.FirstSight(record)) CheckDecodingStaysInside(record);
    if (records <= kRecordsWithValueChecks && value_checked.FirstSight(record))
      CheckValueDecoders(record);
    int offset = 0;
    DecodeRecord(record, offset, fields);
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

  // One scanner for every input, which keeps its read-ahead window: each scan starts from
  // Open and from empty slots, so an input behaves the same whatever ran before it.
  static RecordScanner scanner;
  CallFields fields;
  scanner.set_chunk_size(fuzz::ChunkSizeFrom(data[0], bytes.size()));
  FUZZ_CHECK(scanner.Open(file.path()));
  fuzz::Scan(scanner, fields, static_cast<int64_t>(bytes.size()));
  scanner.Close();
  return 0;
}
