// FrameArrays: the parts of one block of calls, put together as they come into the arrays of
// one data frame for the Python package, which makes the frame. No Python object is made per
// number: the number columns are the block's vectors as its last part brings them. A
// telephone number (a column of texts) becomes a str per call, made by the thread that holds
// the GIL; a text of a code column a str once per distinct text of the block, which its calls
// share: their cells, and the moments, are filled meanwhile on a thread of their own.
//   number field        ("number", values int64, missing bool)
//   other digit texts   ("texts", an object array of str, None where empty)
//   the trunk groups    ("categories", codes int32 with -1 where empty, list of the distinct
//                        texts, each byte a Latin-1 character)
//   call_time     datetime64[ns], NaT where the date or time is not a real moment
//   source_file   (codes int32, list of the input files)
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "outputs/columnar_call_output.h"
#include "outputs/large_buffer.h"
#include "python/block_moments.h"

namespace kavu {

// How the frame holds a field's column.
enum class FrameKind { kNumber, kTexts, kCategories };
FrameKind FrameKindOf(FieldSlot s);
const char* FrameKindName(FrameKind kind);

// Room in a vector for `more` values after those it holds: at least twice what it had, so
// that values added part by part are seldom copied.
template <typename T, typename Allocator>
void MakeRoomFor(std::vector<T, Allocator>& values, size_t more) {
  const size_t needed = values.size() + more;
  if (needed > values.capacity()) values.reserve(std::max(needed, 2 * values.capacity()));
}

// New references to Python objects, one after another (a column's cells, or the str of each
// code), held until an object array or a list takes them over, or dropped with it.
// REQUIRES: the GIL wherever it is added to, taken or destroyed.
class ObjectRefs {
 public:
  ObjectRefs() = default;
  ObjectRefs(ObjectRefs&& other) noexcept : refs_(std::move(other.refs_)) { other.refs_.clear(); }
  ObjectRefs& operator=(ObjectRefs&&) = delete;
  ~ObjectRefs() {
    for (PyObject* ref : refs_) Py_DECREF(ref);
  }
  size_t size() const { return refs_.size(); }
  LargeVector<PyObject*>& refs() { return refs_; }
  // Holds a new reference; drops it when there is no memory to hold it.
  void Hold(PyObject* ref);
  // An object array of them, in their own memory, which it takes over with them.
  pybind11::array TakeArray();
  pybind11::list TakeList();

 private:
  LargeVector<PyObject*> refs_;
};

class FrameArrays {
 public:
  FrameArrays() = default;
  FrameArrays(FrameArrays&&) = default;  // leaves no column behind
  FrameArrays& operator=(FrameArrays&&) = delete;
  // REQUIRES: the GIL.
  ~FrameArrays();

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
    std::vector<int64_t> numbers;  // kNumber: of the block's last part
    std::vector<uint8_t> empty;
    ObjectRefs objects;            // kTexts: each call's str, or None
    ObjectRefs texts;              // kTexts of a code column, kCategories: by code, its str
    // kTexts of a code column: the references its cells hold and are not counted yet (they
    // are added once a frame, not once a part: a column of many texts, the times of a day,
    // would touch each of them again at every part): by code, and of None.
    std::vector<int64_t> uses;
    int64_t nones = 0;
    LargeVector<int32_t> codes;    // kCategories
  };

  void StartFrame(const CallPart& part);
  static bool IsCodeTexts(const CallColumn& from, const Column& to);
  static void AddTexts(const CallColumn& from, Column& to);
  static void NewCodeTexts(const CallColumn& from, Column& to);
  static void FillCodeCells(const CallColumn& from, Column& to);
  static void AddCodeReferences(Column& to);

  std::vector<Column> columns_;
  BlockMoments moments_;
  std::vector<int32_t> file_codes_;  // of the block's last part
  std::vector<std::string> files_;
  int64_t calls_ = 0;
  bool started_ = false;
};

}  // namespace kavu
