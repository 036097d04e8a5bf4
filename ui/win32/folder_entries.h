// The entries of one folder as the folder and file lists show them: its files and its
// subfolders (hidden and system entries left out), each sorted by name with case folded, and
// whether the folder could be listed at all. Names and folders are UTF-8.
#pragma once

#include <string>
#include <vector>

namespace kavu::win32 {

struct FolderEntries {
  bool readable = false;  // false: the folder cannot be listed (missing, no permission)
  std::vector<std::string> files;
  std::vector<std::string> folders;
};

FolderEntries ListFolder(const std::string& folder);

// folder ending in one backslash: "C:\DATA" and "C:\DATA\" give "C:\DATA\".
std::string WithTrailingSeparator(const std::string& folder);

}  // namespace kavu::win32
