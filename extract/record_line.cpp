#include "extract/record_line.h"

#include <algorithm>
#include <cstring>

namespace kavu {

std::string_view TrimSpaces(std::string_view text) {
  if (text.empty() || (text.front() != ' ' && text.back() != ' ')) return text;  // most values
  size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

namespace {

// Most values are this long or shorter; they are copied with one fixed-size copy.
constexpr size_t kShortValue = 32;
static_assert(kShortValue <= CallFields::kSlotCapacity);

// The longest line: every slot at its full length with a comma after it, then CR LF. Each
// value's copy, a fixed-size one included, stays within its slot's share of this room.
constexpr size_t kLongestLine = slot::kCount * (CallFields::kSlotCapacity + 1) + 2;
static_assert(kLongestLine <= OutputFile::kBufferSize);

// True when text may begin or end with a space. Decided without a branch on whether the
// text is empty, which varies from record to record: an empty text's slot start is read in
// place of its ends (the slot's room is always there), and a stale space there only sends
// the value the long way round.
bool MayHaveSpaceAtAnEnd(std::string_view text) {
  const char* data = text.data();
  const size_t last = text.size() - (text.size() != 0);
  return (data[0] == ' ') | (data[last] == ' ');
}

// Writes slot s of fields at out as a line prints it, trimmed of spaces, and returns its end.
// The common value, without a space at either end, is decided inline; a short one is copied
// from its slot's start with a fixed size, which the slot's room allows.
char* WriteValue(const CallFields& fields, FieldSlot s, char* out) {
  const std::string_view text = fields.Text(s);
  if (MayHaveSpaceAtAnEnd(text)) {
    const std::string_view trimmed = TrimSpaces(text);
    return std::copy(trimmed.begin(), trimmed.end(), out);
  }
  if (text.size() <= kShortValue)
    std::memcpy(out, text.data(), kShortValue);
  else
    std::memcpy(out, text.data(), text.size());
  return out + text.size();
}

}  // namespace

bool WriteRecordLine(Session& session) {
  CallFields& fields = session.fields;
  if (fields.IsEmpty(slot::kTime)) return !session.output.failed();
  fields.SetNumber(slot::kSerialNumber, static_cast<uint64_t>(++session.records_written));

  const SelectedFields& selected = session.selected_fields;
  OutputFile& out = session.output;
  char* line = out.ReserveLine(kLongestLine);
  for (int k = 1; k < selected.count; ++k) {
    line = WriteValue(fields, selected.entries[k], line);
    *line++ = ',';
  }
  line = WriteValue(fields, selected.entries[selected.count], line);
  bool ok = out.EndLine(line);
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
