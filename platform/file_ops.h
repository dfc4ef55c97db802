// The few system calls an atomic write makes, behind one small interface so
// a test can make any of them fail (a full disk, an I/O error, a refused
// permission) or stop the process right there (a crash, a power cut). The
// base class is the real system; FileOps::system() is the shared instance.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace qm::files {

class FileOps {
public:
    virtual ~FileOps() = default;
    // Each answers like the POSIX call of the same name (-1 and errno on failure).
    virtual int open(const char* path, int flags, mode_t mode);
    virtual ssize_t write(int fd, const void* data, std::size_t size);
    virtual int fsync(int fd);
    virtual int close(int fd);
    virtual int rename(const char* from, const char* to);
    virtual int unlink(const char* path);
    // Makes a rename in the folder durable: open the folder, fsync it, close it.
    virtual int syncFolder(const char* folder);

    static FileOps& system();
};

}  // namespace qm::files
