// ExtractionBar: the stepping of the extraction progress bar `pbr1`. After each printed line
// the bar shows FilePosition / BytesPerStep when that step changed and lies below the bar's
// maximum. ProgressStep and LastProgressStep carry over between files and runs, so one bar
// lives as long as the program; while BytesPerStep is 0 the step keeps its value.
#pragma once

#include <cstdint>

#include "interaction/interaction_services.h"

namespace kavu {

class ExtractionBar {
 public:
  // At the start of each file: BytesPerStep = FileSize / the bar's maximum, kept when the
  // maximum is 0.
  void StartFile(int64_t file_size, int bar_max) {
    bar_max_ = bar_max;
    if (bar_max != 0) bytes_per_step_ = file_size / bar_max;
    step_first_ = step_end_ = 0;
  }

  // True when Advance(file_position) shows nothing and changes nothing: file_position lies in
  // the step shown last.
  bool InShownStep(int64_t file_position) const {
    return file_position >= step_first_ && file_position < step_end_;
  }

  // Shows the step that file_position has reached, when it changed.
  void Advance(InteractionServices& ui, int64_t file_position) {
    // Most lines stay inside the last step's bytes: no division for them.
    if (InShownStep(file_position)) [[likely]]
      return;
    if (bytes_per_step_ != 0) {
      step_ = file_position / bytes_per_step_;
      step_first_ = step_ * bytes_per_step_;
      step_end_ = step_first_ + bytes_per_step_;
    }
    if (step_ == last_step_) [[likely]]
      return;
    if (step_ < bar_max_) ui.SetProgressValue(ProgressBar::kExtraction, static_cast<double>(step_));
    last_step_ = step_;
  }

  int64_t last_step() const { return last_step_; }  // LastProgressStep

 private:
  int64_t bytes_per_step_ = 0;  // BytesPerStep
  int64_t step_ = 0;            // ProgressStep
  int64_t last_step_ = 0;       // LastProgressStep
  // The positions of step_ that last_step_ equals: [step_first_, step_end_), or none.
  int64_t step_first_ = 0;
  int64_t step_end_ = 0;
  int bar_max_ = kExtractionBarMax;
};

}  // namespace kavu
