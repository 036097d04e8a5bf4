#include "ui/window/traffic_page.h"

#include <QApplication>
#include <QFileDialog>

#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"
#include "ui/window/file_name_encoding.h"

namespace kavu::window {

namespace {

constexpr int kProgressMax = 300;

QString Text(const std::string& text) { return QString::fromStdString(text); }

std::optional<QString> AskSaveName(QWidget* parent) {
  const QString name = QFileDialog::getSaveFileName(parent, "Save the traffic picture",
                                                    "traffic.png", "PNG pictures (*.png)");
  if (name.isEmpty()) return std::nullopt;
  return name;
}

// Three short lines: the first empty bucket, the end of the gap (its time alone when on the
// same day) with the count of buckets, and the time without a call.
QString GapText(const TrafficGap& gap, TrafficBucket bucket) {
  const std::string start = FormatMinute(gap.start), end = FormatMinute(gap.end);
  const bool same_day = start.substr(0, 10) == end.substr(0, 10);
  return Text(start) + "\n  to " + Text(same_day ? end.substr(11) : end) + " (" +
         QString::number(gap.empty_buckets) + " x " + Text(std::string(BucketName(bucket))) +
         ")\n  no call for " + Text(FormatLength(gap.quiet_to - gap.quiet_from));
}

// What ended a scan before the end of its file, or "" when it read the whole file.
QString EndingText(const TrafficReport& report) {
  const QString at = QString::number(report.stopped_at);
  switch (report.ending) {
    case TrafficEnding::kComplete:
      return {};
    case TrafficEnding::kCannotOpen:
      return "Cannot open the input file";
    case TrafficEnding::kDamagedFraming:
      return "Damaged framing after file position " + at + ": counted up to there";
    case TrafficEnding::kRejectedRecord:
      return "The record at file position " + at + " does not decode: counted up to there";
    case TrafficEnding::kTooManyBuckets:
      return "Too many buckets at file position " + at;
    case TrafficEnding::kReadFailed:
      return "The file could not be read after file position " + at + ": counted up to there";
  }
  return {};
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
  const auto progress = [this](int64_t position, int64_t size) {
    if (size > 0)
      pbr_traffic_->setValue(static_cast<int>(kProgressMax * std::min(position - 1, size) / size));
    QApplication::processEvents();
  };
  const TrafficReport report = ScanTraffic(ToCoreText(file_name_->text()), {}, progress);
  scanning_ = false;
  cmd_draw_->setEnabled(true);
  pbr_traffic_->setValue(0);
  if (name_changed_while_scanning_) {
    lbl_summary_->clear();
    return;
  }
  Show(report);
}

void TrafficPage::Show(const TrafficReport& report) {
  if (report.ending == TrafficEnding::kCannotOpen) {
    lbl_summary_->setText(EndingText(report));
    return;
  }
  chart_->SetReport(report);
  for (const TrafficGap& gap : report.gaps) lst_gaps_->addItem(GapText(gap, report.bucket));
  if (report.gaps.empty()) lst_gaps_->addItem(report.counts.empty() ? "No call" : "None");
  if (report.longest_quiet)
    lst_gaps_->addItem("Longest without a call:\n  " +
                       QString(report.longest_quiet_exact ? "" : "at least ") +
                       Text(FormatLength(report.longest_quiet->seconds())) + " from\n  " +
                       Text(FormatSecond(report.longest_quiet->from)));
  QString summary = QString::number(report.calls) + " calls in buckets of " +
                    Text(std::string(BucketName(report.bucket))) + ", " +
                    QString::number(report.untimed + report.impossible_time) + " without a time";
  if (const QString ending = EndingText(report); !ending.isEmpty()) summary += ". " + ending;
  lbl_summary_->setText(summary);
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
