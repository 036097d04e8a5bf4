// Sample billing files for the window tests: call i (1-based) is a record with the owner
// number 123, the date 2008-09-30, the time 14:MM:SS of i seconds past 14:00:00, the called
// number 1000 + i and a duration of i, and SampleLine(i) is its line with the window's nine
// default print options.
#pragma once

#include <string>

#include "tests/fixtures/billing_bytes.h"

namespace kavu::window::test {

// Calls first .. first + count - 1, each record after a filler byte. REQUIRES: calls < 3600.
fixture::Bytes SampleCalls(int first, int count);

// The output line of call i, CRLF included.
std::string SampleLine(int i);
// The lines of calls first .. first + count - 1.
std::string SampleLines(int first, int count);

}  // namespace kavu::window::test
