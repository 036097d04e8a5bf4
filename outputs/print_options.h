// The twenty print options: which field slot each check box `chkOpt(i)` selects, with its
// caption, its tooltip and whether it is checked when the window opens. The window, the
// kavu-cli field list and the tests all read this one table.
#pragma once

#include <array>
#include <string_view>

#include "decode/call_fields.h"

namespace kavu {

struct PrintOption {
  FieldSlot slot;
  std::string_view caption;
  std::string_view tooltip;  // empty: the box has none
  bool checked_at_start;
};

inline constexpr int kPrintOptionCount = 20;

inline constexpr std::array<PrintOption, kPrintOptionCount> kPrintOptions = {{
    {slot::kSerialNumber, "Serial Number", "Record Serial Number", false},
    {slot::kDate, "Date", "Available Default", true},
    {slot::kTime, "Time", "Available Default", true},
    {slot::kCallingId, "Calling ID", "Needs RECOWNER OR OCLGDN", true},
    {slot::kCalledId, "Called ID", "Available Default", true},
    {slot::kDuration, "Duration", "Available Default", true},
    {slot::kUnits, "Units", "Needs CHARGES", true},
    {slot::kOgTgp, "OG Tgp", "Needs RECTRID", true},
    {slot::kIcTgp, "IC Tgp", "", true},
    {slot::kOgTrunk, "OG Trunk", "", false},
    {slot::kIcTrunk, "IC Trunk", "", false},
    {slot::kConnId, "ConnID", "Needs CONNID", true},
    {slot::kZone, "Zone", "", false},
    {slot::kChb, "CHB", "", false},
    {slot::kCallingCat, "Calling Cat", "Available Default", false},
    {slot::kTrafficCause, "Traffic Cause", "Needs TRAFQUAL", false},
    {slot::kServiceIndic, "Service Indic", "", false},
    {slot::kBGroupId, "B Group ID", "Needs BGID", false},
    {slot::kAddlCallInfo, "Addl Call Info", "Needs CALLIND", false},
    {slot::kThirdPartyDigit, "3rd Party Digit", "Needs THRIDPARTY", false},
}};

}  // namespace kavu
