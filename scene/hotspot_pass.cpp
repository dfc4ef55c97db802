/*
 * Tests the scene's hotspots against the mouse once per frame and routes the result: a miss gets
 * the idle step, a hit gets hover handling or a click. A click goes to the item handler or the
 * empty-hand handler, then possibly on to a plain press in the same pass. The handlers leave their
 * verdict in wrongItem and itemUsed, which are reset before the loop and read only after it.
 */
#include "scene/hotspot_pass.h"

#include <memory>
#include <vector>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "ports/inventory_api.h"
#include "ports/notes_api.h"
#include "scene/click_gate.h"
#include "events/event_manager.h"
#include "scene/mouse_holder.h"
#include "scene/scene_lists.h"

namespace qm {

namespace {

// Without a colon find gives npos and the whole code comes back; "door:2" gives "door".
std::string baseCode(const std::string& code) { return code.substr(0, code.find(':')); }

}  // namespace

void HotspotPass::RenderSceneObjects() {
    FrameState& f = env_.base.frame;
    // A click on the item bar is the bar's, not the hotspot's under it.
    const bool taken =
        (env_.scene.inventory && env_.scene.inventory->tookClick()) || (env_.sceneCovered && env_.sceneCovered());
    // A taken click counts as no click at all, so the hotspots only see a hover and the
    // empty-click check below stays quiet.
    const int click = taken ? 0 : f.mouseHit;
    empty = 1;
    wrongItem = false;
    itemUsed = false;
    // A rule may change the list; the pass walks the hotspots it started with.
    const std::vector<std::shared_ptr<SceneObject>> hotspots = lists_.sceneHotspots;
    // The copied shared pointers also keep a hotspot alive if a rule drops it from the list during
    // the pass.
    for (const auto& ptr : hotspots) {
        SceneObject& h = *ptr;
        h.normalise();
        // The edges belong to the box, and the loop does not stop at the first hit, so overlapping
        // hotspots both get the click.
        const bool hit = f.mouseX >= h.x0 && f.mouseX <= h.x1 && f.mouseY >= h.y0 && f.mouseY <= h.y1;
        if (!hit) {
            UpdateHotspot(h, env_);
        } else {
            if (holder_.isHolding) env_.scene.rules.OnCodeHover(h.code, 1, h.locked);
            if (click == 0 || env_.scene.clicks.blocked()) {
                if (!holder_.isHolding) onMouseEnter(h, env_);
            } else {
                if (holder_.isHolding) clickWithItem(h);
                else clickWithoutItem(h);
                // The holder is asked again because clickWithItem may just have emptied the hand
                // and unlocked the hotspot; the click that used the item can then press it too.
                if (!holder_.isHolding && h.locked == 0 && env_.scene.rules.CanPressCode(h.code)) {
                    empty = 0;
                    onMouseDown(h, env_);
                }
                env_.scene.rules.PressHotspot(h, "enter");
            }
            HotspotCursor(h, env_);
        }
        if (f.debug.DebugMode == 2) {
            // Looking with count first keeps operator[] from adding an entry for a hotspot that
            // has no tint yet.
            const HotspotEnv::Tint t = env_.tints.count(h.uID) ? env_.tints[h.uID] : HotspotEnv::Tint{};
            env_.base.graphics.setColour(t.colour.r, t.colour.g, t.colour.b);
            env_.base.graphics.setAlpha(t.alpha);
            env_.base.graphics.drawRect(h.x0, h.y0, h.x1 - h.x0, h.y1 - h.y0, true);
        }
        env_.base.graphics.setScale(1, 1);
        env_.base.graphics.setColour(255, 255, 255);
        env_.base.graphics.setAlpha(1);
    }
    // Judged after the loop, so one overlapping hotspot accepting the item silences the note
    // another one asked for.
    if (wrongItem && !itemUsed) notes_.showText(kWrongItemNote);
    if (empty == 1 && click) {
        log_.debug("Empty Click");
        ++empty;
    }
}

void HotspotPass::clickWithItem(SceneObject& h) {
    // This copy keeps the item alive through ConsumeHeldItem and Release below.
    const std::shared_ptr<inv_item> item = holder_.item;
    if (!item) return;
    const std::string base = baseCode(h.code);
    if (h.code == item->code && h.locked == 1 && h.class_ == HotspotClass::Navigation) return;
    // An item fits by the part before the colon: item "key" opens hotspot "key:2".
    if (base == item->code && h.locked == 1 && h.class_ == HotspotClass::Standard) {
        // A refusal returns before wrongItem is touched, so a fitting item is not reported as
        // wrong.
        if (!env_.scene.rules.CheckCode(h.code)) return;
        holder_.keepInHand();
        notes_.restartTimer();
        log_.console("code=" + base);
        notes_.showText2(" ");
        itemUsed = true;
        // Hand and lock are updated before the entries run, so the rules they call already find
        // the hotspot open.
        holder_.isHolding = 0;
        h.locked = 0;
        h.finished = 1;
        env_.scene.progress.SetFinished(base, 1, 0);
        if (!h.extraFields.empty()) {
            for (const std::string& entry : split(h.extraFields, ';')) env_.scene.rules.RunActionEntry(entry, false);
        }
        env_.scene.rules.ConsumeHeldItem(item);
        holder_.Release();
        env_.scene.rules.DoOnCode(h.code, 0);
        return;
    }
    if (base != item->code && h.locked == 1 && h.class_ == HotspotClass::Standard) wrongItem = true;
}

void HotspotPass::clickWithoutItem(SceneObject& h) {
    h.extraFields = std::string(trim(h.extraFields));
    const std::vector<std::string> entries = split(h.extraFields, ';');
    for (const std::string& entry : entries) {
        const std::vector<std::string> fields = split(entry, ':');
        if (fields.size() < 2) continue;
        // "txt:Stuck" speaks while the hotspot is locked, "txtON:Open" once it is unlocked.
        if ((fields[0] == "txt" && h.locked == 1) || (fields[0] == "txtON" && h.locked == 0))
            notes_.showText(fields[1]);
    }
    // front() relies on split returning at least one entry, even for empty text.
    const std::string& first = entries.front();
    const bool colon = first.find(':') != std::string::npos;
    std::string target = first;
    // "a:Attic" gives "Attic"; an entry without a colon is itself the target.
    if (colon) target = split(first, ':')[1];

    const HotspotClass cls = h.class_;
    if (h.locked == 1 && cls != HotspotClass::OpenWindow && cls != HotspotClass::Standard) {
        if (!env_.scene.rules.CheckCode(h.code)) return;
        if (colon) {
            events_.AddEvent(LOAD_WINDOW_EVENT, "LOAD:" + target, 0);
            env_.scene.rules.DoOnCode(h.code, 0);
        }
    } else if (h.locked == 0 && cls == HotspotClass::OpenWindow) {
        if (!env_.scene.rules.CheckCode(h.code)) return;
        events_.AddEvent(LOAD_WINDOW_EVENT, "LOAD:" + target, 0);
        env_.scene.rules.DoOnCode(h.code, 0);
    } else if (h.locked == 0 && cls == HotspotClass::Standard) {
        if (!env_.scene.rules.CheckCode(h.code)) return;
        env_.scene.rules.DoOnCode("UL-" + h.code, 0);
        // A lone entry is not run as an action; if it is a text entry, the loop above has already
        // dealt with it.
        if (entries.size() >= 2) {
            for (const std::string& entry : entries) env_.scene.rules.RunActionEntry(entry, true);
        }
    } else if (h.locked == 1 && cls == HotspotClass::Standard) {
        env_.scene.rules.DoOnCode("UL-" + h.code, 1);
    } else if (h.locked == 1 && cls == HotspotClass::OpenWindow) {
        if (env_.scene.rules.CheckCode(h.code)) env_.scene.rules.DoOnCode("UL-" + h.code, 1);
    }
}

}  // namespace qm
