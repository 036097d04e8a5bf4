// What a user sees of a run, in the forms the robustness tests compare: the message texts in
// order, the summary an extraction ends with, and the lines of an output file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/fixtures/scripted_services.h"

namespace kavu::outcome {

// Every message shown, in order.
std::vector<std::string> MessageTexts(const ScriptedServices& ui);

// "N Records Have Been Written from M File(s)".
std::string Summary(int64_t lines, int files);

// The CR LF lines of text, without their line ends. A last piece without its CR LF is kept
// as a line of its own with the marker "<torn>" in front, so that a comparison shows it.
std::vector<std::string> Lines(std::string_view text);

// The first n lines of lines.
std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t n);

}  // namespace kavu::outcome
