// What ended a traffic scan, in words: the short name of the ending (the json report's
// "ending") and the sentence that tells the user why the scan ended early, which every front
// end shows the same way.
#pragma once

#include <string>

#include "analyse/traffic_scan.h"

namespace kavu {

// "complete", "cannot open", "damaged framing", "rejected record", "too many buckets" or
// "read failed".
const char* TrafficEndingName(TrafficEnding ending);

// What ended a scan early, naming file where it could not be opened; "" for a complete scan.
std::string TrafficEndingText(const TrafficReport& report, const std::string& file);

}  // namespace kavu
