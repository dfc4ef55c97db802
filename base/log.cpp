/*
 * Writes diagnostics to the log file, stdout and stderr and keeps a bounded history of them in
 * memory. line(), console() and debug() each pass through remember() before any output, so saw()
 * and count() can find a message that was never printed or written. open() first closes a file
 * that is still open, and after close() line() goes on filling the history alone.
 */
#include "base/log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace qm {

namespace {
constexpr std::size_t kRecentLimit = 2000;
}

Log::~Log() { close(); }

bool Log::open(const std::filesystem::path& file) {
    close();
    // A link named like the log is never followed (it could point at any
    // file of the player's), and only a plain file is truncated: a pipe or a
    // device under that name is refused without blocking.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0644);
    struct stat st {};
    if (fd < 0 || ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || ::ftruncate(fd, 0) != 0) {
        const std::string why = fd < 0 ? std::strerror(errno) : "not a plain file";
        if (fd >= 0) ::close(fd);
        console("Cannot create log file " + file.string() + " (" + why + ")");
        return false;
    }
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        console("Cannot create log file " + file.string());
        return false;
    }
    // Forget the last line of an earlier file; an equal first banner line would otherwise be
    // dropped here.
    havePrevious_ = false;
    line(">> Morvish Framework - Start up");
    line(">> Morvish Games");
    line("-----------------------------------------------------");
    line(">> Game Initialized");
    return true;
}

void Log::close() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
}

void Log::line(std::string_view text) {
    // The test comes before remember(), so a repeat is missing from the history too: A, A, B, A is
    // kept as A, B, A.
    if (havePrevious_ && text == previous_) return;
    previous_.assign(text);
    havePrevious_ = true;
    remember("log: ", text);
    if (!file_) return;
    std::fwrite(text.data(), 1, text.size(), file_);
    std::fwrite("\r\n", 1, 2, file_);
    std::fflush(file_);
}

void Log::console(std::string_view text) {
    remember("console: ", text);
    // A string_view need not end in a zero byte, so the length is passed along with the text.
    if (!quiet_) std::fprintf(stdout, "%.*s\n", static_cast<int>(text.size()), text.data());
}

void Log::debug(std::string_view text) {
    remember("debug: ", text);
    if (!quiet_ && debugOutput_) std::fprintf(stderr, "[debug] %.*s\n", static_cast<int>(text.size()), text.data());
}

bool Log::saw(std::string_view fragment) const { return count(fragment) > 0; }

std::size_t Log::count(std::string_view fragment) const {
    std::size_t n = 0;
    for (const auto& l : recent_)
        if (l.find(fragment) != std::string::npos) ++n;
    return n;
}

void Log::remember(std::string_view channel, std::string_view text) {
    std::string entry(channel);
    entry.append(text);
    recent_.push_back(std::move(entry));
    // The channels share this limit, so heavy debug output can push out older log lines.
    if (recent_.size() > kRecentLimit) recent_.pop_front();
}

}  // namespace qm
