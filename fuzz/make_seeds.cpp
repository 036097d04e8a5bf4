// make_seeds: writes the seed corpus of the fuzz targets, built with the byte-level fixtures.
//
//   make_seeds DIR [FILE...]
//
// writes DIR/scan_decode, DIR/extract, DIR/extract_parallel, DIR/analyse and DIR/traffic_parallel, each seed framed
// the way its target reads its input (the target's leading choice bytes, then the billing file). Every FILE (a
// sample billing file, e.g. from the sample generator) is added to each target too, cut to
// its first kMaxSampleBytes so that the fuzzers keep their inputs small.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fixtures/billing_bytes.h"
#include "tests/robustness/sample_files.h"

namespace {

using kavu::fixture::Bytes;
namespace fs = std::filesystem;

constexpr size_t kMaxSampleBytes = 8192;

class CorpusWriter {
 public:
  explicit CorpusWriter(fs::path root) : root_(std::move(root)) {
    for (const char* target :
         {"scan_decode", "extract", "extract_parallel", "analyse", "traffic_parallel"})
      fs::create_directories(root_ / target);
  }

  // One billing file, seeded into every target.
  void Add(const Bytes& file) {
    Write("scan_decode", Framed({0xFF}, file));  // default read-ahead chunk
    Write("scan_decode", Framed({0x03}, file));  // 4-byte chunks
    Write("analyse", Framed({0x00}, file));      // bar maximum 300
    Write("traffic_parallel", Framed({0x00}, file));  // the bucket chosen from the span
    WriteExtraction(Framed({0x01, 0x00, 0xFF, 0xFF}, file));
  }

  // Two billing files for one extraction; the seed bytes pick the choices of the run.
  void AddPair(const Bytes& first, const Bytes& second, uint8_t seed) {
    Bytes framed{seed, 0x00, static_cast<uint8_t>(first.size()),
                 static_cast<uint8_t>(first.size() >> 8)};
    framed.insert(framed.end(), first.begin(), first.end());
    framed.insert(framed.end(), second.begin(), second.end());
    WriteExtraction(framed);
  }

  int written() const { return count_; }

 private:
  // The extraction targets read the same input: one run, and one run alone and with workers.
  void WriteExtraction(const Bytes& bytes) {
    Write("extract", bytes);
    Write("extract_parallel", bytes);
  }

  static Bytes Framed(Bytes prefix, const Bytes& file) {
    prefix.insert(prefix.end(), file.begin(), file.end());
    return prefix;
  }

  void Write(const char* target, const Bytes& bytes) {
    char name[32];
    std::snprintf(name, sizeof name, "seed-%04d", count_++);
    std::ofstream out(root_ / target / name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  fs::path root_;
  int count_ = 0;
};

Bytes ReadPrefix(const char* path) {
  std::ifstream in(path, std::ios::binary);
  Bytes bytes;
  for (std::istreambuf_iterator<char> it(in), end; it != end && bytes.size() < kMaxSampleBytes;
       ++it)
    bytes.push_back(static_cast<uint8_t>(*it));
  return bytes;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make_seeds DIR [FILE...]\n");
    return 2;
  }
  CorpusWriter corpus(argv[1]);
  const Bytes every_kind = kavu::sample::EveryPackageKind();
  corpus.Add(every_kind);
  corpus.Add(kavu::sample::NumberedCalls(12));
  for (size_t cut = 7; cut < every_kind.size(); cut += 61)
    corpus.Add(Bytes(every_kind.begin(), every_kind.begin() + static_cast<std::ptrdiff_t>(cut)));
  uint8_t seed = 0;
  for (const kavu::sample::HostileFile& hostile : kavu::sample::HostileFiles()) {
    corpus.Add(hostile.bytes);
    corpus.AddPair(hostile.bytes, every_kind, seed++);
    corpus.AddPair(every_kind, hostile.bytes, seed++);
  }
  for (int i = 2; i < argc; ++i) corpus.Add(ReadPrefix(argv[i]));
  std::printf("%d seeds in %s\n", corpus.written(), argv[1]);
  return 0;
}
