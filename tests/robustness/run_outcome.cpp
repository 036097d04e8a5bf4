/*
 * Turns a finished run into plain strings and vectors that a test can compare with one equality
 * check, and builds the expected summary to set against them.
 */
#include "tests/robustness/run_outcome.h"

namespace kavu::outcome {

std::vector<std::string> MessageTexts(const ScriptedServices& ui) {
  std::vector<std::string> texts;
  for (const ScriptedServices::Message& m : ui.messages()) texts.push_back(m.text);
  return texts;
}

std::string Summary(int64_t lines, int files) {
  return std::to_string(lines) + " Records Have Been Written from " + std::to_string(files) +
         (files > 1 ? " Files" : " File");
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  while (!text.empty()) {
    // Only the pair CR LF ends a line, so "a\r\nb" gives "a" and "<torn>b", and a lone LF stays
    // inside its line.
    const size_t end = text.find("\r\n");
    if (end == std::string_view::npos) {
      lines.push_back("<torn>" + std::string(text));
      break;
    }
    lines.emplace_back(text.substr(0, end));
    text.remove_prefix(end + 2);
  }
  return lines;
}

std::vector<std::string> FirstLines(const std::vector<std::string>& lines, size_t n) {
  // The clamp keeps the end iterator valid when n exceeds the lines there are.
  return {lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(std::min(n, lines.size()))};
}

}  // namespace kavu::outcome
