// The window as it opens: title, version, tabs, default texts, the twenty print option
// boxes with their captions, tooltips and places, the blocks at their positions, the
// captions of the Analyser's report, and the About tab with its update link.
#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <climits>

#include "outputs/print_options.h"
#include "tests/window/window_harness.h"
#include "ui/window/twips.h"

namespace kavu::window::test {

// Qt Test runs init and cleanup around every test function and every data row, so each check
// starts from a newly opened window and a tab switched in one test does not carry over.
class StartStateTest : public QObject {
  Q_OBJECT

 private slots:
  void init() { harness_ = std::make_unique<WindowHarness>(); }
  void cleanup() { harness_.reset(); }

  void TitleVersionAndWindowFrame() {
    FrmKavu& window = harness_->window();
    QCOMPARE(window.objectName(), QString("frmKavu"));
    QCOMPARE(window.windowTitle(), QString("Kavu [2.2] - ORVAN"));
    QCOMPARE(harness_->Find<QLabel>("Label20")->text(), QString("2.2"));
    // In twips the window is 8505 by 5865; at 15 twips to the pixel that is 567 by 391.
    QCOMPARE(window.size(), QSize(567, 391));
    // Equal minimum and maximum sizes keep the user from resizing the window.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMaximizeButtonHint));
    QVERIFY(!window.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QVERIFY(!window.windowIcon().isNull());
    QVERIFY(!window.program().run_in_progress());
  }

  void TabsInOrderFirstCurrent() {
    auto* tabs = harness_->Find<QTabWidget>("SSTab1");
    QVERIFY(tabs);
    // Tests elsewhere pick tabs by these indexes, such as 1 for the Analyser and 2 for About, so a
    // new order has to be carried through to them.
    QCOMPARE(tabs->count(), 4);
    QCOMPARE(tabs->tabText(0), QString("CDR Extractor"));
    QCOMPARE(tabs->tabText(1), QString("Analyser"));
    QCOMPARE(tabs->tabText(2), QString("About"));
    QCOMPARE(tabs->tabText(3), QString("Traffic"));
    QCOMPARE(tabs->currentIndex(), 0);
    QCOMPARE(tabs->geometry(), QRect(0, 8, 567, 391 - 8));  // fills the window below 120 twips
  }

  void DefaultTexts() {
    QCOMPARE(harness_->Find<QLineEdit>("txtOF")->text(), QDir::homePath() + "/kavu.txt");
    QCOMPARE(harness_->Find<QLineEdit>("txtAfile")->text(), QString("IA.ICAMA"));
    QCOMPARE(harness_->Find<QLabel>("lblCurFile")->text(), QString());
    for (int cell = 0; cell < kReportCellCount; ++cell)
      QCOMPARE(harness_->Find<QLabel>(QString("lblRpt_%1").arg(cell))->text(), QString());
  }

  void ProgressBarsAtRest() {
    auto* extraction = harness_->Find<QProgressBar>("pbr1");
    auto* analysis = harness_->Find<QProgressBar>("pbrAna");
    // The two bars have different ranges, so the same value stands for a different share of each.
    QCOMPARE(extraction->maximum(), 100);
    QCOMPARE(analysis->maximum(), 300);
    QCOMPARE(extraction->value(), 0);
    QCOMPARE(analysis->value(), 0);
  }

  // One row per option, named by its caption. The %s format reads up to a null character, so the
  // caption data has to end with one.
  void PrintOptionBox_data() {
    QTest::addColumn<int>("slot");
    for (const PrintOption& option : kPrintOptions)
      QTest::addRow("%s", option.caption.data()) << option.slot;
  }

  // Each box carries its option's caption, tooltip and start state, in its column place:
  // 1 to 10 down the left column, 11 to 19 then 0 down the right one.
  void PrintOptionBox() {
    QFETCH(int, slot);
    // The slot is also the index into the table, so the entry at index n has to be the option of
    // slot n.
    const PrintOption& option = kPrintOptions[static_cast<size_t>(slot)];
    auto* box = harness_->Find<QCheckBox>(QString("chkOpt_%1").arg(slot));
    QVERIFY(box);
    QCOMPARE(box->text(), QString::fromLatin1(option.caption));
    QCOMPARE(box->toolTip(), QString::fromLatin1(option.tooltip));
    QCOMPARE(box->isChecked(), option.checked_at_start);

    // Slots 1 and 11 give row 0, slot 10 gives row 9 and slot 19 gives row 8. Slot 0 is set apart
    // because it closes the right column, at row 9 below slot 19.
    const int row = slot == 0 ? 9 : (slot - 1) % 10;
    const bool right_column = slot == 0 || slot > 10;
    auto* first_of_column = harness_->Find<QCheckBox>(right_column ? "chkOpt_11" : "chkOpt_1");
    auto* left_top = harness_->Find<QCheckBox>("chkOpt_1");
    QCOMPARE(box->x(), first_of_column->x());
    // For a left box both sides are false, since its x equals that of chkOpt_1; for a right box
    // both must be true.
    QCOMPARE(right_column, box->x() > left_top->x());
    // The first box of a column is compared with itself, so it must not be lower; the others must
    // be.
    QCOMPARE(box->y() > first_of_column->y(), row > 0);
    if (row > 0) {
      // Slot 0 has 19 above it, any other slot its predecessor. Slots 1 and 11 are at row 0 and do
      // not get here, so 11 is never compared with 10, the foot of the other column.
      auto* above = harness_->Find<QCheckBox>(QString("chkOpt_%1").arg(slot == 0 ? 19 : slot - 1));
      QVERIFY(box->y() > above->y());
    }
  }

  void NineBoxesCheckedAtStart() {
    // Slots are visited upwards, so the list is sorted. SampleLine in sample_calls.cpp writes its
    // nine fields for these defaults, so a changed default alters the lines it has to give.
    QList<int> checked;
    for (int slot = 0; slot < kPrintOptionCount; ++slot)
      if (harness_->Find<QCheckBox>(QString("chkOpt_%1").arg(slot))->isChecked())
        checked.append(slot);
    QCOMPARE(checked, (QList<int>{1, 2, 3, 4, 5, 6, 7, 8, 11}));
  }

  // Sums are a container's offset plus the block's own, as in 480 + 3360 for Frame3. The tryCDR
  // row, for example, becomes x 8, y 32, width 545 and height 265 in pixels.
  void BlockPosition_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("box");  // twips / 15, relative to the tab control
    QTest::newRow("tryCDR") << "tryCDR" << TwipRect(120, 480, 8175, 3975);
    QTest::newRow("Frame2") << "Frame2" << TwipRect(120 + 50, 480, 5100, 3300);
    QTest::newRow("Frame3") << "Frame3" << TwipRect(120, 480 + 3360, 5175, 615);
    QTest::newRow("Frame8") << "Frame8" << TwipRect(120 + 5280, 480, 2895, 3975);
    QTest::newRow("lblCurFile") << "lblCurFile" << TwipRect(200, 4560, 8175, 255);
    QTest::newRow("pbr1") << "pbr1" << TwipRect(150, 4800, 8145, 255);
    QTest::newRow("cmdGO") << "cmdGO" << TwipRect(2640, 5200, 1335, 375);
    QTest::newRow("cmdEND") << "cmdEND" << TwipRect(4560, 5200, 1335, 375);
    QTest::newRow("Frame1") << "Frame1" << TwipRect(150, 840, 8140, 735);
    QTest::newRow("Frame9") << "Frame9" << TwipRect(160, 1680, 8140, 2895);
    QTest::newRow("Shape2") << "Shape2" << TwipRect(120, 4800, 8175, 225);
    QTest::newRow("pbrAna") << "pbrAna" << TwipRect(165, 4815, 8100, 180);
    QTest::newRow("Command2") << "Command2" << TwipRect(3600, 5160, 1455, 375);
    QTest::newRow("Label13") << "Label13" << TwipRect(3240, 1080, 1815, 615);
    QTest::newRow("Frame10") << "Frame10" << TwipRect(1080, 1680, 6015, 3015);
    QTest::newRow("lblUpdate") << "lblUpdate" << TwipRect(2880, 5400, 3135, 255);
  }

  // Every block sits at its box on its tab, below the tab row, and fits on the page.
  void BlockPosition() {
    QFETCH(QString, name);
    QFETCH(QRect, box);
    auto* tabs = harness_->Find<QTabWidget>("SSTab1");
    // Each page is made current once, so that those not yet shown are laid out before a position
    // is read.
    for (int tab = 0; tab < tabs->count(); ++tab) tabs->setCurrentIndex(tab);
    tabs->setCurrentIndex(0);
    auto* control = harness_->Find<QWidget>(name);
    QVERIFY(control);
    // mapTo adds up the offsets of all parents between the control and the tab control, so a block
    // nested in a frame is measured like one placed directly on the page. The tab control has to
    // be an ancestor.
    QCOMPARE(QRect(control->mapTo(tabs, QPoint()), control->size()), box);
    // The box has just been found equal to the control's place, so checking the box checks the
    // control.
    QVERIFY(box.top() >= tabs->tabBar()->height());
    QVERIFY(tabs->rect().contains(box));
  }

  // At the platform's font every caption fits its control on every tab.
  void NoCaptionIsClipped() {
    auto* tabs = harness_->Find<QTabWidget>("SSTab1");
    for (int tab = 0; tab < tabs->count(); ++tab) {
      tabs->setCurrentIndex(tab);
      // Lets pending layout and resize events run, so that the sizes read below are final for this
      // tab.
      QCoreApplication::processEvents();
      const QList<QWidget*> controls = tabs->widget(tab)->findChildren<QWidget*>();
      for (QWidget* control : controls) {
        // QAbstractButton takes in check boxes as well as push buttons. Line edits, lists and
        // frames are passed over, and so is Image1, a label that holds a picture.
        const bool captioned =
            qobject_cast<QLabel*>(control) || qobject_cast<QAbstractButton*>(control);
        if (!captioned || control->objectName() == "Image1") continue;
        auto* label = qobject_cast<QLabel*>(control);
        auto* button = qobject_cast<QPushButton*>(control);
        if (button) {  // a push button's hint has a minimum width beyond its caption
          // Measures the text itself and leaves 8 pixels for the button's edges: a caption 70
          // pixels wide needs a button of at least 78.
          QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 8 <= button->width(),
                   qPrintable(button->objectName()));
        } else if (label && label->wordWrap()) {
          // A wrapped label may be narrower than its text, so what counts is the height the text
          // needs at the label's actual width.
          QVERIFY2(label->heightForWidth(label->width()) <= label->height(),
                   qPrintable(label->objectName()));
        } else {
          // Single-line labels and check boxes: the hint covers the whole control, including the
          // check box's indicator.
          QVERIFY2(control->sizeHint().width() <= control->width(),
                   qPrintable(control->objectName()));
        }
      }
    }
  }

  void AboutFacts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::newRow("application") << "Label19"
                                 << "KAVU";
    QTest::newRow("version") << "Label20"
                             << "2.2";
    QTest::newRow("programmer") << "Label21"
                                << "The KAVU developers";
    QTest::newRow("copyright") << "Label22"
                               << "ORVAN";
    QTest::newRow("description")
        << "Label23"
        << "Call Data Extractor From the binary data file copied from EWSD Switch";
    QTest::newRow("release") << "Label3" << KAVU_RELEASE_DATE_TEXT;
    // The two leading spaces belong to the caption, and the comparison is exact.
    QTest::newRow("title") << "Label13"
                           << "  KAVU";
    QTest::newRow("link") << "lblUpdate"
                          << "Click Here to Check for Updates Online";
  }

  void AboutFacts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    auto* label = harness_->Find<QLabel>(name);
    QVERIFY(label);
    QCOMPARE(label->text(), text);
  }

  void ReportCaptions_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("cell");  // the report cell on the caption's row; -1 for a heading
    QTest::newRow("Label6") << "Label6"
                            << "First Record" << -1;
    QTest::newRow("Label11") << "Label11"
                             << "Last Record" << -1;
    const char* rows[] = {"Date", "Time", "Calling_Number", "Called_number"};
    for (int row = 0; row < 4; ++row) {
      // Cells are numbered down a record before going on to the next: 0 to 3 for the first record,
      // 4 to 7 for the last. Label8_1 is row 1, column 1, the last record's time, so its cell is 4
      // * 1 + 1 = 5.
      for (int column = 0; column < 2; ++column) {
        const QString name = QString("Label%1_%2").arg(7 + row).arg(column);
        QTest::newRow(qPrintable(name)) << name << rows[row] << 4 * column + row;
      }
    }
    QTest::newRow("Label4") << "Label4"
                            << "Total Records" << 8;
    QTest::newRow("Label5") << "Label5"
                            << "File Size" << 9;
  }

  // Each caption of the Analyser's report, and the cell next to it on its right.
  void ReportCaptions() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(int, cell);
    auto* caption = harness_->Find<QLabel>(name);
    QVERIFY(caption);
    QCOMPARE(caption->text(), text);
    // A heading has no cell beside it; its text is all there is to check.
    if (cell < 0) return;
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(1);  // lays the report out
    // Stays -1 when no cell lies to the right on the caption's row, which then fails the final
    // comparison.
    int next_cell = -1;
    int next_x = INT_MAX;
    for (int i = 0; i < kReportCellCount; ++i) {
      auto* value = harness_->Find<QLabel>(QString("lblRpt_%1").arg(i));
      QVERIFY(value);
      // Keeps the nearest cell: each match must lie left of the best so far, so where two cells
      // share the row the one with the smaller x wins. Tops must be equal to the pixel, and x and
      // y are relative to the parent, so the captions and cells compared need a common one.
      if (value->y() == caption->y() && value->x() > caption->x() && value->x() < next_x) {
        next_cell = i;
        next_x = value->x();
      }
    }
    QCOMPARE(next_cell, cell);
  }

  void AboutPictureIsLoaded() {
    auto* picture = harness_->Find<QLabel>("Image1");
    QVERIFY(picture);
    // A label exists even when its image could not be loaded, so the pixmap itself is checked.
    QVERIFY(!picture->pixmap().isNull());
  }

  // A click on the link opens the update page in the browser, and nothing is reported.
  void UpdateLinkOpensTheUpdatePage() {
    auto* link = harness_->Find<QLabel>("lblUpdate");
    QCOMPARE(link->cursor().shape(), Qt::PointingHandCursor);
    // The link is on the About tab, which has to be current for the label to be visible when
    // clicked.
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(2);
    QTest::mouseClick(link, Qt::LeftButton);
    // Comparing the whole list also fails if one click opens the page twice.
    QCOMPARE(harness_->opened_urls(), QList<QUrl>{QUrl(KAVU_UPDATE_PAGE_ADDRESS)});
    QVERIFY(harness_->messages().isEmpty());
  }

 private:
  std::unique_ptr<WindowHarness> harness_;
};

}  // namespace kavu::window::test

// Supplies main with a QApplication, which widgets need before they are created. The .moc include
// follows because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(kavu::window::test::StartStateTest)
#include "start_state_test.moc"
