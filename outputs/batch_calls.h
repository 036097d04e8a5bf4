// BatchCalls: the calls of one batch of records, kept by a worker thread ahead of the
// extraction run for an output that takes each call's slots rather than a line (the columnar
// output): each call as that output keeps it, without its serial number, which only the run
// knows. The run hands them to the output one by one, in order, in place of the slots
// (CallOutput::WriteBatchCall). Made by the output it is for, which alone reads it.
#pragma once

#include <cstddef>

#include "decode/call_fields.h"

namespace kavu {

class BatchCalls {
 public:
  virtual ~BatchCalls() = default;

  // Empties it for the next batch; it keeps its memory.
  virtual void Clear() = 0;
  // Keeps the call in fields. REQUIRES: slot 0 (the serial number) is empty.
  virtual void Add(const CallFields& fields) = 0;
  virtual size_t size() const = 0;
};

}  // namespace kavu
