#include "extract/extraction_run.h"

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <optional>
#include <string>

#include "decode/package_rejection.h"
#include "decode/record_decoder.h"
#include "decode/record_scanner.h"
#include "extract/record_line.h"

namespace kavu {

namespace {

constexpr std::string_view kProcessingFile = "Processing File  ";
constexpr std::string_view kErrorTitle = "ERROR";

// True when both paths name the same file, however spelled: the same file when both
// exist (hard links included), else the same normalised absolute path.
bool NamesSameFile(const std::string& a, const std::string& b) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::exists(a, ec) && fs::exists(b, ec)) return fs::equivalent(a, b, ec);
  std::error_code ea, eb;
  auto ca = std::filesystem::weakly_canonical(std::filesystem::absolute(a, ea), ea);
  auto cb = std::filesystem::weakly_canonical(std::filesystem::absolute(b, eb), eb);
  return !ea && !eb && ca == cb;
}

// True when standard output has been pointed at the file named path (kavu-cli ... >> input).
bool StandardOutputIs(const std::string& path) {
  struct stat out {
  }, in{};
  return ::fstat(STDOUT_FILENO, &out) == 0 && S_ISREG(out.st_mode) &&
         ::stat(path.c_str(), &in) == 0 && out.st_dev == in.st_dev && out.st_ino == in.st_ino;
}

// The output as the user named it when it is one of the input files (standard output
// pointed at an input is named by that input's path), else nothing.
std::optional<std::string> OutputAsAnInput(const Session& session) {
  const bool to_standard_output = session.output_path == OutputFile::kStandardOutput;
  for (int i = 0; i < session.selected_file_count; ++i) {
    const std::string& input = session.input_files[i];
    if (to_standard_output ? StandardOutputIs(input) : NamesSameFile(session.output_path, input))
      return to_standard_output ? input : session.output_path;
  }
  return std::nullopt;
}

void ShowError(Session& session, std::string_view text, const std::string& path) {
  std::string message(text);
  message += path;
  session.ui.ShowMessage(message, MessageStyle::kCritical, kErrorTitle);
}

void ShowSummary(Session& session) {
  std::string text = std::to_string(session.records_written);
  text += " Records Have Been Written from ";
  text += std::to_string(session.selected_file_count);
  text += session.selected_file_count > 1 ? " Files" : " File";
  session.ui.ShowMessage(text, MessageStyle::kInformation, "Extraction Completed");
}

// Closes every file; when the output could not be written completely, says so and counts
// only the lines that reached the file.
void CloseRun(Session& session) {
  session.CloseAllFiles();
  if (session.output.failed()) {
    ShowError(session, "Cannot write to the output file ", session.output_path);
    session.records_written = session.output.lines_written();
  }
}

}  // namespace

void ConfirmCancel(Session& session) {
  session.scan.continue_scan = false;
  session.extraction_running = false;
  session.stop_answer = Answer::kNo;
}

void CancelClicked(Session& session) {
  if (!session.extraction_running) return EndProgram(session);
  if (session.ui.ShowMessage("Do you Want to Terminate Extraction", MessageStyle::kYesNoQuestion) ==
      Answer::kYes)
    ConfirmCancel(session);
}

void ExtractFile(Session& session) {
  ScanState& scan = session.scan;
  for (;;) {
    session.extraction_running = true;
    // The search after a confirmed Cancel still runs; what it meets is no longer rejected.
    if (FindNextRecord(scan) == ScanResult::kInvalidFraming && scan.continue_scan)
      RejectRecord(session, {Verdict::kInvalidFraming}, RejectionWording::kExtraction);
    if (!scan.continue_scan) {
      session.extraction_running = false;
      return;
    }
    ++scan.records_read;
    DecodeOutcome outcome = DecodeRecord(scan.record, scan.record_offset, session.fields);
    if (!outcome.ok()) {
      RejectRecord(session, outcome, RejectionWording::kExtraction);
      session.extraction_running = false;
      return;
    }
    if (!WriteRecordLine(session)) return ConfirmCancel(session);
    session.ui.PumpEvents();
    if (EndOfInput(scan)) return;
  }
}

void ExtractFiles(Session& session) {
  InteractionServices& ui = session.ui;
  session.stop_answer = Answer::kNone;  // a No left by an earlier analysis must not stop this run
  if (std::optional<std::string> clash = OutputAsAnInput(session)) {
    ShowError(session, "The output file is one of the input files: ", *clash);
    return;
  }
  if (!session.output.Open(session.output_path)) {
    ShowError(session, "Cannot create the output file ", session.output_path);
    return;
  }
  session.records_written = 0;

  for (int i = 0; i < session.selected_file_count; ++i) {
    ScanState& scan = session.scan;
    scan.current_file = session.input_files[i];
    if (!scan.input.Open(scan.current_file)) {
      ShowError(session, "Cannot open the input file ", scan.current_file);
      continue;
    }
    std::string status(kProcessingFile);
    status += scan.current_file;
    ui.SetStatusText(status);
    ResetFileState(scan, ui.GetProgressMax(ProgressBar::kExtraction));
    ExtractFile(session);
    if (session.stop_answer == Answer::kNo) {
      session.stop_answer = Answer::kNone;
      break;
    }
    const bool more_files = i + 1 < session.selected_file_count;
    if (!session.output.is_open() && more_files) break;  // a rejection closed every file
    ui.SetProgressValue(ProgressBar::kExtraction, ui.GetProgressMax(ProgressBar::kExtraction));
    scan.input.Close();
  }

  CloseRun(session);
  ShowSummary(session);
  session.extraction_running = false;
  ui.SetProgressValue(ProgressBar::kExtraction, 0);
  ui.SetStatusText("");
}

}  // namespace kavu
