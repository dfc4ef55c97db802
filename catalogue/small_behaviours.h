// The small building blocks: Decor (plays "play" on a click), Cookie (eaten
// on a click; the fourth sets "H6_Key"), DiaryEntery (a note that adds its
// diary entry once when shown), Sequencer (a flip-book of pictures), Baloon
// (bursts once) and SGuide (the strategy-guide button of the menu).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

class Decor : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
};

class Cookie : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
};

// While a note is shown, clicks do not reach the scene's hotspots; nor
// does the click that closes it, in the frame it does.
struct DiaryNoteState {
    int noteShown = 0;
    int closedInFrame = -1;
    bool coversScene(int frameCounter) const { return noteShown || closedInFrame == frameCounter; }
};

class DiaryEntery : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int OnLevelEnded() override;

    std::int64_t timer = 0;
    std::string act;
    std::int32_t added = 0;

private:
    std::int32_t shown_ = 0;
};

class Sequencer : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::int64_t timer = 0;
    std::int32_t frames_cnt = 16;
    std::int32_t cnt = 0;
    std::int32_t dir = 1;
    std::int32_t fps_time = 125;
    std::vector<ImageRef> list;
};

class Baloon : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::string expEff;
    std::int32_t finished = 0;
};

struct SGuideState {
    int found = 0;  // "SG/sg.mfl" was seen once: stays enabled
};

class SGuide : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;

    std::int32_t active = 0;
};

}  // namespace qm
