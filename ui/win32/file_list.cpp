#include "ui/win32/file_list.h"

#include <algorithm>
#include <set>

#include "files/utf8_path.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kUnreadable[] = L"(cannot be read)";

}  // namespace

void FileList::SetPath(const std::string& folder) {
  path_ = folder;
  Fill(ListFolder(path_), {});
}

// The list is refilled only when the folder's files changed: the window lists the folder
// again after every run and every time it is activated, and under Wine refilling a list of a
// thousand names costs thousands of round trips to the server.
void FileList::Refresh() {
  const FolderEntries entries = ListFolder(path_);
  if (entries.readable == readable_ && entries.files == names_) return;
  Fill(entries, SelectedFileNames());
}

void FileList::Fill(const FolderEntries& entries, const std::vector<std::string>& selected) {
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  readable_ = entries.readable;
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

// The selection is read and set in as few messages as the list takes: under Wine every message
// to the list (it is subclassed, for dropped files) costs a round trip to the server.
std::vector<std::string> FileList::SelectedFileNames() const {
  std::vector<std::string> names;
  const LRESULT count = SendMessageW(list_, LB_GETSELCOUNT, 0, 0);
  if (count <= 0 || names_.empty()) return names;
  std::vector<int> indexes(static_cast<size_t>(count));
  indexes.resize(static_cast<size_t>(std::max<LRESULT>(
      0, SendMessageW(list_, LB_GETSELITEMS, static_cast<WPARAM>(count),
                      reinterpret_cast<LPARAM>(indexes.data())))));
  std::sort(indexes.begin(), indexes.end());
  for (const int i : indexes)
    if (i >= 0 && static_cast<size_t>(i) < names_.size()) names.push_back(names_[static_cast<size_t>(i)]);
  return names;
}

// Each run of neighbouring entries is selected in one message.
void FileList::Select(const std::vector<std::string>& names) {
  const std::set<std::string> chosen(names.begin(), names.end());
  SendMessageW(list_, LB_SETSEL, FALSE, -1);
  for (size_t first = 0; first < names_.size(); ++first) {
    if (!chosen.count(names_[first])) continue;
    size_t last = first;
    while (last + 1 < names_.size() && chosen.count(names_[last + 1])) ++last;
    SendMessageW(list_, LB_SELITEMRANGEEX, first, static_cast<LPARAM>(last));
    first = last;
  }
}

}  // namespace kavu::win32
