#include "ui/window/file_list.h"

#include <QDir>

namespace kavu::window {

FileList::FileList(QWidget* parent) : QListWidget(parent) {
  setSelectionMode(QAbstractItemView::ExtendedSelection);
}

void FileList::SetPath(const QString& folder) {
  path_ = folder;
  clear();
  addItems(QDir(folder).entryList(QDir::Files, QDir::Name | QDir::IgnoreCase));
}

QStringList FileList::SelectedNames() const {
  QStringList names;
  for (int i = 0; i < count(); ++i)
    if (item(i)->isSelected()) names.append(item(i)->text());
  return names;
}

}  // namespace kavu::window
