// What the driven-window tests share: a folder of input files, reading and writing files by
// UTF-8 name, and the output of kavu-cli.exe for the same inputs and print options.
#pragma once

#include <string>
#include <vector>

#include "tests/fixtures/billing_bytes.h"

namespace kavu::win32::test {

// A fresh folder (UTF-8 path) and the files in it.
class InputFolder {
 public:
  InputFolder();
  const std::string& path() const { return path_; }
  // Writes bytes to name in the folder (or in a subfolder: "sub\\name") and returns its path.
  std::string Write(const std::string& name, const fixture::Bytes& bytes) const;
  std::string Path(const std::string& name) const { return path_ + "\\" + name; }
  std::string MakeFolder(const std::string& name) const;

 private:
  fixture::TempDir dir_;
  std::string path_;
};

std::string ReadBytes(const std::string& path);
bool Exists(const std::string& path);

// kavu-cli.exe extract -o OUT -f FIELDS [extra...] inputs, in work's folder; OUT's bytes.
std::string CliOutput(const InputFolder& work, const std::string& fields,
                      const std::vector<std::string>& inputs,
                      const std::vector<std::string>& extra = {});

// Call i of the sample calls (owner 123, called number 1000 + i, duration i), each file's
// calls after a filler byte.
fixture::Bytes Calls(int first, int count);
// A file whose record has a package number no handler knows: the invalid-data question.
fixture::Bytes InvalidData();

}  // namespace kavu::win32::test
