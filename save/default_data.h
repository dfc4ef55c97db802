// Builds the default progress of a new game from the level files: every
// level becomes a level record with its hidden objects, pick-up items and
// remembered objects; the hotspots give the scene-object states and the
// sprites of the game's morphing class the morphing list.
#pragma once

#include "save/progress.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace qm {

class Log;

// Reads levelsFolder/*.mfl in listing order. Hidden-object sprites get their
// class "HidenObject" rewritten to "HO_Class" and their cleaned names written
// back into the level file; a level file that cannot be written (read-only
// game folder) is left as it is, with a log line. Unreadable level files are
// reported and skipped. Sprites of class `morphingClass` are the morphing
// objects.
Player BuildDefaultData(const std::filesystem::path& levelsFolder, std::string_view morphingClass, Log& log);

// Level names are ASCII identifiers: letters, digits, "_" and "-" (sub-scenes
// such as "H5-1"), at most 64 characters. A level file named otherwise is
// skipped, so no such name can reach a save file.
bool isLevelName(std::string_view name);

// The progress name of a hidden-object sprite: the level prefix
// (levelName + "_") and "ImageMap" removed; a name "Null" is taken from the
// image map name. The level loader can use it when a level file could not be
// rewritten, so scene and progress still agree.
std::string CleanHOName(std::string_view levelName, std::string_view spriteName, std::string_view imageMapName);

}  // namespace qm
