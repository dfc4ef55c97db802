/*
 * Drives a hotspot's mouse states, marker, tint and cursor shape. The state text moves from "Non"
 * to "enter" and "down" through the mouse handlers, and UpdateHotspot brings it back through
 * "leave". What a hover or press means is left to the scene's rules; this code decides when they
 * are told. Cursor shapes are settled between hotspots through the shared cursorTime stamp, so the
 * order in which hotspots are visited matters.
 */
#include "scene/hotspot.h"

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "ports/effects_api.h"
#include "ports/inventory_api.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/cursor.h"
#include "scene/scene.h"

namespace qm {

namespace {

// Records colour and strength under the hotspot's uID; a later tint in the same frame replaces it.
void tint(SceneObject& h, HotspotEnv& env, float alpha) { env.tints[h.uID] = {getTriggerColor(h.class_), alpha}; }

bool downArrowOff(const SceneObject& h, const HotspotEnv& env) {
    return h.arrow == "Down" && env.downArrowsEnabled == 0;
}

// The first entry of the list contains a ":" (a locked exit with a target).
bool firstEntryHasColon(const SceneObject& h) {
    // Without a ';' the whole text is the first entry. "a:b;c" gives true, "a;b:c" false.
    const std::string first = h.extraFields.substr(0, h.extraFields.find(';'));
    return first.find(':') != std::string::npos;
}

void sparkle(SceneObject& h, HotspotEnv& env) {
    if (h.class_ != HotspotClass::Standard && h.class_ != HotspotClass::OpenWindow) return;
    if (!h.sparkleOn || !env.base.options.Sparkle) return;
    const std::int64_t now = env.base.clock.millis();
    // T2 at 0 means no sparkle is planned yet; the first comes after 2 to 5 s.
    if (h.T2 == 0) h.T2 = static_cast<std::int32_t>(now + env.base.random.range(2000, 5000));
    if (h.sparkleActive) {
        if (now - h.T1 > 64) {
            h.T1 = static_cast<std::int32_t>(now);
            if (++h.sparkleCnt >= h.sparkleFrms) {
                h.sparkleCnt = 0;
                h.sparkleActive = 0;
            }
        }
    } else if (now > h.T2) {
        // The next start is counted from the start of this burst, not from its end.
        h.T2 = static_cast<std::int32_t>(now + env.base.random.range(3000, 7000));
        h.sparkleActive = 1;
    }
    // finished hides the marker, while the timing above runs on.
    const ImageRef& marker = h.sparkleActive && h.finished == 0 ? env.hotspotMarker.get() : nullptr;
    if (marker) {
        env.base.graphics.setColour(255, 255, 255);
        env.base.graphics.setAlpha(1.0f);
        env.base.graphics.drawImage(*marker, (h.x0 + h.x1) / 2 - 32, (h.y0 + h.y1) / 2 - 32, h.sparkleCnt);
    }
}

}  // namespace

Colour getTriggerColor(HotspotClass cls) {
    switch (cls) {
    case HotspotClass::Navigation: return {255, 0, 0};
    case HotspotClass::OpenScene: return {0, 255, 0};
    case HotspotClass::OpenWindow: return {0, 0, 255};
    case HotspotClass::Standard:
    case HotspotClass::Unknown: break;
    }
    return {255, 0, 255};
}

void onMouseEnter(SceneObject& h, HotspotEnv& env) {
    if (downArrowOff(h, env)) return;
    // A pressed hotspot stays "down" until the mouse leaves it, so resting on
    // it after the click does not let the next click press it again.
    if (h.state == "down") return;
    // The rules hear of a hover once per entry; the tint is renewed on every call.
    if (h.state != "enter") {
        env.base.log.debug("MouseEnter");
        env.scene.rules.OnCodeHover(h.code, 0, h.locked);
    }
    tint(h, env, 0.4f);
    h.state = "enter";
}

void onMouseDown(SceneObject& h, HotspotEnv& env) {
    if (downArrowOff(h, env)) return;
    if (h.state != "down") {
        env.base.log.debug("MouseDown");
        // A locked hotspot also goes "down", but the rules are not told. Either way, further calls
        // do nothing new until the mouse has left.
        if (h.locked == 0) env.scene.rules.PressHotspot(h, "down");
    }
    h.state = "down";
    tint(h, env, 0.63f);
}

void onMouseLeave(SceneObject& h, HotspotEnv& env) {
    env.base.log.debug("MouseLeave");
    h.state = "leave";
    tint(h, env, 0.1f);
    // Writes the shape directly, past setState's 32 ms limit, so the arrow cannot be refused.
    if (env.scene.rules.ArrowOnLeave(env.scene.curScene.sname, h.code)) env.scene.cursor.state = CURSOR_ARROW;
}

void UpdateHotspot(SceneObject& h, HotspotEnv& env) {
    sparkle(h, env);
    if (h.class_ == HotspotClass::OpenScene && h.effect && env.scene.effects) {
        // A locked scene's glow is made invisible rather than destroyed, so it can return as soon
        // as the lock opens.
        env.scene.effects->setEffectAlpha(*h.effect, h.locked == 0 ? 0.8f : 0.0f);
    }
    if (h.state == "Non") {
        tint(h, env, 0.3f);
    } else if (h.state == "leave") {
        h.state = "Non";
        tint(h, env, 0.1f);
    } else if (h.state == "enter" || h.state == "down") {
        // Calling this on an entered or pressed hotspot counts as the mouse having left. The next
        // call then turns "leave" into "Non", and the one after raises the tint from 0.1 to 0.3.
        onMouseLeave(h, env);
    }
}

void HotspotCursor(SceneObject& h, HotspotEnv& env) {
    FrameState& f = env.base.frame;
    const std::int64_t now = env.base.clock.millis();
    Cursor& c = env.scene.cursor;
    if (h.class_ == HotspotClass::Standard) {
        if (h.handCursor != 0 && h.finished == 0 && env.scene.rules.HandCursorAllowed(h.code, h.locked)) {
            // A stamp 50 ms ahead makes the hand win over other classes. Set at 1000 it becomes
            // 1050: the test below turns them away up to 1082, and the decay to the arrow waits
            // until after 1114.
            f.cursorTime = now + 50;
            c.setState(CURSOR_HAND);
        }
        return;
    }
    if (now - f.cursorTime <= 32) return;
    const bool colon = firstEntryHasColon(h);
    if (h.class_ == HotspotClass::Navigation) {
        // Stamped before the arrow is looked at, so an exit that sets no shape below still holds
        // off other hotspots and the decay.
        f.cursorTime = now;
        if (h.arrow == "Up") {
            if (h.locked == 0) {
                // Unlike the other arrows, an open way up always shows its
                // arrow: it is marked not finished again.
                h.finished = 0;
                c.setState(CURSOR_UP);
            } else if (colon) {
                // A locked way up with a target shows the magnifier, unless the rules make it wait
                // for the current level and that is not completed.
                const bool frozen =
                    env.scene.rules.WaitsForCompletedLevel(h.code) && !env.scene.progress.isCurLevelCompleted();
                c.setState(frozen ? CURSOR_FROZEN : CURSOR_MAGNIFIER);
            } else {
                c.setState(CURSOR_FROZEN);
            }
            return;
        }
        int shape = -1;
        if (h.arrow == "Down") {
            // No inventory at all counts as a closed bar. With an open bar the way down shows the
            // plain arrow, except in scenes with inventoryMode 1.
            const bool barClosed = !env.scene.inventory || env.scene.inventory->isClosed();
            if (env.scene.curScene.inventoryMode != 1 && !barClosed) {
                c.setState(CURSOR_ARROW);
                return;
            }
            shape = CURSOR_DOWN;
        } else if (h.arrow == "Left") {
            shape = CURSOR_LEFT;
        } else if (h.arrow == "Right") {
            shape = CURSOR_RIGHT;
        } else {
            return;
        }
        if (h.locked == 0) {
            // A finished open exit leaves the shape as it is; a locked one shows its shape whether
            // finished or not.
            if (h.finished == 0) c.setState(shape);
        } else {
            c.setState(colon ? CURSOR_MAGNIFIER : CURSOR_FROZEN);
        }
        return;
    }
    if (h.class_ == HotspotClass::OpenWindow) {
        if (h.finished == 0) {
            f.cursorTime = now + 50;
            c.setState(CURSOR_MAGNIFIER);
        }
        return;
    }
    if (h.class_ == HotspotClass::OpenScene && h.finished == 0 && h.locked == 0) {
        f.cursorTime = now + 50;
        c.setState(CURSOR_MAGNIFIER);
    }
}

void CreateOpenSceneGlow(SceneObject& h, EffectsApi& effects, InteractionProgress& progress,
                         const PlayerOptions& options) {
    // The lock is asked from progress by the hotspot's code, while UpdateHotspot goes by h.locked.
    // Returning here keeps any earlier effect.
    if (h.class_ != HotspotClass::OpenScene || !options.Sparkle || progress.isLocked(h.code)) return;
    // The old glow is ended explicitly, because assigning the pointer merely drops this reference
    // to it.
    if (h.effect) h.effect->destroy();
    h.effect = effects.CreateHoEffect((h.x0 + h.x1) / 2, (h.y0 + h.y1) / 2, h.x1 - h.x0);
}

}  // namespace qm
