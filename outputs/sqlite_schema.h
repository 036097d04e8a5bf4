// The tables of the sqlite output and the statements that fill them:
//   calls  one row per call: a column per selected field, named by its key in the field
//          table, INTEGER for a number field and TEXT otherwise, then source_file, the input
//          file it came from; indexed on date and time (those of them that are selected);
//   files  one row per input file read: path, size, records_written, and the date and time
//          of its first and last call written (first_call_time, last_call_time).
// Every text here is made of fixed words and the keys of the field table, never of input.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "outputs/field_selection.h"

namespace kavu {

// Drops calls and files (with their index) and creates them anew for the selected fields.
std::string ReplaceTablesSql(const SelectedFields& selected);

// Creates the index of calls on date and time, those of them that are selected; empty when
// neither is. Made once the calls are in: building it at once is much faster than keeping
// it up to date with every call of a file out of time order; its sort runs on up to four
// threads.
std::string IndexCallsSql(const SelectedFields& selected);

// INSERT INTO calls of the rows of table, whose columns c0, c1, ... are the printed slots of
// the selection and whose argument is parameter 2; parameter 1 is the source file of every
// row, bound once for all of them.
std::string InsertCallsSql(const SelectedFields& selected, std::string_view table);

// INSERT INTO files: path, size, records_written, first_call_time, last_call_time.
std::string InsertFileSql();

}  // namespace kavu
