// The Traffic tab on the real window: Draw scans the Analyser's file and draws its bars and
// gaps, a bar's tooltip names its bucket and count, Save as PNG writes the picture, and a
// change of the file name discards the picture, also during a scan.
#include <QHelpEvent>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/calls_with_a_gap.h"
#include "tests/window/window_harness.h"

namespace kavu::window::test {

using namespace fixture;

namespace {

// The columns of a saved chart, read back: the value axis (the longest black column) and the
// bars (runs of columns in the bar colour, each as tall as its tallest column).
class PictureColumns {
 public:
  explicit PictureColumns(const QImage& image) : image_(image) {}

  int ValueAxisLength() const {
    int longest = 0;
    for (int x = 0; x < image_.width(); ++x) longest = std::max(longest, Count(x, Qt::black));
    return longest;
  }
  QList<int> BarHeights() const {
    QList<int> heights;
    bool in_bar = false;
    for (int x = 0; x < image_.width(); ++x) {
      const int height = Count(x, kBar);
      if (height > 0 && !in_bar) heights.append(0);
      if (height > 0) heights.back() = std::max(heights.back(), height);
      in_bar = height > 0;
    }
    return heights;
  }
  int LastBarColumn() const {
    for (int x = image_.width() - 1; x >= 0; --x)
      if (Count(x, kBar) > 0) return x;
    return -1;
  }

 private:
  int Count(int x, const QColor& colour) const {
    int count = 0;
    for (int y = 0; y < image_.height(); ++y) count += image_.pixelColor(x, y) == colour;
    return count;
  }

  inline static const QColor kBar{chart::kBarColour.red, chart::kBarColour.green,
                                  chart::kBarColour.blue};
  const QImage& image_;
};

}  // namespace

class TrafficTest : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    harness_ = std::make_unique<WindowHarness>();
    page_ = harness_->window().findChild<TrafficPage*>();
    QVERIFY(page_ != nullptr);
    input_ = QString::fromStdString(dir_.Write("IA.ICAMA", CallsWithAGap()));
  }
  void cleanup() { harness_.reset(); }

  void IsTheFourthTabAfterTheDescribedThree() {
    auto* tabs = harness_->Find<QTabWidget>("SSTab1");
    QCOMPARE(tabs->count(), 4);
    const QStringList titles = {"CDR Extractor", "Analyser", "About", "Traffic"};
    for (int i = 0; i < 4; ++i) QCOMPARE(tabs->tabText(i), titles[i]);
    QCOMPARE(tabs->widget(3), page_);
    QCOMPARE(tabs->currentIndex(), 0);
  }

  void FitsTheWindow() {
    harness_->Find<QTabWidget>("SSTab1")->setCurrentIndex(3);
    harness_->window().show();
    QVERIFY(QTest::qWaitForWindowExposed(&harness_->window()));
    for (QWidget* control : page_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      QVERIFY2(page_->rect().contains(control->geometry()), qPrintable(control->objectName()));
  }

  void DrawShowsTheBarsAndTheGaps() {
    harness_->Find<QLineEdit>("txtAfile")->setText(input_);
    harness_->Click("cmdDraw");
    QVERIFY(page_->chart()->has_picture());
    QVERIFY(page_->save_button()->isEnabled());
    QVERIFY(harness_->messages().isEmpty());
    QCOMPARE(page_->gaps()->count(), 5);  // four gaps and the longest quiet time
    QCOMPARE(page_->gaps()->item(2)->text(),
             QString("2024-03-04 09:31\n  to 13:45 (254 x 1m)\n  no call for 4:15:00"));
    QCOMPARE(page_->summary()->text(), QString("6 calls in buckets of 1m, 0 without a time"));
    QCOMPARE(page_->progress()->value(), 0);
  }

  void ABarsTooltipNamesItsBucketAndCount() {
    harness_->Find<QLineEdit>("txtAfile")->setText(input_);
    harness_->Click("cmdDraw");
    TrafficChart* chart = page_->chart();
    const QString expected("2024-03-04 08:10 to 08:11: 2 calls, 90 s");
    QCOMPARE(chart->BarToolTip(0), expected);
    const QPoint inside_first_bar = chart->BarRect(0).center();
    QCOMPARE(chart->BarAt(inside_first_bar), 0);
    QHelpEvent help(QEvent::ToolTip, inside_first_bar, chart->mapToGlobal(inside_first_bar));
    QApplication::sendEvent(chart, &help);
    QCOMPARE(QToolTip::text(), expected);
    QCOMPARE(chart->BarAt(QPoint(1, 1)), -1);  // on the axis, outside the plot
  }

  // The saved picture is laid out at its own size: the bars stand on the value axis' base
  // and reach the heights of their counts against its full length, across the whole width.
  void SaveWritesThePictureAtItsSize() {
    harness_->Find<QLineEdit>("txtAfile")->setText(input_);
    harness_->Click("cmdDraw");
    const QString picture = QString::fromStdString(dir_.path("traffic.png"));
    page_->set_save_name_chooser([&](QWidget*) { return std::optional<QString>(picture); });
    harness_->Click("cmdSavePng");
    const QImage saved(picture);
    QCOMPARE(saved.size(), kTrafficPictureSize);
    QCOMPARE(page_->summary()->text(), "Picture saved to " + picture);

    const PictureColumns columns(saved);
    const int axis = columns.ValueAxisLength();
    QVERIFY(axis > saved.height() / 2);
    // 2 calls at 08:10 (the scale's top), then single calls at 08:20, 09:30, 13:45 and 14:05.
    const QList<int> bars = columns.BarHeights();
    QCOMPARE(bars.size(), 5);
    QVERIFY2(std::abs(bars[0] - axis) <= 2, qPrintable(QString::number(bars[0])));
    for (int i = 1; i < 5; ++i)
      QVERIFY2(std::abs(2 * bars[i] - axis) <= 3, qPrintable(QString::number(bars[i])));
    QVERIFY(columns.LastBarColumn() > saved.width() * 9 / 10);
  }

  void ASaveThatCannotBeWrittenSaysSo() {
    harness_->Find<QLineEdit>("txtAfile")->setText(input_);
    harness_->Click("cmdDraw");
    const QString picture = QString::fromStdString(dir_.path("missing/traffic.png"));
    page_->set_save_name_chooser([&](QWidget*) { return std::optional<QString>(picture); });
    harness_->Click("cmdSavePng");
    QCOMPARE(page_->summary()->text(), "Cannot write the picture to " + picture);
  }

  void ChangingTheFileNameDiscardsThePicture() {
    auto* name = harness_->Find<QLineEdit>("txtAfile");
    name->setText(input_);
    harness_->Click("cmdDraw");
    QVERIFY(page_->chart()->has_picture());
    name->setText(input_ + "x");
    QVERIFY(!page_->chart()->has_picture());
    QCOMPARE(page_->gaps()->count(), 0);
    QVERIFY(!page_->save_button()->isEnabled());
  }

  void AChangeDuringTheScanDiscardsItsPicture() {
    auto* name = harness_->Find<QLineEdit>("txtAfile");
    name->setText(input_);
    // Runs inside the scan, when it lets the window's events through.
    QTimer::singleShot(0, name, [name] { name->setText("other"); });
    harness_->Click("cmdDraw");
    QVERIFY(!page_->chart()->has_picture());
    QVERIFY(page_->draw_button()->isEnabled());
  }

  void AFileWithoutCallsShowsTheHint() {
    const struct {
      const char* name;
      Bytes bytes;
    } cases[] = {{"empty", {}},
                 {"untimed", FileBuilder().Record(RecordBuilder().Owner("5")).bytes()}};
    for (const auto& c : cases) {
      harness_->Find<QLineEdit>("txtAfile")
          ->setText(QString::fromStdString(dir_.Write(c.name, c.bytes)));
      harness_->Click("cmdDraw");
      QVERIFY2(page_->chart()->has_picture(), c.name);
      QVERIFY2(!page_->save_button()->isEnabled(), c.name);
      QCOMPARE(page_->gaps()->item(0)->text(), QString("No call"));
    }
  }

  void AFileThatCannotBeOpenedDrawsNothing() {
    harness_->Find<QLineEdit>("txtAfile")->setText(QString::fromStdString(dir_.path("missing")));
    harness_->Click("cmdDraw");
    QVERIFY(!page_->chart()->has_picture());
    QCOMPARE(page_->summary()->text(), QString("Cannot open the input file"));
    QVERIFY(harness_->messages().isEmpty());
  }

 private:
  TempDir dir_;
  std::unique_ptr<WindowHarness> harness_;
  TrafficPage* page_ = nullptr;
  QString input_;
};

}  // namespace kavu::window::test

QTEST_MAIN(kavu::window::test::TrafficTest)
#include "traffic_test.moc"
