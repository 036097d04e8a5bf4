// LineCallOutput: a CallOutput of one line per call in a text file (standard output for "-"),
// through the run's buffered OutputFile: the text lines under a filter, csv and jsonl. A
// format may start the file with header lines; they are not calls and are not counted.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>

#include "outputs/call_line_format.h"
#include "outputs/call_output.h"
#include "outputs/field_selection.h"
#include "outputs/output_file.h"
#include "outputs/output_format.h"

namespace kavu {

class LineCallOutput : public CallOutput {
 public:
  LineCallOutput(OutputFormat format, const SelectedFields& selected)
      : selected_(selected), line_format_(format, selected), file_(line_format_.longest_line()) {}

  bool Open(const std::string& path) override {
    if (!file_.Open(path)) return false;
    WriteHeader();
    return true;
  }
  bool Close() override { return file_.Close(); }
  bool is_open() const override { return file_.is_open(); }
  bool failed() const override { return file_.failed(); }
  int64_t calls_written() const override {
    return std::max<int64_t>(0, file_.lines_written() - header_lines_);
  }
  const CallLineFormat* line_format() const override { return &line_format_; }
  OutputFile* line_file() override { return &file_; }

 protected:
  // Writes the lines that start the file, if the format has any, counting them in
  // header_lines_.
  virtual void WriteHeader() {}

  const SelectedFields selected_;
  const CallLineFormat line_format_;
  OutputFile file_;
  int header_lines_ = 0;
};

// The text lines, byte for byte as the plain path writes them.
class TextLineOutput : public LineCallOutput {
 public:
  explicit TextLineOutput(const SelectedFields& selected)
      : LineCallOutput(OutputFormat::kText, selected) {}
  void WriteCall(const CallFields& fields) override;
};

}  // namespace kavu
