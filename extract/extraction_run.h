// The extraction run: writes the call records of every selected input file into one output
// text file, one line per call, with progress, Cancel and a closing summary.
//
// The front end fills session.output_path, session.selected_fields (CollectSelectedFields),
// session.input_files and session.selected_file_count, sets scan.continue_scan, then calls
// ExtractFiles. Stopping is signalled through the run flags: a confirmed Cancel or a No to
// the invalid-file question sets StopAnswer to No, which ends the loop over files.
#pragma once

#include "decode/session.h"

namespace kavu {

// ExtractFiles: opens (and empties) the output file, extracts every input file in list
// order, closes every file and shows "N Records Have Been Written from M File(s)".
// Refuses, with a message and without touching a file, an output path that is one of the
// input files or that cannot be created.
void ExtractFiles(Session& session);

// ExtractFile: scans the open input file record by record, writing a line for each record
// that has a time, and lets pending events run after each record.
void ExtractFile(Session& session);

// The Cancel button: during a run it asks "Do you Want to Terminate Extraction" and stops
// the run on Yes; outside a run it ends the program.
void CancelClicked(Session& session);

// A Cancel already confirmed (Yes, or Ctrl-C on the console): stops the run after the
// current record, keeping every line written so far.
void ConfirmCancel(Session& session);

}  // namespace kavu
