// The traffic report of `kavu-cli traffic` as text: a table for people (the buckets, then the
// gaps and the counts), comma-separated values (the buckets alone) or one JSON document.
#pragma once

#include <string>

#include "analyse/traffic_scan.h"

namespace kavu {

enum class TrafficFormat { kText, kCsv, kJson };

std::string TrafficAsText(const TrafficReport& report);
std::string TrafficAsCsv(const TrafficReport& report);
std::string TrafficAsJson(const TrafficReport& report, const std::string& file);

}  // namespace kavu
