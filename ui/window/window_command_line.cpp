/*
 * Scans the arguments for the two options answered in the terminal, and writes the answer through
 * Write, whose result becomes the exit status.
 */
#include "ui/window/window_command_line.h"

#include <string>
#include <string_view>

#include "program/version.h"

namespace kavu::window {

namespace {

constexpr char kHelp[] =
    "usage: kavu [--help | --version] [toolkit options such as -platform NAME]\n"
    "\n"
    "Shows the KAVU window: extract billing files (IA.ICAMA) into text, analyse one file,\n"
    "draw its traffic. kavu-cli does the same on the command line.\n"
    "\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n";

int Write(const std::string& text, std::FILE* out, std::FILE* err) {
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
  // Output is buffered, so a full disk may show up only at the flush. A short write, a failed
  // flush and an error left on the stream all count as failure.
  if (std::fflush(out) == 0 && written && !std::ferror(out)) return 0;
  std::fputs("kavu: cannot write to standard output\n", err);
  return 1;
}

}  // namespace

std::optional<int> AnswerCommandLine(int argc, const char* const* argv, std::FILE* out,
                                     std::FILE* err) {
  // Starts after the program name, and the first match decides: "--version --help" prints the
  // version.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help" || argument == "-h") return Write(kHelp, out, err);
    if (argument == "--version")
      return Write("kavu " + std::string(kProgramVersion) + "\n", out, err);
  }
  return std::nullopt;
}

}  // namespace kavu::window
