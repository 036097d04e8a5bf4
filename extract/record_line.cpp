#include "extract/record_line.h"

namespace kavu {

std::string_view TrimSpaces(std::string_view text) {
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;  // most values
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

namespace {

// TrimSpaces with its common case, a value without a space at either end, decided inline:
// a line asks it for every selected slot.
std::string_view Trimmed(std::string_view text) {
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;
  return TrimSpaces(text);
}

}  // namespace

bool WriteRecordLine(Session& session) {
  CallFields& fields = session.fields;
  if (fields.IsEmpty(slot::kTime)) return !session.output.failed();
  fields.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(++session.records_written));

  const SelectedFields& selected = session.selected_fields;
  OutputFile& out = session.output;
  for (int k = 1; k < selected.count; ++k) {
    out.Append(Trimmed(fields.Text(selected.entries[k])));
    out.Append(',');
  }
  out.Append(Trimmed(fields.Text(selected.entries[selected.count])));
  bool ok = out.EndLine();
  FinishRecord(session);
  return ok;
}

void FinishRecord(Session& session) {
  for (FieldSlot s = slot::kTime; s <= slot::kThirdPartyDigit; ++s) session.fields.Clear(s);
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
