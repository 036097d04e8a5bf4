#include "ui/win32/file_list.h"

#include <set>

#include "files/utf8_path.h"
#include "ui/win32/folder_entries.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kUnreadable[] = L"(cannot be read)";

}  // namespace

void FileList::SetPath(const std::string& folder) {
  path_ = folder;
  Fill({});
}

void FileList::Refresh() { Fill(SelectedFileNames()); }

void FileList::Fill(const std::vector<std::string>& selected) {
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  const FolderEntries entries = ListFolder(path_);
  names_ = entries.files;
  if (!entries.readable) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(kUnreadable));
  } else {
    SendMessageW(list_, LB_INITSTORAGE, names_.size(), names_.size() * 32);
    for (const std::string& name : names_)
      SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(WideFromUtf8(name).c_str()));
    Select(selected);
  }
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

std::vector<std::string> FileList::SelectedFileNames() const {
  std::vector<std::string> names;
  for (size_t i = 0; i < names_.size(); ++i)
    if (SendMessageW(list_, LB_GETSEL, i, 0) > 0) names.push_back(names_[i]);
  return names;
}

void FileList::Select(const std::vector<std::string>& names) {
  const std::set<std::string> chosen(names.begin(), names.end());
  SendMessageW(list_, LB_SETSEL, FALSE, -1);
  for (size_t i = 0; i < names_.size(); ++i)
    if (chosen.count(names_[i])) SendMessageW(list_, LB_SETSEL, TRUE, static_cast<LPARAM>(i));
}

}  // namespace kavu::win32
