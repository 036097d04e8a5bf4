// PythonServices: the interaction services of the Python module. Every message is kept, in
// the order it came, for the caller to see as a warning or as the exception that ends the
// call; nothing is printed and nothing is lost. The question about an invalid file is
// answered as on_invalid says (with "raise", No, and the run is stopped at the first
// failure, whose exception the caller raises). A Cancel can be asked for from any thread
// (Ctrl-C seen by the Python thread, an iterator given up); the run takes it after the
// current call.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <string_view>

#include "interaction/interaction_services.h"

namespace kavu {

enum class OnInvalid { kContinue, kStop, kRaise };

// What a message tells, for the Python exception or warning it becomes.
enum class MessageKind {
  kInformation,  // the summary of a run
  kCannotOpen,   // an input file (or a folder entry) that cannot be opened
  kCannotRead,   // an input file that could be opened but not read to its end
  kInvalidData,  // a record, or its framing, that does not decode
  kOther,        // any other fault (no input file, ...)
};

struct RunMessage {
  MessageKind kind;
  std::string title;  // as kavu-cli shows it before the text ("ERROR", "Check Data File", ...)
  std::string text;   // kavu-cli's text; a question ends with the answer given, "? yes"
};

class PythonServices : public InteractionServices {
 public:
  using MessageSink = std::function<void(RunMessage&&)>;

  PythonServices(OnInvalid on_invalid, MessageSink sink)
      : on_invalid_(on_invalid), sink_(std::move(sink)) {}

  // Asks the run to stop after its current call (thread-safe).
  void RequestCancel() { cancel_requested_ = true; }

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override;
  int GetProgressMax(ProgressBar bar) override { return DefaultProgressMax(bar); }
  void SetProgressValue(ProgressBar, double) override {}
  void SetStatusText(std::string_view) override {}
  void SetReportText(int cell, std::string_view text) override { report_[cell] = text; }
  void RefreshReport(int) override {}
  void PumpEvents() override {}
  // Asked after every record: a plain load first, the exchange only when a Cancel is there.
  bool TakeConfirmedCancel() override {
    return cancel_requested_.load(std::memory_order_relaxed) && cancel_requested_.exchange(false);
  }
  void EndProgram() override {}

  const std::string& report(int cell) const { return report_[cell]; }

 private:
  MessageKind KindOf(std::string_view text, MessageStyle style, std::string_view title) const;

  const OnInvalid on_invalid_;
  const MessageSink sink_;
  std::atomic<bool> cancel_requested_ = false;
  std::string report_[kReportCellCount];
};

}  // namespace kavu
