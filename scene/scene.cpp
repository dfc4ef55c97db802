/*
 * Derives a scene's short name and inventory mode from its requested name and class.
 */
#include "scene/scene.h"

namespace qm {

std::string shortSceneName(std::string_view name) {
    const auto slash = name.find_last_of("/\\");
    // Cut before the dot search, so "a.b/H5" gives "H5".
    if (slash != std::string_view::npos) name.remove_prefix(slash + 1);
    const auto dot = name.find_last_of('.');
    if (dot != std::string_view::npos) name = name.substr(0, dot);
    return std::string(name);
}

void Scene::Init() {
    inventoryMode = class_ == "HiddenScene" ? 1 : 0;
    sname = shortSceneName(name);
}

}  // namespace qm
