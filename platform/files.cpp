// File-system services on std::filesystem and POSIX (for the flushes that make
// writeFileAtomic safe against a crash or power loss).
#include "platform/files.h"

#include "base/regular_file.h"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>

namespace qm::files {

// Tries XDG_DATA_HOME, then HOME, then the current folder. With XDG_DATA_HOME unset and
// HOME=/home/a the result is /home/a/.local/share. A relative value is skipped and reported
// through `note`, which may be null.
fs::path appDataFolder(std::string* note) {
    // Only absolute paths are valid here (a relative one would depend on the
    // folder the game happens to run in).
    auto ignored = [&](const char* variable, const char* value) {
        if (!note) return;
        // Both variables can be rejected in one call, and `note` may arrive with text in it, so
        // messages are appended.
        if (!note->empty()) *note += "; ";
        *note += std::string("Ignoring the relative ") + variable + "=\"" + value + "\"";
    };
    // A variable set to an empty string counts as unset and leaves no note.
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) {
        if (fs::path(xdg).is_absolute()) return fs::path(xdg);
        ignored("XDG_DATA_HOME", xdg);
    }
    if (const char* home = std::getenv("HOME"); home && *home) {
        if (fs::path(home).is_absolute()) return fs::path(home) / ".local" / "share";
        ignored("HOME", home);
    }
    std::error_code ec;
    fs::path cwd = fs::current_path(ec);
    return ec ? fs::path(".") : cwd;
}

bool exists(const fs::path& p) {
    std::error_code ec;
    return fs::exists(p, ec);
}

bool isFile(const fs::path& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}

bool isFolder(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

// create_directories returns false when the folder already exists, so its result is ignored and
// success is judged by the error code and a second look.
bool createFolders(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return !ec && fs::is_directory(p, ec);
}

// A folder that cannot be opened gives an empty list, and an error midway ends the walk with the
// names found so far. Directory order is unspecified, hence the sort.
std::vector<std::string> list(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        names.push_back(it->path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

bool renameFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    return !ec;
}

// Removing a path that does not exist sets no error but returns false, so true means something was
// really deleted.
bool removeFile(const fs::path& p) {
    std::error_code ec;
    return fs::remove(p, ec) && !ec;
}

std::optional<std::string> readFile(const fs::path& p, std::size_t maxBytes, std::string* why) {
    return readRegularFile(p, maxBytes, why);
}

// Splits on '\n' and drops one '\r' before it: "a\r\nb\n" gives "a" and "b", with no empty line
// after the final break. An empty file gives an empty list, while nullopt means the read failed.
std::optional<std::vector<std::string>> readLines(const fs::path& p, std::size_t maxBytes, std::string* why) {
    auto data = readFile(p, maxBytes, why);
    if (!data) return std::nullopt;
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < data->size()) {
        std::size_t end = data->find('\n', start);
        std::size_t next = end == std::string::npos ? data->size() : end + 1;
        if (end == std::string::npos) end = data->size();
        std::size_t stop = end;
        if (stop > start && (*data)[stop - 1] == '\r') --stop;
        lines.emplace_back(*data, start, stop - start);
        start = next;
    }
    return lines;
}

namespace {

// A write may take only part of the bytes, so the loop continues from where the last one stopped
// and repeats a call interrupted by a signal.
bool writeAll(FileOps& ops, int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ops.write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {  // no progress: give up rather than spin
            errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// The result has the form <pid>.<16 hex digits>. isAtomicWriteLeftover and leftoverPid parse
// exactly this, so all three must change together.
std::string uniqueSuffix() {
    static_assert(sizeof(unsigned long long) >= 8);
    std::random_device rd;
    unsigned long long v = (static_cast<unsigned long long>(rd()) << 32) ^ rd() ^
                           static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[32];
    // %016llx pads with zeros, which keeps the hex part at a fixed 16 digits.
    std::snprintf(text, sizeof text, "%d.%016llx", static_cast<int>(::getpid()), v);
    return text;
}

}  // namespace

// The leading :: reaches the system function; without it each member would call itself.
int FileOps::open(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }
ssize_t FileOps::write(int fd, const void* data, std::size_t size) { return ::write(fd, data, size); }
int FileOps::fsync(int fd) { return ::fsync(fd); }
int FileOps::close(int fd) { return ::close(fd); }
int FileOps::rename(const char* from, const char* to) { return ::rename(from, to); }
int FileOps::unlink(const char* path) { return ::unlink(path); }

int FileOps::syncFolder(const char* folder) {
    int fd = ::open(folder, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return -1;
    const int result = ::fsync(fd);
    ::close(fd);
    return result;
}

FileOps& FileOps::system() {
    static FileOps ops;  // stateless: the calls go straight to the system
    return ops;
}

// Writes a temporary file, flushes it, then renames it over the target, so a failure up to the
// rename leaves the old content untouched. False comes with the temporary file's removal
// attempted.
bool writeFileAtomic(const fs::path& target, std::string_view bytes, FileOps& ops) {
    if (target.filename().empty()) return false;
    const fs::path folder = target.parent_path();
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        // The temporary file sits beside the target because a rename cannot cross file systems.
        temp = folder / ("." + target.filename().string() + ".tmp." + uniqueSuffix());
        // O_EXCL refuses a name already in use, so another writer's file is never opened; only
        // that case is retried, with a new suffix.
        fd = ops.open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    // The data must reach the disk before the rename, or a crash could leave the target's name on
    // incomplete content.
    bool ok = writeAll(ops, fd, bytes) && ops.fsync(fd) == 0;
    if (ops.close(fd) != 0) ok = false;
    if (ok) ok = ops.rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        // unlink may overwrite errno, so it is saved first and put back.
        const int error = errno;  // what failed, for the caller's message
        ops.unlink(temp.c_str());
        errno = error;
        return false;
    }
    // Makes the rename itself durable. A folder that cannot be synced (some
    // file systems refuse) does not undo a rename that already happened: the
    // new content is in place.
    ops.syncFolder(folder.empty() ? "." : folder.c_str());
    return true;
}

// Parses from the right, since the target's name may itself hold dots.
// ".a.b.tmp.42.00000000000000ff" loses its hex digits, the dot and "42", leaving ".a.b.tmp." for
// the last check.
bool isAtomicWriteLeftover(std::string_view name) {
    // ".<target>.tmp.<pid>.<16 hex digits>" with a non-empty target.
    constexpr std::string_view kTmp = ".tmp.";
    constexpr std::size_t kHex = 16;
    if (name.size() < 1 + 1 + kTmp.size() + 1 + 1 + kHex || name.front() != '.') return false;
    const std::string_view hex = name.substr(name.size() - kHex);
    if (!std::all_of(hex.begin(), hex.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); }))
        return false;
    std::string_view rest = name.substr(0, name.size() - kHex);
    if (rest.back() != '.') return false;
    rest.remove_suffix(1);
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[rest.size() - 1 - digits]))) ++digits;
    // Ten digits hold any positive 32-bit process id.
    if (digits == 0 || digits > 10) return false;
    rest.remove_suffix(digits);
    if (rest.size() < 1 + 1 + kTmp.size() || rest.substr(rest.size() - kTmp.size()) != kTmp) return false;
    return true;
}

namespace {

// The process id in a leftover's name.
long leftoverPid(std::string_view name) {
    // Cuts the 16 hex digits and the dot before them. The name must already have passed
    // isAtomicWriteLeftover, which guarantees the length and the dot searched for next.
    const std::string_view head = name.substr(0, name.size() - 17);
    const std::size_t dot = head.rfind('.');
    return std::strtol(std::string(head.substr(dot + 1)).c_str(), nullptr, 10);
}

}  // namespace

// Deletes temporary files whose writing process is gone and returns the names removed. Files
// bearing this process's own id go too, so it must not run during one of its own writes in that
// folder.
std::vector<std::string> sweepAtomicWriteLeftovers(const fs::path& folder) {
    std::vector<std::string> removed;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // is_regular_file follows links, so a link to a file needs the separate check to be left
        // alone.
        if (!isAtomicWriteLeftover(name) || !it->is_regular_file(ec) || it->is_symlink(ec)) continue;
        // A write of another running copy of the game is still going on.
        const long pid = leftoverPid(name);
        // Signal 0 delivers nothing and only asks whether the process exists; EPERM means it does
        // but belongs to another user. An id of 0 would address the caller's process group, so it
        // is excluded.
        if (pid > 0 && pid != static_cast<long>(::getpid()) &&
            (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM))
            continue;
        // A separate error code keeps one failed removal from ending the loop, which stops on
        // `ec`.
        std::error_code removeError;
        if (fs::remove(it->path(), removeError)) removed.push_back(name);
    }
    return removed;
}

}  // namespace qm::files
