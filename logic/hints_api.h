// The hint code as other game logic uses it: the hint sparkle on an object
// (the object command "hint") and its removal when the level is left. The
// task manager implements it; the recording version keeps the calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scene/sprite.h"

namespace qm {

// What an object's own behaviour says the hint should point at: a puzzle
// knows its next useful move (the next lion of a fuse box, a skip button
// once its meter is full). Most behaviours say nothing, and the hint then
// treats the object as a plain target.
struct HintAnswer {
    enum class Kind {
        NoSay,       // the behaviour leaves it to the object itself
        NothingNow,  // nothing of this object helps yet: try the next target
        At,          // point here
    };
    Kind kind = Kind::NoSay;
    Vec2 at;
    // A sprite (by uID) that moves on its own, a fish: the hint follows it
    // while it is in view. 0: the point stays.
    std::int32_t follow = 0;
};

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

}  // namespace qm
