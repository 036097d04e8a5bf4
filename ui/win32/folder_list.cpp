/*
 * Keeps a list box and folders_ in step, so that a row's index leads to its absolute folder.
 * SetPath normalises the folder, and Fill writes the way from the root, then the subfolders.
 * Refresh lists the folder again and refills only when something shown has changed, climbing to a
 * parent when the folder can no longer be read.
 */
#include "ui/win32/folder_list.h"

#include "files/utf8_path.h"

namespace kavu::win32 {

namespace {

constexpr wchar_t kUnreadable[] = L"(cannot be read)";

bool IsRoot(const std::wstring& folder) {
  return folder.size() <= 3 && folder.size() >= 2 && folder[1] == L':';
}

// The folders from the root down to folder, each an absolute path.
std::vector<std::wstring> WayFromRoot(std::wstring folder) {
  std::vector<std::wstring> way;
  for (;;) {
    way.insert(way.begin(), folder);
    if (IsRoot(folder)) break;
    const size_t cut = folder.find_last_of(L'\\');
    if (cut == std::wstring::npos || cut == 0) break;
    folder.resize(cut);
    // Cutting "C:\DATA" leaves "C:", which means the drive's current directory, so the backslash
    // is put back. "C:\DATA\SUB" thus gives "C:\", "C:\DATA" and "C:\DATA\SUB".
    if (folder.size() == 2 && folder[1] == L':') folder += L'\\';
  }
  return way;
}

std::wstring LastName(const std::wstring& folder) {
  if (IsRoot(folder)) return folder;
  const size_t cut = folder.find_last_of(L'\\');
  return cut == std::wstring::npos ? folder : folder.substr(cut + 1);
}

std::wstring Indent(size_t depth) { return std::wstring(depth * 2, L' '); }

}  // namespace

std::string NormalFolder(const std::string& folder) {
  const std::wstring wide = WideFromUtf8(folder);
  // Called without a buffer, GetFullPathNameW returns the length with the terminator, or 0 on
  // failure. The second call returns it without the terminator, so the resize drops the padding; a
  // length of 0 falls back to the text as given.
  std::wstring full(static_cast<size_t>(GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr)) + 1,
                    L'\0');
  const DWORD length =
      GetFullPathNameW(wide.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
  full.resize(length);
  if (full.empty()) full = wide;
  while (full.size() > 3 && full.back() == L'\\') full.pop_back();
  if (full.size() == 2 && full[1] == L':') full += L'\\';
  return Utf8FromWide(full);
}

bool FolderList::SetPath(const std::string& folder) {
  const std::string normal = NormalFolder(folder);
  if (normal == path_) return false;
  path_ = normal;
  Fill(ListFolder(path_));
  return true;
}

void FolderList::Fill(const FolderEntries& entries) {
  SendMessageW(list_, WM_SETREDRAW, FALSE, 0);
  SendMessageW(list_, LB_RESETCONTENT, 0, 0);
  folders_.clear();
  const auto add = [this](const std::wstring& text, const std::string& folder) {
    SendMessageW(list_, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
    folders_.push_back(folder);
  };
  const std::vector<std::wstring> way = WayFromRoot(WideFromUtf8(path_));
  for (size_t depth = 0; depth < way.size(); ++depth)
    add(Indent(depth) + LastName(way[depth]), Utf8FromWide(way[depth]));
  // At this point folders_ holds only the way, so its last row is the current folder. This must
  // come before the subfolders are added.
  SendMessageW(list_, LB_SETCURSEL, folders_.size() - 1, 0);
  listed_ = {entries.readable, {}, entries.folders};
  // The row has an empty folder, so FolderAt answers for it as it does for an index out of range.
  if (!entries.readable) add(Indent(way.size()) + kUnreadable, "");
  for (const std::string& sub : entries.folders)
    add(Indent(way.size()) + WideFromUtf8(sub), WithTrailingSeparator(path_) + sub);
  SendMessageW(list_, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(list_, nullptr, TRUE);
}

std::string FolderList::FolderAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= folders_.size()) return {};
  return folders_[static_cast<size_t>(index)];
}

std::string FolderList::CurrentFolder() const {
  return FolderAt(static_cast<int>(SendMessageW(list_, LB_GETCARETINDEX, 0, 0)));
}

bool FolderList::Refresh() {
  std::string existing = path_;
  FolderEntries entries = ListFolder(existing);
  while (!entries.readable) {
    // From "C:\A\B" this gives "C:\A". At a root ".." leads back to the root itself, which ends
    // the climb.
    const std::string up = NormalFolder(WithTrailingSeparator(existing) + "..");
    if (up == existing) break;
    existing = up;
    entries = ListFolder(existing);
  }
  if (existing != path_) return SetPath(existing);
  if (entries.readable == listed_.readable && entries.folders == listed_.folders) return false;
  // The selection is kept by row number, not by name. If the row no longer exists, the current
  // folder stays selected, as Fill left it.
  const LRESULT row = SendMessageW(list_, LB_GETCURSEL, 0, 0);
  Fill(entries);
  if (row != LB_ERR && static_cast<size_t>(row) < folders_.size())
    SendMessageW(list_, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
  return false;
}

}  // namespace kavu::win32
