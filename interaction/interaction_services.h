// InteractionServices: the only way the extraction run and the analyser talk to the user.
// The window supplies it on its controls, kavu-cli on the console, and the tests with a
// scripted double. It names no toolkit.
#pragma once

#include <string>
#include <string_view>

namespace kavu {

enum class MessageStyle {
  kInformation = 64,    // OK button, information icon
  kCritical = 16,       // OK button, critical (stop) icon
  kYesNoQuestion = 36,  // Yes and No buttons, question icon
};

// Answer codes. kNone is no answer yet (the resting value of StopAnswer).
enum class Answer { kNone = 0, kOk = 1, kYes = 6, kNo = 7 };

enum class ProgressBar {
  kExtraction,  // `pbr1`
  kAnalysis,    // `pbrAna`
};

// The maximum of each bar, as every front end sets it.
inline constexpr int kExtractionBarMax = 100;
inline constexpr int kAnalysisBarMax = 300;
inline constexpr int DefaultProgressMax(ProgressBar bar) {
  return bar == ProgressBar::kExtraction ? kExtractionBarMax : kAnalysisBarMax;
}

inline constexpr std::string_view kApplicationTitle = "KAVU";
inline constexpr int kReportCellCount = 10;

// The title a message shows: its own, or the application title when it has none.
inline std::string_view EffectiveTitle(std::string_view title) {
  return title.empty() ? kApplicationTitle : title;
}

class InteractionServices {
 public:
  virtual ~InteractionServices() = default;

  // Modal: returns when the user has answered. kYes or kNo for kYesNoQuestion, else kOk.
  virtual Answer ShowMessage(std::string_view text, MessageStyle style,
                             std::string_view title = {}) = 0;
  virtual int GetProgressMax(ProgressBar bar) = 0;
  // REQUIRES: 0 <= value <= GetProgressMax(bar). The new value shows at once.
  virtual void SetProgressValue(ProgressBar bar, double value) = 0;
  // The status line; repainted at once.
  virtual void SetStatusText(std::string_view text) = 0;
  // Report cell `cell` (0..9) of the analyser; RefreshReport repaints it at once.
  virtual void SetReportText(int cell, std::string_view text) = 0;
  virtual void RefreshReport(int cell) = 0;
  // Lets every pending user event run to completion, on the caller's stack.
  virtual void PumpEvents() = 0;
  // True once for each Cancel that the user confirmed outside the events PumpEvents runs
  // (Ctrl-C on a console); the extraction run asks after every PumpEvents.
  virtual bool TakeConfirmedCancel() = 0;
  // Ends the process at once. Callers go through Program::EndProgram, which closes every
  // open file first.
  virtual void EndProgram() = 0;
};

}  // namespace kavu
