#include "decode/record_scanner.h"

#include <algorithm>
#include <cstring>

#include "decode/format.h"
#include "decode/framing.h"

namespace kavu {

namespace {

// Copies the record's bytes from the read-ahead window into RecordBuffer. Records are short,
// and a copy of variable length costs more than the record: where both the window and the
// buffer's capacity allow, whole 64-byte blocks are copied, the part after the record landing
// in buffer room that no read reaches (RecordBuffer covers only RecordLength + 1 bytes).
void CopyRecord(std::span<const uint8_t> ahead, std::span<uint8_t> bytes) {
  constexpr size_t kBlock = 64;
  static_assert(RecordBuffer::kCapacity % kBlock == 0);
  const size_t blocks = (bytes.size() + kBlock - 1) / kBlock;
  if (ahead.size() < blocks * kBlock)
    return (void)std::memcpy(bytes.data(), ahead.data(), bytes.size());
  for (size_t i = 0; i < blocks * kBlock; i += kBlock)
    std::memcpy(bytes.data() + i, ahead.data() + i, kBlock);
}

}  // namespace

bool RecordScanner::Open(const std::string& path, ReadAhead read_ahead) {
  if (!input_.Open(path, read_ahead)) return false;
  current_file_ = path;
  file_position_ = 1;
  records_read_ = 0;
  continue_scan_ = true;
  file_size_ = input_.size();
  return true;
}

// The record's length byte at p + 1, from ahead when it holds it: -1 when it lies past the
// end of the file, 0 for invalid framing.
int RecordScanner::LengthOfRecordAt(int64_t p, std::span<const uint8_t> ahead) {
  return ahead.size() >= 2 ? ahead[1] : input_.ByteAt(p + 1);
}

// Delivers the record that begins at p, whose bytes from p on the window holds in ahead.
ScanResult RecordScanner::DeliverRecord(int64_t p, std::span<const uint8_t> ahead) {
  const int length = LengthOfRecordAt(p, ahead);
  if (length < 0) return ScanResult::kNoMoreRecords;
  if (length == 0) return ScanResult::kZeroLengthFraming;
  std::span<uint8_t> bytes = record_.Reset(static_cast<uint8_t>(length));
  // bytes reach the byte after the record, so ahead holds the length byte as well: no fetch
  // has moved the window since ahead was taken.
  if (ahead.size() >= bytes.size()) {
    CopyRecord(ahead, bytes);
    end_of_input_ = false;
  } else {
    end_of_input_ = input_.Read(p, bytes) < bytes.size();
    if (input_.read_failed()) return ScanResult::kNoMoreRecords;  // a record cut off: none
  }
  record_position_ = p;
  file_position_ = p + length;
  ++records_read_;
  return ScanResult::kRecord;
}

// Frames the record that begins at p as DeliverRecord does, without copying it: whether the
// byte after the record exists is all it needs to know.
ScanResult RecordScanner::FrameRecord(int64_t p, std::span<const uint8_t> ahead) {
  const int length = LengthOfRecordAt(p, ahead);
  if (length < 0) return ScanResult::kNoMoreRecords;
  if (length == 0) return ScanResult::kZeroLengthFraming;
  end_of_input_ = ahead.size() <= static_cast<size_t>(length) && input_.ByteAt(p + length) < 0;
  if (input_.read_failed()) return ScanResult::kNoMoreRecords;
  record_position_ = p;
  file_position_ = p + length;
  ++records_read_;
  return ScanResult::kRecord;
}

// Steps over fillers, blocks and units from file_position and hands the first record found
// to kTakeRecord. The bytes at the search position are taken from the input's read-ahead
// window; only a probe that reaches past the window's end goes through ByteAt.
template <RecordScanner::TakeRecord kTakeRecord>
ScanResult RecordScanner::ScanToRecord() {
  using namespace format;
  int64_t p = file_position_;
  while (p >= 1 && p <= file_size_) {
    std::span<const uint8_t> ahead = input_.BytesFrom(p);
    if (ahead.empty()) break;  // the file is shorter than its recorded size
    const Framing framing = kFramingOfByte[ahead[0]];
    if (framing == Framing::kRecord) [[likely]] {
      ScanResult result = (this->*kTakeRecord)(p, ahead);
      if (result == ScanResult::kNoMoreRecords) break;  // the length byte lies past the end
      return result;
    }
    if (framing == Framing::kFiller) {
      p += FillerRun(ahead);  // a run that passes the end of the file ends the scan as well
    } else if (framing == Framing::kBlock) {
      const bool whole_header = ahead.size() >= 3;
      const int lo = whole_header ? ahead[1] : input_.ByteAt(p + 1);
      const int hi = whole_header ? ahead[2] : input_.ByteAt(p + 2);
      if (lo < 0 || hi < 0) break;  // the length lies past the end of the file
      const int64_t length = 256 * hi + lo;
      if (length == 0) return ScanResult::kZeroLengthFraming;
      p += length;
    } else {
      p += framing == Framing::kUnit32 ? kUnit32Size : kUnit64Size;
    }
  }
  continue_scan_ = false;
  return ScanResult::kNoMoreRecords;
}

// Frames, as FrameRecordsUntil does, the records that lie wholly inside the read-ahead window
// together with the byte after each, in one tight loop over the window's bytes. It stops
// before anything it would need to look past the window for (or past the end of the file),
// before a zero length, and after the record that reaches stop_at; ScanToRecord takes over
// from there. Returns true when that last record reached stop_at.
bool RecordScanner::FrameRecordsInWindow(int64_t stop_at) {
  using namespace format;
  const int64_t p = file_position_;
  if (p < 1 || p > file_size_) return false;
  const std::span<const uint8_t> window = input_.BytesFrom(p);
  const uint8_t* const bytes = window.data();
  // Bytes of the window inside the file, and the stop as an index into them.
  const size_t size = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(window.size()), file_size_ - p + 1));
  const int64_t until_stop = stop_at - p;
  const size_t stop = until_stop < 0 ? 0 : static_cast<size_t>(until_stop);
  size_t i = 0;
  size_t last_record = 0;
  size_t after_last_record = 0;
  int64_t records = 0;
  bool reached_stop = false;
  while (i < size) {
    const Framing framing = kFramingOfByte[bytes[i]];
    if (framing == Framing::kRecord) [[likely]] {
      if (i + 1 >= size) break;
      const size_t length = bytes[i + 1];
      if (length == 0 || i + length >= size) break;  // invalid, or the byte after lies beyond
      last_record = i;
      i += length;
      after_last_record = i;
      ++records;
      if (i >= stop) {
        reached_stop = true;
        break;
      }
    } else if (framing == Framing::kFiller) {
      i += static_cast<size_t>(FillerRun({bytes + i, size - i}));
    } else if (framing == Framing::kBlock) {
      if (i + 2 >= size) break;
      const size_t length = 256 * size_t{bytes[i + 2]} + bytes[i + 1];
      if (length == 0) break;
      i += length;
    } else {
      i += framing == Framing::kUnit32 ? kUnit32Size : kUnit64Size;
    }
  }
  // As after FrameNextRecord: the search goes on from the end of the last record framed, and
  // whatever lies between it and where the loop stopped is stepped over again from there.
  if (records != 0) {
    records_read_ += records;
    record_position_ = p + static_cast<int64_t>(last_record);
    file_position_ = p + static_cast<int64_t>(after_last_record);
    end_of_input_ = false;
  }
  return reached_stop;
}

ScanResult RecordScanner::FindNextRecord() { return ScanToRecord<&RecordScanner::DeliverRecord>(); }

ScanResult RecordScanner::FrameNextRecord() { return ScanToRecord<&RecordScanner::FrameRecord>(); }

ScanResult RecordScanner::FrameRecordsUntil(int64_t stop_at) {
  for (;;) {
    if (FrameRecordsInWindow(stop_at)) return ScanResult::kRecord;
    const ScanResult result = FrameNextRecord();
    if (result != ScanResult::kRecord) return result;
    if (end_of_input_ || file_position_ >= stop_at) return result;
  }
}

int64_t RecordScanner::FrameBatch(int64_t bytes, int64_t max_records, bool& scan_over) {
  const ScanPoint start = point();
  const int64_t goal = start.file_position + bytes;
  int64_t records = 0;
  scan_over = false;
  while (file_position_ < goal && records < max_records) {
    // Each record moves the search on by a byte at least, so this frames no more records
    // than max_records.
    const int64_t stop_at = std::min(goal, file_position_ + (max_records - records) - 1);
    const ScanResult result = FrameRecordsUntil(stop_at);
    records = records_read_ - start.records_read;
    if (result != ScanResult::kRecord || end_of_input_) {
      scan_over = true;
      break;
    }
  }
  return records;
}

void RecordScanner::LoadFramedRecord() {
  const int64_t length = file_position_ - record_position_;
  std::span<uint8_t> bytes = record_.Reset(static_cast<uint8_t>(length));
  end_of_input_ = input_.Read(record_position_, bytes) < bytes.size();
}

}  // namespace kavu
