// InputServices: the interaction services of one fuzz input, in the state of a newly built
// ScriptedServices. One object serves every input of the process and is reset by a copy of a
// fresh one, which keeps the storage of its call log: growing that log afresh on every input
// cost a sixth of an analysis under AddressSanitizer. It is reset again when the input ends,
// so that what the input left in it (messages, report texts) is freed within the input:
// libFuzzer runs an input again under leak detection whenever it allocates more than it frees.
// There is one at a time: a run that needs services of its own builds a ScriptedServices.
#pragma once

#include "fuzz/fuzz_check.h"
#include "tests/fixtures/scripted_services.h"

namespace kavu::fuzz {

class InputServices {
 public:
  InputServices() {
    FUZZ_CHECK(!in_use_);
    in_use_ = true;
    Reset();
  }
  ~InputServices() {
    Reset();
    in_use_ = false;
  }
  InputServices(const InputServices&) = delete;
  InputServices& operator=(const InputServices&) = delete;

  ScriptedServices& services() { return Shared(); }

 private:
  static ScriptedServices& Shared() {
    static ScriptedServices shared;
    return shared;
  }
  static inline bool in_use_ = false;

  static void Reset() {
    static const ScriptedServices fresh;
    Shared() = fresh;
  }
};

}  // namespace kavu::fuzz
