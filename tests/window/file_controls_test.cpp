// The drive, folder and file lists on the real window: the lists follow each other, and a
// drive that cannot be read is refused with its message while the list moves to its
// second entry.
#include <QLineEdit>
#include <QTest>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/sample_calls.h"
#include "tests/window/window_harness.h"

Q_DECLARE_METATYPE(kavu::window::Volume)

namespace kavu::window::test {

using fixture::ReadFileText;
using fixture::TempDir;

namespace {

QString QtPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

QStringList Entries(const QListWidget& list) {
  QStringList entries;
  for (int i = 0; i < list.count(); ++i) entries.append(list.item(i)->text().trimmed());
  return entries;
}

}  // namespace

class FileControlsTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    dir_ = std::make_unique<TempDir>();
    dir_->Write("IA.ICAMA", {0x80});
    dir_->Write("IA.OLD", {0x80});
    std::filesystem::create_directory(dir_->root() / "sub");
    dir_->Write("sub/inner", {0x80});
  }
  void cleanup() { dir_.reset(); }

  void StartsAtTheWorkingFolder() {
    WindowHarness harness({{"/", true}, {QtPath(dir_->root()), true}});
    QCOMPARE(harness.Find<FolderList>("Dir1")->path(), QDir::currentPath());
    QCOMPARE(harness.Find<FileList>("File1")->path(), QDir::currentPath());
    QCOMPARE(harness.Find<DriveList>("Drive1")->currentText(), QString("/"));
  }

  void ChosenDriveShowsItsRoot() {
    WindowHarness harness({{"/", true}, {QtPath(dir_->root()), true}});
    harness.Find<DriveList>("Drive1")->setCurrentIndex(1);
    QCOMPARE(harness.Find<FolderList>("Dir1")->path(), QtPath(dir_->root()));
    QCOMPARE(Entries(*harness.Find<FileList>("File1")), (QStringList{"IA.ICAMA", "IA.OLD"}));
    QVERIFY(harness.messages().isEmpty());
  }

  // Dir1 lists the way up from the root and the subfolders; activating one shows its files.
  void FolderListLeadsTheFileList() {
    WindowHarness harness;
    auto* folders = harness.Find<FolderList>("Dir1");
    harness.ShowFolder(QtPath(dir_->root()));
    const QStringList entries = Entries(*folders);
    QCOMPARE(entries.front(), QString("/"));
    QCOMPARE(entries.back(), QString("sub"));
    QCOMPARE(entries[entries.size() - 2], QtPath(dir_->root().filename()));
    emit folders->itemActivated(folders->item(folders->count() - 1));
    QCOMPARE(folders->path(), QtPath(dir_->root() / "sub"));
    QCOMPARE(Entries(*harness.Find<FileList>("File1")), QStringList{"inner"});
    emit folders->itemActivated(folders->item(0));
    QCOMPARE(harness.Find<FileList>("File1")->path(), QString("/"));
  }

  void UnreadableDrive_data() {
    QTest::addColumn<Volume>("bad");
    QTest::newRow("not ready") << Volume{"/media/cdrom", false};
    QTest::newRow("cannot be listed") << Volume{"/media/kavu-no-such-volume", true};
    QTest::newRow("a path with capitals keeps its case") << Volume{"/tmp/WinTest/LockedMnt", false};
  }

  void UnreadableDrive() {
    QFETCH(Volume, bad);
    WindowHarness harness({{"/", true}, {QtPath(dir_->root()), true}, bad});
    auto* drives = harness.Find<DriveList>("Drive1");
    drives->setCurrentIndex(2);
    QCOMPARE(harness.messages().size(), 1);
    const ShownMessage& shown = harness.messages().front();
    QCOMPARE(shown.text, "Drive " + bad.root + " is Not Accessible");
    QCOMPARE(shown.title, QString("KAVU"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(drives->currentIndex(), 1);
    QCOMPARE(harness.Find<FolderList>("Dir1")->path(), QtPath(dir_->root()));
  }

  // D19: capitals only for a Windows drive letter.
  void DriveTextInTheMessage_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    QTest::newRow("drive letter") << "c:\\"
                                  << "C:\\";
    QTest::newRow("drive letter without separator") << "e:"
                                                    << "E:";
    QTest::newRow("mount path") << "/tmp/wintest/LockedMnt"
                                << "/tmp/wintest/LockedMnt";
    QTest::newRow("root") << "/"
                          << "/";
  }
  void DriveTextInTheMessage() {
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(DriveTextInMessage(text), shown);
  }

  // A folder that cannot be listed says so in both lists instead of looking empty.
  void UnreadableFolderSaysSo() {
    WindowHarness harness;
    const QString gone = QtPath(dir_->root() / "gone");
    harness.ShowFolder(gone);
    auto* files = harness.Find<FileList>("File1");
    QCOMPARE(Entries(*files), QStringList{kUnreadableFolderEntry});
    QCOMPARE(files->item(0)->flags(), Qt::NoItemFlags);
    QCOMPARE(Entries(*harness.Find<FolderList>("Dir1")).back(), QString("(cannot be read)"));
  }

  // Names that are not valid UTF-8 are listed with those bytes escaped, so that two names
  // differing only there stay apart; a folder of such a name opens, and the file chosen is
  // extracted by its own bytes.
  void NamesThatAreNotUtf8AreListedDistinctlyAndExtracted() {
    std::filesystem::create_directory(dir_->root() / "d\xfe");
    dir_->Write("d\xfe/IA\xfe.ICAMA", SampleCalls(1, 3));
    dir_->Write("d\xfe/IA\xff.ICAMA", SampleCalls(4, 2));
    WindowHarness harness;
    harness.ShowFolder(QtPath(dir_->root()));
    auto* folders = harness.Find<FolderList>("Dir1");
    const int row = static_cast<int>(Entries(*folders).indexOf("d\\xFE"));
    QVERIFY(row >= 0);
    emit folders->itemActivated(folders->item(row));
    auto* files = harness.Find<FileList>("File1");
    QCOMPARE(Entries(*files), (QStringList{"IA\\xFE.ICAMA", "IA\\xFF.ICAMA"}));
    QCOMPARE(Entries(*folders).back(), QString("d\\xFE"));  // the current folder, unlisted below
    harness.SelectFiles({"IA\\xFF.ICAMA"});
    const std::string output = dir_->path("out.txt");
    harness.Find<QLineEdit>("txtOF")->setText(QString::fromStdString(output));
    harness.Click("cmdGO");
    QCOMPARE(harness.messages().back().text, QString("2 Records Have Been Written from 1 File"));
    QCOMPARE(ReadFileText(output), SampleLines(4, 2));
    // After the run the lists are read again: the folder is still the current one.
    QCOMPARE(folders->path(), QtPath(dir_->root()) + "/d\\xFE");
    QCOMPARE(files->count(), 2);
  }

  // The lists follow the file system on F5, on activation and after a run; a selected file
  // that is still there stays selected.
  void ListsRefreshKeepingTheSelection() {
    WindowHarness harness;
    harness.ShowFolder(QtPath(dir_->root()));
    harness.SelectFiles({"IA.ICAMA", "IA.OLD"});
    auto* files = harness.Find<FileList>("File1");
    std::filesystem::remove(dir_->root() / "IA.OLD");
    dir_->Write("IA.NEW", {0x80});
    std::filesystem::create_directory(dir_->root() / "sub2");
    QTest::keyClick(&harness.window(), Qt::Key_F5);
    QCOMPARE(Entries(*files), (QStringList{"IA.ICAMA", "IA.NEW"}));
    QCOMPARE(files->SelectedFileNames(), QList<QByteArray>{"IA.ICAMA"});
    QCOMPARE(Entries(*harness.Find<FolderList>("Dir1")).back(), QString("sub2"));

    dir_->Write("IA.LATER", {0x80});
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&harness.window(), &activate);
    QCOMPARE(Entries(*files), (QStringList{"IA.ICAMA", "IA.LATER", "IA.NEW"}));

    harness.Find<QLineEdit>("txtOF")->setText(QtPath(dir_->root() / "out.txt"));
    harness.Click("cmdGO");
    QCOMPARE(Entries(*files), (QStringList{"IA.ICAMA", "IA.LATER", "IA.NEW", "out.txt"}));
    QCOMPARE(files->SelectedFileNames(), QList<QByteArray>{"IA.ICAMA"});
  }

  // When the second entry cannot be read either, each is refused once and the lists stay.
  void SecondEntryUnreadableToo() {
    WindowHarness harness({{"/", true}, {"/media/kavu-gone", true}, {"/media/cdrom", false}});
    const QString before = harness.Find<FolderList>("Dir1")->path();
    harness.Find<DriveList>("Drive1")->setCurrentIndex(2);
    QCOMPARE(harness.messages().size(), 2);
    QCOMPARE(harness.messages()[0].text, QString("Drive /media/cdrom is Not Accessible"));
    QCOMPARE(harness.messages()[1].text, QString("Drive /media/kavu-gone is Not Accessible"));
    QCOMPARE(harness.Find<FolderList>("Dir1")->path(), before);
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::FileControlsTest)
#include "file_controls_test.moc"
