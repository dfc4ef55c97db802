#include "core/debug_settings.h"

#include "base/log.h"
#include "base/text.h"
#include "platform/files.h"

namespace qm {

DebugSettings parseDebugSettings(const std::vector<std::string>& lines) {
    DebugSettings s;
    for (const std::string& line : lines) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        // The line is split at its first "=", so "ShowNames = 1" gives the key "ShowNames". When a
        // key is repeated, the last line wins.
        const std::string_view key = trim(std::string_view(line).substr(0, eq));
        const int value = toInt(std::string_view(line).substr(eq + 1));
        if (key == "DebugMode") s.DebugMode = value;
        else if (key == "ShowNames") s.ShowNames = value;
        else if (key == "Intro") s.Intro = value;
        else if (key == "WriteLog") s.WriteLog = value;
    }
    return s;
}

DebugSettings ReadDebugSettings(const std::filesystem::path& file, const std::filesystem::path& logFile, Log& log) {
    DebugSettings s;
    if (files::exists(file)) {
        // A settings file is a few lines; anything huge is not one.
        std::string why;
        auto lines = files::readLines(file, 1u << 20, &why);
        if (lines) s = parseDebugSettings(*lines);
        else log.console("Cannot read " + file.string() + " (" + why + "): using default settings");
    }
    if (s.WriteLog) log.open(logFile);
    // The debug mode turns the debug output on; it stays on where something
    // already listens to it (see the runner).
    log.setDebugOutput(s.DebugMode != 0 || log.debugOutput());
    return s;
}

}  // namespace qm
