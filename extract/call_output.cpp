/*
 * Turns an output format into a newly built writer that the caller owns, set up with the selected
 * fields.
 */
#include "extract/call_output.h"

#include "extract/csv_lines.h"
#include "extract/jsonl_lines.h"
#include "extract/line_call_output.h"
#include "extract/sqlite_call_output.h"

namespace kavu {

std::unique_ptr<CallOutput> MakeCallOutput(OutputFormat format, const SelectedFields& selected) {
  switch (format) {
    case OutputFormat::kText:
      return std::make_unique<TextLineOutput>(selected);
    case OutputFormat::kCsv:
      return std::make_unique<CsvLineOutput>(selected);
    case OutputFormat::kJsonLines:
      return std::make_unique<JsonLineOutput>(selected);
    case OutputFormat::kSqlite:
      return std::make_unique<SqliteCallOutput>(selected);
  }
  // Reached only when format matches none of the four cases, so the caller gets no writer.
  return nullptr;
}

}  // namespace kavu
