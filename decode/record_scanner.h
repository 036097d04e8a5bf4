// RecordScanner: walks one billing file from its first byte, steps over fillers, blocks and
// fixed-size units, and delivers each call record into its RecordBuffer, or only frames it,
// for a scan that reads few of the records it finds. It owns the scan state of that file:
// the input file, the search position, the file size, the record count and ContinueScan.
//
// Framing rules, by the byte at the search position p:
//   0x80            filler                      -> p + 1
//   0x81 lo hi      block of 256*hi + lo bytes  -> p + length (header included)
//   0x00, 0x01..03  32-byte unit                -> p + 32
//   0x7A..0x7C      64-byte unit                -> p + 64
//   anything else   call record [b][len]...     -> delivered; next search at p + len
// The scan of a file always ends after a number of steps bounded by the file's size.
//
// The state keeps its values when a file ends: the analyser decodes the last record of its
// file after the scan has ended.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "decode/input_file.h"
#include "decode/record_buffer.h"

namespace kavu {

// Where a scan stands between two records: the position its next search begins at, and the
// records it has read before it.
struct ScanPoint {
  int64_t file_position = 1;
  int64_t records_read = 0;
};

enum class ScanResult {
  kRecord,             // a record was delivered or framed: record_position, file_position and
                       // end_of_input are set, and records_read counts it
  kNoMoreRecords,      // the scan of the file is over: continue_scan is now false. When
                       // read_failed() is true it ended there because the file could not be
                       // read on, and the record it was reading was not delivered
  kZeroLengthFraming,  // a block of length 0 or a record of length 0: the file is invalid
                       // data; nothing was changed, the caller rejects the file
};

class RecordScanner {
 public:
  // Opens the file at path and prepares its scan (ResetFileState): position 1, no records
  // read, continue_scan true, file_size the file's length as it is now. Returns false when the
  // file cannot be opened or is not a regular file: the file open before is closed, and the
  // rest of the last scan's state is kept. ReadAhead::kOn for a scan from the start of the
  // file to its end, which then frames one window while the next is read (InputFile).
  bool Open(const std::string& path, ReadAhead read_ahead = ReadAhead::kOff);
  // Closes the input file; the scan state keeps its values.
  void Close() { input_.Close(); }
  bool is_open() const { return input_.is_open(); }
  // True once the open file could not be read on (the system failed to read it, or it had
  // become shorter than file_size): the scan ended there, not at its end.
  bool read_failed() const { return input_.read_failed(); }
  // InputFile::StillWhole of the open file.
  bool file_still_whole() { return input_.StillWhole(); }

  // Bytes fetched by one read-ahead of the input file, from the next fetch on.
  void set_chunk_size(size_t bytes) { input_.set_chunk_size(bytes); }
  // InputFile::set_read_ahead of the open file.
  void set_read_ahead(ReadAhead read_ahead) { input_.set_read_ahead(read_ahead); }

  // Searches for the next record from file_position and delivers it into record().
  // It never sets continue_scan to true. A probe that needs bytes past the end of the file
  // (a block header or a record length byte there) ends the scan quietly.
  ScanResult FindNextRecord();

  // FindNextRecord for a scan that reads only a few of the records it frames: sets
  // record_position, file_position and end_of_input as FindNextRecord does, and leaves
  // record() as it was.
  ScanResult FrameNextRecord();

  // Frames records one after another as FrameNextRecord does, until a record ends the search
  // at or past stop_at (file_position >= stop_at), a record needs bytes beyond the end of the
  // file, or the scan is over. Returns the last result.
  ScanResult FrameRecordsUntil(int64_t stop_at);

  // Frames the records from file_position on as one batch of consecutive records, for
  // threads that decode batches ahead of a scan: until a record ends the search bytes or more
  // past where the batch began, max_records are framed, or the scan meets whatever ends it
  // (a record that needs bytes beyond the end of the file, damage, the end): then scan_over
  // is set. Returns the records framed. REQUIRES: bytes >= 1, max_records >= 1.
  int64_t FrameBatch(int64_t bytes, int64_t max_records, bool& scan_over);

  // Copies the record that FrameNextRecord framed last into record(), as FindNextRecord
  // would have delivered it; read_failed() is true afterwards when the file could not be
  // read there. REQUIRES: the file is open and a record has been framed.
  void LoadFramedRecord();

  // Goes on with the scan of the open file from point, as if this scanner had read the records
  // before it itself: the next search begins at point.file_position, records_read is
  // point.records_read and continue_scan is true. For scanners that share out one file's
  // records, each from a point that another one framed.
  void ResumeAt(ScanPoint point) {
    file_position_ = point.file_position;
    records_read_ = point.records_read;
    continue_scan_ = true;
  }
  ScanPoint point() const { return {file_position_, records_read_}; }

  // ContinueScan = false: the scan of the file ends at the next test of the flag.
  void StopScan() { continue_scan_ = false; }

  const std::string& current_file() const { return current_file_; }  // CurrentFile
  const RecordBuffer& record() const { return record_; }             // RecordBuffer
  int64_t file_position() const { return file_position_; }           // where the next search begins
  int64_t record_position() const { return record_position_; }       // where the last record begins
  int64_t file_size() const { return file_size_; }                   // FileSize
  int64_t records_read() const { return records_read_; }             // RecordsRead
  bool continue_scan() const { return continue_scan_; }              // ContinueScan
  // True when the last record read needed bytes beyond the end of the file: the record's
  // last byte is the file's last byte, or the record is cut off by the end of the file.
  bool end_of_input() const { return end_of_input_; }

 private:
  using TakeRecord = ScanResult (RecordScanner::*)(int64_t p, std::span<const uint8_t> ahead);
  template <TakeRecord kTakeRecord>
  ScanResult ScanToRecord();
  ScanResult DeliverRecord(int64_t p, std::span<const uint8_t> ahead);
  ScanResult FrameRecord(int64_t p, std::span<const uint8_t> ahead);
  int LengthOfRecordAt(int64_t p, std::span<const uint8_t> ahead);
  bool FrameRecordsInWindow(int64_t stop_at);

  std::string current_file_;
  InputFile input_;
  int64_t file_position_ = 0;
  int64_t record_position_ = 0;
  int64_t file_size_ = 0;
  int64_t records_read_ = 0;
  bool continue_scan_ = false;
  bool end_of_input_ = false;
  RecordBuffer record_;
};

}  // namespace kavu
