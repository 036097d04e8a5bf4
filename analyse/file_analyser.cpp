#include "analyse/file_analyser.h"

#include <array>
#include <cstdint>

#include "decode/package_rejection.h"
#include "decode/record_decoder.h"
#include "decode/record_scanner.h"

namespace kavu {

namespace {

constexpr std::string_view kCellIndent = "   ";
constexpr std::string_view kWait = "           Wait ! ";

// Row 1 is the first record, row 2 the last; columns are slots 1 to 4.
using SummaryRow = std::array<std::string, 4>;

enum class Ending { kReport, kStop, kError };

SummaryRow CopyRow(const CallFields& fields) {
  return {std::string(fields.Text(slot::kDate)), std::string(fields.Text(slot::kTime)),
          std::string(fields.Text(slot::kCallingId)), std::string(fields.Text(slot::kCalledId))};
}

void FillCells(InteractionServices& ui, const std::array<std::string, kReportCellCount>& texts) {
  for (int i = 0; i < kReportCellCount; ++i) ui.SetReportText(i, texts[i]);
  for (int i = 0; i < kReportCellCount; ++i) ui.RefreshReport(i);
}

void ClearCells(InteractionServices& ui) {
  for (int i = 0; i < kReportCellCount; ++i) {
    ui.SetReportText(i, "");
    ui.RefreshReport(i);
  }
}

// A failed decoding of the first or the last record: a rejected package number has told the
// user already (stop path); anything else is damage (error path).
Ending EndingOfFailure(Session& session, const DecodeOutcome& outcome) {
  if (outcome.verdict == Verdict::kInvalidPackage ||
      outcome.verdict == Verdict::kPackageNotEnabled) {
    RejectRecord(session, outcome, RejectionWording::kAnalysis);
    return Ending::kStop;
  }
  return Ending::kError;
}

// The analysis bar's value, FilePosition / BytesPerStep, shown whenever it grows and is at
// most the bar's maximum. A file shorter than the bar has no steps to show. The position is
// divided only when it has reached the next step, not at every record.
class ProgressSteps {
 public:
  ProgressSteps(int64_t bytes_per_step, int bar_max)
      : bytes_per_step_(bytes_per_step), bar_max_(bar_max) {
    next_step_at_ = bytes_per_step == 0 ? kNever : bytes_per_step;
  }

  // Where FilePosition reaches the next step.
  int64_t next_step_at() const { return next_step_at_; }

  void Advance(InteractionServices& ui, int64_t file_position) {
    if (file_position < next_step_at_) [[likely]]
      return;
    const int64_t step = file_position / bytes_per_step_;
    if (step <= bar_max_) ui.SetProgressValue(ProgressBar::kAnalysis, static_cast<double>(step));
    next_step_at_ = step >= bar_max_ ? kNever : (step + 1) * bytes_per_step_;
  }

 private:
  static constexpr int64_t kNever = INT64_MAX;
  int64_t bytes_per_step_;
  int64_t bar_max_;
  int64_t next_step_at_;
};

// Frames every record of the open file, decoding the first into row 1. After the first, the
// records are framed in runs that end where the bar shows its next step.
Ending ScanFile(Session& session, int bar_max, SummaryRow& first) {
  ScanState& scan = session.scan;
  ProgressSteps progress(scan.bytes_per_step, bar_max);
  if (FrameNextRecord(scan) == ScanResult::kInvalidFraming) return Ending::kError;
  if (!scan.continue_scan) return Ending::kReport;
  LoadFramedRecord(scan);
  DecodeOutcome outcome = DecodeRecord(scan.record, scan.record_offset, session.fields);
  if (!outcome.ok()) return EndingOfFailure(session, outcome);
  first = CopyRow(session.fields);
  ++scan.records_read;
  for (;;) {
    progress.Advance(session.ui, scan.file_position);
    if (EndOfInput(scan)) return Ending::kReport;
    if (FrameRecordsUntil(scan, progress.next_step_at()) == ScanResult::kInvalidFraming)
      return Ending::kError;
    if (!scan.continue_scan) return Ending::kReport;
  }
}

// Loads the last record found into the buffer and decodes it into row 2. A record without
// packages leaves row 2 empty.
Ending DecodeLastRecord(Session& session, SummaryRow& last) {
  ScanState& scan = session.scan;
  scan.continue_scan = true;
  LoadFramedRecord(scan);
  if (DecodeRecordHeader(scan.record, scan.record_offset, session.fields) != Verdict::kOk)
    return Ending::kError;
  if (scan.record_offset >= scan.record.length()) return Ending::kReport;
  DecodeOutcome outcome = DecodePackages(scan.record, scan.record_offset, session.fields);
  if (!outcome.ok()) return EndingOfFailure(session, outcome);
  last = CopyRow(session.fields);
  return Ending::kReport;
}

Ending Analyse(Session& session, const std::string& input_name, int bar_max, SummaryRow& first,
               SummaryRow& last) {
  ScanState& scan = session.scan;
  if (!scan.input.Open(input_name, InputFile::Access::kMapped) || bar_max <= 0)
    return Ending::kError;
  scan.file_size = scan.input.size();
  scan.bytes_per_step = scan.file_size / bar_max;
  for (int i = 0; i < kReportCellCount; ++i) {
    session.ui.SetReportText(i, kWait);
    session.ui.RefreshReport(i);
  }
  if (Ending ending = ScanFile(session, bar_max, first); ending != Ending::kReport) return ending;
  if (scan.records_read == 0) return Ending::kReport;  // no record: no stale buffer decoded
  return DecodeLastRecord(session, last);
}

void ShowReport(Session& session, const SummaryRow& first, const SummaryRow& last) {
  std::array<std::string, kReportCellCount> texts;
  const SummaryRow* rows[2] = {&first, &last};
  for (int r = 0; r < 2; ++r) {
    for (int s = 0; s < 4; ++s) {
      const std::string& value = (*rows[r])[s];
      texts[4 * r + s] = std::string(kCellIndent) + (s == 0 ? ReorderDate(value) : value);
    }
  }
  texts[kTotalRecords] = std::string(kCellIndent) + std::to_string(session.scan.records_read);
  texts[kFileSize] = std::string(kCellIndent) + FormatMegabytes(session.scan.file_size) + " MB";
  FillCells(session.ui, texts);
  session.ui.SetProgressValue(ProgressBar::kAnalysis, 0);
}

}  // namespace

std::string ReorderDate(std::string_view date) {
  auto clip = [&](size_t from, size_t count) {
    return from >= date.size() ? std::string_view{} : date.substr(from, count);
  };
  std::string out(date.size() >= 2 ? date.substr(date.size() - 2) : date);
  out += '-';
  out += clip(5, 2);
  out += '-';
  out += date.substr(0, 4);
  return out;
}

std::string FormatMegabytes(int64_t bytes) {
  constexpr int64_t kMegabyte = int64_t{1} << 20;
  const int64_t scaled = bytes * 100;
  int64_t hundredths = scaled / kMegabyte;
  const int64_t twice_remainder = 2 * (scaled % kMegabyte);
  if (twice_remainder > kMegabyte || (twice_remainder == kMegabyte && hundredths % 2 == 1))
    ++hundredths;
  std::string text = std::to_string(hundredths / 100);
  if (int64_t fraction = hundredths % 100; fraction != 0) {
    text += '.';
    text += static_cast<char>('0' + fraction / 10);
    if (fraction % 10 != 0) text += static_cast<char>('0' + fraction % 10);
  }
  return text;
}

void AnalyseFile(Session& session, const std::string& input_name) {
  if (session.extraction_running) return;  // the scan state belongs to the running extraction
  InteractionServices& ui = session.ui;
  ResetFileState(session.scan, ui.GetProgressMax(ProgressBar::kExtraction));
  const int bar_max = ui.GetProgressMax(ProgressBar::kAnalysis);
  if (input_name.empty()) {
    ui.ShowMessage("Please Enter A Valid Input File Name", MessageStyle::kCritical, "ERROR");
    return;
  }
  SummaryRow first, last;
  const Ending ending = Analyse(session, input_name, bar_max, first, last);
  session.scan.input.Close();
  switch (ending) {
    case Ending::kReport:
      return ShowReport(session, first, last);
    case Ending::kError:
      ui.ShowMessage("Invalid Data File", MessageStyle::kCritical, "ERROR");
      return ClearCells(ui);
    case Ending::kStop:
      return ClearCells(ui);
  }
}

}  // namespace kavu
