// The developer settings file "debug.dbg": one key, "=" and an integer per line.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "base/frame_state.h"

namespace qm {

class Log;

// Keys are compared case-sensitively after trimming; values that are not
// numbers are 0; a key without "=" is treated as absent; unknown keys and
// junk lines are ignored.
DebugSettings parseDebugSettings(const std::vector<std::string>& lines);

// Reads the file when it exists (a missing file leaves every setting 0), then
// opens the log when WriteLog is on.
DebugSettings ReadDebugSettings(const std::filesystem::path& file, const std::filesystem::path& logFile, Log& log);

}  // namespace qm
