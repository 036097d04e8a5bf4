// The compiled part of the Python package kavu (kavu._kavu): the extraction, the analysis
// and the traffic scan of the core, with the GIL released while they decode. It parses the
// options as kavu-cli does and hands back arrays and plain values; the package beside it
// (python/kavu) makes the data frames, the warnings and the exceptions.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "analyse/report_cells.h"
#include "analyse/traffic_ending.h"
#include "analyse/traffic_scan.h"
#include "outputs/call_filter.h"
#include "outputs/columnar_call_output.h"
#include "outputs/field_columns.h"
#include "program/field_list.h"
#include "program/input_folders.h"
#include "program/program.h"
#include "program/version.h"
#include "python/call_stream.h"
#include "python/frame_arrays.h"
#include "python/python_services.h"

namespace py = pybind11;

namespace kavu {

namespace {

// How often a wait for the run looks whether Ctrl-C was pressed.
constexpr std::chrono::milliseconds kSignalLook{50};

// A path or text from the core, in Python's file system encoding (undecodable bytes kept).
py::str FromBytes(std::string_view text) {
  PyObject* str =
      PyUnicode_DecodeFSDefaultAndSize(text.data(), static_cast<py::ssize_t>(text.size()));
  if (str == nullptr) throw py::error_already_set();
  return py::reinterpret_steal<py::str>(str);
}

const char* KindName(MessageKind kind) {
  switch (kind) {
    case MessageKind::kInformation:
      return "information";
    case MessageKind::kCannotOpen:
      return "cannot_open";
    case MessageKind::kCannotRead:
      return "cannot_read";
    case MessageKind::kInvalidData:
      return "invalid_data";
    case MessageKind::kOther:
      return "other";
  }
  return "other";
}

py::tuple MessageTuple(const RunMessage& message) {
  return py::make_tuple(KindName(message.kind), FromBytes(message.title), FromBytes(message.text));
}

// The fields a list names; "" for the default ones, as kavu-cli without -f.
PrintOptionStates FieldsOf(const std::string& list) {
  if (list.empty()) return DefaultPrintOptionStates();
  const std::optional<PrintOptionStates> fields = ParseFieldList(list);
  if (!fields) throw py::value_error("bad field list '" + list + "'");
  return *fields;
}

// A time bound as kavu-cli's --since and --until take it; empty for none.
std::string TimeBound(const char* option, const std::string& text) {
  if (text.empty()) return {};
  const std::optional<std::string> bound = ParseFilterTime(text);
  if (!bound)
    throw py::value_error(std::string(option) +
                          " takes YYYY-MM-DD or 'YYYY-MM-DD HH:MM:SS', not '" + text + "'");
  return *bound;
}

std::string NumberPrefix(const char* option, const std::string& text) {
  if (text.empty()) return {};
  const std::optional<std::string> prefix = ParseNumberPrefix(text);
  if (!prefix)
    throw py::value_error(std::string(option) +
                          " takes the first digits of a number (0-9, A-F), not '" + text + "'");
  return *prefix;
}

CallFilter FilterOf(const std::string& since, const std::string& until, const std::string& calling,
                    const std::string& called) {
  CallFilter filter{TimeBound("since", since), TimeBound("until", until),
                    NumberPrefix("calling", calling), NumberPrefix("called", called)};
  if (!filter.since.empty() && !filter.until.empty() && filter.until <= filter.since)
    throw py::value_error("until must be after since");  // as kavu-cli's --until and --since
  return filter;
}

OnInvalid OnInvalidOf(const std::string& answer) {
  if (answer == "continue") return OnInvalid::kContinue;
  if (answer == "stop") return OnInvalid::kStop;
  if (answer == "raise") return OnInvalid::kRaise;
  throw py::value_error("on_invalid takes 'continue', 'stop' or 'raise', not '" + answer + "'");
}

// A run of the extraction as a Python iterator of ("calls", arrays) and ("message", kind,
// title, text) tuples.
class PyCallStream {
 public:
  explicit PyCallStream(StreamRequest request)
      : stream_(std::make_unique<CallStream>(std::move(request))) {}

  // The next frame of calls, put together from the parts of a block as they come (the run
  // fills the next part meanwhile), or the next message.
  py::object Next() {
    if (!stream_) throw py::stop_iteration();
    for (;;) {
      StreamEvent event;
      CallStream::Wait wait;
      {
        py::gil_scoped_release released;
        wait = stream_->Next(kSignalLook, event);
      }
      if (wait == CallStream::Wait::kEnd) return End();
      if (wait == CallStream::Wait::kEvent) {
        auto* part = std::get_if<CallPart>(&event);
        if (part == nullptr)
          return py::make_tuple("message", MessageTuple(std::get<RunMessage>(event)));
        const bool ends_block = part->ends_block;
        frame_.Add(std::move(*part));
        if (ends_block) return py::make_tuple("calls", frame_.Take());
      }
      if (PyErr_CheckSignals() != 0) {  // Ctrl-C: the run stops after its current call
        Close();
        throw py::error_already_set();
      }
    }
  }

  // Stops the run after its current call and waits for it.
  void Close() {
    if (!stream_) return;
    py::gil_scoped_release released;
    stream_.reset();
  }

 private:
  py::object End() {
    std::exception_ptr failure = stream_->failure();
    Close();
    if (failure) std::rethrow_exception(failure);
    throw py::stop_iteration();
  }

  std::unique_ptr<CallStream> stream_;
  FrameArrays frame_;  // the parts of the block so far
};

PyCallStream OpenStream(const std::vector<std::string>& paths, const std::string& fields,
                        const std::string& since, const std::string& until,
                        const std::string& calling, const std::string& called, bool recursive,
                        const std::string& on_invalid, int64_t block_calls, int workers) {
  if (workers < 0) throw py::value_error("workers must be 0 (one per core) or more");
  StreamRequest request{{},
                        FieldsOf(fields),
                        FilterOf(since, until, calling, called),
                        OnInvalidOf(on_invalid),
                        block_calls};
  request.workers = workers;
  {
    py::gil_scoped_release released;
    request.inputs = ExpandInputFolders(paths, recursive);
    request.recursive = recursive;
  }
  return PyCallStream(std::move(request));
}

void CheckOptions(const std::string& fields, const std::string& since, const std::string& until,
                  const std::string& calling, const std::string& called,
                  const std::string& on_invalid) {
  FieldsOf(fields);
  FilterOf(since, until, calling, called);
  OnInvalidOf(on_invalid);
}

// The selected fields' columns: (key, "number", "texts" or "categories") in slot order.
py::list Columns(const std::string& fields) {
  SelectedFields selected;
  CollectSelectedFields(FieldsOf(fields), selected);
  py::list columns;
  for (const FieldSlot s : PrintedSlots(selected)) {
    columns.append(
        py::make_tuple(std::string(kFieldColumns[s].key), FrameKindName(FrameKindOf(s))));
  }
  return columns;
}

py::list ExpandPaths(const std::vector<std::string>& paths, bool recursive) {
  std::vector<std::string> files;
  {
    py::gil_scoped_release released;
    files = ExpandInputFolders(paths, recursive).files;
  }
  py::list list;
  for (const std::string& file : files) list.append(FromBytes(file));
  return list;
}

// The analyser's ten cells (their text without the indent) and its messages.
py::tuple Analyse(const std::string& path) {
  std::vector<RunMessage> messages;
  PythonServices services(OnInvalid::kContinue,
                          [&messages](RunMessage&& message) { messages.push_back(message); });
  {
    py::gil_scoped_release released;
    Program program(services);
    program.AnalyseClicked(path);
  }
  py::list cells, said;
  for (int i = 0; i < kReportCellCount; ++i) {
    std::string_view value = services.report(i);
    if (value.starts_with(kCellIndent)) value.remove_prefix(kCellIndent.size());
    cells.append(FromBytes(value));
  }
  for (const RunMessage& message : messages) said.append(MessageTuple(message));
  return py::make_tuple(cells, said);
}

py::dict Traffic(const std::string& path, const std::optional<std::string>& bucket_name) {
  std::optional<TrafficBucket> bucket;
  if (bucket_name) {
    bucket = ParseBucketName(*bucket_name);
    if (!bucket)
      throw py::value_error("bucket takes 1m, 5m, 15m, 1h or 1d, not '" + *bucket_name + "'");
  }
  TrafficReport report;
  {
    py::gil_scoped_release released;
    report = ScanTraffic(path, bucket);
  }
  std::vector<int64_t> starts, calls, durations;
  for (const TrafficCount& count : report.counts) {
    starts.push_back(count.start);
    calls.push_back(count.calls);
    durations.push_back(count.duration);
  }
  py::list gaps;
  for (const TrafficGap& gap : report.gaps)
    gaps.append(
        py::make_tuple(gap.start, gap.end, gap.empty_buckets, gap.quiet_from, gap.quiet_to));
  py::dict d;
  d["ending"] = TrafficEndingName(report.ending);
  d["ending_text"] = FromBytes(TrafficEndingText(report, path));
  d["stopped_at"] = report.ending == TrafficEnding::kComplete ? py::object(py::none())
                                                              : py::int_(report.stopped_at);
  d["bucket"] = std::string(BucketName(report.bucket));
  d["bucket_seconds"] = Seconds(report.bucket);
  d["file_size"] = report.file_size;
  d["records"] = report.records;
  d["calls"] = report.calls;
  d["records_without_time"] = report.untimed;
  d["records_with_impossible_time"] = report.impossible_time;
  const bool any = !report.counts.empty();
  d["first_call"] = any ? py::object(py::int_(report.first_call)) : py::object(py::none());
  d["last_call"] = any ? py::object(py::int_(report.last_call)) : py::object(py::none());
  d["counts"] = py::make_tuple(py::array_t<int64_t>(starts.size(), starts.data()),
                               py::array_t<int64_t>(calls.size(), calls.data()),
                               py::array_t<int64_t>(durations.size(), durations.data()));
  d["gaps"] = gaps;
  if (report.longest_quiet)
    d["longest_quiet"] = py::make_tuple(report.longest_quiet->from, report.longest_quiet->to,
                                        report.longest_quiet_exact);
  else
    d["longest_quiet"] = py::none();
  return d;
}

}  // namespace

}  // namespace kavu

PYBIND11_MODULE(_kavu, m) {
  using namespace kavu;
  m.doc() = "The compiled core of the kavu package; use the package, not this module.";
  m.attr("version") = std::string(kProgramVersion);
  py::class_<PyCallStream>(m, "CallStream")
      .def("__iter__", [](PyCallStream& self) -> PyCallStream& { return self; })
      .def("__next__", &PyCallStream::Next)
      .def("close", &PyCallStream::Close);
  m.def("open_stream", &OpenStream, py::arg("paths"), py::arg("fields"), py::arg("since"),
        py::arg("until"), py::arg("calling"), py::arg("called"), py::arg("recursive"),
        py::arg("on_invalid"), py::arg("block_calls"), py::arg("workers") = 0);
  m.def("columns", &Columns, py::arg("fields"));
  m.def("check_options", &CheckOptions, py::arg("fields"), py::arg("since"), py::arg("until"),
        py::arg("calling"), py::arg("called"), py::arg("on_invalid"));
  m.def("expand_paths", &ExpandPaths, py::arg("paths"), py::arg("recursive"));
  m.def("analyse", &Analyse, py::arg("path"));
  m.def("traffic", &Traffic, py::arg("path"), py::arg("bucket"));
}
