/*
 * Turns a comma-separated text of slot numbers, or one of two fixed words, into a full set of
 * option states, and gives up the whole text at its first bad item.
 */
#include "program/field_list.h"

#include <charconv>
#include <string_view>

#include "outputs/print_options.h"

namespace kavu {

std::optional<PrintOptionStates> ParseFieldList(const std::string& list) {
  PrintOptionStates states{};
  states.fill(CheckState::kUnchecked);
  if (list == "none") return states;
  if (list == "all") {
    states.fill(CheckState::kChecked);
    return states;
  }
  std::string_view rest = list;
  while (true) {
    size_t comma = rest.find(',');
    std::string_view item = rest.substr(0, comma);
    int slot = -1;
    // The number must fill the item: "4x" stops short of its end, and "1,,4" or a trailing comma
    // leaves an empty item.
    auto [end, ec] = std::from_chars(item.data(), item.data() + item.size(), slot);
    if (item.empty() || ec != std::errc{} || end != item.data() + item.size() || slot < 0 ||
        slot >= kPrintOptionCount)
      return std::nullopt;
    states[slot] = CheckState::kChecked;
    if (comma == std::string_view::npos) return states;
    rest.remove_prefix(comma + 1);
  }
}

}  // namespace kavu
