/*
 * Turns a finished traffic report into one string in each of three layouts and leaves the writing
 * to the caller. The JSON is put together from the inside out: Quoted and Number make values,
 * Field joins a value to its name, Object and Array group them, and TrafficAsJson lays out the
 * outer members. Values handed to Field and Object must already be JSON text, because only names
 * are quoted there.
 */
#include "ui/console/traffic_output.h"

#include <cstdio>
#include <initializer_list>
#include <utility>
#include <vector>

#include "analyse/traffic_ending.h"

namespace kavu {

namespace {

std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (static_cast<unsigned char>(c) < 0x20) {
      // The escape takes six characters and the closing zero.
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(c));
      out += escape;
    } else {
      out += c;
    }
  }
  return out + '"';
}

std::string Field(std::string_view name, const std::string& value) {
  std::string text = Quoted(name);
  text += ": ";
  text += value;
  return text;
}

// A JSON object on one line, its members in the order given.
std::string Object(std::initializer_list<std::pair<std::string_view, std::string>> members) {
  std::string text = "{";
  for (const auto& [name, value] : members) {
    // Anything longer than the opening brace means that a member is already in.
    if (text.size() > 1) text += ", ";
    text += Field(name, value);
  }
  text += '}';
  return text;
}

std::string Number(int64_t value) { return std::to_string(value); }

// A JSON array of items, one to a line.
std::string Array(const std::vector<std::string>& items) {
  if (items.empty()) return "[]";
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) {
    // Four spaces here and two before the closing bracket fit the two-space indent of
    // TrafficAsJson's members.
    text += i == 0 ? "\n    " : ",\n    ";
    text += items[i];
  }
  text += "\n  ]";
  return text;
}

std::string Row(const TrafficCount& count) {
  // Columns of 16, 8 and 10 characters with two spaces between them end where the words of
  // TrafficAsText's heading end, at 26 and 38. A larger number widens its column; two 64-bit
  // values of 20 characters still fit the buffer.
  char line[96];
  std::snprintf(line, sizeof line, "%-16s  %8lld  %10lld\n", FormatMinute(count.start).c_str(),
                static_cast<long long>(count.calls), static_cast<long long>(count.duration));
  return line;
}

std::string QuietText(const QuietTime& quiet) {
  return FormatLength(quiet.seconds()) + ", from " + FormatSecond(quiet.from) + " to " +
         FormatSecond(quiet.to);
}

}  // namespace

std::string TrafficAsText(const TrafficReport& report) {
  std::string text = "Bucket start         Calls    Duration\n";
  for (const TrafficCount& count : report.counts) text += Row(count);
  text += "\nGaps (" + std::string(BucketName(report.bucket)) + " buckets without a call):";
  if (report.gaps.empty()) text += " none";
  text += '\n';
  for (const TrafficGap& gap : report.gaps) {
    // The range before the count is the gap's own start and end, to the minute; the quiet time
    // after it has separate ends, given to the second.
    text += FormatMinute(gap.start) + " to " + FormatMinute(gap.end) + "  " +
            Number(gap.empty_buckets) + (gap.empty_buckets == 1 ? " bucket" : " buckets") +
            ", no call for " + QuietText({gap.quiet_from, gap.quiet_to}) + '\n';
  }
  text += "Longest time without a call: ";
  if (!report.longest_quiet)
    text += "none (fewer than two calls)";
  else
    text += (report.longest_quiet_exact ? "" : "at least ") + QuietText(*report.longest_quiet);
  text += "\n\nBucket " + std::string(BucketName(report.bucket)) + "; calls " +
          Number(report.calls) + "; records without a time " + Number(report.untimed) +
          "; records with an impossible time " + Number(report.impossible_time) + '\n';
  return text;
}

// A report without buckets still gives the heading line.
std::string TrafficAsCsv(const TrafficReport& report) {
  std::string text = "bucket_start,calls,duration\n";
  for (const TrafficCount& count : report.counts)
    text +=
        FormatMinute(count.start) + ',' + Number(count.calls) + ',' + Number(count.duration) + '\n';
  return text;
}

std::string TrafficAsJson(const TrafficReport& report, const std::string& file) {
  std::string json = "{\n";
  // JSON allows no comma after the last member, so whichever add comes last must pass last as
  // true, and no other.
  auto add = [&json](std::string_view name, const std::string& value, bool last = false) {
    json += "  " + Field(name, value) + (last ? "\n" : ",\n");
  };
  add("file", Quoted(file));
  add("ending", Quoted(TrafficEndingName(report.ending)));
  add("stopped_at", report.ending == TrafficEnding::kComplete ? "null" : Number(report.stopped_at));
  add("bucket", Quoted(BucketName(report.bucket)));
  add("bucket_seconds", Number(Seconds(report.bucket)));
  add("records", Number(report.records));
  add("calls", Number(report.calls));
  add("records_without_time", Number(report.untimed));
  add("records_with_impossible_time", Number(report.impossible_time));
  // Without a counted bucket the two call times are not read, and null is written bare, not as a
  // quoted string.
  const bool calls = !report.counts.empty();
  add("first_call", calls ? Quoted(FormatSecond(report.first_call)) : "null");
  add("last_call", calls ? Quoted(FormatSecond(report.last_call)) : "null");
  std::vector<std::string> counts;
  for (const TrafficCount& count : report.counts)
    counts.push_back(Object({{"start", Quoted(FormatMinute(count.start))},
                             {"calls", Number(count.calls)},
                             {"duration", Number(count.duration)}}));
  add("counts", Array(counts));
  std::vector<std::string> gaps;
  for (const TrafficGap& gap : report.gaps)
    gaps.push_back(Object({{"start", Quoted(FormatMinute(gap.start))},
                           {"end", Quoted(FormatMinute(gap.end))},
                           {"empty_buckets", Number(gap.empty_buckets)},
                           {"quiet_from", Quoted(FormatSecond(gap.quiet_from))},
                           {"quiet_to", Quoted(FormatSecond(gap.quiet_to))}}));
  add("gaps", Array(gaps));
  // Stays null when the report holds no quiet time. A false exact says what the text report says
  // with "at least".
  std::string quiet = "null";
  if (const std::optional<QuietTime>& q = report.longest_quiet)
    quiet = Object({{"from", Quoted(FormatSecond(q->from))},
                    {"to", Quoted(FormatSecond(q->to))},
                    {"seconds", Number(q->seconds())},
                    {"exact", report.longest_quiet_exact ? "true" : "false"}});
  add("longest_quiet", quiet, true);
  return json + "}\n";
}

}  // namespace kavu
