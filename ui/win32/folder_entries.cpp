/*
 * Lists one folder: ListFolder searches it, splits what it finds into files and folders, sorts
 * each group and returns the names as UTF-8. A search that fails is reported through the readable
 * flag, not as an error. Because the sort order is total, two listings of an unchanged folder
 * compare equal, which the lists' Refresh methods need to skip a refill.
 */
#include "ui/win32/folder_entries.h"

#include <windows.h>

#include <algorithm>

#include "files/long_path_win32.h"
#include "files/utf8_path.h"

namespace kavu::win32 {

namespace {

struct Entry {
  std::wstring wide;
  std::string name;
};

// Case folded first, then ordinal, so that the order is total.
void SortByName(std::vector<Entry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int folded = CompareStringOrdinal(a.wide.c_str(), static_cast<int>(a.wide.size()),
                                            b.wide.c_str(), static_cast<int>(b.wide.size()), TRUE);
    if (folded != CSTR_EQUAL) return folded == CSTR_LESS_THAN;
    // Names that differ only in case still need a fixed order: README comes before Readme, because
    // E sorts below e.
    return a.wide < b.wide;
  });
}

std::vector<std::string> Names(const std::vector<Entry>& entries) {
  std::vector<std::string> names;
  names.reserve(entries.size());
  for (const Entry& entry : entries) names.push_back(entry.name);
  return names;
}

}  // namespace

std::string WithTrailingSeparator(const std::string& folder) {
  if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder;
  return folder + '\\';
}

FolderEntries ListFolder(const std::string& folder) {
  FolderEntries entries;
  const std::wstring pattern = Win32FilePath(WithTrailingSeparator(folder) + '*');
  WIN32_FIND_DATAW found;
  HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                   FindExSearchNameMatch, nullptr, FIND_FIRST_EX_LARGE_FETCH);
  if (search == INVALID_HANDLE_VALUE) {
    // A drive's root has no "." entry, so an empty one matches nothing and gives
    // ERROR_FILE_NOT_FOUND. It still counts as readable, with no files or folders; after another
    // error the folder is unreadable.
    entries.readable = GetLastError() == ERROR_FILE_NOT_FOUND;
    return entries;
  }
  entries.readable = true;
  std::vector<Entry> files, folders;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) continue;
    Entry entry{name, Utf8FromWide(name)};
    if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
      folders.push_back(std::move(entry));
    else
      files.push_back(std::move(entry));
  } while (FindNextFileW(search, &found));
  FindClose(search);
  SortByName(files);
  SortByName(folders);
  entries.files = Names(files);
  entries.folders = Names(folders);
  return entries;
}

}  // namespace kavu::win32
