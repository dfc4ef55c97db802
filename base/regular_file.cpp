/*
 * Opens a file, checks the open descriptor and reads it under a byte limit. RegularFile::open()
 * wraps the descriptor in an owning object at once, and ownership can then pass to another
 * RegularFile by a move or to a stdio stream. readRegularFile() builds on this and treats the size
 * found at opening only as a first guess, because the file may change while it is read.
 */
#include "base/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qm {

namespace {

void setWhy(std::string* why, std::string text) {
    if (why) *why = std::move(text);
}

const char* kindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISSOCK(mode)) return "a socket";
    return "not a regular file";
}

}  // namespace

RegularFile::~RegularFile() {
    if (fd_ >= 0) ::close(fd_);
}

RegularFile& RegularFile::operator=(RegularFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = other.fd_;
        size_ = other.size_;
        // Without this both objects would close the same descriptor, perhaps after its number had
        // been given to another file.
        other.fd_ = -1;
    }
    return *this;
}

std::optional<RegularFile> RegularFile::open(const std::filesystem::path& path, std::size_t maxBytes,
                                             std::string* why) {
    // O_NONBLOCK: opening a FIFO must not wait for a writer; it is refused
    // below like any other file that is not a plain one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        setWhy(why, errno == ENOENT ? "no such file" : std::string("cannot be opened: ") + std::strerror(errno));
        return std::nullopt;
    }
    // From here on the object owns the descriptor, so each early return below closes it.
    RegularFile file;
    file.fd_ = fd;
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        setWhy(why, std::string("cannot be examined: ") + std::strerror(errno));
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        setWhy(why, std::string("is ") + kindOf(st.st_mode) + ", not a file");
        return std::nullopt;
    }
    if (st.st_size < 0 || static_cast<unsigned long long>(st.st_size) > maxBytes) {
        setWhy(why,
               "is too large (" + std::to_string(st.st_size) + " bytes, at most " + std::to_string(maxBytes) + ")");
        return std::nullopt;
    }
    // Reads block normally again (a regular file never would, but stdio and
    // the decoders expect a plain descriptor).
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    file.size_ = static_cast<std::size_t>(st.st_size);
    return file;
}

std::FILE* RegularFile::releaseToStream() {
    if (fd_ < 0) return nullptr;
    std::FILE* stream = ::fdopen(fd_, "rb");
    if (!stream) ::close(fd_);
    // Given up in both outcomes: either the stream now closes the descriptor or it was closed
    // above, and the destructor must not close it again.
    fd_ = -1;
    return stream;
}

std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes, std::string* why) {
    std::optional<RegularFile> file = RegularFile::open(path, maxBytes, why);
    if (!file) return std::nullopt;
    std::string data;
    data.resize(file->size());
    std::size_t done = 0;
    // The file may still grow after fstat: read until the end, never past the cap.
    for (;;) {
        // A full buffer does not yet mean the end of the file. A 10-byte file under a large cap
        // fills its 10 bytes, the buffer grows by 64 KiB, the next read returns 0, and the final
        // resize cuts it back to 10.
        if (done == data.size()) {
            if (data.size() >= maxBytes) {
                char probe = 0;
                // At the cap there is no room left to grow, so one spare byte tells a file of
                // exactly maxBytes from a longer one.
                const ssize_t more = ::read(file->fd(), &probe, 1);
                if (more > 0) {
                    setWhy(why, "is too large (grew past " + std::to_string(maxBytes) + " bytes while read)");
                    return std::nullopt;
                }
                if (more < 0 && errno == EINTR) continue;
                break;
            }
            data.resize(std::min(maxBytes, data.size() + (64u << 10)));
        }
        const ssize_t n = ::read(file->fd(), data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            setWhy(why, std::string("cannot be read: ") + std::strerror(errno));
            return std::nullopt;
        }
        if (n == 0) break;
        done += static_cast<std::size_t>(n);
    }
    data.resize(done);
    return data;
}

}  // namespace qm
