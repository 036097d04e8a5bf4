// The Traffic tab's words, with no toolkit: the entries of its gap list and the summary line
// below the chart, as both windows show them for a traffic report, so that the two cannot
// say different things (an inexact longest quiet time reads "at least" in each).
#pragma once

#include <string>
#include <vector>

#include "analyse/traffic_scan.h"

namespace kavu::chart {

// The gap list: each gap in three short lines, "None" when there is no gap ("No call" when
// there is no bucket at all), then the longest time without a call when there is one.
std::vector<std::string> GapListEntries(const TrafficReport& report);

// What ended a scan before the end of its file, or "" when it read the whole file.
std::string TrafficEndingText(const TrafficReport& report);

// The calls counted, the bucket and the calls without a time, then the ending when the scan
// stopped early. A file that could not be opened gives the ending alone.
std::string TrafficSummary(const TrafficReport& report);

}  // namespace kavu::chart
