// Where level files and sprite pictures live under the game directory, and
// the check that a name taken from a data file stays inside its folder.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

// A relative name without ".." parts, drive or root, and without NUL.
bool isSafeDataName(std::string_view name);

// gameDir + "/data/images/" + imageName
std::string imagePath(const std::filesystem::path& gameDir, std::string_view imageName);
// gameDir + "/data/levels/" + level + ".mfl"
std::string levelPath(const std::filesystem::path& gameDir, std::string_view level);

}  // namespace qm
