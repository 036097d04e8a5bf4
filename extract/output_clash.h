// The output clash check: refuses an extraction whose output would overwrite one of its own
// input files, however the path is spelled (hard links included), or whose standard output
// has been pointed at one (kavu-cli ... > input).
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace kavu {

// The output as the user named it when it is one of the input files (standard output, "-",
// pointed at an input is named by that input's path); else nothing.
std::optional<std::string> OutputAsAnInput(const std::string& output_path,
                                           const std::vector<std::string>& input_files);

}  // namespace kavu
