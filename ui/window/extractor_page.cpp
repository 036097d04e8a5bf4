#include "ui/window/extractor_page.h"

#include <QDir>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>

#include "interaction/interaction_services.h"
#include "outputs/print_options.h"
#include "ui/window/control_look.h"
#include "ui/window/twips.h"

namespace kavu::window {

namespace {

constexpr int kOptionRows = 10;

// The box's row and column in Frame8: 1 to 10 down the left column, 11 to 19 and then 0
// down the right one.
QPoint OptionCell(int slot) {
  if (slot >= 1 && slot <= kOptionRows) return QPoint(0, slot - 1);
  if (slot == 0) return QPoint(1, kOptionRows - 1);
  return QPoint(1, slot - kOptionRows - 1);
}

QString QtText(std::string_view text) {
  return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

QString DefaultOutputName() {
#ifdef Q_OS_WIN
  return QStringLiteral("C:\\kavu.txt");
#else
  return QDir::homePath() + QStringLiteral("/kavu.txt");
#endif
}

ExtractorPage::ExtractorPage(QWidget* parent) : TabPage(parent) {
  auto* try_cdr = Named(new QFrame(this), "tryCDR");
  try_cdr->setFrameShape(QFrame::NoFrame);
  Place(try_cdr, TwipRect(120, 480, 8175, 3975));
  BuildInputFiles(try_cdr)->setGeometry(TwipRect(50, 0, 5100, 3300));
  BuildOutputName(try_cdr)->setGeometry(TwipRect(0, 3360, 5175, 615));
  BuildPrintOptions(try_cdr)->setGeometry(TwipRect(5280, 0, 2895, 3975));

  lbl_cur_file_ = Named(new StatusLine(this), "lblCurFile");
  SetTextColour(lbl_cur_file_, kBlueText);
  Place(lbl_cur_file_, TwipRect(200, 4560, 8175, 255));

  pbr1_ = Named(new QProgressBar(this), "pbr1");
  pbr1_->setRange(0, kExtractionBarMax);
  pbr1_->setValue(0);
  pbr1_->setTextVisible(false);
  Place(pbr1_, TwipRect(150, 4800, 8145, 255));

  cmd_go_ = ReturnClicks(Named(new QPushButton("Extract", this), "cmdGO"));
  Place(cmd_go_, TwipRect(2640, 5200, 1335, 375));
  cmd_end_ = ReturnClicks(Named(new QPushButton("Cancel", this), "cmdEND"));
  Place(cmd_end_, TwipRect(4560, 5200, 1335, 375));
  connect(txt_of_, &QLineEdit::returnPressed, cmd_go_, &QPushButton::click);
  SetTabOrder();
}

// Down the layout: the drive, folder and file lists, the print option boxes column by column
// from the top, the output name, Extract and Cancel.
void ExtractorPage::SetTabOrder() {
  QList<QWidget*> order = {drive1_, dir1_, file1_};
  for (int row = 0; row < kOptionRows; ++row) order.append(chk_opt_[static_cast<size_t>(row + 1)]);
  for (int slot = kOptionRows + 1; slot < kPrintOptionCount; ++slot)
    order.append(chk_opt_[static_cast<size_t>(slot)]);
  order += {chk_opt_[0], txt_of_, cmd_go_, cmd_end_};
  for (qsizetype i = 0; i + 1 < order.size(); ++i) setTabOrder(order[i], order[i + 1]);
}

QWidget* ExtractorPage::BuildInputFiles(QWidget* parent) {
  auto* frame = Named(new QGroupBox("Input Binary Files", parent), "Frame2");
  drive1_ = Named(new DriveList(frame), "Drive1");
  dir1_ = Named(new FolderList(frame), "Dir1");
  file1_ = Named(new FileList(frame), "File1");
  auto* grid = new QGridLayout(frame);
  grid->setContentsMargins(6, 4, 6, 6);
  grid->setSpacing(4);
  grid->addWidget(drive1_, 0, 0);
  grid->addWidget(dir1_, 1, 0);
  grid->addWidget(file1_, 0, 1, 2, 1);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  // The two columns share the frame equally, whatever the lists hold: a deep folder or a
  // long file name must not push the other list aside.
  for (QWidget* list : {static_cast<QWidget*>(drive1_), static_cast<QWidget*>(dir1_),
                        static_cast<QWidget*>(file1_)})
    list->setSizePolicy(QSizePolicy::Ignored, list->sizePolicy().verticalPolicy());
  return frame;
}

QWidget* ExtractorPage::BuildOutputName(QWidget* parent) {
  auto* frame = Named(new QGroupBox(parent), "Frame3");
  auto* label = Named(new QLabel("Output File Name", frame), "Label1");
  txt_of_ = Named(new QLineEdit(DefaultOutputName(), frame), "txtOF");
  auto* row = new QHBoxLayout(frame);
  row->setContentsMargins(6, 2, 6, 2);
  row->addWidget(label);
  row->addWidget(txt_of_, 1);
  return frame;
}

QWidget* ExtractorPage::BuildPrintOptions(QWidget* parent) {
  auto* frame = Named(new QGroupBox("Print Options (If Available)", parent), "Frame8");
  auto* boxes = new QWidget(frame);
  auto* grid = new QGridLayout(boxes);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(2);
  grid->setVerticalSpacing(0);
  for (const PrintOption& option : kPrintOptions) {
    const int slot = option.slot;
    auto* box = Named(new QCheckBox(QtText(option.caption), boxes), ArrayName("chkOpt", slot));
    box->setToolTip(QtText(option.tooltip));
    box->setChecked(option.checked_at_start);
    chk_opt_[static_cast<size_t>(slot)] = box;
    const QPoint cell = OptionCell(slot);
    grid->addWidget(box, cell.y(), cell.x());
  }
  auto* column = new QVBoxLayout(frame);
  column->setContentsMargins(4, 2, 2, 2);
  column->addWidget(boxes);
  ShrinkFontToFit(boxes, TwipsToPixels(2895), [frame, column, grid] {
    grid->invalidate();
    column->invalidate();
    return frame->sizeHint().width();
  });
  return frame;
}

PrintOptionStates ExtractorPage::OptionStates() const {
  PrintOptionStates states{};
  for (size_t slot = 0; slot < chk_opt_.size(); ++slot) {
    switch (chk_opt_[slot]->checkState()) {
      case Qt::Checked:
        states[slot] = CheckState::kChecked;
        break;
      case Qt::PartiallyChecked:
        states[slot] = CheckState::kGrayed;
        break;
      case Qt::Unchecked:
        states[slot] = CheckState::kUnchecked;
        break;
    }
  }
  return states;
}

}  // namespace kavu::window
