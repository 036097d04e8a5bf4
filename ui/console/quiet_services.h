// QuietServices: the interaction services of kavu-cli -q. They pass everything on to the
// console's services except the summary of an extraction and the progress, so that a batch
// job prints nothing when all goes well; every message about a fault and every question
// still reaches the console.
#pragma once

#include "extract/extraction_run.h"
#include "interaction/interaction_services.h"

namespace kavu {

class QuietServices : public InteractionServices {
 public:
  explicit QuietServices(InteractionServices& console) : console_(console) {}

  Answer ShowMessage(std::string_view text, MessageStyle style, std::string_view title) override {
    if (style == MessageStyle::kInformation && title == kSummaryTitle) return Answer::kOk;
    return console_.ShowMessage(text, style, title);
  }
  int GetProgressMax(ProgressBar bar) override { return console_.GetProgressMax(bar); }
  void SetProgressValue(ProgressBar, double) override {}
  void SetStatusText(std::string_view text) override { console_.SetStatusText(text); }
  void SetReportText(int cell, std::string_view text) override {
    console_.SetReportText(cell, text);
  }
  void RefreshReport(int cell) override { console_.RefreshReport(cell); }
  void PumpEvents() override { console_.PumpEvents(); }
  bool TakeConfirmedCancel() override { return console_.TakeConfirmedCancel(); }
  void EndProgram() override { console_.EndProgram(); }

 private:
  InteractionServices& console_;
};

}  // namespace kavu
