/*
 * Runs a modal file chooser made of a folder list, a file list and a name field. A folder change
 * flows from folders_ to files_, and a selection in files_ flows into the name field. The field's
 * text, together with the listed folder, decides the result. Activating a file and pressing the
 * Open button both end in Open(), and ChooseFileToOpen turns the outcome into an optional path.
 */
#include "ui/window/file_open_dialog.h"

#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include "ui/window/file_name_encoding.h"
#include "ui/window/folder_entries.h"

namespace kavu::window {

FileOpenDialog::FileOpenDialog(const QString& filter, const QString& start_name, QWidget* parent)
    : QDialog(parent) {
  setObjectName("cmdlg1");
  setWindowTitle("Open");
  folders_ = new FolderList(this);
  folders_->setObjectName("dlgFolders");
  files_ = new FileList(this);
  files_->setObjectName("dlgFiles");
  files_->setSelectionMode(QAbstractItemView::SingleSelection);
  name_ = new QLineEdit(this);
  name_->setObjectName("dlgName");
  filter_ = new QComboBox(this);
  filter_->setObjectName("dlgFilter");
  filter_->addItem(filter);
  buttons_ = new QDialogButtonBox(QDialogButtonBox::Open | QDialogButtonBox::Cancel, this);

  auto* grid = new QGridLayout(this);
  grid->addWidget(folders_, 0, 0, 1, 2);
  grid->addWidget(files_, 0, 2);
  grid->addWidget(new QLabel("File name:", this), 1, 0);
  grid->addWidget(name_, 1, 1, 1, 2);
  grid->addWidget(new QLabel("Files of type:", this), 2, 0);
  grid->addWidget(filter_, 2, 1, 1, 2);
  grid->addWidget(buttons_, 3, 0, 1, 3);
  resize(560, 380);

  // Connected before the first SetPath below, whose PathChanged signal is what fills files_ at the
  // start.
  connect(folders_, &FolderList::PathChanged, this,
          [this](const QString& folder) { files_->SetPath(folder); });
  connect(files_, &QListWidget::itemSelectionChanged, this, [this] { ShowSelectedName(); });
  connect(files_, &QListWidget::itemActivated, this, [this] { Open(); });
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] { Open(); });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);

  // For "/data/run.cdr" the dialog lists "/data" and the field holds "run.cdr".
  const QFileInfo start(start_name);
  folders_->SetPath(start_name.isEmpty() || start.isRelative() ? WorkingFolder() : start.path());
  name_->setText(start.fileName());
  const QList<QListWidgetItem*> start_entry = files_->findItems(start.fileName(), Qt::MatchExactly);
  if (!start_entry.isEmpty()) files_->setCurrentItem(start_entry.front());
}

// The text "run.cdr" in the folder "/data" gives "/data/run.cdr", while "/tmp/a" comes back as it
// is.
QString FileOpenDialog::chosen() const {
  const QString name = name_->text();
  return QDir::isAbsolutePath(name) ? name : QDir(folders_->path()).filePath(name);
}

void FileOpenDialog::ShowSelectedName() {
  const QList<QByteArray> selected = files_->SelectedFileNames();
  // With nothing selected the field is left alone, so a typed name is not wiped when the selection
  // goes away.
  if (selected.isEmpty()) return;
  const QByteArray& bytes = selected.front();
  name_->setText(
      FromCoreText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size()))));
}

// An empty name keeps the dialog open. Any other text is accepted without a look at the disk, so
// the result may name a file that does not exist.
void FileOpenDialog::Open() {
  if (!name_->text().isEmpty()) accept();
}

std::optional<QString> ChooseFileToOpen(QWidget* parent, const QString& filter,
                                        const QString& start_name) {
  FileOpenDialog dialog(filter, start_name, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.chosen();
}

}  // namespace kavu::window
