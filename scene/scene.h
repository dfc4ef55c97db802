// The scene descriptor: which level is on screen (or being loaded), its short
// name, class, back scene and the parameter of the request that brought it.
#pragma once

#include <string>
#include <string_view>

namespace qm {

struct Scene {
    std::string name;       // the level name as requested (may contain a directory part)
    std::string sname;      // short name: no directory, no extension
    std::string class_;     // "HiddenScene", "PuzzleScene", "InteractiveScene", ...
    int inventoryMode = 0;  // 1 for hidden-object scenes
    std::string back;       // the room to return to
    std::string param;      // text after the second colon of the level request
    std::string nLevel;     // the level requested by the running switch

    // Derives sname from name and inventoryMode from class_.
    void Init();
};

// "dir/H5.mfl" -> "H5".
std::string shortSceneName(std::string_view name);

}  // namespace qm
