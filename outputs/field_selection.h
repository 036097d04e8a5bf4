// Field selection: turns the states of the twenty print option boxes into SelectedFields,
// the ascending list of field slots that every output line prints.
#pragma once

#include <array>

#include "decode/call_fields.h"
#include "outputs/print_options.h"

namespace kavu {

// The value of a check box: 0 unchecked, 1 checked, 2 grayed.
enum class CheckState { kUnchecked = 0, kChecked = 1, kGrayed = 2 };

using PrintOptionStates = std::array<CheckState, kPrintOptionCount>;

// SelectedFields: entries 1 .. count hold the selected slots in ascending order; entry 0 is
// slot 0 (Serial Number) for good, which is what a line prints when nothing is selected.
// Entries above count keep what an earlier collection left there and are never read.
struct SelectedFields {
  std::array<FieldSlot, slot::kCount> entries{};
  int count = 0;  // SelectedFieldCount
};

// The states of the boxes as the window opens.
PrintOptionStates DefaultPrintOptionStates();

// CollectSelectedFields: only boxes exactly checked count; grayed and unchecked are passed over.
void CollectSelectedFields(const PrintOptionStates& states, SelectedFields& selected);

}  // namespace kavu
