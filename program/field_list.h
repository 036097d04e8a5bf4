// The field list of a front end: "1,4,11" (slot numbers 0..19 in any order), "all" or
// "none", as kavu-cli -f and the Python module's fields take it.
#pragma once

#include <optional>
#include <string>

#include "outputs/field_selection.h"

namespace kavu {

// The print option states the list names; nothing when it is malformed.
std::optional<PrintOptionStates> ParseFieldList(const std::string& list);

}  // namespace kavu
