/*
 * Carries out a front end's actions on one shared scanner, set of slots and bar, which one
 * extraction at a time may use. Both ways to extract build a request and meet in RunExtraction,
 * which adds the common settings and points run_ at a run on its own stack. While ExtractFiles
 * works, run_ is how cancelling and ending reach that run, and how a second job is refused.
 */
#include "program/program.h"

#include <utility>

#include "analyse/file_analyser.h"
#include "extract/extraction_run.h"

namespace kavu {

namespace {

// Makes run the program's run in progress for as long as it lives, also when the program
// ends in the middle of it.
class RunInProgress {
 public:
  RunInProgress(ExtractionRun*& slot, ExtractionRun& run) : slot_(slot) { slot_ = &run; }
  RunInProgress(const RunInProgress&) = delete;
  RunInProgress& operator=(const RunInProgress&) = delete;
  ~RunInProgress() { slot_ = nullptr; }

 private:
  // A reference to the caller's pointer, so that the destructor clears that pointer itself and not
  // a copy.
  ExtractionRun*& slot_;
};

}  // namespace

ExtractStart Program::ExtractClicked(const std::string& output_name,
                                     const PrintOptionStates& options,
                                     const std::vector<std::string>& input_files) {
  if (run_in_progress()) return ExtractStart::kRunning;
  if (output_name.empty()) {
    ui_.ShowMessage("Please Enter a Valid Output File Name", MessageStyle::kInformation,
                    "Data Missing");
    return ExtractStart::kNoOutputName;
  }
  ExtractionRequest request{output_name, {}, input_files, workers_, batch_bytes_};
  request.format = format_;
  return RunExtraction(std::move(request), options);
}

ExtractStart Program::ExtractInto(CallOutput& sink, const PrintOptionStates& options,
                                  const std::vector<std::string>& input_files) {
  if (run_in_progress()) return ExtractStart::kRunning;
  ExtractionRequest request{{}, {}, input_files, workers_, batch_bytes_};
  request.call_sink = &sink;
  return RunExtraction(std::move(request), options);
}

ExtractStart Program::RunExtraction(ExtractionRequest request, const PrintOptionStates& options) {
  // Checked before a run exists, so this return leaves run_ null and the next click is not refused
  // as running.
  if (request.input_files.empty()) {
    ui_.ShowMessage("Please Select Atleast one file in the File List Box to Proceed",
                    MessageStyle::kCritical);
    return ExtractStart::kNoInputFile;
  }
  CollectSelectedFields(options, request.selected_fields);
  request.filter = filter_;
  request.read_chunk = read_chunk_;
  ExtractionRun run(ui_, scanner_, fields_, bar_, std::move(request));
  // Declared after run and so destroyed before it: run_ is null again by the time the run it
  // pointed to goes away.
  RunInProgress in_progress(run_, run);
  run.ExtractFiles();
  return ExtractStart::kRan;
}

void Program::CancelClicked() {
  // A run that exists but is not running() counts as none here, so Cancel then ends the program
  // without asking.
  if (!extraction_running()) return EndProgram();
  if (ui_.ShowMessage("Do you Want to Terminate Extraction", MessageStyle::kYesNoQuestion) ==
      Answer::kYes)
    run_->ConfirmCancel();
}

void Program::AnalyseClicked(const std::string& input_name) {
  if (run_in_progress()) return;  // the scanner and the slots belong to the running extraction
  FileAnalyser(ui_, scanner_, fields_, framing_).AnalyseFile(input_name);
}

void Program::EndProgram() {
  // CancelClicked also comes here with no run at all, hence the null test.
  if (run_ != nullptr) run_->CloseAllFiles();
  scanner_.Close();
  ui_.EndProgram();
}

bool Program::extraction_running() const { return run_ != nullptr && run_->running(); }

}  // namespace kavu
