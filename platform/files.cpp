// File-system services on std::filesystem and POSIX (for the flushes that make
// writeFileAtomic safe against a crash or power loss).
#include "platform/files.h"

#include "base/regular_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <system_error>

namespace qm::files {

fs::path appDataFolder(std::string* note) {
    // Only absolute paths are valid here (a relative one would depend on the
    // folder the game happens to run in).
    auto ignored = [&](const char* variable, const char* value) {
        if (!note) return;
        if (!note->empty()) *note += "; ";
        *note += std::string("Ignoring the relative ") + variable + "=\"" + value + "\"";
    };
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

bool createFolders(const fs::path& p) {
    std::error_code ec;
    fs::create_directories(p, ec);
    return !ec && fs::is_directory(p, ec);
}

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

bool removeFile(const fs::path& p) {
    std::error_code ec;
    return fs::remove(p, ec) && !ec;
}

std::optional<std::string> readFile(const fs::path& p, std::size_t maxBytes, std::string* why) {
    return readRegularFile(p, maxBytes, why);
}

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

bool writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

// Makes the rename itself durable; a folder that cannot be opened or synced
// (some file systems refuse) does not undo a rename that already happened.
void syncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

std::string uniqueSuffix() {
    static_assert(sizeof(unsigned long long) >= 8);
    std::random_device rd;
    unsigned long long v = (static_cast<unsigned long long>(rd()) << 32) ^ rd() ^
                           static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[32];
    std::snprintf(text, sizeof text, "%d.%016llx", static_cast<int>(::getpid()), v);
    return text;
}

} // namespace

bool writeFileAtomic(const fs::path& target, std::string_view bytes) {
    if (target.filename().empty()) return false;
    const fs::path folder = target.parent_path();
    fs::path temp;
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temp = folder / ("." + target.filename().string() + ".tmp." + uniqueSuffix());
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok) ok = ::rename(temp.c_str(), target.c_str()) == 0;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
}

} // namespace qm::files
