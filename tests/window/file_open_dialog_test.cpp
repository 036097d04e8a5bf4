// The Analyser's Browse dialog: it lists names that are not valid UTF-8 distinctly, reaches
// a folder of such a name, and gives the chosen file as a full path whose text opens that
// very file; Cancel gives nothing.
#include "ui/window/file_open_dialog.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/sample_calls.h"
#include "ui/window/file_name_encoding.h"

namespace kavu::window::test {

using fixture::TempDir;

namespace {

// Texts are trimmed, so padding around an entry plays no part in a comparison.
QStringList Entries(const QListWidget& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries.append(list.item(i)->text().trimmed());
  return entries;
}

// Matches the whole trimmed entry and gives -1 when none is equal; AFolderThatIsNotUtf8Opens
// checks for that before it takes the item.
int Row(const QListWidget& list, const QString& text) {
  const QStringList entries = Entries(list);
  return static_cast<int>(entries.indexOf(text));
}

QString Shown(const std::string& bytes) { return FromCoreText(bytes); }

}  // namespace

class FileOpenDialogTest : public QObject {
  Q_OBJECT

 private slots:
  // A folder "d\xFE" with two files whose names differ only in a byte that is not UTF-8.
  void init() {
    dir_ = std::make_unique<TempDir>();
    // Kept as raw bytes; the tests pass it through Shown wherever the dialog expects text.
    folder_ = dir_->root().string() + "/d\xfe";
    std::filesystem::create_directory(folder_);
    // A \x escape takes in every hex digit after it, so the byte has to be followed by a character
    // such as '/' or '.' that is not one.
    dir_->Write("d\xfe/IA\xfe.ICAMA", SampleCalls(1, 3));
    // The three files hold 3, 5 and 1 calls, so their sizes differ and a size tells which one was
    // read.
    dir_->Write("d\xfe/IA\xff.ICAMA", SampleCalls(1, 5));
    dir_->Write("d\xfe/IA.ICAMA", SampleCalls(1, 1));
  }
  void cleanup() { dir_.reset(); }

  void ListsNamesThatAreNotUtf8Distinctly() {
    // The start path gives both the folder to list and the entry to preselect. In the expected
    // order '.' (0x2E) comes before the backslash (0x5C), so the plain name is first.
    FileOpenDialog dialog("All Files (*.*)", Shown(folder_ + "/IA\xff.ICAMA"));
    QCOMPARE(dialog.folders()->path(), Shown(folder_));
    QCOMPARE(Entries(*dialog.files()), (QStringList{"IA.ICAMA", "IA\\xFE.ICAMA", "IA\\xFF.ICAMA"}));
    QCOMPARE(dialog.name()->text(), QString("IA\\xFF.ICAMA"));
    QCOMPARE(dialog.files()->currentItem()->text(), QString("IA\\xFF.ICAMA"));
  }

  void TheChosenFileIsAFullPathToItsBytes() {
    FileOpenDialog dialog("All Files (*.*)", Shown(folder_ + "/IA\xff.ICAMA"));
    // Moves away from the preselected \xFF name, so the result below can only come from this
    // selection.
    dialog.files()->setCurrentRow(Row(*dialog.files(), "IA\\xFE.ICAMA"));
    QCOMPARE(dialog.name()->text(), QString("IA\\xFE.ICAMA"));
    dialog.buttons()->button(QDialogButtonBox::Open)->click();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(ToCoreText(dialog.chosen()), folder_ + "/IA\xfe.ICAMA");
    QCOMPARE(fixture::ReadFileText(ToCoreText(dialog.chosen())).size(),
             fixture::ReadFileText(folder_ + "/IA\xfe.ICAMA").size());
  }

  void AFolderThatIsNotUtf8Opens() {
    // init puts no file of this name directly under the root; the path serves to start in that
    // folder.
    FileOpenDialog dialog("All Files (*.*)", QString::fromStdString(dir_->path("IA.ICAMA")));
    FolderList* folders = dialog.folders();
    const int row = Row(*folders, "d\\xFE");
    QVERIFY(row >= 0);
    emit folders->itemActivated(folders->item(row));
    QCOMPARE(folders->path(), Shown(folder_));
    QCOMPARE(dialog.files()->count(), 3);
  }

  // A full path in the name field is not joined to the folder being listed.
  void ANameTypedInFullIsTakenAsItIs() {
    FileOpenDialog dialog("All Files (*.*)", {});
    dialog.name()->setText(Shown(folder_ + "/IA\xff.ICAMA"));
    QCOMPARE(ToCoreText(dialog.chosen()), folder_ + "/IA\xff.ICAMA");
  }

  void OpenWithoutANameWaits() {
    // The trailing slash leaves the name part empty, so only the folder is set.
    FileOpenDialog dialog("All Files (*.*)", Shown(folder_ + "/"));
    QCOMPARE(dialog.name()->text(), QString());
    dialog.buttons()->button(QDialogButtonBox::Open)->click();
    // Rejected is also the result a QDialog starts with, so this shows that Open did not accept.
    QCOMPARE(dialog.result(), int(QDialog::Rejected));  // not accepted: still open
  }

  // Shown modally, as the Browse button shows it: Open gives the file, Cancel nothing.
  void ChoosingModally_data() {
    QTest::addColumn<bool>("open");
    QTest::newRow("open") << true;
    QTest::newRow("cancel") << false;
  }
  void ChoosingModally() {
    QFETCH(bool, open);
    // Queued before the call below, which blocks until the dialog closes; the timer fires inside
    // the dialog's own event loop and presses the button there.
    QTimer::singleShot(0, [open] {
      auto* dialog = dynamic_cast<FileOpenDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog != nullptr);
      QCOMPARE(dialog->filter_text(), QString("All Files (*.*)"));
      dialog->buttons()->button(open ? QDialogButtonBox::Open : QDialogButtonBox::Cancel)->click();
    });
    const std::optional<QString> chosen =
        ChooseFileToOpen(nullptr, "All Files (*.*)", Shown(folder_ + "/IA\xfe.ICAMA"));
    QCOMPARE(chosen.has_value(), open);
    // A cancelled choice is an empty optional and must not be dereferenced.
    if (open) QCOMPARE(ToCoreText(*chosen), folder_ + "/IA\xfe.ICAMA");
  }

 private:
  std::unique_ptr<TempDir> dir_;
  std::string folder_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::FileOpenDialogTest)
#include "file_open_dialog_test.moc"
