/*
 * Maps hotspot class names to and from HotspotClass through one shared table, so a class added
 * there works in both directions, and puts a rectangle's corners in order.
 */
#include "scene/scene_object.h"

#include <utility>

namespace qm {

namespace {
struct ClassName {
    const char* text;
    HotspotClass value;
};
constexpr ClassName kClassNames[] = {{"Navigation", HotspotClass::Navigation},
                                     {"OpenScene", HotspotClass::OpenScene},
                                     {"OpenWindow", HotspotClass::OpenWindow},
                                     {"Standard", HotspotClass::Standard}};
}  // namespace

std::optional<HotspotClass> parseHotspotClass(std::string_view text) {
    for (const ClassName& n : kClassNames)
        if (n.text == text) return n.value;
    return std::nullopt;
}

const char* hotspotClassName(HotspotClass c) {
    for (const ClassName& n : kClassNames)
        if (n.value == c) return n.text;
    return "";
}

void SceneObject::normalise() {
    if (x1 < x0) std::swap(x0, x1);
    // Equal y values are swapped too, which changes nothing; afterwards y0 is no greater than y1.
    if (y1 <= y0) std::swap(y0, y1);
}

}  // namespace qm
