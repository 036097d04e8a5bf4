#include "analyse/file_analyser.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <thread>

#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "interaction/record_rejection.h"

namespace kavu {

namespace {

constexpr std::string_view kWait = "           Wait ! ";

std::array<std::string, 4> CopyRow(const CallFields& fields) {
  return {std::string(fields.Text(slot::kDate)), std::string(fields.Text(slot::kTime)),
          std::string(fields.Text(slot::kCallingId)), std::string(fields.Text(slot::kCalledId))};
}

// The analysis bar's value, FilePosition / BytesPerStep, shown whenever it grows and is at
// most the bar's maximum. A file shorter than the bar has no steps to show. The position is
// divided only when it has reached the next step, not at every record.
class ProgressSteps {
 public:
  ProgressSteps(int64_t file_size, int bar_max)
      : bytes_per_step_(file_size / bar_max), bar_max_(bar_max) {
    next_step_at_ = bytes_per_step_ == 0 ? kNever : bytes_per_step_;
  }

  // Where FilePosition reaches the next step.
  int64_t next_step_at() const { return next_step_at_; }
  // The bytes of a step; 0 when the bar has none to show.
  int64_t bytes_per_step() const { return bytes_per_step_; }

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

}  // namespace

void FileAnalyser::ShowInCells(const std::array<std::string, kReportCellCount>& texts) {
  for (int i = 0; i < kReportCellCount; ++i) ui_.SetReportText(i, texts[i]);
  for (int i = 0; i < kReportCellCount; ++i) ui_.RefreshReport(i);
}

void FileAnalyser::ClearCells() {
  for (int i = 0; i < kReportCellCount; ++i) {
    ui_.SetReportText(i, "");
    ui_.RefreshReport(i);
  }
}

// A failed decoding of the first or the last record: a rejected package number has told the
// user already (stop path); anything else is damage (error path).
FileAnalyser::Ending FileAnalyser::EndingOfFailure(const DecodeOutcome& outcome) {
  if (outcome.verdict == Verdict::kInvalidPackage ||
      outcome.verdict == Verdict::kPackageNotEnabled) {
    ShowRejection(ui_, outcome, RejectionWording::kSingleFile, scanner_.current_file());
    scanner_.Close();  // every file is closed; no output file is open during an analysis
    scanner_.StopScan();
    return Ending::kStop;
  }
  return Ending::kError;
}

int FileAnalyser::FramingThreadsFor(int64_t file_size) const {
  if (framing_.threads != kFramingThreadsByFile) return framing_.threads;
  if (file_size < kParallelFramingBytes) return 0;
  return std::clamp(static_cast<int>(std::thread::hardware_concurrency()), 1, kMaxFramingThreads);
}

// Frames every record of the open file, decoding the first into row 1. After the first, the
// records are framed in runs that end where the bar shows its next step, or on threads that
// tell where the bar moves on. Either way the last record framed is the scanner's.
FileAnalyser::Ending FileAnalyser::ScanFile(int bar_max, SummaryRow& first) {
  ProgressSteps progress(scanner_.file_size(), bar_max);
  if (scanner_.FrameNextRecord() == ScanResult::kZeroLengthFraming) return Ending::kError;
  if (!scanner_.continue_scan()) return Ending::kReport;
  scanner_.LoadFramedRecord();
  fields_.ClearSlots(0, slot::kCount - 1);  // the row shows this record's values alone
  int offset = 0;                           // RecordOffset
  DecodeOutcome outcome = DecodeRecord(scanner_.record(), offset, fields_);
  if (!outcome.ok()) return EndingOfFailure(outcome);
  first = CopyRow(fields_);
  if (const int threads = FramingThreadsFor(scanner_.file_size());
      threads > 0 && !scanner_.end_of_input()) {
    ParallelFramer framer(scanner_.current_file(), scanner_.file_size(), threads,
                          framing_.chunk_bytes);
    if (framer.started()) {
      progress.Advance(ui_, scanner_.file_position());
      const ParallelFramer::Outcome framed = framer.FrameFrom(
          scanner_.point(), progress.bytes_per_step(),
          [&](int64_t record_end) { progress.Advance(ui_, record_end); });
      if (framed.read_failed) return Ending::kError;
      if (framed.last_record_position != 0) {  // framed again by the scanner, to be decoded
        scanner_.ResumeAt({framed.last_record_position, framed.end.records_read - 1});
        scanner_.FrameNextRecord();
      }
      if (framed.result == ScanResult::kZeroLengthFraming) return Ending::kError;
      // As after the loop below: the scan is over, unless it ended at the end of the input.
      if (!scanner_.end_of_input()) scanner_.StopScan();
      return Ending::kReport;
    }
  }
  for (;;) {
    progress.Advance(ui_, scanner_.file_position());
    if (scanner_.end_of_input()) return Ending::kReport;
    if (scanner_.FrameRecordsUntil(progress.next_step_at()) == ScanResult::kZeroLengthFraming)
      return Ending::kError;
    if (!scanner_.continue_scan()) return Ending::kReport;
  }
}

// Loads the last record found into the buffer and decodes it into row 2. A record without
// packages leaves row 2 empty.
FileAnalyser::Ending FileAnalyser::DecodeLastRecord(SummaryRow& last) {
  scanner_.LoadFramedRecord();
  fields_.ClearSlots(0, slot::kCount - 1);  // the row shows this record's values alone
  int offset = 0;                           // RecordOffset
  if (DecodeRecordHeader(scanner_.record(), offset, fields_) != Verdict::kOk) return Ending::kError;
  if (offset >= scanner_.record().length()) return Ending::kReport;
  DecodeOutcome outcome = DecodePackages(scanner_.record(), offset, fields_);
  if (!outcome.ok()) return EndingOfFailure(outcome);
  last = CopyRow(fields_);
  return Ending::kReport;
}

FileAnalyser::Ending FileAnalyser::Analyse(const std::string& input_name, SummaryRow& first,
                                           SummaryRow& last) {
  const int bar_max = ui_.GetProgressMax(ProgressBar::kAnalysis);
  // The scan frames the file from its start to its end: the next window is read meanwhile,
  // unless threads of its own read and frame the file after the first record.
  if (bar_max <= 0 || !scanner_.Open(input_name, ReadAhead::kOn)) return Ending::kError;
  if (FramingThreadsFor(scanner_.file_size()) > 0) scanner_.set_read_ahead(ReadAhead::kOff);
  for (int i = 0; i < kReportCellCount; ++i) {
    ui_.SetReportText(i, kWait);
    ui_.RefreshReport(i);
  }
  if (Ending ending = ScanFile(bar_max, first); ending != Ending::kReport) return ending;
  if (scanner_.read_failed()) return Ending::kError;  // a file that could not be read through
  if (scanner_.records_read() == 0) return Ending::kReport;  // no record: no stale buffer decoded
  const Ending ending = DecodeLastRecord(last);
  return scanner_.read_failed() ? Ending::kError : ending;
}

void FileAnalyser::ShowReport(const SummaryRow& first, const SummaryRow& last) {
  std::array<std::string, kReportCellCount> texts;
  const SummaryRow* rows[2] = {&first, &last};
  for (int r = 0; r < 2; ++r) {
    for (int s = 0; s < 4; ++s) {
      const std::string& value = (*rows[r])[s];
      texts[4 * r + s] = std::string(kCellIndent) + (s == 0 ? ReorderDate(value) : value);
    }
  }
  texts[kTotalRecords] = std::string(kCellIndent) + std::to_string(scanner_.records_read());
  texts[kFileSize] = std::string(kCellIndent) + FormatMegabytes(scanner_.file_size()) + " MB";
  ShowInCells(texts);
  ui_.SetProgressValue(ProgressBar::kAnalysis, 0);
}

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

void FileAnalyser::AnalyseFile(const std::string& input_name) {
  if (input_name.empty()) {
    ui_.ShowMessage("Please Enter A Valid Input File Name", MessageStyle::kCritical, "ERROR");
    return;
  }
  SummaryRow first, last;
  const Ending ending = Analyse(input_name, first, last);
  scanner_.Close();
  switch (ending) {
    case Ending::kReport:
      return ShowReport(first, last);
    case Ending::kError:
      ui_.ShowMessage("Invalid Data File", MessageStyle::kCritical, "ERROR");
      return ClearCells();
    case Ending::kStop:
      return ClearCells();
  }
}

}  // namespace kavu
