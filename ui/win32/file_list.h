// FileList (`File1`): the files of one folder, several of which may be selected at once. The
// extraction takes the selected names in list order.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

#include "ui/win32/folder_entries.h"

namespace kavu::win32 {

class FileList {
 public:
  explicit FileList(HWND list = nullptr) : list_(list) {}

  // Shows the files of folder, none selected.
  void SetPath(const std::string& folder);
  const std::string& path() const { return path_; }
  // Lists the folder again, keeping the selection of every file still there. A folder whose
  // files are the ones shown leaves the list as it is (its scroll position too).
  void Refresh();
  // The names (UTF-8) of the selected files, in list order.
  std::vector<std::string> SelectedFileNames() const;
  // Selects exactly the entries named in names.
  void Select(const std::vector<std::string>& names);
  const std::vector<std::string>& names() const { return names_; }

 private:
  void Fill(const FolderEntries& entries, const std::vector<std::string>& selected);

  HWND list_;
  std::string path_;
  bool readable_ = false;
  std::vector<std::string> names_;  // the file of each entry, by index; empty when unreadable
};

}  // namespace kavu::win32
