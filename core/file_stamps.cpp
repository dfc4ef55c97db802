/*
 * Stamps a list of paths and later reads the same paths again, so a different size, time or
 * presence counts as a change.
 */
#include "core/file_stamps.h"

#include <algorithm>
#include <system_error>

namespace qm {

FileStamps::Stamp FileStamps::stampOf(const std::filesystem::path& file) {
    Stamp s;
    s.file = file;
    std::error_code ec;
    // Anything but a regular file keeps the default stamp, so two such results compare equal.
    if (!std::filesystem::is_regular_file(file, ec)) return s;
    s.size = std::filesystem::file_size(file, ec);
    s.time = std::filesystem::last_write_time(file, ec);
    s.there = !ec;
    return s;
}

void FileStamps::take(std::vector<std::filesystem::path> files) {
    stamps_.clear();
    for (const auto& f : files) stamps_.push_back(stampOf(f));
}

bool FileStamps::changed() const {
    return std::any_of(stamps_.begin(), stamps_.end(), [](const Stamp& s) { return !(stampOf(s.file) == s); });
}

}  // namespace qm
