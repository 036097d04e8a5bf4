// ExtractorPage: the "CDR Extractor" tab: the drive, folder and file lists, the output file
// name, the twenty print option boxes, the status line, the progress bar and the Extract
// and Cancel buttons, as the form table describes them. It only builds and places the
// controls; the window handles them.
#pragma once

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <array>

#include "outputs/field_selection.h"
#include "ui/window/drive_list.h"
#include "ui/window/file_list.h"
#include "ui/window/folder_list.h"
#include "ui/window/status_line.h"
#include "ui/window/tab_page.h"

namespace kavu::window {

class ExtractorPage : public TabPage {
 public:
  explicit ExtractorPage(QWidget* parent = nullptr);

  DriveList* drives() const { return drive1_; }
  FolderList* folders() const { return dir1_; }
  FileList* files() const { return file1_; }
  QLineEdit* output_name() const { return txt_of_; }
  StatusLine* status() const { return lbl_cur_file_; }
  QProgressBar* progress() const { return pbr1_; }
  QPushButton* extract_button() const { return cmd_go_; }
  QPushButton* cancel_button() const { return cmd_end_; }

  // The states of the twenty print option boxes, by slot.
  PrintOptionStates OptionStates() const;

 private:
  void BuildInputFiles(QWidget* parent);
  void BuildOutputName(QWidget* parent);
  void BuildPrintOptions(QWidget* parent);

  DriveList* drive1_ = nullptr;
  FolderList* dir1_ = nullptr;
  FileList* file1_ = nullptr;
  QLineEdit* txt_of_ = nullptr;
  std::array<QCheckBox*, kPrintOptionCount> chk_opt_{};  // the control array chkOpt, by slot
  StatusLine* lbl_cur_file_ = nullptr;
  QProgressBar* pbr1_ = nullptr;
  QPushButton* cmd_go_ = nullptr;
  QPushButton* cmd_end_ = nullptr;
};

// The text txtOF starts with: kavu.txt in the home folder, or C:\kavu.txt on Windows.
QString DefaultOutputName();

}  // namespace kavu::window
