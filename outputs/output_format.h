// OutputFormat: how an extraction run writes its calls. text is the one comma-separated line
// per call, byte for byte as ever; the others are for loading the calls into other tools: csv
// (RFC 4180 with a header row), jsonl (one JSON object per call) and sqlite (rows of a database
// file).
#pragma once

#include <optional>
#include <string_view>

namespace kavu {

enum class OutputFormat { kText, kCsv, kJsonLines, kSqlite };

// The format named "text", "csv", "jsonl" or "sqlite"; nothing for any other name.
inline std::optional<OutputFormat> ParseOutputFormat(std::string_view name) {
  if (name == "text") return OutputFormat::kText;
  if (name == "csv") return OutputFormat::kCsv;
  if (name == "jsonl") return OutputFormat::kJsonLines;
  if (name == "sqlite") return OutputFormat::kSqlite;
  return std::nullopt;
}

// False for a format that has no standard output (a database is a file).
inline bool CanWriteToStandardOutput(OutputFormat format) {
  return format != OutputFormat::kSqlite;
}

}  // namespace kavu
