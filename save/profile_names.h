// Profile names become file names (name + ".mfdata", name + "_tasks.xml"),
// so every name is checked where it enters: from "profiles.xml", from the
// keyboard and at each file operation.
#pragma once

#include <string_view>

namespace qm {

inline constexpr int kMaxProfileNameLength = 11;

// 1 to 11 letters a to z, the first one upper-case. "Default" is refused
// too: on a case-insensitive file system its save would be the template
// "default.mfdata".
bool isValidProfileName(std::string_view name);

}  // namespace qm
