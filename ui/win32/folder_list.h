// FolderList (`Dir1`): the current folder and the way to it from its drive's root, each
// folder on that way one level further in, then the current folder's subfolders. Activating
// an entry (double click, Return) makes it the current folder. It holds no handler of the
// window's: SetPath says whether the folder changed, and the window follows it.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32/folder_entries.h"

namespace kavu::win32 {

class FolderList {
 public:
  explicit FolderList(HWND list = nullptr) : list_(list) {}

  // Shows folder (made absolute); true when it differs from the folder shown before.
  bool SetPath(const std::string& folder);
  const std::string& path() const { return path_; }
  // The folder of the entry at index, or "" when there is none.
  std::string FolderAt(int index) const;
  // The folder of the entry with the focus.
  std::string CurrentFolder() const;
  // Lists the folder again; a folder that has gone gives way to the nearest one still there.
  // True when that changed the current folder. Subfolders that are the ones shown leave the
  // list as it is.
  bool Refresh();

 private:
  void Fill(const FolderEntries& entries);

  HWND list_;
  std::string path_;
  std::vector<std::string> folders_;  // the folder of each entry, by index
  FolderEntries listed_;              // the current folder's subfolders as last shown
};

// folder made absolute, without a trailing backslash unless it is a drive's root ("C:\").
std::string NormalFolder(const std::string& folder);

}  // namespace kavu::win32
