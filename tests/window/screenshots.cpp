// window_screenshots [--point-size P] FOLDER: renders the tabs of the main window offscreen into
// FOLDER/extractor.png, FOLDER/analyser.png, FOLDER/about.png and FOLDER/traffic.png. The
// extractor tab shows a folder holding a sample billing file, selected; the Analyser tab shows
// that file analysed; the Traffic tab shows a generated file with a five-hour gap, drawn.
// The sample files live in a folder of a fixed name under the temporary folder, so that two
// renderings of the same window give the same pixels (set TMPDIR to keep runs apart).
// --point-size renders at a desktop font of P points instead of the toolkit's default, to see
// how the window takes a larger font.
//
//   cmake --build build/release --target docs_screenshots
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string_view>

#include "tests/fixtures/billing_bytes.h"
#include "tests/window/sample_calls.h"
#include "tests/window/window_harness.h"
#include "tools/billing_generator.h"

using namespace kavu::window;

namespace {

// The folder the samples are written into, removed with them when the object goes.
class SampleFolder {
 public:
  SampleFolder() : root_(std::filesystem::temp_directory_path() / "kavu-screenshots") {
    std::filesystem::create_directories(root_);
  }
  ~SampleFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  SampleFolder(const SampleFolder&) = delete;
  SampleFolder& operator=(const SampleFolder&) = delete;

  std::string Write(const std::string& name, const kavu::fixture::Bytes& bytes) const {
    const std::filesystem::path path = root_ / name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

bool SaveTab(test::WindowHarness& harness, int tab, const QString& path) {
  harness.Find<QTabWidget>("SSTab1")->setCurrentIndex(tab);
  QApplication::processEvents();
  return harness.window().grab().save(path, "PNG");
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const bool sized = argc == 4 && std::string_view(argv[1]) == "--point-size";
  if (argc != 2 && !sized) {
    std::fprintf(stderr, "usage: window_screenshots [--point-size P] FOLDER\n");
    return 2;
  }
  if (sized) {
    QFont font = QApplication::font();
    font.setPointSizeF(QString::fromLocal8Bit(argv[2]).toDouble());
    QApplication::setFont(font);
  }
  const QString out = QString::fromLocal8Bit(argv[argc - 1]);
  const SampleFolder samples;
  const std::string sample = samples.Write("IA.ICAMA", test::SampleCalls(1, 250));
  samples.Write("IA.ICAMA.old", test::SampleCalls(251, 40));

  test::WindowHarness harness({{"/", true}});
  harness.ShowFolder(QString::fromStdString(samples.root().string()));
  harness.SelectFiles({"IA.ICAMA"});
  harness.Find<QLineEdit>("txtAfile")->setText(QString::fromStdString(sample));
  harness.Click("Command2");

  bool saved = SaveTab(harness, 0, QDir(out).filePath("extractor.png")) &&
               SaveTab(harness, 1, QDir(out).filePath("analyser.png")) &&
               SaveTab(harness, 2, QDir(out).filePath("about.png"));

  // kavu-gen --records 3000 --gap 1500,5: two days of calls with five hours missing.
  const kavu::gen::GenerationRequest request{kavu::gen::GenerationRequest::Limit::kRecords, 3000,
                                             1};
  const std::vector<uint8_t> with_gap =
      kavu::gen::GenerateBillingBytes(request, nullptr, kavu::gen::TimeGap{1500, 5});
  const std::string gap_file = samples.Write("IA.ICAMA.gap", with_gap);
  harness.Find<QLineEdit>("txtAfile")->setText(QString::fromStdString(gap_file));
  harness.Click("cmdDraw");
  saved = saved && SaveTab(harness, 3, QDir(out).filePath("traffic.png"));
  if (!saved) std::fprintf(stderr, "window_screenshots: cannot write into %s\n", argv[argc - 1]);
  return saved ? 0 : 1;
}
