// Verdict: what decoding a record, or one package of it, came to. Decoding only reports it;
// the extraction run and the analyser turn a failure into messages, flags and closed files.
#pragma once

#include <cstdint>

namespace kavu {

enum class Verdict {
  kOk,
  kInvalidPackage,             // package number 0..99 or 201..255: the file is invalid data
  kPackageNotEnabled,          // a number from 100 to 200 that the system does not support
  kOutsideRecordOrZeroLength,  // a read outside RecordBuffer, or package 142/170 of length 0
  kZeroLengthFraming,          // the stream holds a block or a record of length 0
};

// The verdict of a record, with the package number it stopped on.
struct DecodeOutcome {
  Verdict verdict = Verdict::kOk;
  uint8_t package = 0;  // the offending package number byte, when verdict names a package
  bool ok() const { return verdict == Verdict::kOk; }
};

}  // namespace kavu
