// FileList (`File1`): the files of one folder, by name, several of which can be selected.
#pragma once

#include <QListWidget>
#include <QString>
#include <QStringList>

namespace kavu::window {

class FileList : public QListWidget {
 public:
  explicit FileList(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Lists the files of folder; the selection starts empty.
  void SetPath(const QString& folder);
  // The names of the selected entries, in list order.
  QStringList SelectedNames() const;

 private:
  QString path_;
};

}  // namespace kavu::window
