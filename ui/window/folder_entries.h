// The entries of one folder as the folder and file lists show them: each name both as the file
// system's own bytes, which is how the core opens it, and as text for the screen, with
// replacement characters where the bytes are not valid UTF-8; and whether the folder could be
// listed at all.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace kavu::window {

struct FolderEntry {
  QByteArray name;  // the name's bytes
  QString shown;    // the name as text
};

struct FolderEntries {
  bool readable = false;  // false: the folder cannot be listed (missing, no permission)
  QList<FolderEntry> files;
  QList<FolderEntry> folders;
};

// The visible (not hidden) files and subfolders of folder, each sorted by name, case folded.
FolderEntries ListFolder(const QString& folder);

}  // namespace kavu::window
