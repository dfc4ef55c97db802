// A FileOps that counts the steps of atomic writes (open, write, fsync, close,
// rename, folder sync) and makes the k-th one fail with an errno, or stops the
// process there as a crash or power cut would (_exit, nothing flushed or
// cleaned up). With failAt 0 it only counts.
#pragma once

#include "platform/file_ops.h"

#include <cerrno>
#include <string>
#include <unistd.h>

namespace qm::test {

class FaultyFileOps : public files::FileOps {
public:
    static constexpr int kPowerCut = -1;  // as the error: stop the process

    FaultyFileOps(int failAt, int error) : failAt_(failAt), error_(error) {}

    // Counts afresh from here and fails the failAt-th step (0: none).
    void arm(int failAt) {
        failAt_ = failAt;
        steps_ = 0;
    }
    int steps() const { return steps_; }
    bool failed() const { return failAt_ > 0 && steps_ >= failAt_; }

    int open(const char* path, int flags, mode_t mode) override {
        return step() ? files::FileOps::open(path, flags, mode) : -1;
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        return step() ? files::FileOps::write(fd, data, size) : -1;
    }
    // The flushes are counted but not made: a stopped process loses nothing
    // the kernel already holds, and a test of every step stays fast.
    int fsync(int) override { return step() ? 0 : -1; }
    int close(int fd) override {
        // The descriptor is released even when close reports an error.
        const bool go = step();
        const int result = files::FileOps::close(fd);
        if (go) return result;
        errno = error_;
        return -1;
    }
    int rename(const char* from, const char* to) override { return step() ? files::FileOps::rename(from, to) : -1; }
    int syncFolder(const char*) override { return step() ? 0 : -1; }

    static std::string errorName(int error) {
        switch (error) {
        case ENOSPC: return "ENOSPC";
        case EIO: return "EIO";
        case EACCES: return "EACCES";
        case kPowerCut: return "power cut";
        default: return std::to_string(error);
        }
    }

private:
    // True when the call goes ahead.
    bool step() {
        if (++steps_ != failAt_) return true;
        if (error_ == kPowerCut) ::_exit(0);
        errno = error_;
        return false;
    }

    int failAt_;
    int error_;
    int steps_ = 0;
};

}  // namespace qm::test
