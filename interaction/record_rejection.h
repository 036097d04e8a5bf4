// Record rejection: what the user is told when a record cannot be decoded, in the system's
// fixed words, shared by the extraction run and the analyser. It only tells and asks; the
// caller stops the scan of the file and, where the outcome says so, closes every open file.
//
//   invalid data, several files selected:  the Yes/No question "Check Data File", whose
//       answer the extraction run keeps as StopAnswer; no file is closed
//   invalid data, one file (or none yet):  "Invalid DataFile. Cann't Proceed"; all closed
//   package not enabled:                   "Pack Message N Received. ..."; all closed
// Invalid data covers package numbers 0..99 and 201..255, reads outside the record and
// framing that cannot end (a block or a record of length 0).
#pragma once

#include <string_view>

#include "decode/verdict.h"
#include "interaction/interaction_services.h"

namespace kavu {

enum class RejectionWording {
  kSingleFile,    // one file selected, or an analysis: every rejection closes all files
  kSeveralFiles,  // an extraction of several files: invalid data asks whether to go on
};

struct RejectionOutcome {
  bool close_all_files;  // the run cannot go on with this file: every open file is closed
  Answer answer;         // the answer to "Check Data File" when it was asked, else kNone
};

// Shows the rejection of a record of current_file. REQUIRES: !outcome.ok().
RejectionOutcome ShowRejection(InteractionServices& ui, const DecodeOutcome& outcome,
                               RejectionWording wording, std::string_view current_file);

}  // namespace kavu
