#include "python/frame_arrays.h"


#include <cstring>
#include <limits>
#include <type_traits>
#include <utility>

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
PyObject* Latin1StrOf(std::string_view text) {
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

// The texts of a column of digits are digits and separators (ColumnKind::kDigits): ASCII, made
// str unlooked-at; only the trunk groups hold any byte, and they are categories.
constexpr bool TextsAreDigitsOrCategories() {
  for (const FieldColumn& column : kFieldColumns)
    if (FormOf(column.slot) == ColumnForm::kTexts && column.kind != ColumnKind::kDigits)
      return false;
  return true;
}
static_assert(TextsAreDigitsOrCategories(), "a column of texts is ASCII");

py::list PathsOf(const std::vector<std::string>& paths) {
  py::list list;
  for (const std::string& s : paths)
    list.append(py::reinterpret_steal<py::object>(
        PyUnicode_DecodeFSDefaultAndSize(s.data(), static_cast<py::ssize_t>(s.size()))));
  return list;
}

// The seconds of each of the new texts of a column, through part(text), after those before.
template <typename Part>
void AddSeconds(const TextRun& texts, Part part, std::vector<std::optional<int64_t>>& seconds) {
  for (size_t i = 0; i < texts.size(); ++i) seconds.push_back(part(texts[i]));
}

}  // namespace

FrameKind FrameKindOf(FieldSlot s) {
  if (FormOf(s) == ColumnForm::kNumbers) return FrameKind::kNumber;
  if (kFieldColumns[s].kind == ColumnKind::kBytes) return FrameKind::kCategories;
  return FrameKind::kTexts;
}

const char* FrameKindName(FrameKind kind) {
  switch (kind) {
    case FrameKind::kNumber:
      return "number";
    case FrameKind::kTexts:
      return "texts";
    case FrameKind::kCategories:
      return "categories";
  }
  return "texts";
}

template <typename T>
py::array Pieces<T>::TakeArray(const py::dtype& dtype) {
  // An object array must own its memory, so that it drops its references with it.
  constexpr bool kObjects = std::is_same_v<T, PyObject*>;
  py::array array;
  if (pieces_.size() == 1 && !kObjects) {
    array = ArrayOf(std::move(pieces_.front()), dtype);
  } else {
    // A new array of objects holds no reference yet (its items are null): it takes these over.
    array = py::array(dtype, std::vector<py::ssize_t>{static_cast<py::ssize_t>(size_)});
    auto* out = static_cast<T*>(array.mutable_data());
    for (const std::vector<T>& piece : pieces_) {
      if (!piece.empty()) std::memcpy(out, piece.data(), piece.size() * sizeof(T));
      out += piece.size();
    }
  }
  pieces_.clear();
  size_ = 0;
  return array;
}

template class Pieces<int64_t>;
template class Pieces<int32_t>;
template class Pieces<uint8_t>;
template class Pieces<PyObject*>;

void ObjectTable::Hold(PyObject* ref) {
  try {
    refs_.push_back(ref);
  } catch (...) {
    Py_DECREF(ref);
    throw;
  }
}

py::list ObjectTable::TakeList() {
  py::list list(size());
  for (size_t i = 0; i < size(); ++i)
    PyList_SET_ITEM(list.ptr(), static_cast<py::ssize_t>(i), refs_[i]);
  refs_.clear();
  return list;
}

void FrameArrays::StartFrame(const CallPart& part) {
  for (int i = 0; i < part.selected; ++i) {
    const FieldSlot s = part.columns[static_cast<size_t>(i)].slot;
    columns_.push_back({s, FrameKindOf(s), {}, {}, {}, {}, {}});
  }
  started_ = true;
}

void FrameArrays::AddMoments(const CallPart& part) {
  const CallColumn& date = part.columns[static_cast<size_t>(part.date_column)];
  const CallColumn& time = part.columns[static_cast<size_t>(part.time_column)];
  const int64_t some_day = *CallStartSecond(kSomeDay, kMidnight);
  AddSeconds(date.texts, [](std::string_view d) { return CallStartSecond(d, kMidnight); }, days_);
  AddSeconds(time.texts, [some_day](std::string_view t) {
    const std::optional<int64_t> second = CallStartSecond(kSomeDay, t);
    return second ? std::optional<int64_t>(*second - some_day) : std::nullopt;
  }, times_);
  std::vector<int64_t> moments(static_cast<size_t>(part.calls), kNotATime);
  for (size_t i = 0; i < moments.size(); ++i) {
    const int32_t d = date.codes[i], t = time.codes[i];
    if (d < 0 || t < 0) continue;
    const std::optional<int64_t>& day = days_[static_cast<size_t>(d)];
    const std::optional<int64_t>& in_day = times_[static_cast<size_t>(t)];
    if (day && in_day) moments[i] = (*day + *in_day) * kNanosecondsPerSecond;
  }
  moments_.Add(std::move(moments));
}

// A column of texts: a str a call; a code column: a str a text, which its calls share.
void FrameArrays::AddObjects(const CallColumn& from, Column& to) {
  std::vector<PyObject*> objects;
  if (from.form == ColumnForm::kTexts) {
    objects.reserve(from.texts.size());
    try {
      size_t begin = 0;
      for (const size_t end : from.texts.ends) {
        PyObject* text = Py_None;
        if (end == begin)
          Py_INCREF(Py_None);
        else
          text = AsciiStrOf({from.texts.bytes.data() + begin, end - begin});
        objects.push_back(text);
        begin = end;
      }
    } catch (...) {  // a str that could not be made: those made are dropped
      for (PyObject* text : objects) Py_DECREF(text);
      throw;
    }
  } else {
    for (size_t i = 0; i < from.texts.size(); ++i) to.texts.Hold(AsciiStrOf(from.texts[i]));
    objects.reserve(from.codes.size());
    for (const int32_t code : from.codes) {
      PyObject* text = code < 0 ? Py_None : to.texts[static_cast<size_t>(code)];
      Py_INCREF(text);
      objects.push_back(text);
    }
  }
  to.objects.Add(std::move(objects));
}

void FrameArrays::Add(CallPart&& part) {
  if (!started_) StartFrame(part);
  {
    py::gil_scoped_release released;
    AddMoments(part);
    for (size_t i = 0; i < columns_.size(); ++i) {
      CallColumn& from = part.columns[i];
      Column& to = columns_[i];
      if (to.kind == FrameKind::kNumber) {
        to.numbers.Add(std::move(from.numbers));
        to.empty.Add(std::move(from.empty));
      } else if (to.kind == FrameKind::kCategories) {
        to.codes.Add(std::move(from.codes));
      }
    }
    file_codes_.Add(std::move(part.file_codes));
    for (std::string& file : part.files) files_.push_back(std::move(file));
  }
  for (size_t i = 0; i < columns_.size(); ++i) {
    const CallColumn& from = part.columns[i];
    Column& to = columns_[i];
    if (to.kind == FrameKind::kTexts) {
      AddObjects(from, to);
    } else if (to.kind == FrameKind::kCategories) {
      for (size_t t = 0; t < from.texts.size(); ++t) to.texts.Hold(Latin1StrOf(from.texts[t]));
    }
  }
  calls_ += part.calls;
}

py::dict FrameArrays::Take() {
  py::dict arrays;
  arrays["calls"] = calls_;
  py::list columns;
  for (Column& column : columns_) {
    const std::string_view key = kFieldColumns[column.slot].key;
    const py::str name(key.data(), key.size());
    const char* kind = FrameKindName(column.kind);
    switch (column.kind) {
      case FrameKind::kNumber:
        columns.append(py::make_tuple(name, kind, column.numbers.TakeArray(py::dtype("int64")),
                                      column.empty.TakeArray(py::dtype("bool"))));
        break;
      case FrameKind::kTexts:
        columns.append(py::make_tuple(name, kind, column.objects.TakeArray(), py::none()));
        break;
      case FrameKind::kCategories:
        columns.append(py::make_tuple(name, kind, column.codes.TakeArray(py::dtype("int32")),
                                      column.texts.TakeList()));
        break;
    }
  }
  arrays["columns"] = columns;
  arrays["call_time"] = moments_.TakeArray(py::dtype("datetime64[ns]"));
  arrays["source_file"] =
      py::make_tuple(file_codes_.TakeArray(py::dtype("int32")), PathsOf(files_));
  columns_.clear();
  days_.clear();
  times_.clear();
  files_.clear();
  calls_ = 0;
  started_ = false;
  return arrays;
}

}  // namespace kavu
