// The record decoder: reads a delivered record's header (the owner's number, when it has
// one) and routes every package by its number to its handler.
//
// Pure: it reads RecordBuffer, writes CallFields and the decoding position, and returns a
// verdict. Turning a failed verdict into messages and stopped files is the callers' job
// (interaction/record_rejection.h).
#pragma once

#include <cstdint>

#include "decode/call_fields.h"
#include "decode/record_buffer.h"
#include "decode/verdict.h"

namespace kavu {

// What package dispatch does with a package number.
enum class PackageKind {
  kHandled,     // a handler decodes it
  kFixedSkip,   // package 116: eight bytes passed over by dispatch itself
  kSkipRule,    // not decoded: as long as its own number
  kInvalid,     // 0..99 and 201..255
  kNotEnabled,  // every other number from 100 to 200
};
PackageKind KindOfPackage(uint8_t number);

// DecodeRecordHeader: with bit 7 of position 4 clear, the owner's number at position 8 goes
// to slot 3 and `offset` is left after it; otherwise `offset` = 9 and slot 3 is untouched.
// kOutsideRecordOrZeroLength, with nothing stored, when the header is not inside the record.
Verdict DecodeRecordHeader(const RecordBuffer& record, int& offset, CallFields& fields);

// DispatchPackage: routes the package whose number byte is at `offset`.
// REQUIRES: record.Covers(offset).
DecodeOutcome DispatchPackage(const RecordBuffer& record, int& offset, CallFields& fields);

// DecodePackages: dispatches packages while offset < RecordLength (a byte at RecordLength
// itself is never a package number). Stops at the first package that fails; what earlier
// packages stored stays.
DecodeOutcome DecodePackages(const RecordBuffer& record, int& offset, CallFields& fields);

// Header, then packages.
DecodeOutcome DecodeRecord(const RecordBuffer& record, int& offset, CallFields& fields);

}  // namespace kavu
