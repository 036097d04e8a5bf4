#include "python/frame_arrays.h"


#include <cstring>
#include <exception>
#include <system_error>
#include <thread>
#include <span>
#include <utility>


namespace py = pybind11;

namespace kavu {

namespace {

// A numpy array of dtype that takes over the vector's memory.
template <typename T, typename Allocator>
py::array ArrayOf(std::vector<T, Allocator>&& values, const py::dtype& dtype) {
  using Vector = std::vector<T, Allocator>;
  auto* owner = new Vector(std::move(values));
  py::capsule free(owner, [](void* p) { delete static_cast<Vector*>(p); });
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

// Adds uses[i] references to objects[i] at once, for each i, and empties uses: a call's
// reference to a shared str is counted with the others of the part, so that each str is
// touched once a part, not once a call.
void AddReferences(std::span<PyObject* const> objects, std::vector<int64_t>& uses) {
  for (size_t i = 0; i < uses.size(); ++i) {
    if (uses[i] == 0) continue;
    Py_SET_REFCNT(objects[i], Py_REFCNT(objects[i]) + uses[i]);
    uses[i] = 0;
  }
}

void AddNoneReferences(int64_t uses) { Py_SET_REFCNT(Py_None, Py_REFCNT(Py_None) + uses); }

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

py::array ObjectRefs::TakeArray() {
  // The array does not own this memory: numpy drops none of its items with it. The capsule
  // that holds the memory drops them, whatever they are by then, when the array goes.
  auto* owner = new LargeVector<PyObject*>(std::move(refs_));
  refs_.clear();
  py::capsule free(owner, [](void* p) {
    auto* refs = static_cast<LargeVector<PyObject*>*>(p);
    for (PyObject* ref : *refs) Py_XDECREF(ref);
    delete refs;
  });
  return py::array(py::dtype("O"), {static_cast<py::ssize_t>(owner->size())},
                   {sizeof(PyObject*)}, owner->data(), free);
}

void ObjectRefs::Hold(PyObject* ref) {
  try {
    refs_.push_back(ref);
  } catch (...) {
    Py_DECREF(ref);
    throw;
  }
}

py::list ObjectRefs::TakeList() {
  py::list list(size());
  for (size_t i = 0; i < size(); ++i)
    PyList_SET_ITEM(list.ptr(), static_cast<py::ssize_t>(i), refs_[i]);
  refs_.clear();
  return list;
}

void FrameArrays::StartFrame(const CallPart& part) {
  for (int i = 0; i < part.selected; ++i) {
    const FieldSlot s = part.columns[static_cast<size_t>(i)].slot;
    columns_.push_back({s, FrameKindOf(s), {}, {}, {}, {}, {}, 0, {}});
  }
  started_ = true;
}

// A column of texts: a str a call, made as it comes. REQUIRES: the GIL; room for the part's
// calls in to.objects.
void FrameArrays::AddTexts(const CallColumn& from, Column& to) {
  LargeVector<PyObject*>& objects = to.objects.refs();
  size_t begin = 0;
  for (const size_t end : from.texts.ends) {
    PyObject* text = Py_None;
    if (end == begin)
      Py_INCREF(Py_None);
    else
      text = AsciiStrOf({from.texts.bytes.data() + begin, end - begin});
    objects.push_back(text);  // held at once: a str that cannot be made drops those before
    begin = end;
  }
}

// A code column of texts: each call's cell is the str of its code, made before (NewCodeTexts),
// whose references are counted in to.uses and added with the GIL at the frame's end
// (AddCodeReferences).
// Touches no Python object: runs without the GIL. REQUIRES: room for the part's calls in
// to.objects.
void FrameArrays::FillCodeCells(const CallColumn& from, Column& to) {
  LargeVector<PyObject*>& objects = to.objects.refs();
  const std::span<PyObject* const> texts = to.texts.refs();
  for (const int32_t code : from.codes) {
    if (code < 0) {
      objects.push_back(Py_None);
      ++to.nones;
    } else {
      objects.push_back(texts[static_cast<size_t>(code)]);
      ++to.uses[static_cast<size_t>(code)];
    }
  }
}

// The str of the texts that are new in the part, of a code column. REQUIRES: the GIL.
void FrameArrays::NewCodeTexts(const CallColumn& from, Column& to) {
  for (size_t i = 0; i < from.texts.size(); ++i) to.texts.Hold(AsciiStrOf(from.texts[i]));
  to.uses.resize(to.texts.size());
}

// The references that FillCodeCells counted. REQUIRES: the GIL.
void FrameArrays::AddCodeReferences(Column& to) {
  AddReferences(to.texts.refs(), to.uses);
  AddNoneReferences(std::exchange(to.nones, 0));
}

bool FrameArrays::IsCodeTexts(const CallColumn& from, const Column& to) {
  return to.kind == FrameKind::kTexts && from.form == ColumnForm::kCodes;
}

void FrameArrays::Add(CallPart&& part) {
  if (!started_) StartFrame(part);
  // Room for all the calls the block will hold, about, at its first part: its arrays are
  // filled in place.
  const auto calls = static_cast<size_t>(part.calls);
  const auto block_room = static_cast<size_t>(part.room);
  const size_t room = block_room > static_cast<size_t>(calls_)
                          ? std::max(calls, block_room - static_cast<size_t>(calls_))
                          : calls;
  {
    py::gil_scoped_release released;
    for (size_t i = 0; i < columns_.size(); ++i) {
      CallColumn& from = part.columns[i];
      Column& to = columns_[i];
      if (to.kind == FrameKind::kNumber && part.ends_block) {
        to.numbers = std::move(from.numbers);
        to.empty = std::move(from.empty);
      } else if (to.kind == FrameKind::kCategories) {
        MakeRoomFor(to.codes, room);  // filled below
      } else if (to.kind == FrameKind::kTexts) {
        MakeRoomFor(to.objects.refs(), room);
      }
    }
    if (part.ends_block) file_codes_ = std::move(part.file_codes);
    for (std::string& file : part.files) files_.push_back(std::move(file));
  }
  for (size_t i = 0; i < columns_.size(); ++i) {
    const CallColumn& from = part.columns[i];
    Column& to = columns_[i];
    if (IsCodeTexts(from, to)) {
      NewCodeTexts(from, to);
    } else if (to.kind == FrameKind::kCategories) {
      for (size_t t = 0; t < from.texts.size(); ++t) to.texts.Hold(Latin1StrOf(from.texts[t]));
    }
  }
  // The moments, the codes of the categories and the cells of the code columns need no
  // Python object: a thread of their own fills them while this one makes the str of the
  // columns of texts, which only it can. What it fails with (no memory for the moments) is
  // raised here once it is done.
  std::exception_ptr fill_failure;
  auto fill = [this, &part, &fill_failure] {
    try {
      moments_.Add(part);
    } catch (...) {
      fill_failure = std::current_exception();
    }
    for (size_t i = 0; i < columns_.size(); ++i) {
      const CallColumn& from = part.columns[i];
      Column& to = columns_[i];
      if (IsCodeTexts(from, to))
        FillCodeCells(from, to);
      else if (to.kind == FrameKind::kCategories)  // into the room made above
        to.codes.insert(to.codes.end(), from.codes.begin(), from.codes.end());
    }
  };
  std::thread filler;
  try {
    filler = std::thread(fill);
  } catch (const std::system_error&) {
    fill();  // no thread to be had: this one fills them first
  }
  std::exception_ptr failure;
  try {
    for (size_t i = 0; i < columns_.size(); ++i)
      if (columns_[i].kind == FrameKind::kTexts && !IsCodeTexts(part.columns[i], columns_[i]))
        AddTexts(part.columns[i], columns_[i]);
  } catch (...) {
    failure = std::current_exception();
  }
  // Joined with the GIL held: the filler needs none, and is about done by now, while giving
  // the GIL up could wait a switch interval to have it back.
  if (filler.joinable()) filler.join();
  if (!failure) failure = fill_failure;
  if (failure) std::rethrow_exception(failure);  // the cells filled are counted all the same
  calls_ += part.calls;
}

FrameArrays::~FrameArrays() {
  for (Column& column : columns_) AddCodeReferences(column);  // before the cells are dropped
}

py::dict FrameArrays::Take() {
  for (Column& column : columns_) AddCodeReferences(column);
  py::dict arrays;
  arrays["calls"] = calls_;
  py::list columns;
  for (Column& column : columns_) {
    const std::string_view key = kFieldColumns[column.slot].key;
    const py::str name(key.data(), key.size());
    const char* kind = FrameKindName(column.kind);
    switch (column.kind) {
      case FrameKind::kNumber:
        columns.append(py::make_tuple(name, kind,
                                      ArrayOf(std::move(column.numbers), py::dtype("int64")),
                                      ArrayOf(std::move(column.empty), py::dtype("bool"))));
        break;
      case FrameKind::kTexts:
        columns.append(py::make_tuple(name, kind, column.objects.TakeArray(), py::none()));
        break;
      case FrameKind::kCategories:
        columns.append(py::make_tuple(name, kind,
                                      ArrayOf(std::move(column.codes), py::dtype("int32")),
                                      column.texts.TakeList()));
        break;
    }
  }
  arrays["columns"] = columns;
  arrays["call_time"] = ArrayOf(moments_.Take(), py::dtype("datetime64[ns]"));
  arrays["source_file"] =
      py::make_tuple(ArrayOf(std::move(file_codes_), py::dtype("int32")), PathsOf(files_));
  columns_.clear();
  file_codes_ = {};
  files_.clear();
  calls_ = 0;
  started_ = false;
  return arrays;
}

}  // namespace kavu
