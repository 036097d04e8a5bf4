// FrameArrays: the parts of one block of calls, put together as they come into the arrays of
// one data frame for the Python package, which makes the frame. No Python object is made per
// number: the number columns are the parts' vectors, one after another; a telephone number
// (a column of texts) becomes a str per call, a text of a code column a str once per distinct
// text of the block, which its calls share.
//   number field        ("number", values int64, missing bool)
//   other digit texts   ("texts", an object array of str, None where empty)
//   the trunk groups    ("categories", codes int32 with -1 where empty, list of the distinct
//                        texts, each byte a Latin-1 character)
//   call_time     datetime64[ns], NaT where the date or time is not a real moment
//   source_file   (codes int32, list of the input files)
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "outputs/columnar_call_output.h"

namespace kavu {

// How the frame holds a field's column.
enum class FrameKind { kNumber, kTexts, kCategories };
FrameKind FrameKindOf(FieldSlot s);
const char* FrameKindName(FrameKind kind);

// Values that come part by part, kept in the parts' own vectors until one array takes them
// all: a frame of one part takes its vector over, a larger one is copied once.
template <typename T>
class Pieces {
 public:
  Pieces() = default;
  Pieces(Pieces&& other) noexcept
      : pieces_(std::move(other.pieces_)), size_(std::exchange(other.size_, 0)) {}
  Pieces& operator=(Pieces&&) = delete;

  size_t size() const { return size_; }
  void Add(std::vector<T>&& piece) {
    size_ += piece.size();
    pieces_.push_back(std::move(piece));
  }
  // A one-dimensional array of dtype with every value, in order; none is kept after.
  pybind11::array TakeArray(const pybind11::dtype& dtype);
  template <typename F>
  void ForEach(F f) const {
    for (const std::vector<T>& piece : pieces_)
      for (const T& value : piece) f(value);
  }

 private:
  std::vector<std::vector<T>> pieces_;
  size_t size_ = 0;
};

// New references to Python objects, in pieces as the parts come, held until an object array
// takes them over, or dropped with it. REQUIRES: the GIL wherever it is added to, taken or
// destroyed.
class ObjectPieces {
 public:
  ObjectPieces() = default;
  ObjectPieces(ObjectPieces&&) noexcept = default;
  ObjectPieces& operator=(ObjectPieces&&) = delete;
  ~ObjectPieces() {
    pieces_.ForEach([](PyObject* ref) { Py_DECREF(ref); });
  }
  void Add(std::vector<PyObject*>&& piece) { pieces_.Add(std::move(piece)); }
  pybind11::array TakeArray() { return pieces_.TakeArray(pybind11::dtype("O")); }

 private:
  Pieces<PyObject*> pieces_;
};

// New references to Python objects by index (the str of each code), held until a list takes
// them over, or dropped with it. REQUIRES: the GIL, as for ObjectPieces.
class ObjectTable {
 public:
  ObjectTable() = default;
  ObjectTable(ObjectTable&& other) noexcept : refs_(std::move(other.refs_)) { other.refs_.clear(); }
  ObjectTable& operator=(ObjectTable&&) = delete;
  ~ObjectTable() {
    for (PyObject* ref : refs_) Py_DECREF(ref);
  }
  size_t size() const { return refs_.size(); }
  PyObject* operator[](size_t i) const { return refs_[i]; }
  // Holds a new reference; drops it when there is no memory to hold it.
  void Hold(PyObject* ref);
  pybind11::list TakeList();

 private:
  std::vector<PyObject*> refs_;
};

class FrameArrays {
 public:
  // Adds the calls of a part of the block. REQUIRES: the GIL (released while the work needs
  // no Python object); the parts of one block, in order.
  void Add(CallPart&& part);
  int64_t calls() const { return calls_; }
  // The frame as a dict: "calls", "columns" (a list of (key, kind, first, second) per
  // selected field, in slot order), "call_time" and "source_file". Starts the next frame.
  pybind11::dict Take();

 private:
  struct Column {
    FieldSlot slot;
    FrameKind kind;
    Pieces<int64_t> numbers;  // kNumber
    Pieces<uint8_t> empty;
    ObjectPieces objects;     // kTexts: each call's str, or None
    ObjectTable texts;        // kTexts of a code column, kCategories: by code, its str
    Pieces<int32_t> codes;    // kCategories
  };

  void StartFrame(const CallPart& part);
  void AddMoments(const CallPart& part);
  void AddObjects(const CallColumn& from, Column& to);

  std::vector<Column> columns_;
  // The seconds of the block's dates (of its days) and times (in their day), by code.
  std::vector<std::optional<int64_t>> days_;
  std::vector<std::optional<int64_t>> times_;
  Pieces<int64_t> moments_;
  Pieces<int32_t> file_codes_;
  std::vector<std::string> files_;
  int64_t calls_ = 0;
  bool started_ = false;
};

}  // namespace kavu
