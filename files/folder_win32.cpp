#include <windows.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string_view>

#include "files/folder.h"
#include "files/long_path_win32.h"
#include "files/utf8_path.h"

namespace kavu {

namespace {

bool IsLink(const WIN32_FIND_DATAW& found) {
  return (found.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) &&
         (found.dwReserved0 == IO_REPARSE_TAG_SYMLINK ||
          found.dwReserved0 == IO_REPARSE_TAG_MOUNT_POINT);
}

// What the link at path names: a regular file, anything else, or nothing (a broken link).
EntryKind KindOfLinkTarget(const std::string& path) {
  HANDLE target = ::CreateFileW(Win32FilePath(path).c_str(), FILE_READ_ATTRIBUTES,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (target == INVALID_HANDLE_VALUE) return EntryKind::kUnexaminable;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool examined = ::GetFileInformationByHandle(target, &info) != 0;
  ::CloseHandle(target);
  if (!examined) return EntryKind::kUnexaminable;
  return info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)
             ? EntryKind::kOther
             : EntryKind::kRegularFile;
}

// What the entry the search found is, when it is no link: from what the search says of it.
EntryKind KindOfFound(const WIN32_FIND_DATAW& found) {
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return EntryKind::kFolder;
  if (found.dwFileAttributes & FILE_ATTRIBUTE_DEVICE) return EntryKind::kOther;
  return EntryKind::kRegularFile;
}

std::string Joined(const std::string& folder, const std::string& name) {
  return Utf8FromPath(PathFromUtf8(folder) / PathFromUtf8(name));
}

// The attributes of the entry at path, the link itself when it is one; nothing when the
// system cannot say.
std::optional<DWORD> AttributesOf(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesW(Win32FilePath(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return std::nullopt;
  return attributes;
}

}  // namespace

bool Folder::Open(const std::string& path) {
  Close();
  if (path.empty()) return false;
  const std::optional<DWORD> attributes = AttributesOf(path);
  if (!attributes || !(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  path_ = path;
  return true;
}

bool Folder::OpenIn(const Folder& parent, const std::string& name) {
  Close();
  const std::string path = Joined(parent.path_, name);
  const std::optional<DWORD> attributes = AttributesOf(path);
  if (!attributes || !(*attributes & FILE_ATTRIBUTE_DIRECTORY)) return false;
  path_ = path;
  return true;
}

void Folder::Close() { path_.clear(); }

bool Folder::List(std::vector<FolderEntry>& entries) const {
  entries.clear();
  WIN32_FIND_DATAW found;
  HANDLE search = ::FindFirstFileExW(Win32FilePath(Joined(path_, "*")).c_str(), FindExInfoBasic,
                                     &found, FindExSearchNameMatch, nullptr,
                                     FIND_FIRST_EX_LARGE_FETCH);
  // A drive's top folder has no "." entry: when it holds nothing, the search finds nothing.
  if (search == INVALID_HANDLE_VALUE) return ::GetLastError() == ERROR_FILE_NOT_FOUND;
  do {
    const std::wstring_view wide = found.cFileName;
    if (wide == L"." || wide == L"..") continue;
    std::string name = Utf8FromWide(wide);
    const EntryKind kind =
        IsLink(found) ? KindOfLinkTarget(Joined(path_, name)) : KindOfFound(found);
    entries.push_back({std::move(name), kind});
  } while (::FindNextFileW(search, &found));
  const bool listed = ::GetLastError() == ERROR_NO_MORE_FILES;
  ::FindClose(search);
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return a.name < b.name; });
  return listed;
}

}  // namespace kavu
