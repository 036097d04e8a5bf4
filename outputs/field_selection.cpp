/*
 * Supplies the boxes' starting states and reduces any states to the ascending slot list.
 */
#include "outputs/field_selection.h"

namespace kavu {

PrintOptionStates DefaultPrintOptionStates() {
  PrintOptionStates states{};
  for (const PrintOption& option : kPrintOptions)
    states[option.slot] = option.checked_at_start ? CheckState::kChecked : CheckState::kUnchecked;
  return states;
}

void CollectSelectedFields(const PrintOptionStates& states, SelectedFields& selected) {
  selected.count = 0;
  // Incrementing first spares entry 0: slots 2 and 5 checked fill entries 1 and 2.
  for (int i = 0; i < kPrintOptionCount; ++i)
    if (states[i] == CheckState::kChecked) selected.entries[++selected.count] = i;
}

}  // namespace kavu
