// Test harness for the decoding core: a record as the scanner delivers it, and a billing file
// written out and opened by a record scanner, so that decoding tests speak in records and
// files rather than in buffers and handles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/call_fields.h"
#include "decode/record_buffer.h"
#include "decode/record_scanner.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu::decode_test {

using fixture::Bytes;
using fixture::Concat;

// The record as FindNextRecord delivers it when `next` follows it in the file: RecordLength
// is record.size() (at most 255) and position RecordLength + 1 holds next.
RecordBuffer Delivered(const Bytes& record, uint8_t next = 0);

// A record without an owner number whose packages begin at position 9: the fixed header
// [0x84][length][0][0x80][0 0 0 0] followed by packages; RecordLength is the real size.
Bytes RecordWithPackages(const Bytes& packages);

// Every slot set to a marker text, so that a test sees exactly which slots a step wrote.
inline constexpr std::string_view kUntouched = "~";
CallFields MarkedFields();
// The slots whose text is no longer kUntouched.
std::vector<FieldSlot> ChangedSlots(const CallFields& fields);
// The text of every slot, for comparing the whole call record before and after a step.
std::vector<std::string> SlotTexts(const CallFields& fields);

// A billing file in a temporary folder, opened by its own record scanner as the extraction
// run opens each input file.
class ScannedFile {
 public:
  explicit ScannedFile(const Bytes& bytes, size_t chunk_size = InputFile::kDefaultChunkSize,
                       ReadAhead read_ahead = ReadAhead::kOff);
  // Opens an existing file, for files written by other means (sparse files).
  ScannedFile(const std::string& path, size_t chunk_size);

  RecordScanner& scanner() { return scanner_; }
  const std::string& path() const { return scanner_.current_file(); }

  // Scans from the current position until FindNextRecord delivers no record: the first
  // position of every record delivered, and how the scan ended.
  struct Walk {
    std::vector<int64_t> record_starts;
    ScanResult end;
  };
  Walk ScanToEnd();

 private:
  void Open(const std::string& path, size_t chunk_size, ReadAhead read_ahead);

  fixture::TempDir dir_;
  RecordScanner scanner_;
};

}  // namespace kavu::decode_test
