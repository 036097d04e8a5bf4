// The extraction run: writes the call records of every input file into one output text file,
// one line per call, with progress, Cancel and a closing summary.
//
// A run is made for one click on Extract, on the scanner, call record and bar that the
// program keeps between runs. The slots are emptied when the run starts and carry over
// between the records and files of the run; the bar's steps carry over between runs. It
// owns what is its alone: its inputs, its output file, its counters and its flags. Stopping
// is signalled through the flags: a confirmed Cancel or a No to the invalid-file question
// sets StopAnswer to No, which ends the loop over files.
//
// With more than one worker, the records of each file of more than one batch are decoded ahead
// on worker threads (ParallelDecoder, started once for the run) and the run takes their lines
// in order, while its own slots are in the state the workers assumed; everything the user sees
// (lines, messages, questions, the bar, pumps, the summary) still comes from this thread,
// record by record, exactly as with one.
//
// The output file writes its full buffers on a thread of its own. The run learns that a write
// failed at points fixed by its lines alone, whatever the number of workers (OutputFile): as
// the output fills further buffers, at a new step of the bar, before a message and at the end
// of each file; it ends there, as after a confirmed Cancel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "decode/call_fields.h"
#include "decode/input_file.h"
#include "decode/record_scanner.h"
#include "decode/verdict.h"
#include "extract/decoded_batch.h"
#include "extract/extraction_bar.h"
#include "extract/parallel_decoder.h"
#include "interaction/interaction_services.h"
#include "outputs/call_filter.h"
#include "outputs/call_line_format.h"
#include "outputs/call_output.h"
#include "outputs/field_selection.h"
#include "outputs/line_number_text.h"
#include "outputs/output_file.h"
#include "outputs/output_format.h"

namespace kavu {

// The title of the summary message that ends every run.
inline constexpr std::string_view kSummaryTitle = "Extraction Completed";

// What a run extracts, and where to.
struct ExtractionRequest {
  std::string output_path;               // OutputPath; "-" is standard output
  SelectedFields selected_fields;        // SelectedFields
  std::vector<std::string> input_files;  // InputFiles, in list order (SelectedFileCount)
  int workers = 1;                       // threads that decode ahead; 1: the run alone
  int64_t batch_bytes = ParallelDecoder::kBatchBytes;  // input bytes they take at a time
  // Bytes the run's own scanner reads at a time from a file it reads through, and at most
  // where it resumes at records the workers framed (a record or a few, there).
  size_t read_chunk = InputFile::kDefaultChunkSize;

  // The format of the output; every format writes the same calls in the same order.
  OutputFormat format = OutputFormat::kText;
  // Which of the calls the run writes; by default every call.
  CallFilter filter = {};
  // Where the calls go when the front end keeps them itself (the Python module's columns):
  // in place of the format's output, and no file is named or touched. Not owned; it outlives
  // the run.
  CallOutput* call_sink = nullptr;
  // True for the text lines of every call, which the run writes on its own plain path; any
  // other output goes through a CallOutput.
  bool writes_plain_text() const {
    return call_sink == nullptr && format == OutputFormat::kText && !filter.active();
  }
};

class ExtractionRun {
 public:
  ExtractionRun(InteractionServices& ui, RecordScanner& scanner, CallFields& fields,
                ExtractionBar& bar, ExtractionRequest request);
  ExtractionRun(const ExtractionRun&) = delete;
  ExtractionRun& operator=(const ExtractionRun&) = delete;

  // ExtractFiles: opens (and empties) the output file, extracts every input file in list
  // order, closes every file and shows "N Records Have Been Written from M File(s)".
  // Refuses, with a message and without touching a file, an output path that is one of the
  // input files or that cannot be created.
  void ExtractFiles();

  // A Cancel already confirmed (Yes to "Do you Want to Terminate Extraction", or Ctrl-C on
  // the console): stops the run after the current record, keeping every line written so far.
  void ConfirmCancel();

  // Closes every file the run holds open: the input file and the output file. Returns false
  // when flushing the output failed.
  bool CloseAllFiles();

  // ExtractionRun: true while the records of a file are being extracted.
  bool running() const { return running_; }
  int64_t records_written() const { return records_written_; }  // RecordsWritten

 private:
  int selected_file_count() const { return static_cast<int>(request_.input_files.size()); }

  // Scans the open input file record by record, writing a line for each record that has a
  // time, and lets pending events run after each record.
  void ExtractFile();
  // One record of ExtractFile: finds and decodes it, writes its line, lets events run.
  // Returns false when the file's scan is over.
  bool ExtractRecord();
  // After the events of a record: a Cancel confirmed outside them, the end of the input.
  // Returns false when the file's scan is over.
  bool AfterEvents();

  // ExtractFile with the records decoded ahead by worker threads, for a file of more than
  // one batch.
  void ExtractFileInParallel();
  // The run's decoder, made at the first file that takes it; nullptr when there is no memory
  // for it.
  ParallelDecoder* Decoder();
  // Takes the file's batches in order; false when the file's scan ended among them.
  bool TakeBatches(ParallelDecoder& decoder);
  // Takes the records of batch in order; false when the file's scan ended among them.
  bool TakeBatch(const DecodedBatch& batch);
  // Takes records first, first + 1, ... of batch from their decoded outcomes, as long as
  // nothing but lines and records without a line come. REQUIRES: the slots were, before
  // record first, as the batch assumed. Returns false when the file's scan ended among them.
  bool TakeDecodedRecords(const DecodedBatch& batch, int first);
  // ExtractRecord for record i of batch, from the scanner placed at it, and ScanGoesOn.
  bool ExtractRecordOf(const DecodedBatch& batch, int i);
  // After a record the run extracted itself: false when a Cancel stopped the scan, once the
  // search that follows it has run, as ExtractFile's next record would. Placing the scanner
  // at a batch's record would start the scan again.
  bool ScanGoesOn();
  // ExtractRecord until the scan reaches file_position, and ScanGoesOn.
  bool ExtractRecordsUntil(int64_t file_position);
  // Counts the call and writes record i's decoded line with its serial number put in (hands
  // its kept call to the output, for a batch of calls).
  void WriteDecodedLine(const DecodedBatch& batch, int i);
  // Slot 0 as the run alone leaves it after the call numbered serial: that number, or empty
  // when no call has been written yet (the filter passed over every call so far).
  void SetSerialNumber(int64_t serial);
  // A record after which the slots are as after a line: a line, or a call passed over.
  static bool EndsLikeALine(const DecodedRecord& record) {
    return record.kind == RecordKind::kLine || record.kind == RecordKind::kPassedOver;
  }
  // Makes the scanner and the slots what decoding records first .. through of batch in order
  // would have left, from what they were before record first; last_line: the last of them
  // that printed a line, or -1.
  void CatchUp(const DecodedBatch& batch, int first, int last_line, int through);
  // The slots as the workers assume them: slots 2 to 19 empty.
  bool SlotsAsAfterALine() const;
  // Decodes again, when one is pending, the last line taken from a batch that ended with it,
  // so that the slots hold its serial number and date and the scanner stands after it.
  void CatchUpLastLine();
  // Counts the call (slot 0, RecordsWritten) and appends its line to the output file.
  void WriteRecordLine();
  // After a printed line: empties slots 2 to 19 and moves the bar to the step reached.
  void FinishRecordAndMoveBar();
  // Moves the bar to the step that file_position reached. A new step shows only once the
  // lines handed to the output's writing thread before its last buffer are known to have
  // reached the file (or writing is known to have failed).
  void MoveBar(int64_t file_position);
  // Waits for the lines handed to the output file to be written. Returns false once writing
  // has failed.
  bool AwaitWrites();
  // The output of a run that does not write plain text: writes the call when it has a time
  // and the filter keeps it, then finishes the record. Returns false once writing has failed.
  bool WriteFormattedCall();
  // The output the run writes to: the CallOutput when there is one, else the text file.
  bool OpenOutput();
  bool OutputIsOpen() const;
  bool OutputFailed() const;
  int64_t CallsThatReachedTheFile() const;
  // Tells the user why the current record was rejected and stops the file's scan.
  void Reject(const DecodeOutcome& outcome);
  void ShowError(std::string_view text, const std::string& path);
  void ShowSummary();
  // Closes every file; when the output could not be written completely, says so and counts
  // only the lines that reached the file.
  void CloseRun();

  InteractionServices& ui_;
  RecordScanner& scanner_;
  CallFields& fields_;
  ExtractionBar& bar_;
  const ExtractionRequest request_;
  const CallLineFormat plain_format_;  // the text lines of every call
  OutputFile output_;
  const std::unique_ptr<CallOutput> own_output_;  // the format's output, when the run makes it
  CallOutput* const formatted_;                   // the CallOutput in use; none for plain text
  // The format of lines that the workers format in, and the file the run writes those lines
  // to: the plain text's or the CallOutput's; none for an output that takes slots alone.
  const CallLineFormat* const line_format_;
  OutputFile* const line_file_;
  std::unique_ptr<ParallelDecoder> decoder_;  // the workers, once a file has taken them
  int64_t records_written_ = 0;
  LineNumberText line_number_;  // the text of the serial number of decoded lines
  // The last line taken from a batch that ended with it, not yet decoded again by the run.
  struct PendingLine {
    ScanPoint before;  // the scan point at its record
    int64_t serial;
  };
  std::optional<PendingLine> pending_line_;
  bool running_ = false;                // ExtractionRunning
  Answer stop_answer_ = Answer::kNone;  // StopAnswer: kNo stops the loop over files
};

}  // namespace kavu
