// Package rejection: what the program does when a record cannot be decoded. It tells the
// user in the system's fixed words, stops the scan of the file and, where the branch says
// so, closes every open file.
//
//   invalid data, several files selected:  the Yes/No question "Check Data File"; the
//       answer goes to StopAnswer; no file is closed
//   invalid data, one file (or none yet):  "Invalid DataFile. Cann't Proceed"; all closed
//   package not enabled:                   "Pack Message N Received. ..."; all closed
// Invalid data covers package numbers 0..99 and 201..255, reads outside the record and
// framing that cannot end (a block or a record of length 0).
#pragma once

#include <cstdint>

#include "decode/session.h"
#include "decode/verdict.h"

namespace kavu {

enum class RejectionWording {
  kExtraction,  // the question depends on SelectedFileCount and names CurrentFile
  kAnalysis,    // always the single-file wording; StopAnswer is left alone
};

// REQUIRES: !outcome.ok(). Sets scan.continue_scan to false.
void RejectRecord(Session& session, const DecodeOutcome& outcome, RejectionWording wording);

}  // namespace kavu
