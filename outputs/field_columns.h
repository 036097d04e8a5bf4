// The field table of the formats that name their fields (the csv header, the jsonl keys, the
// sqlite columns): for each selectable slot its key in snake_case and what its text is made
// of. Keys and kinds come from this fixed table only, never from the input.
#pragma once

#include <array>
#include <span>
#include <string_view>

#include "decode/call_fields.h"
#include "outputs/field_selection.h"
#include "outputs/print_options.h"

namespace kavu {

// What a slot's text is made of, as the record header and the package handlers write it:
//   kNumber  a whole number, its decimal digits;
//   kDigits  digits, the hexadecimal letters A-F and the separators "-" and ":" alone: dates,
//            times, telephone numbers (leading zeros and letters stay, so they are no
//            numbers), and the trunks, a number or two numbers joined by "-";
//   kBytes   the file's own bytes, any of them (the six characters of a trunk group).
// Only a kBytes text can hold a byte that a format must quote, escape or widen.
enum class ColumnKind { kNumber, kDigits, kBytes };

struct FieldColumn {
  FieldSlot slot;
  std::string_view key;
  ColumnKind kind;
};

inline constexpr std::array<FieldColumn, kPrintOptionCount> kFieldColumns = {{
    {slot::kSerialNumber, "serial_number", ColumnKind::kNumber},
    {slot::kDate, "date", ColumnKind::kDigits},
    {slot::kTime, "time", ColumnKind::kDigits},
    {slot::kCallingId, "calling_id", ColumnKind::kDigits},
    {slot::kCalledId, "called_id", ColumnKind::kDigits},
    {slot::kDuration, "duration", ColumnKind::kNumber},
    {slot::kUnits, "units", ColumnKind::kNumber},
    {slot::kOgTgp, "og_tgp", ColumnKind::kBytes},
    {slot::kIcTgp, "ic_tgp", ColumnKind::kBytes},
    {slot::kOgTrunk, "og_trunk", ColumnKind::kDigits},
    {slot::kIcTrunk, "ic_trunk", ColumnKind::kDigits},
    {slot::kConnId, "conn_id", ColumnKind::kNumber},
    {slot::kZone, "zone", ColumnKind::kNumber},
    {slot::kChb, "chb", ColumnKind::kNumber},
    {slot::kCallingCat, "calling_cat", ColumnKind::kNumber},
    {slot::kTrafficCause, "traffic_cause", ColumnKind::kNumber},
    {slot::kServiceIndic, "service_indic", ColumnKind::kNumber},
    {slot::kBGroupId, "b_group_id", ColumnKind::kDigits},
    {slot::kAddlCallInfo, "addl_call_info", ColumnKind::kDigits},
    {slot::kThirdPartyDigit, "third_party_digit", ColumnKind::kDigits},
}};

constexpr bool ColumnsFollowThePrintOptions() {
  for (int i = 0; i < kPrintOptionCount; ++i)
    if (kFieldColumns[i].slot != i || kPrintOptions[i].slot != i) return false;
  return true;
}
static_assert(ColumnsFollowThePrintOptions(), "both tables are indexed by slot");

// The slots that each call prints, in order: entries 1 .. count of the selection, or slot 0
// (Serial Number) alone when nothing is selected, as a text line prints them.
inline std::span<const FieldSlot> PrintedSlots(const SelectedFields& selected) {
  if (selected.count == 0) return {selected.entries.data(), 1};
  return {selected.entries.data() + 1, static_cast<size_t>(selected.count)};
}

}  // namespace kavu
