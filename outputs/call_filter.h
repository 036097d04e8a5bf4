// CallFilter: which of the calls that a run would write it writes: those whose date and time
// lie in [since, until) and whose calling and called numbers start with the given prefixes.
// A call passed over is finished like a written one (its slots are emptied) but is neither
// numbered nor counted, so the lines written are those of the whole run, renumbered.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "decode/call_fields.h"

namespace kavu {

struct CallFilter {
  std::string since = {};           // "YYYY-MM-DD HH:MM:SS"; empty: no lower bound
  std::string until = {};           // the same; empty: no upper bound
  std::string calling_prefix = {};  // empty: any calling number
  std::string called_prefix = {};   // empty: any called number

  bool active() const {
    return !since.empty() || !until.empty() || !calling_prefix.empty() || !called_prefix.empty();
  }
  // True when the call in fields passes every bound that is set. A call whose date or time
  // is not complete passes no time bound.
  bool Keeps(const CallFields& fields) const;
};

// A time bound given as "YYYY-MM-DD" (its midnight) or "YYYY-MM-DD HH:MM:SS", in the second
// form; nothing when it is neither or names no real day or time of day.
std::optional<std::string> ParseFilterTime(std::string_view text);

// A number prefix of digits and hexadecimal letters (as the numbers are written: 0-9, A-F),
// in upper case; nothing when it is empty or holds another character.
std::optional<std::string> ParseNumberPrefix(std::string_view text);

}  // namespace kavu
