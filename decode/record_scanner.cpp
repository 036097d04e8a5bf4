#include "decode/record_scanner.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

#include "decode/format.h"

namespace kavu {

namespace {

// The length of the named file, or -1 when it has none.
int64_t LengthOfFile(const std::string& path) {
  struct stat st {};
  if (path.empty() || ::stat(path.c_str(), &st) != 0 || S_ISDIR(st.st_mode)) return -1;
  return st.st_size;
}

// What the byte at the search position begins.
enum class Framing : uint8_t { kRecord, kFiller, kBlock, kUnit32, kUnit64 };

constexpr std::array<Framing, 256> MakeFramingOfByte() {
  using namespace format;
  std::array<Framing, 256> framing{};  // every other value begins a call record
  framing[kFiller] = Framing::kFiller;
  framing[kBlockStart] = Framing::kBlock;
  framing[kUnit32Zero] = Framing::kUnit32;
  for (int b = kUnit32First; b <= kUnit32Last; ++b) framing[b] = Framing::kUnit32;
  for (int b = kUnit64First; b <= kUnit64Last; ++b) framing[b] = Framing::kUnit64;
  return framing;
}

constexpr std::array<Framing, 256> kFramingOfByte = MakeFramingOfByte();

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

// The number of filler bytes at the start of ahead. Runs of hundreds of fillers occur, so
// they are compared a word of eight bytes at a time.
int64_t FillerRun(std::span<const uint8_t> ahead) {
  static_assert(std::endian::native == std::endian::little, "the first byte is the lowest");
  constexpr uint64_t kFillerWord = uint64_t{0x0101010101010101} * format::kFiller;
  size_t n = 0;
  for (; n + 8 <= ahead.size(); n += 8) {
    uint64_t word;
    std::memcpy(&word, ahead.data() + n, 8);
    if (const uint64_t other = word ^ kFillerWord; other != 0)
      return static_cast<int64_t>(n + static_cast<size_t>(std::countr_zero(other) / 8));
  }
  while (n < ahead.size() && ahead[n] == format::kFiller) ++n;
  return static_cast<int64_t>(n);
}

// The record's length byte at p + 1, from ahead when it holds it: -1 when it lies past the
// end of the file, 0 for invalid framing.
int LengthOfRecordAt(InputFile& in, int64_t p, std::span<const uint8_t> ahead) {
  return ahead.size() >= 2 ? ahead[1] : in.ByteAt(p + 1);
}

// Delivers the record that begins at p, whose bytes from p on the window holds in ahead.
ScanResult DeliverRecord(ScanState& state, int64_t p, std::span<const uint8_t> ahead) {
  const int length = LengthOfRecordAt(state.input, p, ahead);
  if (length < 0) return ScanResult::kNoMoreRecords;
  if (length == 0) return ScanResult::kInvalidFraming;
  std::span<uint8_t> bytes = state.record.Reset(static_cast<uint8_t>(length));
  if (ahead.size() >= bytes.size()) {
    CopyRecord(ahead, bytes);
    state.end_of_input = false;
  } else {
    state.end_of_input = state.input.Read(p, bytes) < bytes.size();
  }
  state.record_position = p;
  state.file_position = p + length;
  return ScanResult::kRecord;
}

// Frames the record that begins at p as DeliverRecord does, without copying it: whether the
// byte after the record exists is all it needs to know.
ScanResult FrameRecord(ScanState& state, int64_t p, std::span<const uint8_t> ahead) {
  const int length = LengthOfRecordAt(state.input, p, ahead);
  if (length < 0) return ScanResult::kNoMoreRecords;
  if (length == 0) return ScanResult::kInvalidFraming;
  state.end_of_input =
      ahead.size() <= static_cast<size_t>(length) && state.input.ByteAt(p + length) < 0;
  state.record_position = p;
  state.file_position = p + length;
  return ScanResult::kRecord;
}

// Steps over fillers, blocks and units from state.file_position and hands the first record
// found to take_record. The bytes at the search position are taken from the input's
// read-ahead window; only a probe that reaches past the window's end goes through ByteAt.
template <typename TakeRecord>
ScanResult ScanToRecord(ScanState& state, TakeRecord take_record) {
  using namespace format;
  InputFile& in = state.input;
  int64_t p = state.file_position;
  while (p >= 1 && p <= state.file_size) {
    std::span<const uint8_t> ahead = in.BytesFrom(p);
    if (ahead.empty()) break;  // the file is shorter than its recorded size
    const Framing framing = kFramingOfByte[ahead[0]];
    if (framing == Framing::kRecord) [[likely]] {
      ScanResult result = take_record(state, p, ahead);
      if (result == ScanResult::kNoMoreRecords) break;  // the length byte lies past the end
      return result;
    }
    if (framing == Framing::kFiller) {
      p += FillerRun(ahead);  // a run that passes the end of the file ends the scan as well
    } else if (framing == Framing::kBlock) {
      const bool whole_header = ahead.size() >= 3;
      const int lo = whole_header ? ahead[1] : in.ByteAt(p + 1);
      const int hi = whole_header ? ahead[2] : in.ByteAt(p + 2);
      if (lo < 0 || hi < 0) break;  // the length lies past the end of the file
      const int64_t length = 256 * hi + lo;
      if (length == 0) return ScanResult::kInvalidFraming;
      p += length;
    } else {
      p += framing == Framing::kUnit32 ? kUnit32Size : kUnit64Size;
    }
  }
  state.continue_scan = false;
  return ScanResult::kNoMoreRecords;
}

// Frames, as FrameRecordsUntil does, the records that lie wholly inside the read-ahead window
// together with the byte after each, in one tight loop over the window's bytes. It stops
// before anything it would need to look past the window for (or past the end of the file),
// before a zero length, and after the record that reaches stop_at; ScanToRecord takes over
// from there. Returns true when that last record reached stop_at.
bool FrameRecordsInWindow(ScanState& state, int64_t stop_at) {
  using namespace format;
  const int64_t p = state.file_position;
  if (p < 1 || p > state.file_size) return false;
  const std::span<const uint8_t> window = state.input.BytesFrom(p);
  const uint8_t* const bytes = window.data();
  // Bytes of the window inside the file, and the stop as an index into them.
  const size_t size = static_cast<size_t>(
      std::min<int64_t>(static_cast<int64_t>(window.size()), state.file_size - p + 1));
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
    state.records_read += records;
    state.record_position = p + static_cast<int64_t>(last_record);
    state.file_position = p + static_cast<int64_t>(after_last_record);
    state.end_of_input = false;
  }
  return reached_stop;
}

}  // namespace

void ResetFileState(ScanState& state, int progress_max) {
  state.file_position = 1;
  state.records_read = 0;
  state.continue_scan = true;
  if (int64_t length = LengthOfFile(state.current_file); length >= 0) state.file_size = length;
  if (progress_max != 0) state.bytes_per_step = state.file_size / progress_max;
}

ScanResult FindNextRecord(ScanState& state) { return ScanToRecord(state, DeliverRecord); }

ScanResult FrameNextRecord(ScanState& state) { return ScanToRecord(state, FrameRecord); }

ScanResult FrameRecordsUntil(ScanState& state, int64_t stop_at) {
  for (;;) {
    if (FrameRecordsInWindow(state, stop_at)) return ScanResult::kRecord;
    const ScanResult result = ScanToRecord(state, FrameRecord);
    if (result != ScanResult::kRecord) return result;
    ++state.records_read;
    if (state.end_of_input || state.file_position >= stop_at) return result;
  }
}

void LoadFramedRecord(ScanState& state) {
  const int64_t length = state.file_position - state.record_position;
  std::span<uint8_t> bytes = state.record.Reset(static_cast<uint8_t>(length));
  state.end_of_input = state.input.Read(state.record_position, bytes) < bytes.size();
}

}  // namespace kavu
