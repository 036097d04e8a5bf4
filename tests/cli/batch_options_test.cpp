// kavu-cli's batch options: folders among its FILE arguments (a folder's regular files sorted
// by name, -r for its sub-folders), -q, the names of --format and the values of the filters.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/cli/cli_process.h"
#include "tests/fixtures/billing_bytes.h"

namespace kavu {
namespace {

using namespace fixture;
namespace fs = std::filesystem;

constexpr int kExitOk = 0;
constexpr int kExitFailed = 1;

// A file of one call at 14:05:<second>, which names the file in the output.
Bytes CallAt(uint8_t second) {
  return RecordBuilder().Owner("123").Add(DateTimeDuration(8, 9, 30, 14, 5, second, 300));
}

// Writes a one-call file at name (folders made as needed) under the folder "in" of dir.
std::string Put(const TempDir& dir, const std::string& name, uint8_t second) {
  fs::create_directories(fs::path(dir.path("in/" + name)).parent_path());
  return dir.Write("in/" + name, CallAt(second));
}

// The seconds of the lines "serial,14:05:SS" in order, as "SS SS ...".
std::string Seconds(const std::string& out) {
  std::string seconds;
  for (size_t at = out.find(":05:"); at != std::string::npos; at = out.find(":05:", at + 1)) {
    if (!seconds.empty()) seconds += ' ';
    seconds += out.substr(at + 4, 2);
  }
  return seconds;
}

TEST(KavuCliFolders, AFolderStandsForItsRegularFilesSortedByName) {
  TempDir dir;
  // Written out of order; byte order puts upper case first and "a" before "a2".
  Put(dir, "b", 4);
  Put(dir, "a2", 3);
  Put(dir, "C", 1);
  Put(dir, "a", 2);
  Put(dir, "sub/z", 9);                                       // a sub-folder: only with -r
  ASSERT_EQ(::mkfifo(dir.path("in/fifo").c_str(), 0600), 0);  // not a regular file
  const CliResult result = RunCli(dir, {"extract", "-f", "0,2", dir.path("in")});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(Seconds(result.out), "01 02 03 04");
  EXPECT_EQ(result.out.substr(0, 12), "1,14:05:01\r\n");
  EXPECT_EQ(result.err, "Extraction Completed: 4 Records Have Been Written from 4 Files\n");
}

TEST(KavuCliFolders, RecursiveTakesEachSubFolderAtItsNamesPlace) {
  TempDir dir;
  Put(dir, "m", 3);
  Put(dir, "a/y", 2);
  Put(dir, "a/x", 1);
  Put(dir, "a/deeper/q", 10);  // "deeper" < "x": before a/x
  Put(dir, "z/k", 4);
  fs::create_directories(dir.path("in/empty"));
  fs::create_directory_symlink(dir.path("in/a"), dir.path("in/link-to-a"));  // not followed
  fs::create_symlink(dir.path("in/m"), dir.path("in/n"));  // a link to a file is a file
  for (const char* option : {"-r", "--recursive"}) {
    const CliResult result = RunCli(dir, {"extract", "-f", "2", option, dir.path("in")});
    EXPECT_EQ(result.status, kExitOk) << option;
    EXPECT_EQ(Seconds(result.out), "10 01 02 03 03 04") << option;
    EXPECT_EQ(result.err, "Extraction Completed: 6 Records Have Been Written from 6 Files\n")
        << option;
  }
}

TEST(KavuCliFolders, FoldersAndFilesMakeOneRunInArgumentOrder) {
  TempDir dir;
  const std::string first = Put(dir, "one", 7);
  Put(dir, "folder/b", 2);
  Put(dir, "folder/a", 1);
  const std::string last = Put(dir, "two", 8);
  const CliResult result =
      RunCli(dir, {"extract", "-f", "0,2", first, dir.path("in/folder"), last});
  EXPECT_EQ(result.status, kExitOk);
  EXPECT_EQ(result.out, "1,14:05:07\r\n2,14:05:01\r\n3,14:05:02\r\n4,14:05:08\r\n");
  EXPECT_EQ(result.err, "Extraction Completed: 4 Records Have Been Written from 4 Files\n");
}

TEST(KavuCliFolders, AnEmptyFolderIsNoFileToExtract) {
  TempDir dir;
  fs::create_directories(dir.path("in"));
  const CliResult result = RunCli(dir, {"extract", dir.path("in")});
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(result.err, "KAVU: Please Select Atleast one file in the File List Box to Proceed\n");
}

TEST(KavuCliFolders, TheQuestionAboutAnInvalidFileComesForTheFilesOfAFolder) {
  TempDir dir;
  Put(dir, "a", 1);
  const std::string bad = dir.Write("in/b", RecordBuilder().NoOwner().Add({50, 0, 0}));
  Put(dir, "c", 3);
  const CliResult result = RunCli(dir, {"extract", "-f", "2", dir.path("in")});
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(Seconds(result.out), "01 03");
  EXPECT_EQ(result.err, "Check Data File: " + bad +
                            " is not a valid Data File.  Do You want to continue with other "
                            "selected Files? yes\n"
                            "Extraction Completed: 2 Records Have Been Written from 3 Files\n");
}

TEST(KavuCliQuiet, NoSummaryWhileFaultsAndQuestionsStillShow) {
  struct Case {
    const char* name;
    std::vector<std::string> files;  // under in/
    int status;
    std::string err;
  };
  TempDir dir;
  Put(dir, "good", 1);
  dir.Write("in/bad", RecordBuilder().NoOwner().Add({50, 0, 0}));
  const std::string missing = dir.path("in/missing");
  const Case cases[] = {
      {"clean", {"good"}, kExitOk, ""},
      {"input cannot be opened",
       {"missing", "good"},
       kExitFailed,
       "ERROR: Cannot open the input file " + missing + "\n"},
      {"invalid file question",
       {"bad", "good"},
       kExitFailed,
       "Check Data File: " + dir.path("in/bad") +
           " is not a valid Data File.  Do You want to continue with other selected Files? "
           "yes\n"},
  };
  for (const Case& c : cases) {
    for (const char* option : {"-q", "--quiet"}) {
      std::vector<std::string> args{"extract", option, "-f", "2"};
      for (const std::string& file : c.files) args.push_back(dir.path("in/" + file));
      const CliResult result = RunCli(dir, args);
      EXPECT_EQ(result.status, c.status) << c.name << ' ' << option;
      EXPECT_EQ(result.err, c.err) << c.name << ' ' << option;
      EXPECT_EQ(result.out, "14:05:01\r\n") << c.name << ' ' << option;
    }
  }
}

TEST(KavuCliFormats, AnUnknownFormatIsAUsageError) {
  TempDir dir;
  const std::string input = Put(dir, "a", 1);
  for (const char* format : {"xml", "", "CSV", "json"}) {
    const CliResult result = RunCli(dir, {"extract", "--format", format, input});
    EXPECT_EQ(result.status, 2) << format;
    EXPECT_NE(result.err.find("--format takes"), std::string::npos) << format;
    EXPECT_EQ(result.out, "") << format;
  }
}

// -j takes 1 to 16: each accepted count gives the same bytes, on a file of many batches of
// records; a count out of bounds is a usage error that writes nothing.
TEST(KavuCliWorkers, EveryCountFromOneToSixteenGivesTheSameOutputAndNoOtherIsTaken) {
  TempDir dir;
  const std::string input = dir.path("IA.ICAMA");
  const std::string generate =
      std::string(KAVU_GEN_PATH) + " --records 20000 --seed 5 -o '" + input + "'";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  const CliResult reference = RunCli(dir, {"extract", "-f", "all", "-j", "1", input});
  ASSERT_EQ(reference.status, kExitOk) << reference.err;
  ASSERT_FALSE(reference.out.empty());
  for (const char* workers : {"2", "16"}) {
    const CliResult result = RunCli(dir, {"extract", "-f", "all", "-j", workers, input});
    EXPECT_EQ(result.status, kExitOk) << "-j " << workers << ": " << result.err;
    EXPECT_EQ(result.out, reference.out) << "-j " << workers;
    EXPECT_EQ(result.err, reference.err) << "-j " << workers;
  }
  for (const char* workers : {"0", "17"}) {
    const CliResult result = RunCli(dir, {"extract", "-j", workers, input});
    EXPECT_EQ(result.status, 2) << "-j " << workers;
    EXPECT_NE(result.err.find(std::string("-j takes 1 to 16, not '") + workers + "'"),
              std::string::npos)
        << result.err;
    EXPECT_EQ(result.out, "") << "-j " << workers;
  }
}

TEST(KavuCliFilters, BadBoundsAndPrefixesAreUsageErrors) {
  TempDir dir;
  const std::string input = Put(dir, "a", 1);
  const std::vector<std::vector<std::string>> cases = {
      {"--since", "2008-13-01"}, {"--until", "yesterday"}, {"--since", "2008-09-30 14:05"},
      {"--calling", "+49"},      {"--called", ""},         {"--until"},
      {"--since", "2008-02-30"}, {"--since", "2008-10-01", "--until", "2008-10-01"},
      {"--since", "2008-10-02", "--until", "2008-10-01 23:59:59"},
  };
  for (const std::vector<std::string>& option : cases) {
    std::vector<std::string> args{"extract", input};
    args.insert(args.begin() + 1, option.begin(), option.end());
    const CliResult result = RunCli(dir, args);
    EXPECT_EQ(result.status, 2) << option[0];
    EXPECT_EQ(result.out, "") << option[0];
  }
  const CliResult kept =
      RunCli(dir, {"extract", "-f", "2", "--since", "2008-09-30", "--calling", "12", "--", input});
  EXPECT_EQ(kept.out, "14:05:01\r\n");
}

}  // namespace
}  // namespace kavu
