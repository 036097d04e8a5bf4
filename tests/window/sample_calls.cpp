/*
 * Builds billing bytes for a range of calls and, independently, the text lines expected from them;
 * both derive time, called number and duration from the same index, so a change on one side needs
 * its match on the other.
 */
#include "tests/window/sample_calls.h"

#include <cstdio>

namespace kavu::window::test {

using namespace fixture;

fixture::Bytes SampleCalls(int first, int count) {
  FileBuilder file;
  for (int i = first; i < first + count; ++i) {
    // Call 125 gives minute 2 and second 5: 14:02:05.
    const auto minute = static_cast<uint8_t>(i / 60);
    const auto second = static_cast<uint8_t>(i % 60);
    file.Filler().Record(
        RecordBuilder()
            .Owner("123")
            .Add(DateTimeDuration(8, 9, 30, 14, minute, second, static_cast<uint32_t>(i)))
            .Add(CalledNumber(std::to_string(1000 + i))));
  }
  return file.bytes();
}

std::string SampleLine(int i) {
  char time[32];
  std::snprintf(time, sizeof time, "14:%02d:%02d", i / 60, i % 60);
  return "2008-09-30," + std::string(time) + ",123," + std::to_string(1000 + i) + "," +
         std::to_string(i) + ",,,,\r\n";
}

std::string SampleLines(int first, int count) {
  std::string lines;
  for (int i = first; i < first + count; ++i) lines += SampleLine(i);
  return lines;
}

}  // namespace kavu::window::test
