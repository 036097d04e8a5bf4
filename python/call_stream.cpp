/*
 * Runs one extraction on its own thread and passes its parts and messages to the reader through
 * one queue. Run fills the queue by way of Push and Next empties it, both under one mutex and one
 * condition variable. Joining without cancelling can hang while untaken parts fill the queue.
 */
#include "python/call_stream.h"

#include <algorithm>
#include <utility>

#include "extract/parallel_decoder.h"
#include "program/program.h"

namespace kavu {

// thread_ is the last member declared, so the queue and its locks exist before Run starts.
CallStream::CallStream(StreamRequest request)
    : services_(request.on_invalid,
                [this](RunMessage&& message) {
                  if (sink_ != nullptr) sink_->HandOverCalls();  // the calls before it first
                  Push(std::move(message), false);
                }),
      thread_([this, request = std::move(request)]() mutable { Run(std::move(request)); }) {}

CallStream::~CallStream() {
  Cancel();
  Join();
}

void CallStream::Run(StreamRequest request) {
  try {
    Program program(services_);
    program.set_workers(request.workers > 0 ? std::min(request.workers, kMaxWorkers)
                                            : DefaultWorkerCount());
    program.set_call_filter(std::move(request.filter));
    SelectedFields selected;
    CollectSelectedFields(request.fields, selected);
    ColumnarCallOutput sink(selected, request.block_calls,
                            [this](CallPart&& part) { Push(std::move(part), true); });
    sink_ = &sink;
    if (request.inputs.files.empty() && !request.inputs.empty_folders.empty())
      ShowEmptyFolders(services_, request.inputs, request.recursive);
    else
      program.ExtractInto(sink, request.fields, request.inputs.files);
    // The sink is local to this block; a later message must not reach it.
    sink_ = nullptr;
  } catch (...) {
    sink_ = nullptr;
    std::lock_guard lock(mutex_);
    failure_ = std::current_exception();
  }
  // Set after failure_, under the same mutex: a reader given kEnd can read failure_ without
  // locking.
  std::lock_guard lock(mutex_);
  ended_ = true;
  changed_.notify_all();
}

void CallStream::Push(StreamEvent&& event, bool is_part) {
  std::unique_lock lock(mutex_);
  // With kWaitingParts at 2, a third part waits until Next takes one or Cancel empties the queue;
  // messages never wait.
  if (is_part)
    changed_.wait(lock, [this] { return cancelled_ || waiting_parts_ < kWaitingParts; });
  if (cancelled_) return;
  events_.push_back(std::move(event));
  if (is_part) ++waiting_parts_;
  changed_.notify_all();
}

CallStream::Wait CallStream::Next(std::chrono::milliseconds wait, StreamEvent& event) {
  std::unique_lock lock(mutex_);
  if (!changed_.wait_for(lock, wait, [this] { return !events_.empty() || ended_; }))
    return Wait::kTimeout;
  // Events still queued when the run ends are given out before kEnd.
  if (events_.empty()) return Wait::kEnd;
  event = std::move(events_.front());
  events_.pop_front();
  if (std::holds_alternative<CallPart>(event)) --waiting_parts_;
  // Wakes a Push waiting for room.
  changed_.notify_all();
  return Wait::kEvent;
}

void CallStream::Cancel() {
  services_.RequestCancel();
  std::lock_guard lock(mutex_);
  cancelled_ = true;
  events_.clear();
  waiting_parts_ = 0;
  changed_.notify_all();
}

void CallStream::Join() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace kavu
