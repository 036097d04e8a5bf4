/*
 * Closes the input, then the output, and ends the program only after both.
 */
#include "decode/session.h"

namespace kavu {

bool Session::CloseAllFiles() {
  scan.input.Close();
  return output.Close();
}

void EndProgram(Session& session) {
  session.CloseAllFiles();
  session.ui.EndProgram();
}

}  // namespace kavu
