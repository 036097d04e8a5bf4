/*
 * Shows the current folder between its ancestors and its subfolders, and lets the user move by
 * activating an entry. SetPath is the one place that changes path_: it normalises the path,
 * rebuilds the entries through Fill and then emits PathChanged. Refresh rebuilds the same view
 * from the disk and goes through SetPath only when the folder itself has to change.
 */
#include "ui/window/folder_list.h"

#include <QDir>
#include <QFileInfo>
#include <QStyle>
#include <filesystem>
#include <system_error>

#include "files/utf8_path.h"
#include "ui/window/control_look.h"
#include "ui/window/file_name_encoding.h"
#include "ui/window/folder_entries.h"

namespace kavu::window {

namespace {

// The full path is kept as item data because the visible text is only an indented name.
constexpr int kPathRole = Qt::UserRole;
constexpr char kUnreadable[] = "(cannot be read)";

// The folder above folder, or folder itself at a root. Worked out on the text alone: the
// folder's name may be escaped bytes (file_name_encoding.h) that Qt's own checks would not
// find on the disk.
QString ParentFolder(const QString& folder) { return QFileInfo(folder).path(); }

// A folder whose state cannot be read counts as missing, because is_directory returns false on an
// error.
bool IsFolder(const QString& folder) {
  std::error_code error;
  return std::filesystem::is_directory(PathFromUtf8(ToCoreText(folder)), error);
}

}  // namespace

FolderList::FolderList(QWidget* parent) : QListWidget(parent) {
  // The path is copied out of the item first, since Fill's clear() deletes the item.
  connect(this, &QListWidget::itemActivated, this,
          [this](QListWidgetItem* item) { SetPath(item->data(kPathRole).toString()); });
}

void FolderList::SetPath(const QString& folder) {
  const QString clean = QDir::cleanPath(QDir(folder).absolutePath());
  // Compared after cleaning, so "/data/" does not rebuild the list or raise the signal when
  // "/data" is current.
  if (clean == path_) return;
  path_ = clean;
  Fill();
  emit PathChanged(path_);
}

void FolderList::Fill() {
  clear();
  QStringList chain;
  // Walks up until a folder is its own parent: "/a/b" gives the chain "/", "/a", "/a/b" at depths
  // 0 to 2, and its subfolders follow at depth 3.
  for (QString folder = path_;; folder = ParentFolder(folder)) {
    chain.prepend(folder);
    if (ParentFolder(folder) == folder) break;
  }
  int depth = 0;
  for (const QString& folder : chain) {
    const QString name =
        QDir(folder).isRoot() ? QDir::toNativeSeparators(folder) : QDir(folder).dirName();
    AddEntry(folder, name, depth++, true);
  }
  // Done before the subfolders are added, while the last row is still the current folder.
  setCurrentRow(count() - 1);
  const QDir current(path_);
  const FolderEntries entries = ListFolder(path_);
  if (!entries.readable)
    AddUnreadableEntry(this, QString(depth * 2, QLatin1Char(' ')) + kUnreadable);
  for (const FolderEntry& sub : entries.folders)
    AddEntry(current.filePath(sub.shown), sub.shown, depth, false);
}

void FolderList::Refresh() {
  QString folder = path_;
  while (!IsFolder(folder) && ParentFolder(folder) != folder) folder = ParentFolder(folder);
  if (folder != path_) return SetPath(folder);
  // SetPath would return early for an unchanged path, so Fill is called directly; it moves the
  // current row, which is put back by number.
  const int row = currentRow();
  Fill();
  if (row >= 0 && row < count()) setCurrentRow(row);
}

void FolderList::focusInEvent(QFocusEvent* event) {
  QListWidget::focusInEvent(event);
  ShowFocusOnCurrentItem(this);
}

void FolderList::AddEntry(const QString& folder, const QString& name, int depth, bool open) {
  auto* item = new QListWidgetItem(
      style()->standardIcon(open ? QStyle::SP_DirOpenIcon : QStyle::SP_DirClosedIcon),
      QString(depth * 2, QLatin1Char(' ')) + name, this);
  item->setData(kPathRole, folder);
}

}  // namespace kavu::window
