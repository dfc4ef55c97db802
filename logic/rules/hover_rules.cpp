// The hover rules: what resting the pointer on a hotspot does (mostly a note
// depending on a variable), keyed by code, in rule order.
#include "ports/inventory_api.h"
#include "ports/notes_api.h"
#include "ports/tutorials_api.h"
#include "logic/item_codes.h"
#include "scene/mouse_holder.h"
#include "scene/scene_lists.h"

namespace qm {

using namespace rules;

namespace {

constexpr const char* kMirrorNote = "H4_Mirror";
constexpr const char* kDarkNote = "H20_dark";
constexpr const char* kCupboardNote = "H6_CupBoard";

// The tutorial walk-through of the first scene: after the first item use the
// door shows the way to the morphing object, then the walk into the hall.
void hover1001(RuleCall& c) {
    InteractionState& s = c.ctx.core.state;
    if (s.tutorialStage == 1) {
        command(c.ctx, "TUT-Morphing");
        s.tutorialStage = 2;
        c.ctx.controls.movePointer(570, 500);
    } else if (s.tutorialStage == 2) {
        if (c.ctx.show.tutorials) c.ctx.show.tutorials->Load("Walk");
        s.tutorialStage = 3;
    }
}

void hover1014(RuleCall& c) {
    if (getInt(c.ctx, "H4_State") < 3) note(c.ctx, kMirrorNote);
}

void hover1136(RuleCall& c) {
    if (getInt(c.ctx, "H20_bulb") == 0) note(c.ctx, kDarkNote);
}

void hoverH7Lock(RuleCall& c) {
    if (!c.locked || !c.ctx.hand.holder.ready) return;
    if (getInt(c.ctx, "H6_Cupboard") == 0) note(c.ctx, kCupboardNote);
    else c.ctx.show.notes.showText2("I don't need anything right now, but I can come back later.");
}

void hover1330(RuleCall& c) {
    MouseHolder& h = c.ctx.hand.holder;
    if (c.ctx.core.lists.curScene.sname != "H31" || !h.isHolding || !h.item || h.item->code != "1330") return;
    if (getInt(c.ctx, "H31_State") != c.n) return;
    play(c.ctx, "detector");
    h.SetState(1);
}

}  // namespace

const std::vector<ActionRule>& hoverRules() {
    static const std::vector<ActionRule> table = {
        {"1001", hover1001},
        {"1014", hover1014, {kMirrorNote}},
        {"1136", hover1136, {kDarkNote}},
        {"H7-Lock", hoverH7Lock, {kCupboardNote}},
        {"1330", hover1330},
    };
    return table;
}

const std::vector<SceneCode>& arrowOnLeaveHotspots() {
    // The plank of the close-up H18w.
    static const std::vector<SceneCode> hotspots = {{"H18w", "1118"}};
    return hotspots;
}

const std::vector<std::string_view>& scenesHoveredWithItem() {
    // The garden's rain barrel tells what a held item would do there.
    static const std::vector<std::string_view> scenes = {"H31"};
    return scenes;
}

}  // namespace qm
