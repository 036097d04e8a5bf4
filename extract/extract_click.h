// What a click on Extract does, for every front end: refuses while a run is in progress,
// asks for a missing output name, collects the selected fields and the input files, then
// runs the extraction.
#pragma once

#include <string>
#include <vector>

#include "decode/session.h"
#include "extract/field_selection.h"

namespace kavu {

enum class ExtractStart {
  kRan,           // the run took place (its own messages tell how it went)
  kRunning,       // an extraction is in progress: nothing was done
  kNoOutputName,  // "Please Enter a Valid Output File Name": the caller puts focus there
  kNoInputFile,   // "Please Select Atleast one file in the File List Box to Proceed"
};

// input_files: full paths of the selected files, in list order.
ExtractStart ExtractClicked(Session& session, const std::string& output_name,
                            const PrintOptionStates& options,
                            const std::vector<std::string>& input_files);

}  // namespace kavu
