#include "tests/traffic/traffic_fixture.h"

namespace kavu::traffic_test {

using namespace fixture;

Bytes CallAt(const Moment& m, uint32_t duration) {
  return RecordBuilder()
      .Owner("123")
      .Add(DateTimeDuration(m.year, m.month, m.day, m.hour, m.minute, m.second, duration))
      .Add(CalledNumber("987"));
}

Bytes CallsAt(const std::vector<Moment>& moments, uint32_t duration) {
  FileBuilder file;
  for (const Moment& moment : moments) file.Filler().Record(CallAt(moment, duration));
  return file.bytes();
}

int64_t SecondOf(const Moment& m) {
  auto two = [](int v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
  };
  return *CallStartSecond("20" + two(m.year) + "-" + two(m.month) + "-" + two(m.day),
                          two(m.hour) + ":" + two(m.minute) + ":" + two(m.second));
}

TrafficReport ScanBytes(const Bytes& bytes, std::optional<TrafficBucket> bucket) {
  TempDir dir;
  return ScanTraffic(dir.Write("IA.ICAMA", bytes), bucket);
}

}  // namespace kavu::traffic_test
