// FileList (`File1`): the files of one folder, by name, several of which can be selected.
// Every file is listed, also one whose name is not valid UTF-8: it shows with replacement
// characters and is opened by its own bytes. A folder that cannot be listed says so in an
// entry that cannot be selected.
#pragma once

#include <QByteArray>
#include <QList>
#include <QListWidget>
#include <QString>

namespace kavu::window {

// The entry File1 shows, in place of files, for a folder that cannot be listed.
inline constexpr char kUnreadableFolderEntry[] = "(this folder cannot be read)";

class FileList : public QListWidget {
 public:
  explicit FileList(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Lists the files of folder; the selection starts empty.
  void SetPath(const QString& folder);
  // Lists the folder again, keeping the selection of every file that is still there.
  void Refresh();
  // The names, as the file system's bytes, of the selected entries, in list order.
  QList<QByteArray> SelectedFileNames() const;

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void Fill(const QList<QByteArray>& selected);

  QString path_;
};

}  // namespace kavu::window
