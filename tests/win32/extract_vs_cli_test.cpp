// Extractions through the native window, driven as a user would, give kavu-cli.exe's bytes
// for the same files and print options: the sample, generated files, the invalid-data
// question answered Yes and No, Cancel at a chosen record, an output that is one of the
// inputs, runs after an analysis and after a cancelled run, a folder of 1,000 files and
// names in Turkish and German letters.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "files/utf8_path.h"
#include "tests/win32/window_driver.h"
#include "tests/win32/window_fixture.h"
#include "tools/billing_generator.h"

namespace kavu::win32::test {
namespace {

constexpr char kDefaultFields[] = "1,2,3,4,5,6,7,8,11";

int LineCount(const std::string& text) {
  return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
}

std::string Summary(int lines, int files) {
  return std::to_string(lines) + " Records Have Been Written from " + std::to_string(files) +
         (files == 1 ? " File" : " Files");
}

fixture::Bytes Generated(int64_t records, uint64_t seed) {
  return gen::GenerateBillingBytes({gen::GenerationRequest::Limit::kRecords, records, seed});
}

// Extract with the files named selected and txtOF set to output; the boxes as they stand.
void Extract(WindowDriver& driver, const std::vector<std::string>& names,
             const std::string& output) {
  driver.SelectFiles(names);
  driver.SetText("txtOF", output);
  driver.Click("cmdGO");
}

TEST(WindowExtract, TheSampleAsKavuCliWritesIt) {
  struct Case {
    const char* name;
    std::vector<int> checked;  // the boxes checked; the others cleared
    const char* fields;
  };
  const Case cases[] = {
      {"the nine at start", {1, 2, 3, 4, 5, 6, 7, 8, 11}, kDefaultFields},
      {"all twenty", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}, "all"},
      {"none", {}, "none"},
      {"a few", {0, 3, 19}, "0,3,19"},
  };
  InputFolder work;
  const std::string sample = work.Write("IA.ICAMA", fixture::Bytes());
  std::filesystem::copy_file(KAVU_SAMPLES_DIR "/IA.ICAMA", PathFromUtf8(sample),
                             std::filesystem::copy_options::overwrite_existing);
  WindowDriver driver(work.path());
  for (const Case& c : cases) {
    for (int slot = 0; slot < 20; ++slot)
      driver.SetOption(slot, std::find(c.checked.begin(), c.checked.end(), slot) != c.checked.end());
    const std::string output = work.Path(std::string("window-") + c.fields + ".txt");
    Extract(driver, {"IA.ICAMA"}, output);
    const std::string expected = CliOutput(work, c.fields, {sample});
    ASSERT_FALSE(expected.empty()) << c.name;
    EXPECT_EQ(ReadBytes(output), expected) << c.name;
    ASSERT_FALSE(driver.boxes().empty());
    EXPECT_EQ(driver.boxes().back().text, Summary(LineCount(expected), 1)) << c.name;
    EXPECT_EQ(driver.boxes().back().title, "Extraction Completed");
    EXPECT_EQ(driver.boxes().back().icon, "information");
  }
  // The output file the run wrote is in the file list now.
  const std::vector<std::string>& listed = driver.window().files().names();
  EXPECT_NE(std::find(listed.begin(), listed.end(), "window-all.txt"), listed.end());
}

TEST(WindowExtract, GeneratedFilesInListOrder) {
  InputFolder work;
  std::vector<std::string> paths;
  for (const char* name : {"a.ICAMA", "B.ICAMA", "c.ICAMA"})
    paths.push_back(work.Write(name, Generated(700, paths.size() + 3)));
  WindowDriver driver(work.path());
  driver.SetOption(0, true);
  driver.SetOption(12, true);
  Extract(driver, {"c.ICAMA", "a.ICAMA", "B.ICAMA"}, work.Path("window.txt"));
  // The list's order (case folded), not the order of the clicks.
  const std::string expected = CliOutput(work, "0,1,2,3,4,5,6,7,8,11,12", paths);
  EXPECT_EQ(ReadBytes(work.Path("window.txt")), expected);
  EXPECT_EQ(driver.boxes().back().text, Summary(LineCount(expected), 3));
}

// Two files, the first of invalid data: the question, and on Yes the run goes on with the
// next file (--on-invalid continue), on No it ends (stop).
TEST(WindowExtract, TheInvalidDataQuestionAnsweredYesAndNo) {
  struct Case {
    int button;
    const char* on_invalid;
    const char* summary_lines;
  };
  InputFolder work;
  const std::string bad = work.Write("1-bad", InvalidData());
  const std::string good = work.Write("2-good", Calls(1, 30));
  for (const Case& c : {Case{IDYES, "continue", "30"}, Case{IDNO, "stop", "0"}}) {
    WindowDriver driver(work.path());
    driver.QueueButtons({c.button, IDOK});
    const std::string output = work.Path(std::string("window-") + c.on_invalid + ".txt");
    Extract(driver, {"1-bad", "2-good"}, output);
    EXPECT_EQ(ReadBytes(output), CliOutput(work, kDefaultFields, {bad, good}, {"--on-invalid", c.on_invalid}))
        << c.on_invalid;
    ASSERT_EQ(driver.boxes().size(), 2u) << c.on_invalid;
    const ShownBox& question = driver.boxes()[0];
    EXPECT_EQ(question.icon, "question");
    EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(driver.boxes()[1].text, std::string(c.summary_lines) + " Records Have Been Written from 2 Files");
  }
}

// Cancel clicked after record k and answered Yes: the lines of the first k records, as the
// whole run writes them; answered No, the run goes on to the end.
TEST(WindowExtract, CancelAtAChosenRecord) {
  InputFolder work;
  const std::string input = work.Write("IA.ICAMA", Calls(1, 200));
  const std::string whole = CliOutput(work, kDefaultFields, {input});
  const auto first_lines = [&](int count) {
    size_t end = 0;
    for (int i = 0; i < count; ++i) end = whole.find("\r\n", end) + 2;
    return whole.substr(0, end);
  };
  struct Case {
    int record;
    int answer;
    int lines;
  };
  for (const Case& c : {Case{1, IDYES, 1}, Case{37, IDYES, 37}, Case{199, IDYES, 199},
                        Case{50, IDNO, 200}}) {
    WindowDriver driver(work.path());
    driver.QueueButtons({c.answer, IDOK});
    driver.ClickAtPump("cmdEND", c.record);
    const std::string output = work.Path("window-" + std::to_string(c.record) + ".txt");
    Extract(driver, {"IA.ICAMA"}, output);
    EXPECT_EQ(ReadBytes(output), first_lines(c.lines)) << "at record " << c.record;
    ASSERT_EQ(driver.boxes().size(), 2u);
    EXPECT_EQ(driver.boxes()[0].text, "Do you Want to Terminate Extraction");
    EXPECT_EQ(driver.boxes()[0].title, "KAVU");
    EXPECT_EQ(driver.boxes()[0].icon, "question");
    EXPECT_EQ(driver.boxes()[1].text, Summary(c.lines, 1));
    EXPECT_EQ(driver.program_ends(), 0);
  }
}

// The output named as one of the inputs, spelled in another case: refused, nothing touched.
TEST(WindowExtract, AnOutputThatIsAnInputIsRefused) {
  InputFolder work;
  const std::string input = work.Write("calls.ICAMA", Calls(1, 10));
  const std::string before = ReadBytes(input);
  WindowDriver driver(work.path());
  std::string other_case = work.Path("CALLS.icama");
  Extract(driver, {"calls.ICAMA"}, other_case);
  ASSERT_EQ(driver.boxes().size(), 1u);
  EXPECT_EQ(driver.boxes()[0].text, "The output file is one of the input files: " + other_case);
  EXPECT_EQ(driver.boxes()[0].title, "ERROR");
  EXPECT_EQ(driver.boxes()[0].icon, "critical");
  EXPECT_EQ(ReadBytes(input), before);
}

// No value of an analysis or of a cancelled run reaches the next run's lines: each run gives
// what kavu-cli.exe, freshly started, gives for its file alone.
TEST(WindowExtract, RunsAfterAnAnalysisAndAfterACancelledRunStartClean) {
  InputFolder work;
  const std::string full = work.Write("full.ICAMA", Generated(300, 9));
  // A call with no calling number and no trunks: every carried value would show.
  const std::string bare = work.Write(
      "bare.ICAMA",
      fixture::FileBuilder()
          .Filler()
          .Record(fixture::RecordBuilder().NoOwner().Add(
              fixture::DateTimeDuration(9, 1, 2, 3, 4, 5, 6)))
          .bytes());
  const std::string expected = CliOutput(work, "all", {bare});
  WindowDriver driver(work.path());
  for (int slot = 0; slot < 20; ++slot) driver.SetOption(slot, true);

  driver.SetText("txtAfile", full);
  driver.Click("Command2");
  Extract(driver, {"bare.ICAMA"}, work.Path("after-analysis.txt"));
  EXPECT_EQ(ReadBytes(work.Path("after-analysis.txt")), expected);

  driver.QueueButtons({IDYES, IDOK});
  driver.ClickAtPump("cmdEND", 120);
  Extract(driver, {"full.ICAMA"}, work.Path("cancelled.txt"));
  Extract(driver, {"bare.ICAMA"}, work.Path("after-cancel.txt"));
  EXPECT_EQ(ReadBytes(work.Path("after-cancel.txt")), expected);
}

TEST(WindowExtract, AFolderOfAThousandFiles) {
  InputFolder work;
  const std::string folder = work.MakeFolder("many");
  for (int i = 0; i < 1000; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "f%04d", i);
    work.Write(std::string("many\\") + name, Calls(1 + i % 50, 1 + i % 3));
  }
  WindowDriver driver(folder);
  // One thread on both sides: under Wine the workers that start for each file cost far more
  // than these small files' own work (the other runs here take the workers' path).
  driver.window().program().set_workers(1);
  ASSERT_EQ(driver.window().files().names().size(), 1000u);
  driver.SelectAllFiles();
  driver.SetText("txtOF", work.Path("window.txt"));
  driver.Click("cmdGO");
  EXPECT_EQ(ReadBytes(work.Path("window.txt")), CliOutput(work, kDefaultFields, {folder}, {"-j", "1"}));
  EXPECT_EQ(driver.boxes().back().text, Summary(1999, 1000));
}

// Folder, input and output named in Turkish and German letters; the status line names the
// file in them too.
TEST(WindowExtract, UnicodeNames) {
  InputFolder work;
  const std::string folder = work.MakeFolder("\xC4\xB0stanbul_\xC3\xA7\x61\xC4\x9Fr\xC4\xB1");
  const std::string name = "\xC3\x96l\xC3\xA7\xC3\xBCm \xC4\x9F\xC4\xB1\xC5\x9F\xC4\xB0 Gr\xC3\xB6\xC3\x9F\x65";
  const std::string input = work.Write(folder.substr(work.path().size() + 1) + "\\" + name, Calls(1, 25));
  WindowDriver driver(folder);
  std::string status;
  driver.set_on_box([&](const ShownBox&) { status = driver.window().status().full_text(); });
  const std::string output = folder + "\\\xC3\xA7\xC4\xB1kt\xC4\xB1 \xC3\x9F.txt";
  Extract(driver, {name}, output);
  EXPECT_EQ(ReadBytes(output), CliOutput(work, kDefaultFields, {input}));
  EXPECT_EQ(driver.boxes().back().text, Summary(25, 1));
  EXPECT_EQ(status, "Processing File  " + input);
}

}  // namespace
}  // namespace kavu::win32::test
