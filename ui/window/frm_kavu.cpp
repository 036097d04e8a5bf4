#include "ui/window/frm_kavu.h"

#include <QCloseEvent>
#include <QDir>
#include <QIcon>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>

#include "extract/parallel_decoder.h"
#include "ui/form/frm_kavu_form.h"
#include "ui/window/control_look.h"
#include "ui/window/file_name_encoding.h"
#include "ui/window/folder_entries.h"
#include "ui/window/form_controls.h"
#include "ui/window/input_files.h"

// The picture and the icon are compiled into the window library; a static library needs
// its resources registered by name, from the global namespace.
static void RegisterWindowResources() { Q_INIT_RESOURCE(kavu); }

namespace kavu::window {

namespace {

// Room left on the screen for the window manager's frame and title bar.
constexpr QSize kFrameAllowance(16, 40);

}  // namespace

FrmKavu::FrmKavu(Desktop desktop, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      desktop_(std::move(desktop)) {
  RegisterWindowResources();
  const form::Control& window = FormControl(form::kWindowName);
  setObjectName(FormText(window.name));
  setFixedSize(PixelBox(window.box).size());
  setWindowIcon(QIcon(":/kavu/kavu_icon.png"));
  BuildTabs();

  ServiceControls controls;
  controls.owner = this;
  controls.extraction = extractor_->progress();
  controls.analysis = analyser_->progress();
  controls.status = extractor_->status();
  for (int cell = 0; cell < kReportCellCount; ++cell)
    controls.report[static_cast<size_t>(cell)] = analyser_->report_cell(cell);
  services_ =
      std::make_unique<WindowServices>(controls, desktop_.answer_message, desktop_.end_process);
  program_ = std::make_unique<Program>(*services_);
  program_->set_workers(DefaultWorkerCount());

  const QString start_folder = WorkingFolder();
  extractor_->drives()->SetVolumes(desktop_.volumes(), start_folder);
  extractor_->folders()->SetPath(start_folder);
  extractor_->files()->SetPath(extractor_->folders()->path());
  ConnectHandlers();
  Load();
  FitToScreen();
  CentreOnScreen();
}

FrmKavu::~FrmKavu() = default;

void FrmKavu::BuildTabs() {
  tabs_ = Described(new QTabWidget(this), form::kTabControlName);
  tabs_->setGeometry(PixelBox(FormControl(form::kTabControlName).box));
  extractor_ = new ExtractorPage;
  analyser_ = new AnalyserPage;
  about_ = new AboutPage;
  traffic_ = new TrafficPage(analyser_->input_name());
  QWidget* const pages[] = {extractor_, analyser_, about_, traffic_};
  for (size_t i = 0; i < std::size(form::kPages); ++i) {
    const form::Control& page = FormControl(form::kPages[i]);
    tabs_->addTab(pages[i], FormText(page.caption));
    pages[i]->setObjectName(FormText(page.name));
  }
  tabs_->setCurrentIndex(0);
}

void FrmKavu::ConnectHandlers() {
  connect(extractor_->drives(), &QComboBox::currentIndexChanged, this,
          [this] { OnDriveChanged(); });
  connect(extractor_->folders(), &FolderList::PathChanged, this,
          [this](const QString& folder) { OnFolderChanged(folder); });
  connect(extractor_->extract_button(), &QPushButton::clicked, this,
          [this] { OnExtractClicked(); });
  connect(extractor_->cancel_button(), &QPushButton::clicked, this, [this] { OnCancelClicked(); });
  connect(analyser_->analyse_button(), &QPushButton::clicked, this, [this] { OnAnalyseClicked(); });
  connect(analyser_->browse_button(), &QPushButton::clicked, this, [this] { OnBrowseClicked(); });
  connect(about_->update_link(), &LinkLabel::Clicked, this, [this] { OnUpdateClicked(); });
  connect(new QShortcut(QKeySequence(Qt::Key_F5), this), &QShortcut::activated, this,
          [this] { RefreshLists(); });
}

// Form Load: the title and the About tab's version from the program's version.
void FrmKavu::Load() {
  setWindowTitle(FormText(form::WindowTitle()));
  about_->version()->setText(FormText(form::VersionText()));
}

void FrmKavu::CentreOnScreen() {
  if (const QScreen* screen = this->screen()) {
    const QRect available = screen->availableGeometry();
    const QPoint centred = available.center() - rect().center();
    move(std::max(centred.x(), available.left()), std::max(centred.y(), available.top()));
  }
}

// The window never exceeds the screen's available area: where the screen (in the toolkit's
// scaled pixels) is smaller than the window, the window takes what there is and the tab
// control scrolls inside it.
void FrmKavu::FitToScreen() {
  const QScreen* screen = this->screen();
  if (screen == nullptr) return;
  const QSize designed = size();
  const QSize room = screen->availableGeometry().size() - kFrameAllowance;
  if (designed.width() <= room.width() && designed.height() <= room.height()) return;
  auto* content = new QWidget;
  content->setFixedSize(designed);
  tabs_->setParent(content);
  auto* scroll = Named(new QScrollArea(this), "FitToScreen");
  scroll->setFrameShape(QFrame::NoFrame);
  scroll->setWidget(content);
  setFixedSize(designed.boundedTo(room));
  scroll->setGeometry(rect());
}

bool FrmKavu::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) RefreshLists();
  return QWidget::event(event);
}

void FrmKavu::RefreshLists() {
  if (program_->run_in_progress()) return;
  extractor_->folders()->Refresh();
  extractor_->files()->Refresh();
}

void FrmKavu::closeEvent(QCloseEvent* event) {
  event->accept();
  program_->EndProgram();
}

// A drive that cannot be read is refused, and the list moves to its second entry; that
// move comes back here for the drive of that entry.
void FrmKavu::OnDriveChanged() {
  DriveList* drives = extractor_->drives();
  if (!drives->CurrentIsAccessible()) {
    const QString text =
        "Drive " + DriveTextInMessage(drives->currentText()) + " is Not Accessible";
    services_->ShowMessage(ToCoreText(text), MessageStyle::kCritical, {});
    if (drives->count() > 1) drives->setCurrentIndex(1);
    return;
  }
  extractor_->folders()->SetPath(drives->current().root);
}

void FrmKavu::OnFolderChanged(const QString& folder) { extractor_->files()->SetPath(folder); }

void FrmKavu::OnExtractClicked() {
  FileList* files = extractor_->files();
  const std::vector<std::string> inputs =
      InputFilePaths(InputFolder(files->path()), files->SelectedFileNames());
  const ExtractStart start = program_->ExtractClicked(ToCoreText(extractor_->output_name()->text()),
                                                      extractor_->OptionStates(), inputs);
  if (start == ExtractStart::kNoOutputName) extractor_->output_name()->setFocus();
  if (start == ExtractStart::kRan) RefreshLists();  // the output file may be in the list
}

void FrmKavu::OnCancelClicked() { program_->CancelClicked(); }

void FrmKavu::OnAnalyseClicked() {
  program_->AnalyseClicked(ToCoreText(analyser_->input_name()->text()));
}

// The dialog keeps its file name between uses and changes it only on a confirmed choice.
void FrmKavu::OnBrowseClicked() {
  if (std::optional<QString> chosen =
          desktop_.open_file(this, FormText(form::kAllFilesFilterName), dialog_name_))
    dialog_name_ = QDir::toNativeSeparators(*chosen);
  analyser_->input_name()->setText(dialog_name_);
}

void FrmKavu::OnUpdateClicked() {
  desktop_.open_url(QUrl(QStringLiteral(KAVU_UPDATE_PAGE_ADDRESS)));
}

}  // namespace kavu::window
