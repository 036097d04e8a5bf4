/*
 * Runs a scan on the window's own thread and shows its result. Draw clears the old result, scans
 * while pumping events through the progress callback, then hands the report to Show. Because
 * events run during the scan, the file name can change or Draw can be called again before it
 * returns; scanning_ and name_changed_while_scanning_ carry that state between the nested calls.
 * Save only works from the picture the chart holds.
 */
#include "ui/window/traffic_page.h"

#include <QApplication>
#include <QFileDialog>

#include "ui/chart/traffic_texts.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"
#include "ui/window/file_name_encoding.h"

namespace kavu::window {

namespace {

// The bar counts in steps of its own rather than bytes, since QProgressBar takes int values and a
// file size is 64-bit.
constexpr int kProgressMax = 300;

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::optional<QString> AskSaveName(QWidget* parent) {
  const QString name = QFileDialog::getSaveFileName(parent, "Save the traffic picture",
                                                    "traffic.png", "PNG pictures (*.png)");
  if (name.isEmpty()) return std::nullopt;
  return name;
}

}  // namespace

TrafficPage::TrafficPage(QLineEdit* file_name, QWidget* parent)
    : TabPage(parent), file_name_(file_name), choose_save_name_(AskSaveName) {
  lbl_file_ = Put(new QLabel(this), "lblTrafficFile");
  cmd_draw_ = Put(new QPushButton(this), "cmdDraw");
  cmd_save_ = Put(new QPushButton(this), "cmdSavePng");
  cmd_save_->setEnabled(false);

  pbr_traffic_ = Put(new QProgressBar(this), "pbrTraffic");
  pbr_traffic_->setRange(0, kProgressMax);
  pbr_traffic_->setValue(0);
  pbr_traffic_->setTextVisible(false);

  chart_ = Put(new TrafficChart(this), "chtTraffic");
  Put(new QLabel(this), "lblGaps");
  lst_gaps_ = Put(new QListWidget(this), "lstGaps");
  lst_gaps_->setWordWrap(true);
  lst_gaps_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  lbl_summary_ = Put(new QLabel(this), "lblTrafficSummary");
  SetTabOrderOfPage(this, form::kTrafficPage);

  // Shows the name already in the field; the signal connected below reports later changes only.
  ShowFileName();
  connect(file_name_, &QLineEdit::textChanged, this, [this] {
    ShowFileName();
    Discard();
  });
  connect(cmd_draw_, &QPushButton::clicked, this, [this] { Draw(); });
  connect(cmd_save_, &QPushButton::clicked, this, [this] { Save(); });
}

void TrafficPage::ShowFileName() {
  const QString name = file_name_->text();
  lbl_file_->setText(FormText(FormControl("lblTrafficFile").caption) +
                     fontMetrics().elidedText(name, Qt::ElideMiddle, 320));
}

void TrafficPage::Discard() {
  // The running scan cannot be stopped from here, so the flag tells Draw to drop its report when
  // the scan returns.
  if (scanning_) name_changed_while_scanning_ = true;
  chart_->Clear();
  lst_gaps_->clear();
  lbl_summary_->clear();
  cmd_save_->setEnabled(false);
}

void TrafficPage::Draw() {
  if (scanning_) return;  // the scan that runs draws when it is done
  Discard();
  scanning_ = true;
  name_changed_while_scanning_ = false;
  cmd_draw_->setEnabled(false);
  lbl_summary_->setText("Reading the file ...");
  // Called by the scan as it advances. At position 501 of 1000 the bar gets 300 * 500 / 1000 =
  // 150; min caps it at 300, and an empty file is skipped to avoid dividing by zero.
  const auto progress = [this](int64_t position, int64_t size) {
    if (size > 0)
      pbr_traffic_->setValue(static_cast<int>(kProgressMax * std::min(position - 1, size) / size));
    // Handlers run inside this call, including the one for textChanged, which may call Discard in
    // the middle of the scan.
    QApplication::processEvents();
  };
  const TrafficReport report = ScanTraffic(ToCoreText(file_name_->text()), {}, progress);
  scanning_ = false;
  cmd_draw_->setEnabled(true);
  pbr_traffic_->setValue(0);
  // The report belongs to the former name, so it is not shown, and the summary set before the scan
  // is cleared.
  if (name_changed_while_scanning_) {
    lbl_summary_->clear();
    return;
  }
  Show(report);
}

void TrafficPage::Show(const TrafficReport& report) {
  lbl_summary_->setText(Text(chart::TrafficSummary(report)));
  // The summary alone reports the failure; the chart and the list stay empty from the Discard that
  // preceded the scan.
  if (report.ending == TrafficEnding::kCannotOpen) return;
  chart_->SetReport(report);
  for (const std::string& entry : chart::GapListEntries(report)) lst_gaps_->addItem(Text(entry));
  // A report without buckets shows just a hint, so there is no chart to save.
  cmd_save_->setEnabled(!report.counts.empty());
}

void TrafficPage::Save() {
  const std::optional<QString> name = choose_save_name_(this);
  if (!name) return;
  if (!chart_->Picture(kTrafficPictureSize).save(*name, "PNG"))
    lbl_summary_->setText("Cannot write the picture to " + *name);
  else
    lbl_summary_->setText("Picture saved to " + *name);
}

}  // namespace kavu::window
