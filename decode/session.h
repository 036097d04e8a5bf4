// Session: the module-wide state of one running program, in one object. The extraction run
// and the analyser share it exactly as the system prescribes: field slots, the scan state
// and the run flags carry over between records, files, runs and analyses. A freshly built
// Session is a freshly started program.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "decode/call_fields.h"
#include "decode/scan_state.h"
#include "extract/field_selection.h"
#include "extract/output_file.h"
#include "ui/interaction_services.h"

namespace kavu {

struct Session {
  explicit Session(InteractionServices& services) : ui(services) {}
  Session(const Session&) = delete;
  Session& operator=(const Session&) = delete;

  InteractionServices& ui;

  // Decoding.
  ScanState scan;
  CallFields fields;

  // The extraction run's inputs, set by the front end before a run.
  std::vector<std::string> input_files;  // InputFiles, in list order
  int selected_file_count = 0;           // SelectedFileCount: 0 until files were collected
  std::string output_path;               // OutputPath
  SelectedFields selected_fields;

  // Run flags (ContinueScan lives in the scan state).
  bool extraction_running = false;     // ExtractionRunning
  Answer stop_answer = Answer::kNone;  // StopAnswer: kNo stops the loop over files

  // The extraction run's output and counters.
  OutputFile output;
  int64_t records_written = 0;     // RecordsWritten
  int64_t progress_step = 0;       // ProgressStep: carried over between files and runs
  int64_t last_progress_step = 0;  // LastProgressStep

  // Closes every file the program holds open: the input file and the output file.
  // Returns false when flushing the output failed.
  bool CloseAllFiles();
};

// Closes every open file, then ends the program through the interaction services.
void EndProgram(Session& session);

}  // namespace kavu
