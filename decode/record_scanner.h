// The record scanner: walks a billing file from its first byte, steps over fillers, blocks
// and fixed-size units, and delivers each call record into ScanState::record, or only frames
// it, for a scan that reads few of the records it finds.
//
// Framing rules, by the byte at the search position p:
//   0x80            filler                      -> p + 1
//   0x81 lo hi      block of 256*hi + lo bytes  -> p + length (header included)
//   0x00, 0x01..03  32-byte unit                -> p + 32
//   0x7A..0x7C      64-byte unit                -> p + 64
//   anything else   call record [b][len]...     -> delivered; next search at p + len
// The scan of a file always ends after a number of steps bounded by the file's size.
#pragma once

#include <cstdint>

#include "decode/scan_state.h"

namespace kavu {

enum class ScanResult {
  kRecord,          // a record was delivered: record, record_position, file_position and
                    // end_of_input are set
  kNoMoreRecords,   // the scan of the file is over: continue_scan is now false
  kInvalidFraming,  // a block of length 0 or a record of length 0: the file is invalid data;
                    // nothing was changed, the caller rejects the file
};

// Prepares the scan of the file named by state.current_file: position 1, no records read,
// continue_scan true, file_size from the named file (kept when it has no length) and
// bytes_per_step = file_size / progress_max (kept when progress_max is 0).
void ResetFileState(ScanState& state, int progress_max);

// Searches for the next record from state.file_position in state.input.
// It never reads continue_scan and never sets it to true. A probe that needs bytes past the
// end of the file (a block header or a record length byte there) ends the scan quietly.
ScanResult FindNextRecord(ScanState& state);

// FindNextRecord for a scan that reads only a few of the records it frames: sets
// record_position, file_position and end_of_input as FindNextRecord does, and leaves `record`
// as it was.
ScanResult FrameNextRecord(ScanState& state);

// Frames records one after another as FrameNextRecord does and counts each in records_read,
// until a record ends the search at or past stop_at (file_position >= stop_at), a record
// needs bytes beyond the end of the file, or the scan is over. Returns the last result.
ScanResult FrameRecordsUntil(ScanState& state, int64_t stop_at);

// Copies the record that FrameNextRecord framed last into `record`, as FindNextRecord would
// have delivered it. REQUIRES: the file is still open and FrameNextRecord has framed a record.
void LoadFramedRecord(ScanState& state);

// True when the last record read needed bytes beyond the end of the file: the record's last
// byte is the file's last byte, or the record is cut off by the end of the file.
inline bool EndOfInput(const ScanState& state) { return state.end_of_input; }

}  // namespace kavu
