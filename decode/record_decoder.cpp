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
  for (int n = kFirstPackageNumber; n <= kLastPackageNumber; ++n)
    kinds[n] = PackageKind::kNotEnabled;
  for (uint8_t n : {kDateTimeDuration, kCalledNumber, kServiceIndicator, kCharges, kIncomingTrunk,
                    kOutgoingTrunk, kIncomingTrunkWithLine, kOutgoingTrunkWithLine, kConnectionId,
                    kCallingCategory, kZone, kTrafficCause, kChb, kCallingNumber, kCallingNumberAlt,
                    kThirdPartyDigits, kCalledNumberSecond})
    kinds[n] = PackageKind::kHandled;
  kinds[kFixedSkip8] = PackageKind::kFixedSkip;
  for (uint8_t n : kSkipRulePackages) kinds[n] = PackageKind::kSkipRule;
  return kinds;
}

constexpr std::array<PackageKind, 256> kKinds = MakeKinds();

// The packages that dispatch does not hand to a handler of their own: the skip rule, and
// the numbers it refuses.
DecodeOutcome DispatchUnhandled(uint8_t number, const RecordBuffer& record, int& offset,
                                CallFields& fields) {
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

Verdict DecodeRecordHeader(const RecordBuffer& record, int& offset, CallFields& fields) {
  using namespace format;
  if (!record.Covers(kHeaderFlagsPosition)) return Verdict::kOutsideRecord;
  if (record.At(kHeaderFlagsPosition) & kNoOwnerNumberBit) {
    offset = kFirstPackageWithoutOwner;
    return Verdict::kOk;
  }
  int position = kOwnerNumberPosition;
  if (!ReadPackedDigits(record, position, fields, slot::kCallingId)) return Verdict::kOutsideRecord;
  offset = position;
  return Verdict::kOk;
}

// One jump on the package number, each handler called directly (every number MakeKinds marks
// kHandled or kFixedSkip has its case here), so that the build may inline the handlers.
DecodeOutcome DispatchPackage(const RecordBuffer& record, int& offset, CallFields& fields) {
  using namespace format;
  const uint8_t number = record.At(offset);
  auto outcome = [number](Verdict verdict) { return DecodeOutcome{verdict, number}; };
  switch (number) {
    case kDateTimeDuration:
      return outcome(HandleDateTimeDuration(record, offset, fields));
    case kCalledNumber:
      return outcome(HandleCalledNumber(record, offset, fields));
    case kServiceIndicator:
      return outcome(HandleServiceIndicator(record, offset, fields));
    case kCharges:
      return outcome(HandleCharges(record, offset, fields));
    case kIncomingTrunk:
      return outcome(HandleIncomingTrunk(record, offset, fields));
    case kOutgoingTrunk:
      return outcome(HandleOutgoingTrunk(record, offset, fields));
    case kIncomingTrunkWithLine:
      return outcome(HandleIncomingTrunkWithLine(record, offset, fields));
    case kOutgoingTrunkWithLine:
      return outcome(HandleOutgoingTrunkWithLine(record, offset, fields));
    case kConnectionId:
      return outcome(HandleConnectionId(record, offset, fields));
    case kCallingCategory:
      return outcome(HandleCallingCategory(record, offset, fields));
    case kZone:
      return outcome(HandleZone(record, offset, fields));
    case kTrafficCause:
      return outcome(HandleTrafficCause(record, offset, fields));
    case kChb:
      return outcome(HandleChb(record, offset, fields));
    case kCallingNumber:
    case kCallingNumberAlt:
      return outcome(HandleCallingNumber(record, offset, fields));
    case kThirdPartyDigits:
      return outcome(HandleThirdPartyDigits(record, offset, fields));
    case kCalledNumberSecond:
      return outcome(HandleCalledNumberSecond(record, offset, fields));
    case kFixedSkip8:
      offset += kFixedSkip8Length;
      return outcome(Verdict::kOk);
    default:
      return DispatchUnhandled(number, record, offset, fields);
  }
}

DecodeOutcome DecodePackages(const RecordBuffer& record, int& offset, CallFields& fields) {
  while (offset < record.length()) {
    DecodeOutcome outcome = DispatchPackage(record, offset, fields);
    if (!outcome.ok()) return outcome;
  }
  return {};
}

DecodeOutcome DecodeRecord(const RecordBuffer& record, int& offset, CallFields& fields) {
  if (Verdict header = DecodeRecordHeader(record, offset, fields); header != Verdict::kOk)
    return {header, 0};
  return DecodePackages(record, offset, fields);
}

}  // namespace kavu
