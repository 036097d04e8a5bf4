/*
 * Copies what the front end passed into the session, the only argument ExtractFiles gets, and
 * reports which check stopped the click when no run started.
 */
#include "extract/extract_click.h"

#include "extract/extraction_run.h"

namespace kavu {

ExtractStart ExtractClicked(Session& session, const std::string& output_name,
                            const PrintOptionStates& options,
                            const std::vector<std::string>& input_files) {
  // Comes before any assignment, so a click during a run leaves the session untouched.
  if (session.extraction_running) return ExtractStart::kRunning;
  session.scan.continue_scan = true;
  if (output_name.empty()) {
    session.ui.ShowMessage("Please Enter a Valid Output File Name", MessageStyle::kInformation,
                           "Data Missing");
    return ExtractStart::kNoOutputName;
  }
  session.output_path = output_name;
  CollectSelectedFields(options, session.selected_fields);
  session.input_files = input_files;
  session.selected_file_count = static_cast<int>(input_files.size());
  // Tested after the assignments: an empty list still replaces the previous output path, fields
  // and files, and leaves the count at 0.
  if (input_files.empty()) {
    session.ui.ShowMessage("Please Select Atleast one file in the File List Box to Proceed",
                           MessageStyle::kCritical);
    return ExtractStart::kNoInputFile;
  }
  ExtractFiles(session);
  return ExtractStart::kRan;
}

}  // namespace kavu
