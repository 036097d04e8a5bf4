#include "decode/record_scanner.h"

#include <sys/stat.h>

#include "decode/format.h"

namespace kavu {

namespace {

// The length of the named file, or -1 when it has none.
int64_t LengthOfFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

}  // namespace

void ResetFileState(ScanState& state, int progress_max) {
  state.file_position = 1;
  state.records_read = 0;
  state.continue_scan = true;
  if (int64_t length = LengthOfFile(state.current_file); length >= 0) state.file_size = length;
  if (progress_max != 0) state.bytes_per_step = state.file_size / progress_max;
}

ScanResult FindNextRecord(ScanState& state) {
  using namespace format;
  InputFile& in = state.input;
  int64_t p = state.file_position;
  for (;;) {
    if (p < 1 || p > state.file_size) break;
    int b = in.ByteAt(p);
    if (b < 0) break;  // the file is shorter than its recorded size
    if (b == kFiller) {
      p += 1;
    } else if (b == kBlockStart) {
      int lo = in.ByteAt(p + 1);
      int hi = in.ByteAt(p + 2);
      if (lo < 0 || hi < 0) break;
      int64_t length = 256 * hi + lo;
      if (length == 0) return ScanResult::kInvalidFraming;
      p += length;
    } else if (b == kUnit32Zero || (b >= kUnit32First && b <= kUnit32Last)) {
      p += kUnit32Size;
    } else if (b >= kUnit64First && b <= kUnit64Last) {
      p += kUnit64Size;
    } else {
      int length = in.ByteAt(p + 1);
      if (length < 0) break;
      if (length == 0) return ScanResult::kInvalidFraming;
      std::span<uint8_t> bytes = state.record.Reset(static_cast<uint8_t>(length));
      size_t got = in.Read(p, bytes);
      state.end_of_input = got < bytes.size();
      state.file_position = p + length;
      return ScanResult::kRecord;
    }
  }
  state.continue_scan = false;
  return ScanResult::kNoMoreRecords;
}

}  // namespace kavu
