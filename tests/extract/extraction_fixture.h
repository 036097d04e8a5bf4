// A freshly started program for extraction tests: scripted services, one Program and a
// temporary folder, driven the way the Extract button drives a run, plus small builders of
// the records that the tests need.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "outputs/field_selection.h"
#include "program/program.h"
#include "tests/fixtures/billing_bytes.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::fixture {

// The print option states with exactly the given slots checked.
PrintOptionStates Fields(std::initializer_list<int> slots);

// A 25-byte record that prints a line: owner 123, date 2008-09-30, time 14:05:<second>,
// duration 300, called number 987.
Bytes TimedCall(uint8_t second);
// A record whose package number 50 is invalid data.
Bytes InvalidCall();
// A record with package 104, which is not enabled.
Bytes NotEnabledCall();

// A file made of the given records, one after the other.
Bytes FileOf(std::initializer_list<Bytes> records);
// A file of count timed calls (seconds 0, 1, ... modulo 60).
Bytes FileOfCalls(int count);

// True while a file descriptor of this process refers to the file at path: the file is open.
bool IsOpenInThisProcess(const std::string& path);

class FreshProgram {
 public:
  FreshProgram() : core(ui) {}

  std::string Input(const std::string& name, const Bytes& bytes) { return dir.Write(name, bytes); }
  // Clicks Extract with output_path as the output name.
  ExtractStart Extract(const std::vector<std::string>& files,
                       const PrintOptionStates& options = DefaultPrintOptionStates()) {
    return core.ExtractClicked(output_path, options, files);
  }
  std::string Output() const { return ReadFileText(output_path); }

  // The texts of every message shown, in order.
  std::vector<std::string> MessageTexts() const;
  std::string LastMessage() const;
  // True when the status line showed "Processing File  " + path during the run.
  bool Processed(const std::string& path) const;

  TempDir dir;
  ScriptedServices ui;
  Program core;
  std::string output_path = dir.path("out.txt");
};

}  // namespace kavu::fixture
