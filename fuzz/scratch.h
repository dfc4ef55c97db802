// A private temporary folder for the loaders that read from disk: made once
// per fuzzing process, emptied by the target between inputs as it needs,
// removed when the process ends.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/file_ops.h"

namespace qm::fuzz {

class Scratch {
public:
    static const std::filesystem::path& folder() {
        static Scratch scratch;
        return scratch.path_;
    }

private:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "qm_fuzz_XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        path_ = pattern;
    }
    ~Scratch() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    std::filesystem::path path_;
};

// A fresh empty folder `name` inside the scratch folder.
inline std::filesystem::path freshFolder(const std::string& name) {
    const std::filesystem::path dir = Scratch::folder() / name;
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    std::filesystem::create_directories(dir);
    return dir;
}

// Nothing is written where the folder cannot be made (a fuzzed name may ask
// for a folder where a file of an earlier name stands).
inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
    std::error_code ec;
    std::filesystem::create_directories(file.parent_path(), ec);
    if (ec) return;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The real file calls without the flushes to the disk: the fuzzed loaders
// write their files whole as always, thousands of times a second.
class NoFlushFileOps final : public files::FileOps {
public:
    int fsync(int) override { return 0; }
    int syncFolder(const char*) override { return 0; }
};

inline std::string_view asText(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

}  // namespace qm::fuzz
