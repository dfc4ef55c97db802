// A hotspot as read from the level file: an invisible rectangle with a class
// (read once into HotspotClass), an item code, a lock and an entry list. The hover and click pass that drives it lives
// with the hotspot rules; the loader builds and registers it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "events/event_registry.h"
#include "ports/attached_effect.h"

namespace qm {

// The hotspot classes of the level files. Any other text is Unknown: the
// level reader logs it, and such a hotspot takes only the rules no class
// names (a locked one still opens what its first entry names, as an exit).
enum class HotspotClass { Navigation, OpenScene, OpenWindow, Standard, Unknown };

// "Navigation", "OpenScene", "OpenWindow", "Standard" (exact case); none for
// any other text.
std::optional<HotspotClass> parseHotspotClass(std::string_view text);

// The class's name as the level files write it; "" for Unknown.
const char* hotspotClassName(HotspotClass c);

class SceneObject : public HotspotReceiver {
public:
    std::int32_t T1 = 0, T2 = 0;
    std::int32_t sparkleFrms = 10;
    std::int32_t sparkleOn = 0;
    std::int32_t sparkleCnt = 0;
    std::int32_t sparkleActive = 0;
    std::int32_t uID = 0;
    std::int32_t iconID = -1;
    std::string name;
    HotspotClass class_ = HotspotClass::Unknown;
    std::int32_t useMouseEvents = 1, useEvent = 1;
    std::string state = "Non";
    std::string arrow = "Null";
    std::string code;
    std::int32_t locked = 0;
    std::int32_t finished = 0;
    std::shared_ptr<AttachedEffect> effect;
    float x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    std::string extraFields;  // entries separated by ";"
    std::int32_t handCursor = 0;
    std::string dynamicFields;  // the record's raw text, kept for the hotspot rules

    // x swapped when x1 < x0, y swapped when y1 <= y0.
    void normalise();
};

}  // namespace qm
