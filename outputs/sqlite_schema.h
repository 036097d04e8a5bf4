// The tables of the sqlite output and the statements that fill them:
//   calls  one row per call: a column per selected field, named by its key in the field
//          table, INTEGER for a number field and TEXT otherwise, then source_file, the input
//          file it came from; indexed on date and time (those of them that are selected);
//   files  one row per input file read: path, size, records_written, and the date and time
//          of its first and last call written (first_call_time, last_call_time).
// Every text here is made of fixed words and the keys of the field table, never of input.
#pragma once

#include <string>

#include "outputs/field_selection.h"

namespace kavu {

// Drops calls and files (with their index) and creates them anew for the selected fields.
std::string ReplaceTablesSql(const SelectedFields& selected);

// Creates the index of calls on date and time, those of them that are selected; empty when
// neither is. Made once the calls are in: building it at once is much faster than keeping
// it up to date with every call of a file out of time order.
std::string IndexCallsSql(const SelectedFields& selected);

// INSERT INTO calls: parameter i (1 .. n) is the i-th printed slot of the selection, and
// parameter n + 1 the source file.
std::string InsertCallSql(const SelectedFields& selected);

// INSERT INTO files: path, size, records_written, first_call_time, last_call_time.
std::string InsertFileSql();

}  // namespace kavu
