// The drive, folder and file lists on the real window: the lists follow each other, and a
// drive that cannot be read is refused with its message while the list moves to its
// second entry.
#include <QTest>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/window_harness.h"

Q_DECLARE_METATYPE(kavu::window::Volume)

namespace kavu::window::test {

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
  }

  void UnreadableDrive() {
    QFETCH(Volume, bad);
    WindowHarness harness({{"/", true}, {QtPath(dir_->root()), true}, bad});
    auto* drives = harness.Find<DriveList>("Drive1");
    drives->setCurrentIndex(2);
    QCOMPARE(harness.messages().size(), 1);
    const ShownMessage& shown = harness.messages().front();
    QCOMPARE(shown.text, "Drive " + bad.root.toUpper() + " is Not Accessible");
    QCOMPARE(shown.title, QString("KAVU"));
    QCOMPARE(shown.icon, QMessageBox::Critical);
    QCOMPARE(drives->currentIndex(), 1);
    QCOMPARE(harness.Find<FolderList>("Dir1")->path(), QtPath(dir_->root()));
  }

  // When the second entry cannot be read either, each is refused once and the lists stay.
  void SecondEntryUnreadableToo() {
    WindowHarness harness({{"/", true}, {"/media/kavu-gone", true}, {"/media/cdrom", false}});
    const QString before = harness.Find<FolderList>("Dir1")->path();
    harness.Find<DriveList>("Drive1")->setCurrentIndex(2);
    QCOMPARE(harness.messages().size(), 2);
    QCOMPARE(harness.messages()[0].text, QString("Drive /MEDIA/CDROM is Not Accessible"));
    QCOMPARE(harness.messages()[1].text, QString("Drive /MEDIA/KAVU-GONE is Not Accessible"));
    QCOMPARE(harness.Find<FolderList>("Dir1")->path(), before);
  }

 private:
  std::unique_ptr<TempDir> dir_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::FileControlsTest)
#include "file_controls_test.moc"
