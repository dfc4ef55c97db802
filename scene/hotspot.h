// What a hotspot does with the mouse: entering, pressing and leaving it, the
// per-frame step while the mouse is elsewhere (sparkle, scene-opener glow,
// hover decay), and the cursor shape it asks for. The decisions behind a
// hover or a press belong to the item-code rules, which the hotspot reaches
// through HotspotRules.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "platform/graphics.h"
#include "platform/picture_on_demand.h"
#include "scene/scene_object.h"
#include "scene/scene_services.h"

namespace qm {

class ClickGate;
class Clock;
class Cursor;
class Log;
class Random;
struct FrameState;
struct PlayerOptions;
struct Scene;
struct inv_item;
class InventoryApi;
class EffectsApi;

// The item-code rules as the hotspots and the hotspot pass call them.
class HotspotRules {
public:
    virtual ~HotspotRules() = default;
    virtual bool CheckCode(const std::string& code) = 0;
    virtual void DoOnCode(const std::string& code, int flag) = 0;
    virtual void OnCodeHover(const std::string& code, int holding, int locked) = 0;
    virtual bool CanPressCode(const std::string& code) = 0;
    virtual bool HandCursorAllowed(const std::string& code, int locked) = 0;
    virtual void PressHotspot(SceneObject& hotspot, const std::string& how) = 0;
    // One entry of an entry list; `fromClick` reports entries without ":".
    virtual void RunActionEntry(const std::string& entry, bool fromClick) = 0;
    virtual void ConsumeHeldItem(const std::shared_ptr<inv_item>& item) = 0;
    // The exit of this code stays shut until the level on screen is completed
    // (its pointer shows it frozen until then).
    virtual bool WaitsForCompletedLevel(const std::string& code) = 0;
    // Leaving this hotspot of the scene puts the arrow back (a close-up whose
    // hand would otherwise linger over the picture).
    virtual bool ArrowOnLeave(const std::string& scene, const std::string& code) = 0;
};

// What the hotspots and the rules record in, and read from, the current
// player's progress. The progress manager implements it.
class InteractionProgress {
public:
    virtual ~InteractionProgress() = default;
    // The code is recorded with these flags (no record: nothing).
    virtual void SetFinished(const std::string& code, int finished, int locked) = 0;
    virtual void setLocked(const std::string& code, int locked) = 0;
    virtual int isFinished(const std::string& code) = 0;
    virtual int isLocked(const std::string& code) = 0;
    // The level on screen is completed.
    virtual bool isCurLevelCompleted() = 0;
    // Restorable objects of the current level.
    virtual void setRO_Item(const std::string& name, int visible) = 0;
    virtual void updateROItem(const std::string& name, int visible, const std::string& position) = 0;
    // The pick-up item was already taken in the current level.
    virtual bool isIOFinished(const std::string& name) = 0;
    // Pick-ups and hidden-object scenes (the defaults record nothing).
    virtual void setHO_Item(const std::string& name) {}
    virtual void setIO_Item(const std::string& name, const std::string& code) {}
    // The level on screen is completed; a level by name was completed.
    virtual void setLevelCompleted() {}
    virtual bool levelIsCompleted(const std::string& level) { return false; }
};

// Debug colour of a hotspot class.
Colour getTriggerColor(HotspotClass hotspotClass);

// What the hotspot operations need besides the hotspot.
// The scene around the hotspots: the click gate, the rules that answer a
// hotspot, the cursor, the scene on screen, the progress, the inventory bar
// and the effects.
struct HotspotScene {
    const ClickGate& clicks;
    HotspotRules& rules;
    Cursor& cursor;
    const Scene& curScene;
    InteractionProgress& progress;
    InventoryApi* inventory = nullptr;  // may be absent
    EffectsApi* effects = nullptr;
};

// What the hotspot operations need besides the hotspot. The log of the basics
// takes the hover state changes (debug output).
struct HotspotEnv {
    SceneBasics base;
    HotspotScene scene;
    PictureOnDemand hotspotMarker = {};  // the sparkle strip (may be none)
    int downArrowsEnabled = 1;           // the GUI turns the "Down" arrows off
    // Colour and alpha each hotspot's state methods last set (by uID), for the
    // debug rectangles.
    struct Tint {
        Colour colour;
        float alpha = 0.3f;
    };
    std::map<std::int32_t, Tint> tints = {};
    // Something drawn over the scene takes this frame's click (a note the
    // player is reading); none when absent.
    std::function<bool()> sceneCovered = {};
};

void onMouseEnter(SceneObject& h, HotspotEnv& env);
void onMouseDown(SceneObject& h, HotspotEnv& env);
void onMouseLeave(SceneObject& h, HotspotEnv& env);
// Called while the mouse is not over the hotspot.
void UpdateHotspot(SceneObject& h, HotspotEnv& env);
// The cursor shape for the hotspot under the mouse.
void HotspotCursor(SceneObject& h, HotspotEnv& env);
// The glow of an "OpenScene" hotspot (when sparkles are on and its code is
// not locked in the progress); replaces an earlier glow. Run when the hotspot
// is read and again after the level switch.
void CreateOpenSceneGlow(SceneObject& h, EffectsApi& effects, InteractionProgress& progress,
                         const PlayerOptions& options);

}  // namespace qm
