/*
 * Puts a scan's ending into words: a fixed short name, and a sentence built from the report's
 * position, bucket and rejection.
 */
#include "analyse/traffic_ending.h"

namespace kavu {

namespace {

std::string VerdictText(const DecodeOutcome& outcome) {
  switch (outcome.verdict) {
    case Verdict::kInvalidPackage:
      return "invalid package number " + std::to_string(outcome.package);
    case Verdict::kPackageNotEnabled:
      return "package " + std::to_string(outcome.package) + " is not enabled";
    // Every other verdict shares this text, so a new one that means something else needs its own
    // case.
    default:
      return "a value lies outside the record";
  }
}

}  // namespace

const char* TrafficEndingName(TrafficEnding ending) {
  switch (ending) {
    case TrafficEnding::kComplete:
      return "complete";
    case TrafficEnding::kCannotOpen:
      return "cannot open";
    case TrafficEnding::kDamagedFraming:
      return "damaged framing";
    case TrafficEnding::kRejectedRecord:
      return "rejected record";
    case TrafficEnding::kTooManyBuckets:
      return "too many buckets";
    case TrafficEnding::kReadFailed:
      return "read failed";
  }
  // No default above, so compilers can warn when an ending is added without a name.
  return "";
}

std::string TrafficEndingText(const TrafficReport& report, const std::string& file) {
  // Starts with a colon because it is appended to a finished sentence.
  const std::string counted = ": the table counts the records before it";
  switch (report.ending) {
    case TrafficEnding::kComplete:
      return "";
    case TrafficEnding::kCannotOpen:
      return "Cannot open the input file " + file;
    case TrafficEnding::kDamagedFraming:
      return "A block or record of length 0 after file position " +
             std::to_string(report.stopped_at) + counted;
    // Here stopped_at is where the refused record begins, and that record is not counted.
    case TrafficEnding::kRejectedRecord:
      return "The record at file position " + std::to_string(report.stopped_at) +
             " does not decode (" + VerdictText(report.rejection) + ")" + counted;
    case TrafficEnding::kTooManyBuckets:
      // Only a given bucket ends a scan this way, since a chosen one is merged into larger sizes
      // instead.
      return "The calls span more than " + std::to_string(kMaxGivenBars) + " buckets of " +
             std::string(BucketName(report.bucket)) + " (the record at file position " +
             std::to_string(report.stopped_at) +
             " widened it past that); choose a larger --bucket" + counted;
    case TrafficEnding::kReadFailed:
      // This position is where the search for the next record began, not the byte at which reading
      // failed.
      return "The file could not be read after file position " + std::to_string(report.stopped_at) +
             counted;
  }
  return "";
}

}  // namespace kavu
