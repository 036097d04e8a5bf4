/*
 * Shows a real window whose contacts with the desktop go through callbacks supplied here.
 * ScriptedDesktop builds those callbacks before the window exists. They capture the harness, take
 * answers from its queues and append what they saw to its lists. Tests therefore fill the queues
 * before the click that uses them, and read the lists afterwards. A missing button or file name
 * ends the test process through qFatal.
 */
#include "tests/window/window_harness.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QTest>

namespace kavu::window::test {

namespace {

QAbstractButton* Button(FrmKavu& window, const QString& name) {
  auto* button = window.findChild<QAbstractButton*>(name);
  if (button == nullptr) qFatal("no button named %s", qPrintable(name));
  return button;
}

void PostMouse(QWidget* target, QEvent::Type type) {
  const QPointF centre = QRectF(target->rect()).center();
  // The event queue takes ownership of the event and deletes it after delivery, so it must come
  // from new. A release reports no buttons held, as Qt expects.
  QCoreApplication::postEvent(
      target, new QMouseEvent(type, centre, target->mapToGlobal(centre), Qt::LeftButton,
                              type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton,
                              Qt::NoModifier));
}

}  // namespace

// window_ is the last member, so the queues and lists the callbacks use exist before it is built
// and outlive it.
WindowHarness::WindowHarness(QList<Volume> volumes, ProgramEnd program_end)
    : window_(std::make_unique<FrmKavu>(ScriptedDesktop(std::move(volumes), program_end))) {
  window_->show();
  if (!QTest::qWaitForWindowExposed(window_.get())) qWarning("the window was not exposed");
}

Desktop WindowHarness::ScriptedDesktop(QList<Volume> volumes, ProgramEnd program_end) {
  Desktop desktop;
  desktop.volumes = [volumes] { return volumes; };
  desktop.open_file = [this](QWidget*, const QString& filter, const QString& last_name) {
    dialog_filters_.append(filter);
    dialog_start_names_.append(last_name);
    // Each use consumes one name; an empty queue acts like a cancelled dialog.
    return chosen_files_.isEmpty() ? std::nullopt : chosen_files_.takeFirst();
  };
  desktop.open_url = [this](const QUrl& url) { opened_urls_.append(url); };
  desktop.answer_message = [this](QMessageBox& box) { return Answer(box); };
  desktop.end_process = [this] { ++program_ends_; };
  if (program_end == ProgramEnd::kEndsProcess) desktop.end_process = Desktop::Real().end_process;
  return desktop;
}

QMessageBox::StandardButton WindowHarness::Answer(QMessageBox& box) {
  const ShownMessage shown{box.text(), box.windowTitle(), box.icon(), box.standardButtons(),
                           box.parentWidget()};
  // Recorded before the hook runs, so the hook already finds this box in messages().
  messages_.append(shown);
  if (on_message_) on_message_(shown);
  if (!buttons_.isEmpty()) return buttons_.takeFirst();
  return shown.buttons.testFlag(QMessageBox::Yes) ? QMessageBox::Yes : QMessageBox::Ok;
}

void WindowHarness::ShowFolder(const QString& folder) { Find<FolderList>("Dir1")->SetPath(folder); }

void WindowHarness::SelectFiles(const QStringList& names) {
  auto* files = Find<FileList>("File1");
  for (const QString& name : names) {
    const QList<QListWidgetItem*> items = files->findItems(name, Qt::MatchExactly);
    if (items.size() != 1) qFatal("File1 does not list %s", qPrintable(name));
    items.front()->setSelected(true);
  }
}

void WindowHarness::Click(const QString& name) {
  QTest::mouseClick(Button(*window_, name), Qt::LeftButton);
}

void WindowHarness::PostClick(const QString& name) {
  QAbstractButton* button = Button(*window_, name);
  // Both events only wait in the queue; the click happens once an event loop delivers them in this
  // order.
  PostMouse(button, QEvent::MouseButtonPress);
  PostMouse(button, QEvent::MouseButtonRelease);
}

void WindowHarness::QueueButtons(std::initializer_list<QMessageBox::StandardButton> buttons) {
  buttons_.append(QList<QMessageBox::StandardButton>(buttons));
}

void WindowHarness::QueueChosenFiles(std::initializer_list<std::optional<QString>> names) {
  chosen_files_.append(QList<std::optional<QString>>(names));
}

}  // namespace kavu::window::test
