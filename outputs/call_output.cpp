/*
 * Maps an output format to the class that writes it. KAVU_WITH_SQLITE steers both functions, so
 * the format that IsFormatBuiltIn denies is the one for which MakeCallOutput has no class.
 */
#include "outputs/call_output.h"

#include "outputs/csv_lines.h"
#include "outputs/jsonl_lines.h"
#include "outputs/line_call_output.h"
#ifdef KAVU_WITH_SQLITE
#include "outputs/sqlite_call_output.h"
#endif

namespace kavu {

#ifdef KAVU_WITH_SQLITE
constexpr bool kWithSqlite = true;
#else
constexpr bool kWithSqlite = false;
#endif

bool IsFormatBuiltIn(OutputFormat format) {
  return kWithSqlite || format != OutputFormat::kSqlite;
}

std::unique_ptr<CallOutput> MakeCallOutput(OutputFormat format, const SelectedFields& selected) {
  switch (format) {
    case OutputFormat::kText:
      return std::make_unique<TextLineOutput>(selected);
    case OutputFormat::kCsv:
      return std::make_unique<CsvLineOutput>(selected);
    case OutputFormat::kJsonLines:
      return std::make_unique<JsonLineOutput>(selected);
    case OutputFormat::kSqlite:
#ifdef KAVU_WITH_SQLITE
      return std::make_unique<SqliteCallOutput>(selected);
#else
      // The caller gets no object here, so IsFormatBuiltIn has to be asked first.
      return nullptr;
#endif
  }
  // Reached only by a value that no case names.
  return nullptr;
}

}  // namespace kavu
