// Output lines: WriteRecordLine prints the selected slots of the decoded call as one line,
// "v1,v2,...,vn" + CR LF, values trimmed of spaces; FinishRecord then empties slots 2 to 19
// and moves the extraction progress bar.
#pragma once

#include "decode/session.h"

namespace kavu {

// Writes nothing while the Time slot is empty. Otherwise counts the line (RecordsWritten,
// slot 0), appends it to the output file and calls FinishRecord. Returns false once writing
// to the output file has failed.
bool WriteRecordLine(Session& session);

// Empties slots 2 to 19 and sets `pbr1` when FilePosition / BytesPerStep changed, staying
// below the bar's maximum. ProgressStep and LastProgressStep carry over between files and
// runs; while BytesPerStep is 0 the step keeps its value.
void FinishRecord(Session& session);

}  // namespace kavu
