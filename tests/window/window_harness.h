// WindowHarness: the real main window on a scripted desktop, for the window tests. Every
// message box is recorded and answered from a queue of buttons, the Browse dialog returns
// queued names, opened web addresses are recorded, and ending the program is counted
// instead of ending the test. Clicks go to the real controls, found by object name.
#pragma once

#include <QAbstractButton>
#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "ui/window/frm_kavu.h"

namespace kavu::window::test {

// A message box as the window prepared it.
struct ShownMessage {
  QString text;
  QString title;
  QMessageBox::Icon icon;
  QMessageBox::StandardButtons buttons;
  QWidget* owner;
};

// What ending the program does under the harness.
enum class ProgramEnd {
  kCounted,      // counted in program_ends(); the test goes on
  kEndsProcess,  // the real end: the process exits (for a test's child process)
};

class WindowHarness {
 public:
  explicit WindowHarness(QList<Volume> volumes = {{"/", true}},
                         ProgramEnd program_end = ProgramEnd::kCounted);
  WindowHarness(const WindowHarness&) = delete;
  WindowHarness& operator=(const WindowHarness&) = delete;

  FrmKavu& window() { return *window_; }

  // The control named name; fails the test (returns null) when there is none.
  template <typename Control>
  Control* Find(const QString& name) const {
    return window_->findChild<Control*>(name);
  }

  // Shows folder in Dir1 (and so in File1), then selects names in File1.
  void ShowFolder(const QString& folder);
  void SelectFiles(const QStringList& names);

  // A left click on the button named name, now or, posted, at the next event pump.
  void Click(const QString& name);
  void PostClick(const QString& name);

  // Buttons pressed on the next message boxes, in order; an empty queue presses Yes on a
  // question and OK otherwise.
  void QueueButtons(std::initializer_list<QMessageBox::StandardButton> buttons);
  // Runs when a box is shown, before it is answered: the controls as the user sees them.
  void set_on_message(std::function<void(const ShownMessage&)> hook) {
    on_message_ = std::move(hook);
  }
  const QList<ShownMessage>& messages() const { return messages_; }

  // Names the Browse dialog returns at its next uses (nothing: the user cancels).
  void QueueChosenFiles(std::initializer_list<std::optional<QString>> names);
  const QStringList& dialog_filters() const { return dialog_filters_; }
  const QStringList& dialog_start_names() const { return dialog_start_names_; }

  const QList<QUrl>& opened_urls() const { return opened_urls_; }
  int program_ends() const { return program_ends_; }

 private:
  Desktop ScriptedDesktop(QList<Volume> volumes, ProgramEnd program_end);
  QMessageBox::StandardButton Answer(QMessageBox& box);

  QList<QMessageBox::StandardButton> buttons_;
  std::function<void(const ShownMessage&)> on_message_;
  QList<ShownMessage> messages_;
  QList<std::optional<QString>> chosen_files_;
  QStringList dialog_filters_;
  QStringList dialog_start_names_;
  QList<QUrl> opened_urls_;
  int program_ends_ = 0;
  std::unique_ptr<FrmKavu> window_;
};

}  // namespace kavu::window::test
