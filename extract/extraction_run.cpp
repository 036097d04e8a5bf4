#include "extract/extraction_run.h"

#include <optional>
#include <string>

#include "decode/record_decoder.h"
#include "extract/output_clash.h"
#include "extract/record_line.h"
#include "interaction/record_rejection.h"

namespace kavu {

namespace {

constexpr std::string_view kProcessingFile = "Processing File  ";
constexpr std::string_view kErrorTitle = "ERROR";

}  // namespace

ExtractionRun::ExtractionRun(InteractionServices& ui, RecordScanner& scanner, CallFields& fields,
                             ExtractionBar& bar, ExtractionRequest request)
    : ui_(ui),
      scanner_(scanner),
      fields_(fields),
      bar_(bar),
      request_(std::move(request)),
      formatted_(request_.writes_plain_text()
                     ? nullptr
                     : MakeCallOutput(request_.format, request_.selected_fields)) {}

void ExtractionRun::ConfirmCancel() {
  scanner_.StopScan();
  running_ = false;
  stop_answer_ = Answer::kNo;
}

bool ExtractionRun::CloseAllFiles() {
  scanner_.Close();
  if (formatted_) return formatted_->Close();
  return output_.Close();
}

void ExtractionRun::ShowError(std::string_view text, const std::string& path) {
  std::string message(text);
  message += path;
  ui_.ShowMessage(message, MessageStyle::kCritical, kErrorTitle);
}

void ExtractionRun::ShowSummary() {
  std::string text = std::to_string(records_written_);
  text += " Records Have Been Written from ";
  text += std::to_string(selected_file_count());
  text += selected_file_count() > 1 ? " Files" : " File";
  ui_.ShowMessage(text, MessageStyle::kInformation, kSummaryTitle);
}

void ExtractionRun::CloseRun() {
  CloseAllFiles();
  if (OutputFailed()) {
    ShowError("Cannot write to the output file ", request_.output_path);
    records_written_ = CallsThatReachedTheFile();
  }
}

void ExtractionRun::Reject(const DecodeOutcome& outcome) {
  const RejectionWording wording =
      selected_file_count() > 1 ? RejectionWording::kSeveralFiles : RejectionWording::kSingleFile;
  const RejectionOutcome rejection = ShowRejection(ui_, outcome, wording, scanner_.current_file());
  if (rejection.close_all_files)
    CloseAllFiles();
  else
    stop_answer_ = rejection.answer;
  scanner_.StopScan();
}

void ExtractionRun::WriteRecordLine() {
  fields_.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(++records_written_));
  char* line = output_.ReserveLine(kLongestLine);
  output_.EndLine(FormatRecordLine(fields_, request_.selected_fields, line));
}

void ExtractionRun::FinishRecordAndMoveBar() {
  fields_.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
  bar_.Advance(ui_, scanner_.file_position());
}

bool ExtractionRun::WriteFormattedCall() {
  if (fields_.IsEmpty(slot::kTime)) return true;
  if (request_.filter.Keeps(fields_)) {
    fields_.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(++records_written_));
    formatted_->WriteCall(fields_);
  }
  FinishRecordAndMoveBar();
  return !formatted_->failed();
}

bool ExtractionRun::OpenOutput() {
  return formatted_ ? formatted_->Open(request_.output_path) : output_.Open(request_.output_path);
}

bool ExtractionRun::OutputIsOpen() const {
  return formatted_ ? formatted_->is_open() : output_.is_open();
}

bool ExtractionRun::OutputFailed() const {
  return formatted_ ? formatted_->failed() : output_.failed();
}

int64_t ExtractionRun::CallsThatReachedTheFile() const {
  return formatted_ ? formatted_->calls_written() : output_.lines_written();
}

void ExtractionRun::ExtractFile() {
  for (;;) {
    running_ = true;
    // The search after a confirmed Cancel still runs; what it meets is no longer rejected.
    if (scanner_.FindNextRecord() == ScanResult::kZeroLengthFraming && scanner_.continue_scan())
      Reject({Verdict::kZeroLengthFraming});
    if (!scanner_.continue_scan()) {
      running_ = false;
      return;
    }
    int offset = 0;  // RecordOffset
    const DecodeOutcome outcome = DecodeRecord(scanner_.record(), offset, fields_);
    if (!outcome.ok()) {
      Reject(outcome);
      running_ = false;
      return;
    }
    if (formatted_) {  // a format other than text, or a filter
      if (!WriteFormattedCall()) return ConfirmCancel();
    } else if (!fields_.IsEmpty(slot::kTime)) {
      WriteRecordLine();
      FinishRecordAndMoveBar();
      if (output_.failed()) return ConfirmCancel();
    }
    ui_.PumpEvents();
    if (ui_.TakeConfirmedCancel()) ConfirmCancel();
    if (scanner_.end_of_input()) return;
  }
}

void ExtractionRun::ExtractFiles() {
  if (std::optional<std::string> clash =
          OutputAsAnInput(request_.output_path, request_.input_files)) {
    ShowError("The output file is one of the input files: ", *clash);
    return;
  }
  if (!OpenOutput()) {
    ShowError("Cannot create the output file ", request_.output_path);
    return;
  }
  fields_.ClearSlots(0, slot::kCount - 1);  // nothing of an earlier run or analysis carries over
  const int bar_max = ui_.GetProgressMax(ProgressBar::kExtraction);
  for (int i = 0; i < selected_file_count(); ++i) {
    if (i > 0) {
      // Between files the events run too, and a Cancel clicked there asks as during a file.
      running_ = true;
      ui_.PumpEvents();
      if (ui_.TakeConfirmedCancel()) ConfirmCancel();
      if (stop_answer_ == Answer::kNo) break;
    }
    const std::string& path = request_.input_files[static_cast<size_t>(i)];
    if (!scanner_.Open(path)) {
      ShowError("Cannot open the input file ", path);
      continue;
    }
    std::string status(kProcessingFile);
    status += path;
    ui_.SetStatusText(status);
    bar_.StartFile(scanner_.file_size(), bar_max);
    if (formatted_) formatted_->StartFile(path, scanner_.file_size());
    ExtractFile();
    // A file the system failed to read to its end is named as one that cannot be opened.
    if (scanner_.read_failed()) ShowError("Cannot open the input file ", path);
    if (formatted_) {
      formatted_->EndFile();
      if (formatted_->failed()) ConfirmCancel();  // a file's calls that could not be kept
    }
    if (stop_answer_ == Answer::kNo) break;
    const bool more_files = i + 1 < selected_file_count();
    if (!OutputIsOpen() && more_files) break;  // a rejection closed every file
    ui_.SetProgressValue(ProgressBar::kExtraction, bar_max);
    scanner_.Close();
  }

  CloseRun();
  ShowSummary();
  running_ = false;
  ui_.SetProgressValue(ProgressBar::kExtraction, 0);
  ui_.SetStatusText("");
}

}  // namespace kavu
