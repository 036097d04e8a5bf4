// kavu-cli's batch options: folders among its FILE arguments (a folder's regular files sorted
// by name, -r for its sub-folders), -q, the names of --format and the values of the filters.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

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

// An entry of a folder that cannot be examined is named as an input file that cannot be
// opened, never left out without a word: a symbolic link to nothing here (the same link
// given as a FILE gives the same message).
TEST(KavuCliFolders, AnEntryThatCannotBeExaminedIsNamed) {
  TempDir dir;
  Put(dir, "a", 1);
  Put(dir, "sub/c", 3);
  fs::create_symlink(dir.path("nowhere"), dir.path("in/b"));
  fs::create_symlink(dir.path("nowhere"), dir.path("in/sub/b"));
  for (const bool recursive : {false, true}) {
    std::vector<std::string> args{"extract", "-f", "2", dir.path("in")};
    if (recursive) args.insert(args.begin() + 1, "-r");
    const CliResult result = RunCli(dir, args);
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(Seconds(result.out), recursive ? "01 03" : "01");
    std::string err = "ERROR: Cannot open the input file " + dir.path("in/b") + "\n";
    if (recursive) err += "ERROR: Cannot open the input file " + dir.path("in/sub/b") + "\n";
    err += recursive ? "Extraction Completed: 2 Records Have Been Written from 4 Files\n"
                     : "Extraction Completed: 1 Records Have Been Written from 2 Files\n";
    EXPECT_EQ(result.err, err);
  }
}

// An argument is asked whether it is a folder without opening it as anything else: a named
// pipe is refused as a file that cannot be opened, at once, with no writer to wait for.
TEST(KavuCliFolders, ANamedPipeGivenAsAFileIsRefusedWithoutWaiting) {
  TempDir dir;
  const std::string pipe = dir.path("pipe");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const CliResult result = RunCli(dir, {"extract", "-q", pipe});
  EXPECT_EQ(result.status, kExitFailed);
  EXPECT_EQ(result.err, "ERROR: Cannot open the input file " + pipe + "\n");
}

// A folder tree deeper than the longest path the system takes in one call: nested folders of
// long names, made and removed one step at a time relative to the folder above.
class DeepFolders {
 public:
  static constexpr int kLevels = 24;  // 24 names of 200 bytes: about 4,800 bytes of path

  explicit DeepFolders(const std::string& top) : top_(top) {
    fs::create_directories(top);
    int folder = ::open(top.c_str(), O_RDONLY | O_DIRECTORY);
    path_ = top;
    for (int i = 0; i < kLevels; ++i) {
      const std::string name = Name(i);
      EXPECT_EQ(::mkdirat(folder, name.c_str(), 0700), 0);
      const int next = ::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(folder);
      folder = next;
      path_ += "/" + name;
    }
    const Bytes call = CallAt(42);
    const int file = ::openat(folder, "IA.ICAMA", O_WRONLY | O_CREAT, 0600);
    EXPECT_EQ(::write(file, call.data(), call.size()), static_cast<ssize_t>(call.size()));
    ::close(file);
    ::close(folder);
  }
  ~DeepFolders() { Remove(::open(top_.c_str(), O_RDONLY | O_DIRECTORY), 0); }

  // The path of the deepest folder.
  const std::string& path() const { return path_; }

 private:
  static std::string Name(int level) { return std::string(200, static_cast<char>('a' + level)); }

  // Empties and removes level's folder in folder, then closes folder.
  static void Remove(int folder, int level) {
    const std::string name = Name(level);
    if (level < kLevels) {
      Remove(::openat(folder, name.c_str(), O_RDONLY | O_DIRECTORY), level + 1);
      ::unlinkat(folder, name.c_str(), AT_REMOVEDIR);
    } else {
      ::unlinkat(folder, "IA.ICAMA", 0);
      ::unlinkat(folder, "out.txt", 0);
    }
    ::close(folder);
  }

  std::string top_;
  std::string path_;
};

TEST(KavuCliFolders, AFolderTreeOfAnyDepthIsWalkedAndItsFilesRead) {
  TempDir dir;
  Put(dir, "a", 1);
  const DeepFolders deep(dir.path("in/deep"));
  const std::string deep_file = deep.path() + "/IA.ICAMA";
  ASSERT_GT(deep_file.size(), size_t{PATH_MAX});
  const CliResult walked = RunCli(dir, {"extract", "-f", "2", "-r", dir.path("in")});
  EXPECT_EQ(walked.status, kExitOk) << walked.err;
  EXPECT_EQ(Seconds(walked.out), "01 42");
  // Given as it is: extracted, analysed, its traffic counted, and refused as the output of a
  // run that reads it.
  const CliResult extracted = RunCli(dir, {"extract", "-f", "2", deep_file});
  EXPECT_EQ(extracted.status, kExitOk) << extracted.err;
  EXPECT_EQ(extracted.out, "14:05:42\r\n");
  const CliResult analysed = RunCli(dir, {"analyse", deep_file});
  EXPECT_EQ(analysed.status, kExitOk) << analysed.err;
  EXPECT_NE(analysed.out.find("Total Records: 1\n"), std::string::npos) << analysed.out;
  EXPECT_EQ(RunCli(dir, {"traffic", deep_file}).status, kExitOk);
  const CliResult clash = RunCli(dir, {"extract", "-o", deep_file, "-r", dir.path("in")});
  EXPECT_EQ(clash.status, kExitFailed);
  EXPECT_EQ(clash.err, "ERROR: The output file is one of the input files: " + deep_file + "\n");
  const std::string deep_output = deep.path() + "/out.txt";
  const CliResult written = RunCli(dir, {"extract", "-f", "2", "-o", deep_output, deep_file});
  EXPECT_EQ(written.status, kExitOk) << written.err;
}

// Folders that stand for no file: said in the console's words, and the output is not touched.
TEST(KavuCliFolders, AnEmptyFolderIsNoFileToExtract) {
  TempDir dir;
  fs::create_directories(dir.path("in"));
  fs::create_directories(dir.path("tree/sub/deeper"));
  const std::string out = dir.Write("out.txt", Bytes{'k', 'e', 'p', 't'});
  struct Case {
    std::vector<std::string> args;
    std::string err;
  };
  const Case cases[] = {
      {{"extract", "-o", out, dir.path("in")},
       "ERROR: The folder " + dir.path("in") + " holds no file\n"},
      {{"extract", "-o", out, "-r", dir.path("tree"), dir.path("in")},
       "ERROR: The folder " + dir.path("tree") + " and its sub-folders hold no file\n" +
           "ERROR: The folder " + dir.path("in") + " and its sub-folders hold no file\n"},
  };
  for (const Case& c : cases) {
    const CliResult result = RunCli(dir, c.args);
    EXPECT_EQ(result.status, kExitFailed);
    EXPECT_EQ(result.err, c.err);
    EXPECT_EQ(ReadFileText(out), "kept");
  }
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
  const std::string out = dir.Write("out.txt", Bytes{'k', 'e', 'p', 't'});
  const std::vector<std::vector<std::string>> cases = {
      {"--since", "2008-13-01"},
      {"--until", "yesterday"},
      {"--since", "2008-09-30 14:05"},
      {"--calling", "+49"},
      {"--called", ""},
      {"--until"},
      // Days that do not exist, and bounds that leave no time between them.
      {"--since", "2020-02-30"},
      {"--since", "2021-02-29"},
      {"--until", "2020-04-31 10:00:00"},
      {"--since", "2024-01-02", "--until", "2024-01-01"},
      {"--since", "2024-01-01 10:00:00", "--until", "2024-01-01 10:00:00"},
      {"--until", "2024-01-01", "--since", "2024-01-01 00:00:01"},
  };
  for (const std::vector<std::string>& option : cases) {
    std::vector<std::string> args{"extract", "-o", out, input};
    args.insert(args.begin() + 3, option.begin(), option.end());
    const CliResult result = RunCli(dir, args);
    EXPECT_EQ(result.status, 2) << option[0] << " " << option.back();
    EXPECT_NE(result.err.find("usage: kavu-cli"), std::string::npos) << result.err;
    EXPECT_EQ(ReadFileText(out), "kept") << option[0] << " " << option.back();
  }
  const CliResult leap_day = RunCli(dir, {"extract", "--since", "2008-02-29", input});
  EXPECT_EQ(leap_day.status, kExitOk) << leap_day.err;
  const CliResult kept =
      RunCli(dir, {"extract", "-f", "2", "--since", "2008-09-30", "--calling", "12", "--", input});
  EXPECT_EQ(kept.out, "14:05:01\r\n");
}

}  // namespace
}  // namespace kavu
