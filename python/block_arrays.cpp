#include "python/block_arrays.h"

#include <pybind11/numpy.h>

#include <cstring>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

#include "analyse/traffic_time.h"

namespace py = pybind11;

namespace kavu {

namespace {

constexpr int64_t kNotATime = std::numeric_limits<int64_t>::min();  // numpy's NaT
constexpr int64_t kNanosecondsPerSecond = 1'000'000'000;

// A day, and a time of day, that name no real moment; any real date or time of day parts
// the same way.
constexpr std::string_view kMidnight = "00:00:00";
constexpr std::string_view kSomeDay = "2000-01-01";

// A numpy array of dtype that takes over the vector's memory.
template <typename T>
py::array ArrayOf(std::vector<T>&& values, const py::dtype& dtype) {
  auto* owner = new std::vector<T>(std::move(values));
  py::capsule free(owner, [](void* p) { delete static_cast<std::vector<T>*>(p); });
  return py::array(dtype, {static_cast<py::ssize_t>(owner->size())}, {sizeof(T)}, owner->data(),
                   free);
}

// A new str of an ASCII text, copied as it is.
PyObject* AsciiStrOf(std::string_view text) {
  PyObject* str = PyUnicode_New(static_cast<py::ssize_t>(text.size()), 0x7F);
  if (str == nullptr) throw py::error_already_set();
  std::memcpy(PyUnicode_1BYTE_DATA(str), text.data(), text.size());
  return str;
}

// A new str of text, each byte taken as a Latin-1 character: an ASCII text is copied as it is.
PyObject* StrOf(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) > 0x7F) {
      PyObject* str =
          PyUnicode_DecodeLatin1(text.data(), static_cast<py::ssize_t>(text.size()), nullptr);
      if (str == nullptr) throw py::error_already_set();
      return str;
    }
  }
  return AsciiStrOf(text);
}

// The distinct texts of a dictionary as str.
py::list TextsOf(const TextDictionary& texts) {
  py::list list(static_cast<size_t>(texts.size()));
  for (int32_t code = 0; code < texts.size(); ++code)
    list[static_cast<size_t>(code)] = py::reinterpret_steal<py::object>(StrOf(texts.Text(code)));
  return list;
}

constexpr bool TextColumnsHoldDigits() {
  for (const FieldColumn& column : kFieldColumns)
    if (FormOf(column.slot) == ColumnForm::kTexts && column.kind != ColumnKind::kDigits)
      return false;
  return true;
}
static_assert(TextColumnsHoldDigits(), "a column of texts is ASCII");

// Each call's text as a str of an object array; None where the call has none. The texts of
// such a column are digits and separators (ColumnKind::kDigits): ASCII, copied unlooked-at.
py::array TextArray(const CallColumn& column) {
  const size_t calls = column.ends.size();
  py::array array(py::dtype("O"), std::vector<py::ssize_t>{static_cast<py::ssize_t>(calls)});
  auto** out = static_cast<PyObject**>(array.mutable_data());
  size_t begin = 0;
  for (size_t i = 0; i < calls; ++i) {
    const size_t end = column.ends[i];
    PyObject* text = Py_None;
    if (end == begin)
      Py_INCREF(Py_None);
    else
      text = AsciiStrOf({column.bytes.data() + begin, end - begin});
    Py_XDECREF(out[i]);
    out[i] = text;
    begin = end;
  }
  return array;
}

py::list StringsOf(const std::vector<std::string>& strings) {
  py::list list;
  for (const std::string& s : strings)
    list.append(py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<py::ssize_t>(s.size()))));
  return list;
}

// The seconds of each distinct text of a column, through part(text).
template <typename Part>
std::vector<std::optional<int64_t>> SecondsOf(const TextDictionary& texts, Part part) {
  std::vector<std::optional<int64_t>> seconds(static_cast<size_t>(texts.size()));
  for (int32_t code = 0; code < texts.size(); ++code)
    seconds[static_cast<size_t>(code)] = part(texts.Text(code));
  return seconds;
}

}  // namespace

std::vector<int64_t> CallMoments(const CallBlock& block) {
  const CallColumn& date = block.columns[static_cast<size_t>(block.date_column)];
  const CallColumn& time = block.columns[static_cast<size_t>(block.time_column)];
  const int64_t some_day = *CallStartSecond(kSomeDay, kMidnight);
  const auto days =
      SecondsOf(date.texts, [](std::string_view d) { return CallStartSecond(d, kMidnight); });
  const auto times = SecondsOf(time.texts, [some_day](std::string_view t) {
    const std::optional<int64_t> second = CallStartSecond(kSomeDay, t);
    return second ? std::optional<int64_t>(*second - some_day) : std::nullopt;
  });
  std::vector<int64_t> moments(static_cast<size_t>(block.calls), kNotATime);
  for (size_t i = 0; i < moments.size(); ++i) {
    const int32_t d = date.codes[i], t = time.codes[i];
    if (d < 0 || t < 0) continue;
    const std::optional<int64_t>& day = days[static_cast<size_t>(d)];
    const std::optional<int64_t>& in_day = times[static_cast<size_t>(t)];
    if (day && in_day) moments[i] = (*day + *in_day) * kNanosecondsPerSecond;
  }
  return moments;
}

py::dict BlockArrays(CallBlock&& block) {
  std::vector<int64_t> moments;
  {
    py::gil_scoped_release released;
    moments = CallMoments(block);
  }
  py::dict arrays;
  arrays["calls"] = block.calls;
  py::list columns;
  for (int i = 0; i < block.selected; ++i) {
    CallColumn& column = block.columns[static_cast<size_t>(i)];
    const std::string_view key = kFieldColumns[column.slot].key;
    const py::str name(key.data(), key.size());
    switch (column.form) {
      case ColumnForm::kNumbers:
        columns.append(py::make_tuple(name, "number",
                                      ArrayOf(std::move(column.numbers), py::dtype("int64")),
                                      ArrayOf(std::move(column.empty), py::dtype("bool"))));
        break;
      case ColumnForm::kTexts:
        columns.append(py::make_tuple(name, "texts", TextArray(column), py::none()));
        break;
      case ColumnForm::kCodes: {
        py::list texts = TextsOf(column.texts);
        columns.append(py::make_tuple(name, "codes",
                                      ArrayOf(std::move(column.codes), py::dtype("int32")), texts));
        break;
      }
    }
  }
  arrays["columns"] = columns;
  arrays["call_time"] = ArrayOf(std::move(moments), py::dtype("datetime64[ns]"));
  arrays["source_file"] = py::make_tuple(ArrayOf(std::move(block.file_codes), py::dtype("int32")),
                                         StringsOf(block.files));
  return arrays;
}

}  // namespace kavu
