/*
 * Builds small call files byte by byte and looks up what a run did with them. The record helpers
 * feed the file helpers, whose bytes a test writes to the temporary folder and hands to Extract.
 * The run leaves its messages and status texts in the scripted services, and the FreshProgram
 * queries search that log. The open-file check asks the operating system instead, so it has one
 * body per platform.
 */
#include "tests/extract/extraction_fixture.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>

#include "files/utf8_path.h"

namespace kavu::fixture {

PrintOptionStates Fields(std::initializer_list<int> slots) {
  PrintOptionStates states{};
  states.fill(CheckState::kUnchecked);
  // at(): a slot past the boxes is the test's own fault, thrown rather than written past them.
  for (int s : slots) states.at(static_cast<size_t>(s)) = CheckState::kChecked;
  return states;
}

Bytes TimedCall(uint8_t second) {
  return RecordBuilder()
      .Owner("123")
      .Add(DateTimeDuration(8, 9, 30, 14, 5, second, 300))
      .Add(CalledNumber("987"));
}

Bytes InvalidCall() { return RecordBuilder().NoOwner().Add({50, 0, 0}); }

Bytes NotEnabledCall() { return RecordBuilder().NoOwner().Add({104, 0, 0, 0}); }

Bytes FileOf(std::initializer_list<Bytes> records) {
  FileBuilder file;
  for (const Bytes& record : records) file.Record(record);
  return file.bytes();
}

Bytes FileOfCalls(int count) {
  FileBuilder file;
  // Keeps the second a valid clock value: call 60 has second 0 again, like call 0.
  for (int i = 0; i < count; ++i) file.Record(TimedCall(static_cast<uint8_t>(i % 60)));
  return file.bytes();
}

#ifdef _WIN32
// A file that some handle holds open refuses an open that shares nothing with it.
bool IsOpenInThisProcess(const std::string& path) {
  HANDLE file = ::CreateFileW(WideFromUtf8(path).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file != INVALID_HANDLE_VALUE) ::CloseHandle(file);
  // CloseHandle ran only if the open succeeded, so the error read here is still the one
  // CreateFileW set.
  return file == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_SHARING_VIOLATION;
}
#else
bool IsOpenInThisProcess(const std::string& path) {
  namespace fs = std::filesystem;
  // Takes the errors of opening the listing and of comparing entries, which would otherwise be
  // thrown, for instance when path does not exist.
  std::error_code ec;
  for (const fs::directory_entry& fd : fs::directory_iterator("/proc/self/fd", ec))
    if (fs::equivalent(fd.path(), path, ec)) return true;
  return false;
}
#endif

std::vector<std::string> FreshProgram::MessageTexts() const {
  std::vector<std::string> texts;
  for (const ScriptedServices::Message& message : ui.messages()) texts.push_back(message.text);
  return texts;
}

std::string FreshProgram::LastMessage() const {
  return ui.messages().empty() ? std::string() : ui.messages().back().text;
}

bool FreshProgram::Processed(const std::string& path) const {
  for (const ScriptedServices::Call& call : ui.calls())
    if (call.kind == ScriptedServices::CallKind::kSetStatusText &&
        call.text == "Processing File  " + path)
      return true;
  return false;
}

}  // namespace kavu::fixture
