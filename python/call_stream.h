// CallStream: one extraction run of the Python module, on a thread of its own, whose calls
// come out as blocks of columns, part by part, and whose messages come out between the
// blocks, in the order the run made them. At most a few parts wait to be taken: a run whose
// parts are not taken waits, so that memory stays flat however long the input. Giving the stream up (or
// Cancel) stops the run after its current call; the destructor waits for the thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>
#include <vector>

#include "outputs/call_filter.h"
#include "program/input_folders.h"
#include "outputs/columnar_call_output.h"
#include "outputs/field_selection.h"
#include "python/python_services.h"

namespace kavu {

struct StreamRequest {
  InputFileList inputs;  // the input files, folders already expanded
  PrintOptionStates fields;
  CallFilter filter;
  OnInvalid on_invalid = OnInvalid::kContinue;
  int64_t block_calls = 0;  // calls per block at most
  bool recursive = false;   // the folders were expanded with their sub-folders
  int workers = 0;          // decoding threads; 0: one per core, as kavu-cli without -j
};

// What the stream gives next: a part of a block of calls, or a message of the run.
using StreamEvent = std::variant<CallPart, RunMessage>;

class CallStream {
 public:
  explicit CallStream(StreamRequest request);
  CallStream(const CallStream&) = delete;
  CallStream& operator=(const CallStream&) = delete;
  ~CallStream();

  enum class Wait { kEvent, kTimeout, kEnd };
  // Waits at most wait for the next event. kEnd once the run is over and every event was
  // taken. REQUIRES: not called on two threads at once.
  Wait Next(std::chrono::milliseconds wait, StreamEvent& event);

  // Stops the run after its current call; the events it still makes are dropped.
  void Cancel();
  // Waits for the run's thread to end.
  void Join();

  // What the run failed with when it could not end (no memory for its calls), or null.
  std::exception_ptr failure() const { return failure_; }

 private:
  static constexpr size_t kWaitingParts = 2;

  void Run(StreamRequest request);
  void Push(StreamEvent&& event, bool is_part);

  PythonServices services_;
  ColumnarCallOutput* sink_ = nullptr;  // the run's, while it runs (its thread alone uses it)
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<StreamEvent> events_;
  size_t waiting_parts_ = 0;
  bool cancelled_ = false;
  bool ended_ = false;
  std::exception_ptr failure_;
  std::thread thread_;
};

}  // namespace kavu
