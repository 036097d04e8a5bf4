#include "extract/record_line.h"

namespace kavu {

namespace {

// The longest line: every slot at its full length with a comma after it, then CR LF. Each
// value's copy, a fixed-size one included, stays within its slot's share of this room.
constexpr size_t kLongestLine = slot::kCount * (CallFields::kSlotCapacity + 1) + 2;
static_assert(kLongestLine <= OutputFile::kBufferSize);

}  // namespace

bool WriteRecordLine(Session& session) {
  CallFields& fields = session.fields;
  if (fields.IsEmpty(slot::kTime)) return !session.output.failed();
  fields.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(++session.records_written));

  // Taken into locals: the line's stores could otherwise change them, as far as the compiler
  // can tell, and it would read them again for every value.
  const FieldSlot* entry = &session.selected_fields.entries[1];
  const FieldSlot* const last = &session.selected_fields.entries[session.selected_fields.count];
  OutputFile& out = session.output;
  char* line = out.ReserveLine(kLongestLine);
  for (; entry < last; ++entry) {
    line = fields.CopyPrintedText(*entry, line);
    *line++ = ',';
  }
  line = fields.CopyPrintedText(*last, line);
  bool ok = out.EndLine(line);
  FinishRecord(session);
  return ok;
}

void FinishRecord(Session& session) {
  session.fields.ClearSlots(slot::kTime, slot::kThirdPartyDigit);
  const ScanState& scan = session.scan;
  if (scan.bytes_per_step != 0) session.progress_step = scan.file_position / scan.bytes_per_step;
  if (session.progress_step != session.last_progress_step) {
    if (session.progress_step < session.ui.GetProgressMax(ProgressBar::kExtraction))
      session.ui.SetProgressValue(ProgressBar::kExtraction,
                                  static_cast<double>(session.progress_step));
    session.last_progress_step = session.progress_step;
  }
}

}  // namespace kavu
