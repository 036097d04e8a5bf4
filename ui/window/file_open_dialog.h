// FileOpenDialog: the Analyser's Browse dialog (`cmdlg1`): a folder list and a file list as
// on the CDR Extractor tab, a name field and the filter. It lists every name distinctly,
// also one that is not valid UTF-8 (its bytes escaped as file_name_encoding.h says), and
// gives the chosen file as a full path in that same text, so that the name opens that very
// file; the toolkit's own dialog shows such names with replacement characters, and two of
// them alike.
#pragma once

#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QString>
#include <optional>

#include "ui/window/file_list.h"
#include "ui/window/folder_list.h"

namespace kavu::window {

class FileOpenDialog : public QDialog {
 public:
  // Starts in the folder of start_name (a full path, or empty for the working folder) with
  // its file name in the name field.
  FileOpenDialog(const QString& filter, const QString& start_name, QWidget* parent = nullptr);

  // The chosen file: the name field's text, taken in the listed folder unless it is a full
  // path itself.
  QString chosen() const;

  FolderList* folders() const { return folders_; }
  FileList* files() const { return files_; }
  QLineEdit* name() const { return name_; }
  QDialogButtonBox* buttons() const { return buttons_; }
  QString filter_text() const { return filter_->currentText(); }

 private:
  void ShowSelectedName();
  void Open();

  FolderList* folders_ = nullptr;
  FileList* files_ = nullptr;
  QLineEdit* name_ = nullptr;
  QComboBox* filter_ = nullptr;
  QDialogButtonBox* buttons_ = nullptr;
};

// Shows the dialog modally: the chosen file's full path, or nothing when the user cancels.
std::optional<QString> ChooseFileToOpen(QWidget* parent, const QString& filter,
                                        const QString& start_name);

}  // namespace kavu::window
