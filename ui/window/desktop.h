// Desktop: what the window asks of the desktop around it: the mounted volumes, a file-open
// dialog, the web browser, answering a message box and ending the process. Each one is a
// replaceable function, so that tests drive the real window without a human; Desktop::Real()
// is what the program uses.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

class QWidget;

namespace kavu::window {

// A mounted volume as the drive list shows it: its mount point, and whether it is ready.
struct Volume {
  QString root;
  bool ready = true;
};

struct Desktop {
  // The mounted volumes, the root volume first.
  std::function<QList<Volume>()> volumes;
  // A modal file-open dialog starting at last_name; the chosen name, or nothing on cancel.
  std::function<std::optional<QString>(QWidget* parent, const QString& filter,
                                       const QString& last_name)>
      open_file;
  // Shows a web page in the default browser; the outcome is ignored.
  std::function<void(const QUrl&)> open_url;
  // Answers a prepared message box: returns the button pressed. Unset: the box is shown
  // modally and the user answers.
  std::function<QMessageBox::StandardButton(QMessageBox&)> answer_message;
  // Ends the process at once; every file is closed before it is called.
  std::function<void()> end_process;

  static Desktop Real();
};

}  // namespace kavu::window
