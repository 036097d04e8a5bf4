// ScanState: the state of the billing file being scanned, one set for the whole program,
// shared by the scanner, the decoder, the extraction run and the analyser.
//
// It keeps its values when a file ends: the analyser decodes the last record of its file
// from `record` after the scan has ended.
#pragma once

#include <cstdint>
#include <string>

#include "decode/input_file.h"
#include "decode/record_buffer.h"

namespace kavu {

struct ScanState {
  std::string current_file;     // CurrentFile: path of the file being extracted
  InputFile input;              // InputHandle
  int64_t file_position = 0;    // FilePosition: where the next search begins (1-based)
  int64_t record_position = 0;  // where the last record found begins
  int64_t file_size = 0;        // FileSize
  int64_t bytes_per_step = 0;   // BytesPerStep: FileSize / the progress bar's maximum
  bool continue_scan = false;   // ContinueScan
  int64_t records_read = 0;     // RecordsRead
  RecordBuffer record;          // RecordBuffer and RecordLength
  int record_offset = 0;        // RecordOffset: the decoding position inside `record`
  bool end_of_input = false;    // the last record read needed bytes beyond the end
};

}  // namespace kavu
