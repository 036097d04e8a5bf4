// FolderList (`Dir1`): the folders leading from the volume's root to the current folder,
// then the current folder's own subfolders, indented by depth. Activating an entry (double
// click or Enter) makes it the current folder and raises PathChanged. A folder whose
// subfolders cannot be listed says so in an entry that cannot be chosen.
#pragma once

#include <QListWidget>
#include <QString>

namespace kavu::window {

class FolderList : public QListWidget {
  Q_OBJECT

 public:
  explicit FolderList(QWidget* parent = nullptr);

  const QString& path() const { return path_; }
  // Shows folder; raises PathChanged when it differs from the current one.
  void SetPath(const QString& folder);
  // Lists the folders again; when the current folder is gone, its nearest existing parent
  // becomes the current one.
  void Refresh();

 signals:
  void PathChanged(const QString& folder);

 protected:
  void focusInEvent(QFocusEvent* event) override;

 private:
  void Fill();
  void AddEntry(const QString& folder, const QString& name, int depth, bool open);

  QString path_;
};

}  // namespace kavu::window
