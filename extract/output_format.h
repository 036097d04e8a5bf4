// OutputFormat: how an extraction run writes its calls. text is the one comma-separated line
// per call, byte for byte as ever; the others are for loading the calls into other tools: csv
// (RFC 4180 with a header row) and jsonl (one JSON object per call).
#pragma once

#include <optional>
#include <string_view>

namespace kavu {

enum class OutputFormat { kText, kCsv, kJsonLines };

// The format named "text", "csv" or "jsonl"; nothing for any other name.
inline std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  if (name == "text") return OutputFormat::kText;
  if (name == "csv") return OutputFormat::kCsv;
  if (name == "jsonl") return OutputFormat::kJsonLines;
  return std::nullopt;
}

}  // namespace kavu
