#include "decode/record_decoder.h"

#include <array>

#include "decode/format.h"
#include "decode/package_handlers.h"
#include "decode/value_decoders.h"

namespace kavu {

namespace {

struct PackageRoute {
  PackageKind kind = PackageKind::kInvalid;
  PackageHandler handler = nullptr;
};

constexpr std::array<PackageRoute, 256> MakeRoutes() {
  using namespace format;
  std::array<PackageRoute, 256> routes{};
  for (int n = kFirstPackageNumber; n <= kLastPackageNumber; ++n)
    routes[n].kind = PackageKind::kNotEnabled;
  auto handled = [&](uint8_t n, PackageHandler h) { routes[n] = {PackageKind::kHandled, h}; };
  handled(kDateTimeDuration, HandleDateTimeDuration);
  handled(kCalledNumber, HandleCalledNumber);
  handled(kServiceIndicator, HandleServiceIndicator);
  handled(kCharges, HandleCharges);
  handled(kIncomingTrunk, HandleIncomingTrunk);
  handled(kOutgoingTrunk, HandleOutgoingTrunk);
  handled(kIncomingTrunkWithLine, HandleIncomingTrunkWithLine);
  handled(kOutgoingTrunkWithLine, HandleOutgoingTrunkWithLine);
  handled(kConnectionId, HandleConnectionId);
  handled(kCallingCategory, HandleCallingCategory);
  handled(kZone, HandleZone);
  handled(kTrafficCause, HandleTrafficCause);
  handled(kChb, HandleChb);
  handled(kCallingNumber, HandleCallingNumber);
  handled(kCallingNumberAlt, HandleCallingNumber);
  handled(kThirdPartyDigits, HandleThirdPartyDigits);
  handled(kCalledNumberSecond, HandleCalledNumberSecond);
  routes[kFixedSkip8].kind = PackageKind::kFixedSkip;
  for (uint8_t n : kSkipRulePackages) routes[n] = {PackageKind::kSkipRule, SkipPackage};
  return routes;
}

constexpr std::array<PackageRoute, 256> kRoutes = MakeRoutes();

}  // namespace

PackageKind KindOfPackage(uint8_t number) { return kRoutes[number].kind; }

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

DecodeOutcome DispatchPackage(const RecordBuffer& record, int& offset, CallFields& fields) {
  const uint8_t number = record.At(offset);
  const PackageRoute& route = kRoutes[number];
  switch (route.kind) {
    case PackageKind::kHandled:
    case PackageKind::kSkipRule:
      return {route.handler(record, offset, fields), number};
    case PackageKind::kFixedSkip:
      offset += format::kFixedSkip8Length;
      return {Verdict::kOk, number};
    case PackageKind::kInvalid:
      return {Verdict::kInvalidPackage, number};
    case PackageKind::kNotEnabled:
      return {Verdict::kPackageNotEnabled, number};
  }
  return {Verdict::kInvalidPackage, number};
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
