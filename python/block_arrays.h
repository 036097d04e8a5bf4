// Block arrays: a block of calls as numpy arrays for the Python package, which makes the
// data frame. No Python object is made per number: the arrays take over the block's vectors,
// and a text becomes a str once per distinct text, or (the telephone numbers, which seldom
// repeat) once per call.
//   number field       ("number", values int64, missing bool)
//   telephone numbers  ("texts", an object array of str, None where empty)
//   other field        ("codes", codes int32 with -1 where empty, list of the distinct texts)
//   call_time     datetime64[ns], NaT where the date or time is not a real moment
//   source_file   (codes int32, list of the input files)
#pragma once

#include <pybind11/pybind11.h>

#include "outputs/columnar_call_output.h"

namespace kavu {

// The block as a dict: "calls", "columns" (a list of (key, kind, first, second) per selected
// field, in slot order), "call_time" and "source_file". Needs the GIL; releases it while it
// works out the moments.
pybind11::dict BlockArrays(CallBlock&& block);

// The calls' moments, in nanoseconds since 1970-01-01 of the exchange's clock, NaT's value
// where there is none. Touches no Python object.
std::vector<int64_t> CallMoments(const CallBlock& block);

}  // namespace kavu
