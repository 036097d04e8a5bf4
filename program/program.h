// Program: the one state of a running program, and the operations through which a front
// end drives it. It owns what the extraction run and the analyser share: the record scanner
// (scan state and RecordBuffer), the call record's slots (emptied when a run starts and
// before the analyser decodes a record, so that no value crosses from one job into another)
// and the extraction bar's steps, which carry over between runs. It holds the rule that
// one run at a time uses them: no analysis and no second extraction starts while a run,
// from the click to its summary, goes on. A freshly built Program is a freshly started
// program.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "analyse/file_analyser.h"
#include "decode/call_fields.h"
#include "decode/input_file.h"
#include "decode/record_scanner.h"
#include "extract/extraction_bar.h"
#include "extract/parallel_decoder.h"
#include "interaction/interaction_services.h"
#include "outputs/call_filter.h"
#include "outputs/call_output.h"
#include "outputs/field_selection.h"
#include "outputs/output_format.h"

namespace kavu {

class ExtractionRun;
struct ExtractionRequest;

// What a click on Extract came to.
enum class ExtractStart {
  kRan,           // the run took place (its own messages tell how it went)
  kRunning,       // an extraction is in progress: nothing was done
  kNoOutputName,  // "Please Enter a Valid Output File Name": the caller puts focus there
  kNoInputFile,   // "Please Select Atleast one file in the File List Box to Proceed"
};

class Program {
 public:
  explicit Program(InteractionServices& ui) : ui_(ui) {}
  Program(const Program&) = delete;
  Program& operator=(const Program&) = delete;

  // The Extract button: refused while a run goes on; asks for a missing output name and for
  // at least one input file, collects the selected fields, then runs the extraction.
  // input_files: full paths of the selected files, in list order.
  ExtractStart ExtractClicked(const std::string& output_name, const PrintOptionStates& options,
                              const std::vector<std::string>& input_files);

  // An extraction whose calls go to sink, a front end's own CallOutput (the Python module's
  // columns), in place of an output file: the same run, messages and summary as a click on
  // Extract that names a file, with the format set aside. Refused while a run goes on; asks
  // for at least one input file.
  ExtractStart ExtractInto(CallOutput& sink, const PrintOptionStates& options,
                           const std::vector<std::string>& input_files);

  // The Cancel button: during a run it asks "Do you Want to Terminate Extraction" and stops
  // the run on Yes; outside a run it ends the program.
  void CancelClicked();

  // The Analyse button: analyses the named file; ignored while a run is in progress.
  void AnalyseClicked(const std::string& input_name);

  // Closes every open file (the output's buffered lines are written), then ends the program
  // through the interaction services.
  void EndProgram();

  // ExtractionRunning: true while the records of a file are being extracted.
  bool extraction_running() const;
  // True from a click on Extract that starts a run until its summary has been answered.
  bool run_in_progress() const { return run_ != nullptr; }

  // Bytes fetched by one read-ahead of an input file (kavu-cli --read-chunk, benchmarks).
  void set_read_chunk_size(size_t bytes) {
    read_chunk_ = bytes;
    scanner_.set_chunk_size(bytes);
  }

  // The format of the output of the runs from now on (kavu-cli --format); text by default.
  void set_output_format(OutputFormat format) { format_ = format; }
  // Which calls the runs from now on write (kavu-cli --since, --until, --calling, --called).
  void set_call_filter(CallFilter filter) { filter_ = std::move(filter); }
  // Threads that decode the records of an extraction ahead of it (kavu-cli -j); 1, the
  // default, decodes them on the run's own thread alone.
  void set_workers(int workers) { workers_ = workers; }
  // Input bytes the workers take at a time (tests: many batches in a small file).
  void set_batch_bytes(int64_t bytes) { batch_bytes_ = bytes; }
  // Threads that frame an analysed file (tests: threads and small chunks for a small file).
  void set_framing_threads(const FramingThreads& framing) { framing_ = framing; }

  // Read-only views of the shared state, for tests.
  const RecordScanner& scanner() const { return scanner_; }
  const CallFields& fields() const { return fields_; }
  const ExtractionBar& extraction_bar() const { return bar_; }

 private:
  // Asks for at least one input file, then runs the extraction of request with the fields
  // of options.
  ExtractStart RunExtraction(ExtractionRequest request, const PrintOptionStates& options);

  InteractionServices& ui_;
  RecordScanner scanner_;
  CallFields fields_;
  ExtractionBar bar_;
  ExtractionRun* run_ = nullptr;  // the run in progress
  OutputFormat format_ = OutputFormat::kText;
  CallFilter filter_;
  int workers_ = 1;
  int64_t batch_bytes_ = ParallelDecoder::kBatchBytes;
  size_t read_chunk_ = InputFile::kDefaultChunkSize;
  FramingThreads framing_;
};

}  // namespace kavu
