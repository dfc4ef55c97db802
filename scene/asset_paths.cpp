/*
 * Checks names against a few textual rules and builds asset paths by joining strings. Nothing here
 * touches the disk, and the path builders take the name as given, without running the check.
 */
#include "scene/asset_paths.h"

#include "base/text.h"

namespace qm {

bool isSafeDataName(std::string_view name) {
    if (name.empty() || name.find('\0') != std::string_view::npos) return false;
    if (name.front() == '/' || name.front() == '\\' || name.find(':') != std::string_view::npos) return false;
    std::string unified(name);
    for (char& c : unified)
        if (c == '\\') c = '/';
    // Whole parts are compared, after backslashes became slashes: "a\..\b" is refused, "a..b"
    // passes.
    for (const auto& part : split(unified, '/'))
        if (part == "..") return false;
    return true;
}

namespace {
std::string underGameDir(const std::filesystem::path& gameDir, std::string_view rest) {
    std::string base = gameDir.string();
    // With an empty base the result would start with "/" and point at the file system's root.
    if (base.empty()) base = ".";
    return base + "/" + std::string(rest);
}
}  // namespace

std::string imagePath(const std::filesystem::path& gameDir, std::string_view imageName) {
    return underGameDir(gameDir, "data/images/" + std::string(imageName));
}

std::string levelPath(const std::filesystem::path& gameDir, std::string_view level) {
    return underGameDir(gameDir, "data/levels/" + std::string(level) + ".mfl");
}

}  // namespace qm
