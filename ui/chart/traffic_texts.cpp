/*
 * Turns a traffic report into the words shown beside the chart: a list entry per gap, the longest
 * quiet time, and a summary sentence that closes with the reason a scan stopped early. The
 * functions only read the report and share no state, so they can be called in any order. An empty
 * text from TrafficEndingText means a complete scan, and TrafficSummary then adds nothing.
 */
#include "ui/chart/traffic_texts.h"

#include "analyse/traffic_time.h"

namespace kavu::chart {

namespace {

// The first empty bucket, the end of the gap (its time alone when on the same day) with the
// count of buckets, and the time without a call.
std::string GapEntry(const TrafficGap& gap, TrafficBucket bucket) {
  const std::string start = FormatMinute(gap.start), end = FormatMinute(gap.end);
  // The first 10 characters are the date and the time starts at 11. A gap from 13:00 to 15:00 of
  // one day ends in "15:00" alone; one that ends at midnight already carries the next date and is
  // written in full.
  const bool same_day = start.substr(0, 10) == end.substr(0, 10);
  return start + "\n  to " + (same_day ? end.substr(11) : end) + " (" +
         std::to_string(gap.empty_buckets) + " x " + std::string(BucketName(bucket)) +
         ")\n  no call for " + FormatLength(gap.quiet_to - gap.quiet_from);
}

}  // namespace

std::vector<std::string> GapListEntries(const TrafficReport& report) {
  std::vector<std::string> entries;
  for (const TrafficGap& gap : report.gaps) entries.push_back(GapEntry(gap, report.bucket));
  if (report.gaps.empty()) entries.emplace_back(report.counts.empty() ? "No call" : "None");
  // Tested apart from the gaps, so this entry can follow "None" as well.
  if (report.longest_quiet)
    entries.push_back("Longest without a call:\n  " +
                      std::string(report.longest_quiet_exact ? "" : "at least ") +
                      FormatLength(report.longest_quiet->seconds()) + " from\n  " +
                      FormatSecond(report.longest_quiet->from));
  return entries;
}

std::string TrafficEndingText(const TrafficReport& report) {
  const std::string at = std::to_string(report.stopped_at);
  switch (report.ending) {
    case TrafficEnding::kComplete:
      return {};
    case TrafficEnding::kCannotOpen:
      return "Cannot open the input file";
    case TrafficEnding::kDamagedFraming:
      return "Damaged framing after file position " + at + ": counted up to there";
    case TrafficEnding::kRejectedRecord:
      return "The record at file position " + at + " does not decode: counted up to there";
    case TrafficEnding::kTooManyBuckets:
      return "Too many buckets at file position " + at;
    case TrafficEnding::kReadFailed:
      return "The file could not be read after file position " + at + ": counted up to there";
  }
  return {};
}

std::string TrafficSummary(const TrafficReport& report) {
  const std::string ending = TrafficEndingText(report);
  if (report.ending == TrafficEnding::kCannotOpen) return ending;
  // The report keeps two counts of calls without a usable time; 3 untimed and 2 impossible ones
  // read "5 without a time".
  std::string summary = std::to_string(report.calls) + " calls in buckets of " +
                        std::string(BucketName(report.bucket)) + ", " +
                        std::to_string(report.untimed + report.impossible_time) +
                        " without a time";
  if (!ending.empty()) summary += ". " + ending;
  return summary;
}

}  // namespace kavu::chart
