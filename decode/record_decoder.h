// The record decoder: reads a delivered record's header (the owner's number, when it has
// one) and routes every package by its number to its handler.
//
// Pure: it reads RecordBuffer, writes CallFields and the decoding position, and returns a
// verdict. Turning a failed verdict into messages and stopped files is the callers' job
// (interaction/record_rejection.h).
#pragma once

#include <cstdint>

#include "decode/call_fields.h"
#include "decode/call_times.h"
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

// Each function below for either field set: CallFields, or CallTimes for a scan that reads
// only the time (the record is walked and checked the same, and gets the same verdict).

// DecodeRecordHeader: with bit 7 of position 4 clear, the owner's number at position 8 goes
// to slot 3 and `offset` is left after it; otherwise `offset` = 9 and slot 3 is untouched.
// kOutsideRecordOrZeroLength, with nothing stored, when the header is not inside the record.
template <typename Fields>
Verdict DecodeRecordHeader(const RecordBuffer& record, int& offset, Fields& fields);

// DispatchPackage: routes the package whose number byte is at `offset`.
// REQUIRES: record.Covers(offset).
template <typename Fields>
DecodeOutcome DispatchPackage(const RecordBuffer& record, int& offset, Fields& fields);

// DecodePackages: dispatches packages while offset < RecordLength (a byte at RecordLength
// itself is never a package number). Stops at the first package that fails; what earlier
// packages stored stays.
template <typename Fields>
DecodeOutcome DecodePackages(const RecordBuffer& record, int& offset, Fields& fields);

// Header, then packages.
template <typename Fields>
DecodeOutcome DecodeRecord(const RecordBuffer& record, int& offset, Fields& fields);

}  // namespace kavu
