// The arguments and standard streams of a console program, set up alike on Linux and Windows:
// arguments as UTF-8 strings (read wide on Windows, so that any name works) and standard output
// and error that carry their bytes unchanged. kavu-cli and kavu-gen both start with them.
#pragma once

#include <string>
#include <vector>

namespace kavu {

// The program's arguments, argv[0] first, in UTF-8, with an argv of their own for option
// parsers that take one. On Windows they are read as wide strings (GetCommandLineW) and the
// narrow argv is ignored; on Linux they are argv's bytes as they came.
class Utf8Arguments {
 public:
  Utf8Arguments(int argc, char** argv);
  Utf8Arguments(const Utf8Arguments&) = delete;
  Utf8Arguments& operator=(const Utf8Arguments&) = delete;

  int argc() const { return static_cast<int>(strings_.size()); }
  // argv()[argc()] is a null pointer, as in main's argv.
  char** argv() { return pointers_.data(); }

 private:
  std::vector<std::string> strings_;
  std::vector<char*> pointers_;
};

// On Windows: standard output and standard error in binary mode, so that a line feed stays one
// byte (a text line's CR LF is never CR CR LF, and messages end in LF as on Linux), and the
// console showing UTF-8, so that non-ASCII names in messages read right. Nothing on Linux.
void SetUpStandardStreams();

}  // namespace kavu
