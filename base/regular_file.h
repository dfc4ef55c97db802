// Opening data files safely. Everything the game reads from the game folder
// or the per-user folder must be a plain file of a sane size: a directory, a
// device (a link to /dev/zero), a FIFO (which would block for ever) or a
// socket under a data file's name is refused with a reason, and the check is
// made on the opened descriptor, so the file cannot be swapped between check
// and read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>

namespace qm {

// An open descriptor of a regular file; closed when it goes out of scope.
class RegularFile {
public:
    RegularFile() = default;
    ~RegularFile();
    RegularFile(RegularFile&& other) noexcept : fd_(other.fd_), size_(other.size_) { other.fd_ = -1; }
    RegularFile& operator=(RegularFile&& other) noexcept;
    RegularFile(const RegularFile&) = delete;
    RegularFile& operator=(const RegularFile&) = delete;

    // Opens the file for reading; refuses (with the reason in *why) anything
    // that is not a regular file or is larger than maxBytes.
    static std::optional<RegularFile> open(const std::filesystem::path& path, std::size_t maxBytes, std::string* why);

    int fd() const { return fd_; }
    std::size_t size() const { return size_; }
    // Hands the descriptor over to a stdio stream (nullptr on failure; the
    // descriptor is closed either way).
    std::FILE* releaseToStream();

private:
    int fd_ = -1;
    std::size_t size_ = 0;
};

// The whole file; nullopt with the reason in *why when it is not a regular
// file, cannot be read or holds more than maxBytes.
std::optional<std::string> readRegularFile(const std::filesystem::path& path, std::size_t maxBytes,
                                           std::string* why = nullptr);

}  // namespace qm
