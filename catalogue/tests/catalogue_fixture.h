// A small scene for the catalogue's tests: fake services, a fresh module
// state, the real registry filled by the catalogue, sprites added by name and
// class, and frames run through the behaviour driver in its hook order.
// Clicks hit the named sprite; object commands "show", "hide", "playAnim"
// and "enable"/"disable" are applied; every posted event is kept as text
// ("0 W2_Done", "12 H9-Lock Unlock", "13 W2_lamp_on:show", "9 LOAD:H5").
#pragma once

#include <algorithm>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "ports/effects_api.h"
#include "ports/diary_api.h"
#include "ports/notes_api.h"
#include "ports/tutorials_api.h"
#include "events/event_manager.h"
#include "logic/interaction_context.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm::test {

class FakeMorphs final : public MorphProgress {
public:
    bool isMorphing(const std::string& name) const override {
        return std::find(left.begin(), left.end(), name) != left.end();
    }
    void removeMorphing(const std::string& name) override { std::erase(left, name); }
    int total() const override { return static_cast<int>(all.size()); }
    int found() const override { return total() - static_cast<int>(left.size()); }

    std::vector<std::string> all, left;
};

// A scratch game folder in the temporary directory (data files written into
// it by path), removed with the object.
class ScratchGame {
public:
    ScratchGame();
    ~ScratchGame();
    ScratchGame(const ScratchGame&) = delete;
    ScratchGame& operator=(const ScratchGame&) = delete;
    const std::filesystem::path& path() const { return dir_; }
    void write(const std::string& relativePath, const std::string& text) const;
    void remove(const std::string& relativePath) const;

private:
    std::filesystem::path dir_;
};

class CatalogueScene {
public:
    explicit CatalogueScene(const std::string& sceneName = "T1");

    // A drawn sprite (an opaque w x h picture with `frames` cells) with a
    // class and dynamic fields; its behaviour is attached at once.
    Sprite& add(const std::string& name, const std::string& cls, const std::string& fields = "",
                Vec2 position = {600, 375}, int frames = 6, int w = 40, int h = 40);
    Sprite& sprite(const std::string& name);
    template <class T>
    T* behaviour(const std::string& name) {
        return dynamic_cast<T*>(sprite(name).customClass.get());
    }

    // One frame: the clock moves on, due events are dispatched, every sprite
    // runs through the driver. `click` names the sprite hit this frame (or
    // several, "a,b", lying on top of one another).
    void frame(int ms = 16, const std::string& click = "", bool press = true);
    void click(const std::string& name) { frame(16, name); }
    // The pointer rests on the named sprite without a click.
    void hover(const std::string& name, int ms = 16) { frame(ms, name, false); }
    // Clicks at a point that hits no sprite (the skip button's area).
    void clickAt(float x, float y);
    void run(int ms);
    // The level ends: OnLevelEnded for each behaviour, the lists emptied.
    void endLevel();
    void setScene(const std::string& sceneName) { lists.curScene.sname = sceneName; }

    bool posted(const std::string& text) const {
        return std::find(events_.begin(), events_.end(), text) != events_.end();
    }
    std::size_t postedCount(const std::string& text) const {
        return static_cast<std::size_t>(std::count(events_.begin(), events_.end(), text));
    }
    const std::vector<std::string>& postedEvents() const { return events_; }
    bool played(const std::string& sound) const {
        return std::find(sound_.calls.begin(), sound_.calls.end(), "PlaySnd " + sound) != sound_.calls.end();
    }

    Log log;
    RecordingGraphics graphics{&log};
    VirtualClock clock{100000};
    Random random{7};
    FrameState frameState;
    PlayerOptions options;
    SceneLists lists;
    EventManager events{clock, log, lists.eventObjects};
    Var_Stack vars;
    RecordingSound sound_;
    RecordingNotes notes;
    RecordingDiary diary;
    RecordingEffects effects;
    RecordingTutorials tutorials;
    FakeMorphs morphs;
    PuzzleStates states;
    BehaviourContext ctx;
    BehaviourRegistry registry;
    Catalogue catalogue{registry, ctx};
    int penalties = 0;
    std::vector<std::string> commands;  // named commands dispatched

private:
    void collectPosted();
    std::vector<std::string> events_;
    std::set<int> seen_;
};

}  // namespace qm::test
