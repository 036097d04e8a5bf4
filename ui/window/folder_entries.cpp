/*
 * Reads one folder from the disk into sorted name lists for display, and finds the working folder.
 * Paths arrive as display text and go through ToCoreText to reach the file system; each name found
 * comes back through FromCoreText beside its raw bytes.
 */
#include "ui/window/folder_entries.h"

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/utf8_path.h"
#include "ui/window/file_name_encoding.h"

namespace kavu::window {

namespace {

void SortByName(QList<FolderEntry>& entries) {
  std::sort(entries.begin(), entries.end(), [](const FolderEntry& a, const FolderEntry& b) {
    const int folded = a.shown.compare(b.shown, Qt::CaseInsensitive);
    // "a" and "A" are equal when folded, so the bytes decide and the order does not hang on the
    // disk's own.
    return folded != 0 ? folded < 0 : a.name < b.name;
  });
}

}  // namespace

FolderEntries ListFolder(const QString& folder) {
  namespace fs = std::filesystem;
  FolderEntries entries;
  std::error_code error;
  fs::directory_iterator it(PathFromUtf8(ToCoreText(folder)), error);
  if (error) return entries;
  entries.readable = true;
  for (; it != fs::directory_iterator(); it.increment(error)) {
    // An error partway ends the listing but keeps the entries read so far, with readable still
    // true.
    if (error) break;
    const std::string native = Utf8FromPath(it->path().filename());
    if (native.empty() || native.front() == '.') continue;
    const QByteArray name(native.data(), static_cast<qsizetype>(native.size()));
    const FolderEntry entry{name, FromCoreText(native)};
    std::error_code kind_error;
    // Both tests follow symbolic links; an entry that is neither kind, or whose kind cannot be
    // read, is left out.
    if (it->is_directory(kind_error))
      entries.folders.append(entry);
    else if (it->is_regular_file(kind_error))
      entries.files.append(entry);
  }
  SortByName(entries.files);
  SortByName(entries.folders);
  return entries;
}

QString WorkingFolder() {
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::current_path(error);
  return error ? QDir::currentPath() : FromCoreText(Utf8FromPath(folder));
}

}  // namespace kavu::window
