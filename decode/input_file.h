// InputFile: a billing file open for reading bytes at 1-based positions, through one large
// read-ahead window, so that the scanner never makes a system call per byte or per record.
// The window is a copy: another program that deletes the file, or renames another over it,
// during a scan takes nothing away (the open file keeps its bytes), and bytes appended lie
// beyond the size taken at Open, which stays the file's size. A file that is shortened or
// emptied, or rewritten with fewer bytes, is a read failure, never bytes that are not the
// file's: a read that ends before that size, or after which the file is found shorter than
// it, is not used, and nothing more is read from the file (read_failed()). The bytes read
// before that stand: they are the file's as it was. A file rewritten to its old size or more
// between two reads cannot be told from one appended to; no reader can tell that.
//
// Opened with ReadAhead::kOn, a few threads of the file's own (BackgroundReader) read the
// next windows after the current one, several at once, while the scanner works on the
// current one. A fetch of a position that the oldest window read ahead holds takes it; any
// other fetch drops or waits for those reads and reads as without the threads, so the bytes,
// the size and read_failed() are the same either way. For one scan that walks the file from
// its start to its end: scanners that jump about gain nothing from it. A file of at most
// kReadAheadMinimumWindows windows is read without the threads: it takes a few fetches
// anyway, and starting them would cost about what they save.
//
// Positions and sizes are 64-bit: files beyond 2 GiB (and sparse files beyond 4 GiB) work.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "files/background_reader.h"
#include "files/file_reader.h"

namespace kavu {

enum class ReadAhead { kOff, kOn };

class InputFile {
 public:
  static constexpr size_t kDefaultChunkSize = size_t{1} << 20;
  static constexpr int64_t kReadAheadMinimumWindows = 16;

  InputFile() = default;
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;
  ~InputFile() { Close(); }

  // Opens path (UTF-8) for reading; closes any file open before. Returns false when it
  // can't, and for anything but a regular file (a folder, a named pipe, a device).
  bool Open(const std::string& path, ReadAhead read_ahead = ReadAhead::kOff);
  // Closes the file, after the read-ahead thread has ended.
  void Close();
  bool is_open() const { return file_.is_open(); }

  // The file's length as it was when it was opened.
  int64_t size() const { return size_; }
  // True once a read failed: the system failed to read, or the file had become shorter than
  // size(). From then on no position inside the file holds a byte.
  bool read_failed() const { return read_failed_; }
  // True while the file still holds size() bytes; once it does not, a read failure as above.
  // For a reader that takes bytes read long before (by threads of its own) and counts only
  // those that were the file's when it takes them.
  bool StillWhole();

  // Bytes fetched by one read-ahead. Takes effect at the next fetch. REQUIRES: bytes >= 1.
  void set_chunk_size(size_t bytes);
  // Whether the threads read ahead, from the next fetch on, for a reader that learns only
  // from the size whether it will read the file through.
  void set_read_ahead(ReadAhead read_ahead) { read_ahead_ = read_ahead == ReadAhead::kOn; }

  // The byte at position (1-based), or -1 when position lies outside the file.
  int ByteAt(int64_t position) {
    if (InWindow(position)) return window_.bytes[static_cast<size_t>(position - window_first_)];
    return FetchByteAt(position);
  }

  // The bytes from position on that the read-ahead window holds, fetching them when position
  // lies outside it: at least one byte, or none when position lies outside the file. The view
  // is valid until the next call of a member function.
  std::span<const uint8_t> BytesFrom(int64_t position) {
    if (!InWindow(position) && !Fetch(position)) return {};
    const auto offset = static_cast<size_t>(position - window_first_);
    return {window_.bytes + offset, static_cast<size_t>(window_size_) - offset};
  }

  // Copies the bytes at first .. first + out.size() - 1 into out and returns how many
  // existed; the rest of out is set to 0. Fewer than asked for inside the file's size only
  // after a read failure.
  size_t Read(int64_t first, std::span<uint8_t> out);

 private:
  // Room for one window's bytes, allocated again only when the chunk size changes. The bytes
  // begin at a page boundary: a read of whole pages then copies from the system's page to
  // ours at the same offset, where some processors copy far more slowly when the two offsets
  // differ by a few bytes.
  struct Buffer {
    std::unique_ptr<uint8_t[]> storage;
    uint8_t* bytes = nullptr;
    size_t capacity = 0;
    uint8_t* Holding(size_t size);
  };
  static constexpr size_t kPageSize = 4096;

  bool InWindow(int64_t position) const {
    return position >= window_first_ && position < window_first_ + window_size_;
  }
  int FetchByteAt(int64_t position);
  // Makes the window hold position, from what was read ahead or from a read of its own;
  // false when nothing lies there.
  bool Fetch(int64_t position);
  // Makes the window the bytes read ahead when they hold position, and has the threads read
  // on after them meanwhile. Otherwise ends the pending reads and returns false.
  bool TakeReadAhead(int64_t position);
  // Reads the window from position on.
  void ReadWindow(int64_t position);
  // True when a read of want bytes got them all and the file still holds size() bytes
  // after it; otherwise marks the file as failed.
  bool ReadWhole(int64_t got, size_t want);
  // Has the threads read the chunks after the window, or after the last chunk asked for,
  // until `pending` are pending or the file ends.
  void ReadAheadUntil(int pending);
  void DropReadAhead();
  // Bytes of a chunk that begins at position inside the file.
  size_t ChunkAt(int64_t position) const;

  FileReader file_;
  BackgroundReader reader_{file_};
  int64_t size_ = 0;
  bool read_failed_ = false;
  bool read_ahead_ = false;
  size_t chunk_size_ = kDefaultChunkSize;
  Buffer window_;
  int64_t window_first_ = 1;  // position of window_.bytes[0]
  int64_t window_size_ = 0;   // bytes valid in window_
  // The chunks read ahead, oldest first: a ring of reader_'s pending reads. Between two
  // fetches one fewer than it can hold are pending, so that a fetch asks for the next chunk
  // before it waits for the one it takes.
  struct Chunk {
    Buffer buffer;
    int64_t first = 0;  // position of buffer.bytes[0]
    size_t size = 0;    // bytes asked for
  };
  static constexpr int kChunks = BackgroundReader::kMaxPending;
  Chunk& AheadChunk(int i) { return ahead_[(ahead_oldest_ + i) % kChunks]; }
  Chunk ahead_[kChunks];
  int ahead_oldest_ = 0;
  int ahead_pending_ = 0;
};

}  // namespace kavu
