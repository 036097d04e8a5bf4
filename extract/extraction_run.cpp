#include "extract/extraction_run.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "decode/record_decoder.h"
#include "extract/output_clash.h"
#include "extract/parallel_decoder.h"
#include "interaction/record_rejection.h"
#include "outputs/record_line.h"

namespace kavu {

namespace {

constexpr std::string_view kProcessingFile = "Processing File  ";
// What the run's scanner reads at a time where it resumes at a record the workers framed.
constexpr size_t kResumedReadBytes = size_t{64} << 10;
constexpr std::string_view kErrorTitle = "ERROR";

}  // namespace

ExtractionRun::ExtractionRun(InteractionServices& ui, RecordScanner& scanner, CallFields& fields,
                             ExtractionBar& bar, ExtractionRequest request)
    : ui_(ui),
      scanner_(scanner),
      fields_(fields),
      bar_(bar),
      request_(std::move(request)),
      plain_format_(OutputFormat::kText, request_.selected_fields),
      output_(plain_format_.longest_line()),
      own_output_(request_.writes_plain_text() || request_.call_sink != nullptr
                      ? nullptr
                      : MakeCallOutput(request_.format, request_.selected_fields)),
      formatted_(request_.call_sink != nullptr ? request_.call_sink : own_output_.get()),
      line_format_(formatted_ ? formatted_->line_format() : &plain_format_),
      line_file_(formatted_ ? formatted_->line_file() : &output_) {}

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
  // Lines before the record that could not be written end the run there, without a word of
  // the record.
  if (!AwaitWrites()) return ConfirmCancel();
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
  char* line = output_.ReserveLine();
  output_.EndLine(FormatRecordLine(fields_, request_.selected_fields, line));
}

void ExtractionRun::FinishRecordAndMoveBar() {
  fields_.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
  MoveBar(scanner_.file_position());
}

void ExtractionRun::MoveBar(int64_t file_position) {
  // Waiting for the last buffer too would leave the writing thread without one.
  if (!bar_.InShownStep(file_position) && line_file_ != nullptr) [[unlikely]]
    line_file_->AwaitEarlierWrites();
  bar_.Advance(ui_, file_position);
}

bool ExtractionRun::AwaitWrites() {
  return line_file_ != nullptr ? line_file_->AwaitWrites() : formatted_->AwaitWrites();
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

// Flattened: the scan, the decoder and the line's formatting, which the workers and the
// catch-up call too, are inlined into the one-thread loop all the same (about a tenth fewer
// instructions a record than calling them).
[[gnu::flatten]] void ExtractionRun::ExtractFile() {
  while (ExtractRecord()) {
  }
}

bool ExtractionRun::ExtractRecord() {
  running_ = true;
  // The search after a confirmed Cancel still runs; what it meets is no longer rejected.
  if (scanner_.FindNextRecord() == ScanResult::kZeroLengthFraming && scanner_.continue_scan())
    Reject({Verdict::kZeroLengthFraming});
  if (!scanner_.continue_scan()) {
    running_ = false;
    return false;
  }
  int offset = 0;  // RecordOffset
  const DecodeOutcome outcome = DecodeRecord(scanner_.record(), offset, fields_);
  if (!outcome.ok()) {
    Reject(outcome);
    running_ = false;
    return false;
  }
  if (formatted_) {  // a format other than text, or a filter
    if (!WriteFormattedCall()) {
      ConfirmCancel();
      return false;
    }
  } else if (!fields_.IsEmpty(slot::kTime)) {
    WriteRecordLine();
    FinishRecordAndMoveBar();
    if (output_.failed()) {
      ConfirmCancel();
      return false;
    }
  }
  ui_.PumpEvents();
  return AfterEvents();
}

bool ExtractionRun::AfterEvents() {
  if (ui_.TakeConfirmedCancel()) ConfirmCancel();
  return !scanner_.end_of_input();
}

ParallelDecoder* ExtractionRun::Decoder() {
  if (!decoder_) {
    try {
      decoder_ = line_format_ != nullptr
                     ? std::make_unique<ParallelDecoder>(*line_format_, request_.filter,
                                                         request_.workers, request_.batch_bytes)
                     : std::make_unique<ParallelDecoder>(*formatted_, request_.filter,
                                                         request_.workers, request_.batch_bytes);
    } catch (const std::bad_alloc&) {  // no memory to spare: the run reads alone
      return nullptr;
    }
  }
  return decoder_.get();
}

void ExtractionRun::ExtractFileInParallel() {
  // A file of one batch at most would keep one worker busy while the run waits for it.
  if (scanner_.file_size() <= request_.batch_bytes) return ExtractFile();
  ParallelDecoder* const decoder = Decoder();
  if (decoder == nullptr || !decoder->StartFile(scanner_.current_file(), scanner_.file_size()))
    return ExtractFile();
  running_ = true;
  const bool taken = TakeBatches(*decoder);
  decoder->EndFile();
  if (!taken) return;
  CatchUpLastLine();
  ExtractFile();  // what follows the last record: the end of the scan, or a rejection
}

bool ExtractionRun::TakeBatches(ParallelDecoder& decoder) {
  // A file this scanner could not read on ends the file here: the slots its last records
  // would have left are not known, so no later batch's lines can be taken.
  while (const DecodedBatch* batch = decoder.Next()) {
    const bool taken = TakeBatch(*batch);
    if (batch->calls() != nullptr) formatted_->EndBatchCalls();  // before the batch is reused
    if (!taken || scanner_.read_failed()) return false;
  }
  return true;
}

bool ExtractionRun::SlotsAsAfterALine() const {
  for (FieldSlot s = slot::kTime; s <= slot::kThirdPartyDigit; ++s)
    if (!fields_.IsEmpty(s)) return false;
  return true;
}

bool ExtractionRun::ExtractRecordOf(const DecodedBatch& batch, int i) {
  CatchUpLastLine();
  scanner_.ResumeAt({batch.record(i).position, batch.start.records_read + i});
  return ExtractRecord() && ScanGoesOn();
}

bool ExtractionRun::ScanGoesOn() {
  if (scanner_.continue_scan()) return true;
  ExtractFile();  // the search after the Cancel, which then ends the scan
  return false;
}

bool ExtractionRun::ExtractRecordsUntil(int64_t file_position) {
  while (scanner_.file_position() < file_position)
    if (!ExtractRecord()) return false;
  return ScanGoesOn();
}

bool ExtractionRun::TakeBatch(const DecodedBatch& batch) {
  // Record by record until the slots are in the state the batch's next record was decoded
  // from: the batch's start, or after a line; from there on every decoded outcome holds.
  for (int i = 0; i < batch.decoded; ++i) {
    const bool batch_state = i == 0 || EndsLikeALine(batch.record(i - 1));
    if (batch_state && SlotsAsAfterALine()) return TakeDecodedRecords(batch, i);
    if (!ExtractRecordOf(batch, i)) return false;
  }
  // Records the workers left: their lines had no more room.
  CatchUpLastLine();
  return ExtractRecordsUntil(batch.end.file_position);
}

bool ExtractionRun::TakeDecodedRecords(const DecodedBatch& batch, int first) {
  int last_line = -1;
  for (int i = first; i < batch.decoded; ++i) {
    const DecodedRecord& record = batch.record(i);
    if (record.kind == RecordKind::kRejected) {
      CatchUp(batch, first, last_line, i - 1);
      return ExtractRecordOf(batch, i);
    }
    if (EndsLikeALine(record)) {
      if (record.kind == RecordKind::kLine) WriteDecodedLine(batch, i);
      MoveBar(record.end());
      last_line = i;
      if (OutputFailed()) {
        CatchUp(batch, first, last_line, i);
        ConfirmCancel();
        return false;
      }
    }
    ui_.PumpEvents();
    if (!scanner_.continue_scan()) {  // a Cancel confirmed in the events
      CatchUp(batch, first, last_line, i);
      scanner_.StopScan();
      if (AfterEvents()) ExtractFile();  // the search after the Cancel
      return false;
    }
    if (ui_.TakeConfirmedCancel()) {
      CatchUp(batch, first, last_line, i);
      ConfirmCancel();
      if (!scanner_.end_of_input()) ExtractFile();
      return false;
    }
    if (record.end_of_input) {
      CatchUp(batch, first, last_line, i);
      return false;
    }
  }
  const int last = batch.decoded - 1;
  if (batch.complete && last_line == last) {  // the slots are as after a line: no need yet
    pending_line_ = PendingLine{{batch.record(last).position, batch.start.records_read + last},
                                records_written_};
    return true;
  }
  CatchUp(batch, first, last_line, last);
  return batch.complete || ExtractRecordsUntil(batch.end.file_position);
}

void ExtractionRun::CatchUpLastLine() {
  if (!pending_line_) return;
  scanner_.ResumeAt(pending_line_->before);
  scanner_.FindNextRecord();
  int offset = 0;
  DecodeRecord(scanner_.record(), offset, fields_);
  SetSerialNumber(pending_line_->serial);
  fields_.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
  pending_line_.reset();
}

void ExtractionRun::SetSerialNumber(int64_t serial) {
  if (serial == 0)
    fields_.ClearSlots(slot::kSerialNumber, slot::kSerialNumber);  // no call written yet
  else
    fields_.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(serial));
}

void ExtractionRun::WriteDecodedLine(const DecodedBatch& batch, int i) {
  ++records_written_;
  if (const BatchCalls* calls = batch.calls()) {
    formatted_->WriteBatchCall(*calls, batch.record(i).line_end - 1, records_written_);
    return;
  }
  OutputFile& file = *line_file_;
  char* line = file.ReserveLine();
  const char* begin = batch.line_begin(i);
  const char* const end = batch.line_end(i);
  const size_t serial_at = line_format_->serial_at();
  if (serial_at != CallLineFormat::kNoSerial) {
    std::memcpy(line, begin, serial_at);
    begin += serial_at;
    line_number_.MoveTo(static_cast<uint64_t>(records_written_));
    line = line_number_.Write(line + serial_at);
  }
  const auto size = static_cast<size_t>(end - begin);
  std::memcpy(line, begin, size);
  if (line_format_->ends_with_lf())
    file.EndLineWithLf(line + size);
  else
    file.EndLine(line + size);
  // The next line's number now, long before Write reads it: its digits' byte stores would
  // otherwise still be on their way when Write's wide load of the same bytes comes.
  if (serial_at != CallLineFormat::kNoSerial)
    line_number_.MoveTo(static_cast<uint64_t>(records_written_) + 1);
}

// Decodes the records again on the run's own scanner and slots. After a line, what a record
// leaves does not depend on what it found (it holds package 100, which fills slots 1 and 2,
// and slots 2 to 19 are emptied after it), so the decoding starts at the last line.
void ExtractionRun::CatchUp(const DecodedBatch& batch, int first, int last_line, int through) {
  if (last_line >= first)
    pending_line_.reset();  // a later line takes its place
  else
    CatchUpLastLine();
  for (int i = last_line >= first ? last_line : first; i <= through; ++i) {
    scanner_.ResumeAt({batch.record(i).position, batch.start.records_read + i});
    scanner_.FindNextRecord();
    int offset = 0;
    DecodeRecord(scanner_.record(), offset, fields_);
    if (i == last_line) {
      SetSerialNumber(records_written_);
      fields_.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
    }
  }
}

void ExtractionRun::ExtractFiles() {
  if (std::optional<std::string> clash =
          request_.call_sink ? std::nullopt
                             : OutputAsAnInput(request_.output_path, request_.input_files)) {
    ShowError("The output file is one of the input files: ", *clash);
    return;
  }
  if (!OpenOutput()) {
    const std::string why = formatted_ ? formatted_->OpenFailure() : std::string();
    ShowError("Cannot create the output file ",
              why.empty() ? request_.output_path : request_.output_path + ": " + why);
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
    const bool in_parallel =
        request_.workers > 1 &&
        (line_format_ != nullptr || (formatted_ != nullptr && formatted_->keeps_batch_calls()));
    // Alone, the run reads the file from its start to its end: the next window is read
    // meanwhile. In parallel, this scanner only resumes at records the workers framed, and
    // reads little there.
    scanner_.set_chunk_size(in_parallel ? std::min(request_.read_chunk, kResumedReadBytes)
                                        : request_.read_chunk);
    if (!scanner_.Open(path, in_parallel ? ReadAhead::kOff : ReadAhead::kOn)) {
      ShowError("Cannot open the input file ", path);
      continue;
    }
    std::string status(kProcessingFile);
    status += path;
    ui_.SetStatusText(status);
    bar_.StartFile(scanner_.file_size(), bar_max);
    if (formatted_) formatted_->StartFile(path, scanner_.file_size());
    if (in_parallel)
      ExtractFileInParallel();
    else
      ExtractFile();
    // A file that could not be read to its end (the system failed, or it became shorter):
    // its lines before the failure stand, and the run goes on with the next file. Unless its
    // lines could not be written: that ends the run here.
    if (!AwaitWrites())
      ConfirmCancel();
    else if (scanner_.read_failed())
      ShowError("Cannot read the input file ", path);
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

  decoder_.reset();  // its threads end with the run
  scanner_.set_chunk_size(request_.read_chunk);
  CloseRun();
  ShowSummary();
  running_ = false;
  ui_.SetProgressValue(ProgressBar::kExtraction, 0);
  ui_.SetStatusText("");
}

}  // namespace kavu
