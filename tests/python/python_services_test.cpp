// The Python module's interaction services: what kind of fault each message of a run is (the
// exception or warning it becomes), the answer to the invalid-file question, and the stop
// that on_invalid="raise" asks for at the first fault.
#include "python/python_services.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kavu {
namespace {

// One message as a run would give it, with the status line that stands at that moment and the kind
// it must be given.
struct Said {
  const char* case_name;
  const char* status;  // the run's status line when it says it
  const char* text;
  const char* title;
  MessageStyle style;
  MessageKind kind;
};

// The status line names the file being read, and several rows differ from one another mainly in
// it. A file that fails to open while the status still names the one before it is kCannotOpen. In
// the row with /in/ab the message names a file "b": the status line ends in the same letter, yet
// it is another file, so matching only the end of the path would go wrong.
const Said kSaid[] = {
    {"a file that cannot be opened", "", "Cannot open the input file /in/b", "ERROR",
     MessageStyle::kCritical, MessageKind::kCannotOpen},
    {"the next file after one read", "Processing File  /in/a", "Cannot open the input file /in/b",
     "ERROR", MessageStyle::kCritical, MessageKind::kCannotOpen},
    {"a file whose read failed", "Processing File  /in/b", "Cannot read the input file /in/b",
     "ERROR", MessageStyle::kCritical, MessageKind::kCannotRead},
    {"a file named like the end of the one read", "Processing File  /in/ab",
     "Cannot open the input file b", "ERROR", MessageStyle::kCritical, MessageKind::kCannotOpen},
    {"invalid data, one file", "Processing File  /in/a", "Invalid DataFile. Cann't Proceed",
     "Check Data File", MessageStyle::kCritical, MessageKind::kInvalidData},
    {"invalid data, several files", "Processing File  /in/a",
     "/in/a is not a valid Data File.  Do You want to continue with other selected Files",
     "Check Data File", MessageStyle::kYesNoQuestion, MessageKind::kInvalidData},
    {"a package not enabled", "Processing File  /in/a",
     "Pack Message 104 Received. This Feature is not Enabled at Present. Cann't Proceed.",
     "Contact The Programmer", MessageStyle::kCritical, MessageKind::kInvalidData},
    {"the analyser's failure", "", "Invalid Data File", "ERROR", MessageStyle::kCritical,
     MessageKind::kInvalidData},
    {"no input file", "", "Please Select Atleast one file in the File List Box to Proceed", "",
     MessageStyle::kCritical, MessageKind::kOther},
    {"the summary", "", "3 Records Have Been Written from 1 File", "Extraction Completed",
     MessageStyle::kInformation, MessageKind::kInformation},
};

TEST(PythonServices, EachMessageIsTheFaultItTells) {
  for (const Said& said : kSaid) {
    std::vector<RunMessage> messages;
    // The callback keeps a reference to messages, which is declared first and so outlives the
    // services.
    PythonServices services(OnInvalid::kContinue,
                            [&](RunMessage&& m) { messages.push_back(std::move(m)); });
    // The status is set before the message, in the order of a run, because the message is judged
    // against it. Each row gets new services, so no status is left over from the row before.
    services.SetStatusText(said.status);
    services.ShowMessage(said.text, said.style, said.title);
    ASSERT_EQ(messages.size(), 1u) << said.case_name;
    EXPECT_EQ(messages[0].kind, said.kind) << said.case_name;
    // An empty title is replaced by "KAVU", as the row without an input file shows.
    EXPECT_EQ(messages[0].title, std::string(said.title).empty() ? "KAVU" : said.title)
        << said.case_name;
  }
}

// Only kContinue answers yes; kStop and kRaise both answer no. The answer is added to the text
// that is passed on, so "q?" is followed by "yes" or "no".
TEST(PythonServices, TheQuestionIsAnsweredAsOnInvalidSaysAndTheAnswerIsTold) {
  const struct {
    OnInvalid on_invalid;
    Answer answer;
    const char* told;
  } cases[] = {{OnInvalid::kContinue, Answer::kYes, "q? yes"},
               {OnInvalid::kStop, Answer::kNo, "q? no"},
               {OnInvalid::kRaise, Answer::kNo, "q? no"}};
  for (const auto& c : cases) {
    std::vector<RunMessage> messages;
    PythonServices services(c.on_invalid,
                            [&](RunMessage&& m) { messages.push_back(std::move(m)); });
    EXPECT_EQ(services.ShowMessage("q", MessageStyle::kYesNoQuestion, "Check Data File"),
              c.answer);
    EXPECT_EQ(messages.at(0).text, c.told);
  }
}

// The summary comes first and must not ask for a stop under any setting. The critical message then
// does so, but only with kRaise.
TEST(PythonServices, RaiseStopsTheRunAtTheFirstFaultAndOnlyThen) {
  for (const OnInvalid on_invalid : {OnInvalid::kContinue, OnInvalid::kStop, OnInvalid::kRaise}) {
    PythonServices services(on_invalid, [](RunMessage&&) {});
    services.ShowMessage("1 Records Have Been Written from 1 File", MessageStyle::kInformation,
                         "Extraction Completed");
    EXPECT_FALSE(services.TakeConfirmedCancel());
    services.ShowMessage("Cannot open the input file x", MessageStyle::kCritical, "ERROR");
    EXPECT_EQ(services.TakeConfirmedCancel(), on_invalid == OnInvalid::kRaise);
    // Taking the cancel also clears it, so one fault cannot stop a second time.
    EXPECT_FALSE(services.TakeConfirmedCancel());  // taken once
  }
}

// With kContinue no fault asks for a stop, so the cancel taken here can come only from the
// request.
TEST(PythonServices, ACancelAskedForFromAnotherThreadIsTakenOnce) {
  PythonServices services(OnInvalid::kContinue, [](RunMessage&&) {});
  services.RequestCancel();
  EXPECT_TRUE(services.TakeConfirmedCancel());
  EXPECT_FALSE(services.TakeConfirmedCancel());
}

}  // namespace
}  // namespace kavu
