/*
 * Turns one delivered record into stored fields by reading its header and then walking its
 * packages until the offset reaches RecordLength or a package fails. Each step takes the same
 * offset by reference and moves it on, so the header must be decoded before the packages. A table
 * built at compile time sorts package numbers into kinds, and dispatch consults it just for
 * numbers that its own switch does not take.
 */
#include "decode/record_decoder.h"

#include <array>

#include "decode/format.h"
#include "decode/package_handlers.h"
#include "decode/value_decoders.h"

namespace kavu {

namespace {

constexpr std::array<PackageKind, 256> MakeKinds() {
  using namespace format;
  std::array<PackageKind, 256> kinds{};
  kinds.fill(PackageKind::kInvalid);
  // The order of the steps matters, as later ones overwrite earlier: the whole range starts as not
  // enabled, then the numbers with a treatment of their own replace that.
  for (int n = kFirstPackageNumber; n <= kLastPackageNumber; ++n)
    kinds[n] = PackageKind::kNotEnabled;
#define KAVU_MARK_HANDLED(name, value, handler) kinds[name] = PackageKind::kHandled;
  KAVU_DECODED_PACKAGES(KAVU_MARK_HANDLED)
#undef KAVU_MARK_HANDLED
  kinds[kFixedSkip8] = PackageKind::kFixedSkip;
  for (uint8_t n : kSkipRulePackages) kinds[n] = PackageKind::kSkipRule;
  return kinds;
}

constexpr std::array<PackageKind, 256> kKinds = MakeKinds();

// The packages that dispatch does not hand to a handler of their own: the skip rule, and
// the numbers it refuses.
template <typename Fields>
DecodeOutcome DispatchUnhandled(uint8_t number, const RecordBuffer& record, int& offset,
                                Fields& fields) {
  switch (kKinds[number]) {
    case PackageKind::kSkipRule:
      return {SkipPackage(record, offset, fields), number};
    case PackageKind::kNotEnabled:
      return {Verdict::kPackageNotEnabled, number};
    default:
      return {Verdict::kInvalidPackage, number};
  }
}

}  // namespace

PackageKind KindOfPackage(uint8_t number) { return kKinds[number]; }

template <typename Fields>
Verdict DecodeRecordHeader(const RecordBuffer& record, int& offset, Fields& fields) {
  using namespace format;
  if (!record.Covers(kHeaderFlagsPosition)) return Verdict::kOutsideRecordOrZeroLength;
  if (record.At(kHeaderFlagsPosition) & kNoOwnerNumberBit) {
    offset = kFirstPackageWithoutOwner;
    return Verdict::kOk;
  }
  // A local copy, so that a number that fails to decode leaves the caller's offset as it was.
  int position = kOwnerNumberPosition;
  if (!TakePackedDigits<slot::kCallingId>(record, position, fields))
    return Verdict::kOutsideRecordOrZeroLength;
  offset = position;
  return Verdict::kOk;
}

// One jump on the package number, each handler called directly, so that the build may
// inline the handlers. The cases come from the same list as the kinds table.
template <typename Fields>
DecodeOutcome DispatchPackage(const RecordBuffer& record, int& offset, Fields& fields) {
  using namespace format;
  const uint8_t number = record.At(offset);
  switch (number) {
// The names become case labels, so a number listed twice, or kFixedSkip8 in the list, does not
// compile.
#define KAVU_DISPATCH_CASE(name, value, handler) \
  case name:                                     \
    return {handler(record, offset, fields), name};
    KAVU_DECODED_PACKAGES(KAVU_DISPATCH_CASE)
#undef KAVU_DISPATCH_CASE
    case kFixedSkip8:
      // Nothing is read from these bytes; an offset that lands past RecordLength just ends the
      // loop in DecodePackages.
      offset += kFixedSkip8Length;
      return {Verdict::kOk, number};
    default:
      return DispatchUnhandled(number, record, offset, fields);
  }
}

template <typename Fields>
DecodeOutcome DecodePackages(const RecordBuffer& record, int& offset, Fields& fields) {
  // With RecordLength 20, a package may begin at 19 but not at 20. Every handler that succeeds
  // must move offset on, or this would not end.
  while (offset < record.length()) {
    DecodeOutcome outcome = DispatchPackage(record, offset, fields);
    if (!outcome.ok()) return outcome;
  }
  return {};
}

template <typename Fields>
DecodeOutcome DecodeRecord(const RecordBuffer& record, int& offset, Fields& fields) {
  if (Verdict header = DecodeRecordHeader(record, offset, fields); header != Verdict::kOk)
    return {header, 0};
  return DecodePackages(record, offset, fields);
}

// The templates are defined in this source file, so a further field set needs its own line here to
// link.
#define KAVU_INSTANTIATE_DECODER(Fields)                                                  \
  template Verdict DecodeRecordHeader<Fields>(const RecordBuffer&, int&, Fields&);        \
  template DecodeOutcome DispatchPackage<Fields>(const RecordBuffer&, int&, Fields&);     \
  template DecodeOutcome DecodePackages<Fields>(const RecordBuffer&, int&, Fields&);      \
  template DecodeOutcome DecodeRecord<Fields>(const RecordBuffer&, int&, Fields&);
KAVU_INSTANTIATE_DECODER(CallFields)
KAVU_INSTANTIATE_DECODER(CallTimes)
#undef KAVU_INSTANTIATE_DECODER

}  // namespace kavu
