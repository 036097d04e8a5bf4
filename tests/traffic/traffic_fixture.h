// Billing files for the traffic tests: calls at given moments, written to a temporary folder
// and scanned.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analyse/traffic_scan.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu::traffic_test {

// A call start as package 100 gives it: year 20YY, month, day, hour, minute, second.
struct Moment {
  uint8_t year, month, day, hour, minute, second;
};

// A record with package 100 at moment and the given duration.
fixture::Bytes CallAt(const Moment& moment, uint32_t duration = 60);
// A file of one record per moment, in the order given, each after a filler byte.
fixture::Bytes CallsAt(const std::vector<Moment>& moments, uint32_t duration = 60);
// The seconds of moment, as the scan counts them.
int64_t SecondOf(const Moment& moment);

// Writes bytes into a fresh folder and scans them.
TrafficReport ScanBytes(const fixture::Bytes& bytes, std::optional<TrafficBucket> bucket = {});

// Expects got to count the calls as want does: the same bucket, counts and gaps, first and
// last call, and longest quiet time, exact or not.
void ExpectSameCounts(const TrafficReport& got, const TrafficReport& want);

}  // namespace kavu::traffic_test
