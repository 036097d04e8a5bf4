// FrmKavu: the main window `frmKavu`. It assembles the tab pages in `SSTab1`,
// supplies the interaction services on their controls, and handles the window's events by
// calling the core: Extract, Cancel, Analyse, the drive and folder lists, Browse, the update
// link, and closing the window, which ends the program.
#pragma once

#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <memory>

#include "program/program.h"
#include "ui/window/about_page.h"
#include "ui/window/analyser_page.h"
#include "ui/window/desktop.h"
#include "ui/window/extractor_page.h"
#include "ui/window/traffic_page.h"
#include "ui/window/window_services.h"

namespace kavu::window {

class FrmKavu : public QWidget {
 public:
  explicit FrmKavu(Desktop desktop = Desktop::Real(), QWidget* parent = nullptr);
  ~FrmKavu() override;

  // The program the window drives.
  Program& program() { return *program_; }

 protected:
  // Form Unload: ends the program, closing every file first, also during an extraction.
  void closeEvent(QCloseEvent* event) override;
  // The window activated again: the lists show the file system as it is now.
  bool event(QEvent* event) override;

 private:
  void BuildTabs();
  void ConnectHandlers();
  void Load();
  void CentreOnScreen();
  void FitToScreen();
  // Lists the folders and files again (on activation, after a run and on F5), keeping the
  // selection of every file that is still there. Not during a run.
  void RefreshLists();

  void OnDriveChanged();
  void OnFolderChanged(const QString& folder);
  void OnExtractClicked();
  void OnCancelClicked();
  void OnAnalyseClicked();
  void OnBrowseClicked();
  void OnUpdateClicked();

  Desktop desktop_;
  QTabWidget* tabs_ = nullptr;
  ExtractorPage* extractor_ = nullptr;
  AnalyserPage* analyser_ = nullptr;
  AboutPage* about_ = nullptr;
  TrafficPage* traffic_ = nullptr;
  std::unique_ptr<WindowServices> services_;
  std::unique_ptr<Program> program_;
  QString dialog_name_;  // the Browse dialog's file name: the last one confirmed
};

}  // namespace kavu::window
