/*
 * Carries a clicked or given object to the inventory bar as a small state machine held in the
 * sprite: 1 sets up, 2 rises, 3 flies down, 4 arrives, 5 is done. PickupStep advances it at timed
 * steps, with one path for hidden objects (HO_Class) and one for inventory items (IO_Class).
 * Objects in flight are kept in the shared flyingItems list until they arrive. The arrival of the
 * last hidden object ends the scene through OnHOFinished, which posts the reward's "show" and
 * "give" and the load of the scene to go back to.
 */
#include "logic/pickup.h"

#include "logic/pickup_rules.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "base/event_kinds.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "ports/effects_api.h"
#include "ports/diary_api.h"
#include "ports/inventory_api.h"
#include "ports/tutorials_api.h"
#include "events/event_manager.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "save/var_stack.h"
#include "scene/hotspot.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

constexpr std::int64_t kStepMs = 25;
constexpr float kBottomEdge = 750.0f;
constexpr int kPickEffectFadeMs = 600;  // the pick sparkle trailing off at the bar
// Distance in y from the target that counts as arrival. The flight covers a fraction of the
// remaining way at each step and would only creep towards the edge, so it ends early: with the
// edge at 750, once y is above 670.
constexpr float kArrivedBand = 80.0f;

using SpriteList = std::vector<std::shared_ptr<Sprite>>;

// Returns the owning pointer so the object can outlive its place in the list. A caller that drops
// the result and goes on using the sprite must hold another owner.
std::shared_ptr<Sprite> take(SpriteList& list, const Sprite& s) {
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == &s) {
            std::shared_ptr<Sprite> held = *it;
            list.erase(it);
            return held;
        }
    }
    return nullptr;
}

// The shared pointer of a sprite wherever it is listed.
std::shared_ptr<Sprite> sharedOf(PickupContext& c, const Sprite& s) {
    for (const SpriteList* list :
         {&c.rules.core.lists.sceneObjects, &c.rules.core.lists.frontObjects, &c.state.flyingItems}) {
        for (const auto& p : *list)
            if (p.get() == &s) return p;
    }
    return nullptr;
}

void addFlyingByName(PickupContext& c, const std::shared_ptr<Sprite>& s) {
    if (!s) return;
    for (const auto& f : c.state.flyingItems)
        if (f->name == s->name) return;
    c.state.flyingItems.push_back(s);
}

// A true answer also stamps the timer, so ask once per step. With the timer at 1000, 1025 is too
// early and 1026 is due. The sum is made in 64 bits, where adding the step cannot overflow.
bool stepDue(PickupContext& c, Sprite& s) {
    const std::int64_t now = c.rules.core.clock.millis();
    if (now <= static_cast<std::int64_t>(s.logicTimer) + kStepMs) return false;
    s.logicTimer = static_cast<std::int32_t>(now);
    return true;
}

bool tutorialShowing(PickupContext& c) {
    return c.rules.show.tutorials && c.rules.show.tutorials->stepShowing().has_value();
}

float lerp(float a, float b, float t) { return a + (b - a) * t; }

// An empty condition in a row matches any value.
bool matches(const char* want, const std::string& have) { return !*want || have == want; }

// Runs the game's rows for this moment of the object's pick-up; an arrival
// row may rename the bar's entry and its count.
void RunPickupRules(PickupContext& c, Sprite& s, PickupMoment when, std::string* barName = nullptr,
                    int* barCount = nullptr) {
    RuleContext& r = c.rules;
    // Every matching row runs, in table order, so with several bar names the last one wins. The
    // tutorial condition is asked again for each row, after the effects of the rows before it.
    for (const PickupRule& row : pickupRules()) {
        if (row.when != when || !matches(row.scene, r.core.lists.curScene.sname) || !matches(row.object, s.name) ||
            !matches(row.code, s.code) || (row.whileTutorialShows && !tutorialShowing(c)))
            continue;
        if (*row.closeTutorial && r.show.tutorials) r.show.tutorials->Unload(row.closeTutorial);
        if (*row.variable) r.core.vars.SaveInt(row.variable, row.value);
        if (*row.codeEventTo) r.core.events.AddCodeEvent(row.codeEventTo, row.codeEvent, 0);
        if (*row.diaryPage) r.show.diary.Unlock(row.diaryPage, 0);
        if (*row.barName && barName && barCount) *barName = row.barName, *barCount = row.barCount;
    }
}

void HOPickup(PickupContext& c, Sprite& s) {
    RuleContext& r = c.rules;
    const float speed = r.core.frame.speedFactor;
    switch (s.state) {
    case 1: {
        std::shared_ptr<Sprite> self = sharedOf(c, s);
        addFlyingByName(c, self);
        // The last object to find: nothing else may be clicked now.
        if (r.hand.inventory && r.hand.inventory->itemsLeftToFind() == 1) r.hand.clicks.block();
        if (tutorialShowing(c)) r.show.tutorials->Unload("Hidden");
        // Moves the object to the end of the scene list; `self` owns it between the removal and
        // the return.
        if (self && take(r.core.lists.sceneObjects, s)) r.core.lists.sceneObjects.push_back(self);
        s.imageMap.blendColor = "1.0 1.0 1.0 1.0";
        // The rise is 20 units: from y 300 the target is 280, the sparkle starts below 288 and the
        // flight below 280.
        s.target() = {static_cast<float>(c.random.range(400, 600)), s.position.y - 20};
        s.state = 2;
        s.counter = static_cast<float>(c.random.range(0, 360));
        // Runs 1, 2, 3, 1. The inventory items share the counter but wrap after 2, so a 3 left
        // here becomes 1 there.
        if (++c.state.pickCounter > 3) c.state.pickCounter = 1;
        s.useMouseEvents = 0;
        if (s.sndPlaying == 0) {
            r.show.sound.PlaySnd("pick_" + std::to_string(c.state.pickCounter), 0.1f, 0);
            s.sndPlaying = 1;
        }
        c.state.lastHintTarget = s.name;
        break;
    }
    case 2:
        s.aScale = s.blink(10, 4) + 1.5f;
        s.position.y -= 0.5f * speed;
        // The test for an existing effect keeps later steps of the rise from creating another.
        if (s.position.y < s.target().y + 8 && !s.effect) {
            s.effect = r.show.effects.CreateEffect("pick", s.position.x, s.position.y, 0, 0, 1);
        }
        if (s.position.y < s.target().y) {
            s.state = 3;
            s.target().y = kBottomEdge;
            s.autoRotation = 0.1f;
        }
        break;
    case 3:
        // Drawn anew at each step, so the path sways. The first factor lies between 800 and 950,
        // which for a blink of 1 puts x between 900 and 975.
        s.target().x = (1000.0f - static_cast<float>(c.random.range(50, 200))) * s.blink(3, 1) / 2 + 500;
        if (std::fabs(s.target().y - s.position.y) < kArrivedBand) {
            s.state = 4;
        } else {
            s.position = {lerp(s.position.x, s.target().x, 0.06f * speed),
                          lerp(s.position.y, s.target().y, 0.06f * speed)};
        }
        break;
    case 4: {
        s.sndPlaying = 0;
        // The sparkle trails off rather than vanishing with the object.
        r.show.effects.fadeOut(s.effect, kPickEffectFadeMs);
        s.effect.reset();
        // The object must leave the find list before itemsLeftToFind is asked below, or the last
        // one would still be counted.
        if (r.hand.inventory) r.hand.inventory->removeItem(s.name);
        r.core.progress.setHO_Item(s.name);
        std::shared_ptr<Sprite> self = take(r.core.lists.sceneObjects, s);
        if (!self) self = sharedOf(c, s);  // keeps the object alive to the end of this step
        s.state = 5;                       // done: no further steps
        if (r.hand.inventory && r.hand.inventory->itemsLeftToFind() == 0) {
            OnHOFinished(c);
            r.core.progress.setLevelCompleted();
            r.show.sound.PlaySnd("sucess", 1.0f, 1);
            // Blocks again because OnHOFinished may have ended with an unblock, when the scene's
            // row has unblocksMenu.
            r.hand.clicks.block();
        }
        take(c.state.flyingItems, s);
        break;
    }
    default: break;
    }
}

void IOPickup(PickupContext& c, Sprite& s) {
    RuleContext& r = c.rules;
    const float speed = r.core.frame.speedFactor;
    switch (s.state) {
    case 1: {
        s.visible = 1;
        s.enabled = 1;
        r.hand.clicks.block();
        c.state.receivedItem = &s;
        // Taken before the object leaves the scene list, so that it stays alive until the front
        // list owns it.
        std::shared_ptr<Sprite> self = sharedOf(c, s);
        take(r.core.lists.sceneObjects, s);
        // A clicked item holds level loads back like a given one.
        addFlyingByName(c, self);
        RunPickupRules(c, s, PickupMoment::Clicked);
        if (self && std::find(r.core.lists.frontObjects.begin(), r.core.lists.frontObjects.end(), self) ==
                        r.core.lists.frontObjects.end())
            r.core.lists.frontObjects.push_back(self);
        s.imageMap.blendColor = "1.0 1.0 1.0 1.0";
        // The target's x stays the bar slot for the whole flight, while y only limits the rise. An
        // object already above it, say at y 300 with the fallback 677, goes on to the flight at
        // its first step of state 2.
        s.target() = r.hand.inventory ? r.hand.inventory->GetNextItemPos(s.code) : Vec2{600, 677};
        s.state = 2;
        s.counter = static_cast<float>(c.random.range(0, 360));
        if (++c.state.pickCounter > 2) c.state.pickCounter = 1;
        r.show.sound.PlaySnd("IO_item_" + std::to_string(c.state.pickCounter), 1.0f, 1);
        s.useMouseEvents = 0;
        break;
    }
    case 2:
        // Repeated at each step, as are the two flags, so a "hide", a "disable" or an unblock from
        // elsewhere during the flight is overridden.
        r.hand.clicks.block();
        s.visible = 1, s.enabled = 1;
        s.aScale = s.blink(10, 4) + 1.5f;
        s.position.y -= 0.5f * speed;
        if (s.position.y < s.target().y) {
            s.state = 3;
            s.target().y = kBottomEdge;
            if (r.hand.inventory) r.hand.inventory->keepOpen();
            s.autoRotation = 0.3f;
            r.show.sound.PlaySnd("IO_item_fly", 1.0f, 1);
        }
        break;
    case 3:
        r.hand.clicks.block();
        s.visible = 1, s.enabled = 1;
        if (std::fabs(s.target().y - s.position.y) < kArrivedBand) {
            s.state = 4;
        } else {
            s.position = {lerp(s.position.x, s.target().x, 0.05f * speed),
                          lerp(s.position.y, s.target().y, 0.05f * speed)};
        }
        break;
    case 4: ReceiveItem(c, s); break;
    default: break;
    }
}

}  // namespace

// State 0 means not picked, and a level fade holds the flight where it is. The timer is asked last
// because stepDue uses up the step.
void PickupStep(PickupContext& c, Sprite& s) {
    if (c.levelFading || s.state == 0) return;
    if (s.class_ != "HO_Class" && s.class_ != "IO_Class") return;
    if (!stepDue(c, s)) return;
    if (s.class_ == "HO_Class") HOPickup(c, s);
    else IOPickup(c, s);
}

// Completes an inventory item's flight from any state; IOPickup calls it on arrival and
// FinishFlyingItems to cut the flight short.
void ReceiveItem(PickupContext& c, Sprite& s) {
    RuleContext& r = c.rules;
    r.hand.clicks.unblock();
    std::shared_ptr<Sprite> self = sharedOf(c, s);  // alive to the end of this call
    // An item already recorded is not added to the bar twice, but its flight is still cleaned up
    // below.
    if (!r.core.progress.isIOFinished(s.name)) {
        r.core.progress.setIO_Item(s.name, s.code);
        std::string name = s.name;
        int count = 1;
        // Arrival rows may change the name and count the bar receives; the progress record above
        // keeps the object's own name.
        RunPickupRules(c, s, PickupMoment::Arrived, &name, &count);
        if (r.core.lists.itemWindow) r.core.lists.itemWindow->visible = 0;
        if (r.hand.inventory) r.hand.inventory->AddToInventory(name, s.code, count, false);
        r.show.sound.PlaySnd("IO_item_inv", 1.0f, 1);
    }
    // Whether or not it was new, the object's flight ends here.
    take(r.core.lists.frontObjects, s);
    s.visible = 0;
    s.state = 5;
    r.hand.clicks.unblock();
    take(c.state.flyingItems, s);
    // The pointer owns nothing, so it must not be left behind once the object has gone from the
    // lists.
    if (c.state.receivedItem == &s) c.state.receivedItem = nullptr;
}

// Finishes the flights within this call: the arrival code is called directly, so neither a level
// fade nor the step timer delays it. If the last hidden object is among them, the scene's ending
// runs from here too.
void FinishFlyingItems(PickupContext& c) {
    // Copies: arriving takes objects out of the lists.
    const SpriteList flying = c.state.flyingItems;
    for (const auto& s : flying) {
        // A reward shown but not yet given goes straight to the bar too.
        if (s->state < 4) s->state = 4;
        if (s->class_ == "IO_Class") {
            ReceiveItem(c, *s);
        } else {
            s->logicTimer = 0;
            HOPickup(c, *s);
        }
    }
}

// Does nothing in a scene without a reward row. The message box and the way back are posted even
// when the reward object is missing.
void OnHOFinished(PickupContext& c) {
    RuleContext& r = c.rules;
    const std::string scene = r.core.lists.curScene.sname;
    const HiddenSceneReward* row = FindHiddenSceneReward(scene);
    if (!row) return;
    const std::string reward = row->reward;
    std::shared_ptr<Sprite> object = r.core.lists.findSprite(reward);
    // Null when the reward is not in the scene, which also drops an earlier item.
    c.state.receivedItem = object.get();
    if (object) {
        r.core.log.line("OnHOFinished() " + object->name);
        // "show" opens the item window and lists the reward as flying; "give", posted with 2000,
        // starts its flight.
        r.core.events.AddEvent(OBJECT_EVENT, reward + ":show", 0);
        r.core.events.AddEvent(OBJECT_EVENT, reward + ":give", 2000);
    } else {
        r.core.log.line("OnHOFinished(): the reward " + reward + " is not in scene " + scene);
    }
    const HiddenSceneEnding& end = hiddenSceneEnding();
    r.core.events.AddEvent(OBJECT_EVENT, std::string(end.messageBox) + ":show", 0, 0, 1);
    r.core.events.AddEvent(OBJECT_EVENT, std::string(end.messageBox) + ":hide", end.messageMs, 0, 1);
    // The block comes before the lock is finished, since FinishHOSceneLock may unblock the clicks
    // for this scene.
    r.hand.clicks.block();
    FinishHOSceneLock(c, scene);
    const std::string& back = r.core.lists.curScene.back;
    // A scene that names no scene to go back to leads to the common home scene.
    r.core.events.AddEvent(LOAD_SCENE_EVENT, "LOAD:" + (back.empty() ? std::string(end.homeScene) : back), end.backMs);
}

// Looks the row up itself, so it can run apart from the full ending. The lock event, the variable
// and the unblock are independent: an empty name skips its part.
void FinishHOSceneLock(PickupContext& c, const std::string& scene) {
    RuleContext& r = c.rules;
    const HiddenSceneReward* row = FindHiddenSceneReward(scene);
    if (!row) return;
    if (*row->lock) r.core.events.AddCodeEvent(row->lock, "Finish", 0);
    if (*row->variable) r.core.vars.SaveInt(row->variable, row->value);
    if (row->unblocksMenu) r.hand.clicks.unblock();
}

}  // namespace qm
