// The stamps (size and modification time) of a few files, taken once and
// compared later: how the debug mode sees that an author saved a data file
// of the scene on screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace qm {

class FileStamps {
public:
    void take(std::vector<std::filesystem::path> files);
    // Whether a file changed, appeared or went since the stamps were taken.
    bool changed() const;

private:
    struct Stamp {
        std::filesystem::path file;
        bool there = false;
        std::uintmax_t size = 0;
        std::filesystem::file_time_type time{};
        bool operator==(const Stamp&) const = default;
    };
    static Stamp stampOf(const std::filesystem::path& file);
    std::vector<Stamp> stamps_;
};

}  // namespace qm
