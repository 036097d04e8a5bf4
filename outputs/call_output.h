// CallOutput: where an extraction run writes its calls when they are not the plain text lines
// of every call: in another format, or only those that a filter keeps. The run numbers each
// call it writes and hands it over with its slots, or, for an output of lines, writes the line
// that workers formatted ahead in the output's format to its file; the output knows its format
// and its file.
// Like the text output it is created or emptied when the run starts, and it counts the calls
// that really reached the file, so that after a failed write the summary names only those.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "decode/call_fields.h"
#include "outputs/batch_calls.h"
#include "outputs/call_line_format.h"
#include "outputs/field_selection.h"
#include "outputs/output_file.h"
#include "outputs/output_format.h"

namespace kavu {

class CallOutput {
 public:
  virtual ~CallOutput() = default;

  // Creates the output at path, or empties an existing one; "-" is standard output where the
  // format allows it. Returns false when it can't.
  virtual bool Open(const std::string& path) = 0;
  // Why the last Open failed, in a few words that follow the path in the refusal, or empty
  // when there is nothing more to say than that the file could not be created.
  virtual std::string OpenFailure() const { return {}; }
  // Around the calls of each input file that could be opened.
  virtual void StartFile(const std::string& /*path*/, int64_t /*size*/) {}
  virtual void EndFile() {}
  // Writes the selected slots of one call; slot 0 holds its serial number. A failure shows
  // in failed().
  virtual void WriteCall(const CallFields& fields) = 0;
  // Writes out what is pending and closes. Returns false when a write failed.
  virtual bool Close() = 0;
  virtual bool is_open() const = 0;
  virtual bool failed() const = 0;
  // Waits for the writes still on their way, for an output that makes them on a thread of its
  // own; false when one failed (then failed() says so too).
  virtual bool AwaitWrites() { return !failed(); }
  // Calls whose every byte reached the file (exact also after a failure).
  virtual int64_t calls_written() const = 0;

  // For an output of one line per call: the format of its lines, which workers may format
  // ahead, and the file that the run writes such lines to in place of WriteCall (they count
  // in calls_written()). nullptr for an output that takes each call's slots (sqlite).
  virtual const CallLineFormat* line_format() const { return nullptr; }
  virtual OutputFile* line_file() { return nullptr; }

  // For an output that takes each call's slots and keeps them in a form that workers can fill
  // ahead of the run: whether it does, a new empty holder of a batch's calls, and the writing
  // of call i of one, numbered serial, in place of WriteCall. An output that does not (the
  // default) has each record decoded by the run itself.
  virtual bool keeps_batch_calls() const { return false; }
  virtual std::unique_ptr<BatchCalls> MakeBatchCalls() const { return nullptr; }
  // REQUIRES: calls was made by this output's MakeBatchCalls; i < calls.size().
  virtual void WriteBatchCall(const BatchCalls& /*calls*/, size_t /*i*/, int64_t /*serial*/) {}
  // The run is done with the batch whose calls it wrote last: it may be filled again after.
  virtual void EndBatchCalls() {}
};

// False for a format that this build leaves out (sqlite in the Windows build).
bool IsFormatBuiltIn(OutputFormat format);

// The output of format with the selected slots. REQUIRES: IsFormatBuiltIn(format).
std::unique_ptr<CallOutput> MakeCallOutput(OutputFormat format, const SelectedFields& selected);

}  // namespace kavu
