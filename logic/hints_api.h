// The hint code as other game logic uses it: the hint sparkle on an object
// (the object command "hint") and its removal when the level is left. The
// task manager implements it; the recording version keeps the calls.
#pragma once

#include <string>
#include <vector>

#include "scene/sprite.h"

namespace qm {

class HintsApi {
public:
    virtual ~HintsApi() = default;
    // The hint sparkle over the object, sized by it.
    virtual void ShowHintAtObject(const Sprite& sprite) = 0;
    virtual void destroyHintSparkle() = 0;
};

class RecordingHints final : public HintsApi {
public:
    void ShowHintAtObject(const Sprite& sprite) override { shown.push_back(sprite.name); }
    void destroyHintSparkle() override { ++destroyed; }

    std::vector<std::string> shown;
    int destroyed = 0;
};

} // namespace qm
