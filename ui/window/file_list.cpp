/*
 * Lists one folder and keeps two forms of each name: the text shown and the file system's bytes.
 * SetPath and Refresh both go through Fill, which rebuilds the list and differs only in the names
 * it is told to select again.
 */
#include "ui/window/file_list.h"

#include <QItemSelection>
#include <QSet>

#include "ui/window/control_look.h"
#include "ui/window/folder_entries.h"

namespace kavu::window {

namespace {

// Holds the name's bytes on each item, since the shown text may contain replacement characters
// that cannot be turned back.
constexpr int kNameRole = Qt::UserRole;

}  // namespace

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileList::SetPath(const QString& folder) {
  path_ = folder;
  Fill({});
}

// The selected names are collected before Fill runs, because its clear() destroys the items that
// hold them.
void FileList::Refresh() { Fill(SelectedFileNames()); }

void FileList::Fill(const QList<QByteArray>& selected) {
  clear();
  const FolderEntries entries = ListFolder(path_);
  if (!entries.readable) {
    AddUnreadableEntry(this, kUnreadableFolderEntry);
    return;
  }
  // The selection is restored in one step: one change per entry would lay the list out again
  // for each of them.
  const QSet<QByteArray> keep(selected.begin(), selected.end());
  QItemSelection selection;
  for (const FolderEntry& file : entries.files) {
    auto* item = new QListWidgetItem(file.shown, this);
    item->setData(kNameRole, file.name);
    // Looking up listed files in keep, not the reverse, silently drops a selected file that has
    // since gone.
    if (!keep.contains(file.name)) continue;
    const QModelIndex index = indexFromItem(item);
    selection.select(index, index);
  }
  selectionModel()->select(selection, QItemSelectionModel::Select);
}

QList<QByteArray> FileList::SelectedFileNames() const {
  QList<QByteArray> names;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) names.append(item(i)->data(kNameRole).toByteArray());
  return names;
}

void FileList::focusInEvent(QFocusEvent* event) {
  // The base class goes first, so the check for a current entry sees the state it leaves.
  QListWidget::focusInEvent(event);
  ShowFocusOnCurrentItem(this);
}

}  // namespace kavu::window
