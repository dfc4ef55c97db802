// The entry rules, run after the new level became the current scene; keyed
// by the scene entered, in rule order; each receives the level parameter.
#include "base/log.h"
#include "ports/effects_api.h"
#include "ports/tutorials_api.h"
#include "logic/item_codes.h"
#include "logic/level_hooks.h"
#include "save/var_stack.h"
#include "scene/ghost.h"
#include "scene/hotspot.h"
#include "scene/scene_lists.h"

#include <algorithm>
#include <cstdio>

namespace qm {

using namespace rules;

namespace {

constexpr const char* kTutorialsVar = "TutorialsState";
constexpr const char* kHomeVisitsVar = "HOEnterCnt";
constexpr const char* kFlipBookSeenVar = "H14w_Done";
constexpr const char* kArrowNoteReadVar = "H32w2_Note";
constexpr const char* kLeverBoardOpenVar = "P6_Unlocked";
constexpr const char* kEndLightEffect = "Shaft of light 2";

void enterMeni(RuleContext& ctx, const std::string&) {
    if (TutorialsApi* t = ctx.show.tutorials) {
        int state = getInt(ctx, kTutorialsVar);
        t->setTutorialState(state);
        if (state == 0) {
            setInt(ctx, kTutorialsVar, 1);
            t->Start();
        } else if (state == 1 && !t->stepShowing()) {
            t->Start();
        }
    }
    ctx.controls.setGuiText("cur_player", ctx.controls.currentProfileName());
    // Once the story is finished the menu leads into the gallery wing too.
    if (getInt(ctx, "Story_Finished")) {
        object(ctx, "meni_btn_gallery:show");
        codeEvent(ctx, "meni-Gallery", "Unlock");
    }
    // Back from the options screen the theme is still playing: it goes on.
    const bool fromOptions = ctx.core.lists.curScene.back == "options" || ctx.core.state.sceneLeft == "options";
    if (!fromOptions) ctx.show.sound.FadeInMusic("MainTheme", 0.005f);
    // The menu's leaves, branch and light shaft come with its row of the
    // scene effects, started by OnLevelEntered for every scene.
}

void enterWindow(RuleContext& ctx, const std::string&) { rules::play(ctx, "WinOpen"); }

// The shed, entered where the "Sparkles" step pointed: that step gives way to
// the one on the hint button of hidden-object scenes, which the first hint or
// find closes. Left on screen, "Sparkles" would keep the player in the shed
// (it lets a load go only into the shed).
void enterH9(RuleContext& ctx, const std::string&) {
    TutorialsApi* t = ctx.show.tutorials;
    // The shed's own step takes over, even from a "Sparkles" still fading in
    // (it was asked for just as the player left for the shed).
    if (t && t->stepShowing() == std::optional<std::string>("Sparkles")) {
        t->Unload("Sparkles");
        t->Load("Hidden");
    }
}

void enterH0(RuleContext& ctx, const std::string&) {
    if (getInt(ctx, "H5w3_Satirs") && !ctx.core.progress.isFinished("H9-2-Lock")) codeEvent(ctx, "H9-2-Lock", "Unlock");
    ctx.core.state.frontLight = getInt(ctx, "H0_FrontLight");
    if (TutorialsApi* t = ctx.show.tutorials; t && t->stepShowing()) {
        t->Unload("UseItem");
        if (ctx.core.lists.curScene.back == "H9" && getInt(ctx, "H0_wood") == 0) t->Load("Item");
    }
    const int visits = getInt(ctx, kHomeVisitsVar);
    if (visits == 0) {
        ctx.hand.clicks.block();
        command(ctx, "catSnd", 8000);
        command(ctx, "enter", 1000);
        command(ctx, "H0_HandsContract", 5000);
        command(ctx, "UnblockAll", 6000);
    } else {
        object(ctx, "H0_HandsContract:hide");
        ctx.hand.clicks.unblock();
    }
    setInt(ctx, kHomeVisitsVar, visits + 1);
    // The fire-wood lies by the shed once the shed's objects are found.
    if (ctx.core.progress.levelIsCompleted("H9") && !ctx.core.progress.isIOFinished("H0_fire-wood")) {
        object(ctx, "H0_fire-wood:show");
    }
    rules::play(ctx, "H0_ambient");
    // Demo scene H0: the boat drifts across the mere, to and fro, one crossing
    // a visit; its resting place is kept in the progress.
    if (auto boat = ctx.core.lists.findSprite("H0_boat")) {
        const int dx = boat->position.x < 180 ? 170 : -170;
        object(ctx, "H0_boat:move:0.05,0," + std::to_string(dx) + ",0");
    }
}

// The ghost's room.
void enterH4(RuleContext& ctx, const std::string&) {
    if (ctx.show.ghost) ctx.show.ghost->Create();
}

// The fireplace close-up: once lit, the fire smokes on every visit.
void enterW7(RuleContext& ctx, const std::string&) {
    if (getInt(ctx, "W7_Twigs") == 1) command(ctx, "H4SmokeOn");
}

void enterH18w(RuleContext& ctx, const std::string&) {
    if (getInt(ctx, "H18w_PlankState") != 3) return;
    const auto removed =
        ctx.core.lists.removeHotspots([](const SceneObject& h) { return h.class_ == HotspotClass::Standard; });
    for (const auto& h : removed) ctx.core.log.line("DisableStandardSO >> " + h->name);
}

void enterH41(RuleContext& ctx, const std::string&) {
    rules::play(ctx, "fire");
    if (getInt(ctx, "H41_Gun") == 5) {
        codeEvent(ctx, "H41w3-Lock", "SetClass:OpenWindow");
        codeEvent(ctx, "H41w3-Lock", "Unlock", 100);
    }
}

// The gallery's reading nook: its flip-book plays by itself; having seen it
// is the room's completion.
void enterH14w(RuleContext& ctx, const std::string&) { setInt(ctx, kFlipBookSeenVar, 1); }

// The gallery's arrow panel: its note is pinned beside it, read on entering.
void enterP10(RuleContext& ctx, const std::string&) { setInt(ctx, kArrowNoteReadVar, 1); }

// The closing scene: the end picture fades in over half a second.
void enterFinal(RuleContext& ctx, const std::string&) {
    ctx.core.vars.SaveString("LVL", "Final");
    ctx.core.lists.curScene.sname = "Final";
    ctx.core.lists.curScene.back = "Final";
    ctx.show.sound.FadeInMusic("MainTheme", 0.005f);
    ctx.show.effects.CreateEffect(kEndLightEffect, 600, 375, 1200, 750, 1);
    object(ctx, "Final_TheEnd:SetAlpha:0", 3000);
    object(ctx, "Final_TheEnd:show", 3050);
    for (int step = 1; step <= 10; ++step) {
        char alpha[8];
        std::snprintf(alpha, sizeof alpha, "%.1f", step / 10.0);
        object(ctx, std::string("Final_TheEnd:SetAlpha:") + alpha, 3100 + (step - 1) * 50);
    }
    command(ctx, "TheEnd", 3000);
}

// The lever board stands in the gallery, which only a finished story
// reaches: the hall is its gate, so the board is live on every visit.
void enterP6(RuleContext& ctx, const std::string&) { setInt(ctx, kLeverBoardOpenVar, 1); }

}  // namespace

const std::vector<SceneRule>& levelEntryRules() {
    static const std::vector<SceneRule> table = {
        {"meni", enterMeni, {kTutorialsVar}},
        {"W1", enterWindow},
        {"W2", enterWindow},
        {"H0", enterH0, {kHomeVisitsVar}},
        {"H4", enterH4},
        {"H9", enterH9},
        {"W7", enterW7},
        {"H18w", enterH18w},
        {"H41", enterH41},
        {"Final", enterFinal, {}, {kEndLightEffect}},
        {"H14w", enterH14w, {kFlipBookSeenVar}},
        {"P10", enterP10, {kArrowNoteReadVar}},
        {"P6", enterP6, {kLeverBoardOpenVar}},
    };
    return table;
}

}  // namespace qm
