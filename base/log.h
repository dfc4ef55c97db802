// The three diagnostic channels: the log file "log.txt", the console and the
// debug output. Everything else in the game reports through one Log object
// handed to it; nothing writes to stdout/stderr directly.
#pragma once

#include <cstdio>
#include <deque>
#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

class Log {
public:
    Log() = default;
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    // Creates (truncating) the log file and writes the banner. Only call when
    // the WriteLog setting is on; without it line() writes nothing to disk.
    bool open(const std::filesystem::path& file);
    void close();
    bool isOpen() const { return file_ != nullptr; }

    // One log line, ended by CR LF. A line equal to the previous one is not
    // written again.
    void line(std::string_view text);
    // A console line (stdout).
    void console(std::string_view text);
    // A debug-output line: to stderr (prefixed so it can be told apart) only
    // while the debug output is on, else nowhere (it is still kept in recent()).
    void debug(std::string_view text);
    // The developer settings' DebugMode turns the debug output on; a normal
    // play leaves the terminal to the console lines.
    void setDebugOutput(bool on) { debugOutput_ = on; }
    bool debugOutput() const { return debugOutput_; }

    // Silences stdout/stderr echo (tests and benchmarks keep the history).
    void setQuiet(bool quiet) { quiet_ = quiet; }

    // Recent lines of all channels, oldest first, each prefixed "log: ",
    // "console: " or "debug: ". Kept whether or not the file is written, so
    // tests can check what the game reported.
    const std::deque<std::string>& recent() const { return recent_; }
    bool saw(std::string_view fragment) const;
    std::size_t count(std::string_view fragment) const;
    void clearRecent() { recent_.clear(); }

private:
    void remember(std::string_view channel, std::string_view text);

    std::FILE* file_ = nullptr;
    std::string previous_;
    bool havePrevious_ = false;
    bool quiet_ = false;
    bool debugOutput_ = false;
    std::deque<std::string> recent_;
};

}  // namespace qm
