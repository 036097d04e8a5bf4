// The entries of one folder as the folder and file lists show them: each name both as the file
// system's own bytes, which is how the core opens it, and as text for the screen, with the
// bytes that are not valid UTF-8 escaped (file_name_encoding.h), so that every name shows
// distinctly; and whether the folder could be listed at all.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kavu::window {

struct FolderEntry {
  QByteArray name;  // the name's bytes
  QString shown;    // the name as text: FromCoreText(name)
};

struct FolderEntries {
  bool readable = false;  // false: the folder cannot be listed (missing, no permission)
  QList<FolderEntry> files;
  QList<FolderEntry> folders;
};

// The visible (not hidden) files and subfolders of folder (a text of file_name_encoding.h),
// each sorted by name, case folded.
FolderEntries ListFolder(const QString& folder);

// The program's working folder as such a text.
QString WorkingFolder();

}  // namespace kavu::window
