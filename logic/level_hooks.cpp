/*
 * Runs what surrounds a change of level: leaving clears what belonged to the old scene, entering
 * sets up the HUD, rain, effects and entry rule of the new one. Most lookups use the scene key,
 * the short name cut at its first "-", so a close-up shares the rules of its scene. Going back and
 * returning to the menu only queue a load event. The rain flag and the effect handles live in
 * InteractionState and last from one level to the next.
 */
#include "logic/level_hooks.h"

#include "logic/scene_roles.h"

#include "base/log.h"
#include "ports/effects_api.h"
#include "ports/diary_api.h"
#include "ports/inventory_api.h"
#include "ports/tutorials_api.h"
#include "events/event_manager.h"
#include "logic/hints_api.h"
#include "logic/nav_manager.h"
#include "platform/files.h"
#include "save/var_stack.h"
#include "scene/asset_paths.h"
#include "scene/hotspot.h"
#include "scene/scene_lists.h"

namespace qm {

namespace {

const SceneRule* findSceneRule(const std::vector<SceneRule>& table, const std::string& key) {
    for (const SceneRule& rule : table) {
        if (rule.key == key) return &rule;
    }
    return nullptr;
}

// The menu screens and the closing picture show no HUD (bar, hint button,
// diary icon and its menu link).
bool sceneHasHud(const std::string& scene) { return !isOneOf(sceneRoles().withoutHud, scene); }

bool isOutdoors(const std::string& scene) { return isOneOf(sceneRoles().outdoors, scene); }

// Takes the key first, so "options-x" counts as "options".
bool isMenuScreen(const std::string& scene) { return isOneOf(sceneRoles().menus, sceneKey(scene)); }

float indoorThunder(const std::string& scene) {
    const SceneRoles& roles = sceneRoles();
    // A scene with its own row uses that volume; the others share the common indoor value.
    for (const SceneLoudness& row : roles.indoorThunderOf)
        if (row.scene == scene) return row.volume;
    return roles.indoorThunder;
}

void dropRainEffect(InteractionState& s) {
    // The handle is shared, so resetting it alone would only give up this reference; destroy ends
    // the effect itself.
    if (s.rainEffect) s.rainEffect->destroy();
    s.rainEffect.reset();
}

// The fire's smoke and the mist belong to the scene that made them.
void dropSceneSmoke(InteractionState& s) {
    for (auto* effect : {&s.smokeEffect, &s.fireSmoke}) {
        if (*effect) (*effect)->destroy();
        effect->reset();
    }
}

}  // namespace

std::string sceneKey(std::string_view name) {
    const std::string sname = shortSceneName(name);
    return sname.substr(0, sname.find('-'));
}

bool levelFileExists(const RuleContext& ctx, const std::string& name) {
    // The name is checked before it becomes part of a path, and an empty or refused name simply
    // counts as having no level.
    if (name.empty() || !isSafeDataName(name)) return false;
    return files::isFile(levelPath(ctx.core.gameDir, name));
}

void OnLevelEntered(RuleContext& ctx, const std::string& name, const std::string& param) {
    ctx.hand.clicks.unblock();
    const std::string sname = shortSceneName(name);
    // Tests the uncut name, so a close-up such as "H5-box" keeps its inventory mode even when
    // completed.
    if (ctx.core.progress.isCurLevelCompleted() && sname.find('-') == std::string::npos) {
        ctx.core.lists.curScene.inventoryMode = 0;
    }
    const std::string n = sname.substr(0, sname.find('-'));
    ctx.core.state.hudVisible = sceneHasHud(n) ? 1 : 0;
    UpdateRain(ctx, n);
    ctx.show.effects.enterScene(n);
    if (const SceneRule* rule = findSceneRule(levelEntryRules(), n)) rule->run(ctx, param);
    // Flushed last, so that parked code events meet the scene after its entry rule has run.
    ctx.core.events.FlushParkedCodeEvents();
}

void OnLevelLeaving(RuleContext& ctx, const std::string& fromName, const std::string& toName) {
    const std::string from = sceneKey(fromName), to = sceneKey(toName);
    ctx.core.state.sceneLeft = from;
    ctx.show.effects.clearBranches();
    if (ctx.hand.inventory) ctx.hand.inventory->clearItemsToFind();
    ctx.show.hints.destroyHintSparkle();
    // Smoke ends here but rain does not: UpdateRain settles that once the next scene is known.
    dropSceneSmoke(ctx.core.state);
    // The rule is chosen by the scene being left and receives the key of the one entered.
    if (const SceneRule* rule = findSceneRule(levelExitRules(), from)) rule->run(ctx, to);
}

void PlayFootsteps(RuleContext& ctx, const std::string& fromName, const std::string& toName) {
    const std::string from = sceneKey(fromName), to = sceneKey(toName);
    if (from == "options" || to == "options" || ctx.core.lists.curScene.sname == "options") return;
    const std::string sound = FootstepSound(from, to);
    if (!sound.empty()) ctx.show.sound.PlaySnd(sound, 0.01f, 1);
}

void GoBack(RuleContext& ctx) {
    if (ctx.hand.clicks.blocked()) return;
    Scene& scene = ctx.core.lists.curScene;
    // The saved variable overwrites the scene's own back name, even with an empty string, which
    // leads on to the scene tree.
    scene.back = ctx.core.vars.LoadString("curSceneBack");
    ctx.core.log.line("curScene.back=" + scene.back);
    if (!scene.back.empty() && levelFileExists(ctx, scene.back)) {
        ctx.core.events.AddEvent(LOAD_SCENE_EVENT, "LOAD:" + scene.back, 0);
        return;
    }
    std::string parent = ctx.nav ? ctx.nav->FindNodeParentName(scene.sname) : std::string();
    if (parent.empty()) {
        ctx.core.log.line("GoBack: the parent of " + scene.sname + " is unknown");
        return;
    }
    // The fallbacks run in order: saved back scene, parent in the tree, then home if the parent
    // has no level file. An unknown parent queues nothing, and the player stays.
    if (!levelFileExists(ctx, parent)) parent = sceneRoles().home;
    ctx.core.events.AddEvent(LOAD_SCENE_EVENT, "LOAD:" + parent, 0);
}

void ReturnToMenu(RuleContext& ctx) {
    if (ctx.hand.clicks.blocked()) return;
    // While a tutorial step shows, the request is dropped, not postponed.
    if (ctx.show.tutorials && ctx.show.tutorials->stepShowing()) return;
    if (ctx.show.tutorials) ctx.show.tutorials->Unload("Null");
    ctx.show.diary.Close();
    // From the options screen the scene to return to is still the one the
    // player left for the menu: "play" would otherwise start over at H0.
    if (!isMenuScreen(ctx.core.lists.curScene.sname)) {
        ctx.core.vars.SaveString("LVL", ctx.core.lists.curScene.sname);
        ctx.core.vars.SaveString("curSceneBack", ctx.core.lists.curScene.back);
    }
    ctx.show.sound.StopAllSounds();
    ctx.core.events.AddEvent(LOAD_SCENE_EVENT, "LOAD:" + std::string(sceneRoles().mainMenu), 0);
}

void OnEscapeHeld(RuleContext& ctx) {
    if (ctx.hand.clicks.blocked() || ctx.core.lists.curScene.sname == sceneRoles().mainMenu) return;
    ReturnToMenu(ctx);
}

void OnLevelLoadStart(InteractionState& state) { state.closeButtonClosing = 0; }

void ResetInteractionState(InteractionState& state) {
    // The effects must end before the assignment below, which would otherwise drop their handles
    // and leave nothing to destroy them by.
    dropRainEffect(state);
    dropSceneSmoke(state);
    state = InteractionState{};
}

void SetRain(RuleContext& ctx, int on) {
    // Stored first, because UpdateRain reads the flag to choose between starting and stopping.
    ctx.core.state.rainOn = on;
    UpdateRain(ctx, sceneKey(ctx.core.lists.curScene.sname));
}

// Can be called repeatedly: each level entry and each SetRain comes through here. Outdoors there
// is thunder and a rain effect; indoors the thunder stays at its own volume and the effect goes.
void UpdateRain(RuleContext& ctx, const std::string& scene) {
    InteractionState& s = ctx.core.state;
    if (!s.rainOn) {
        ctx.show.sound.StopSnd("rainThunder01", 0.01f);
        dropRainEffect(s);
        return;
    }
    ctx.show.sound.PlaySnd("rainThunder01", 0.0001f, 0);
    if (isOutdoors(scene)) {
        ctx.show.sound.setVol("rainThunder01", sceneRoles().outdoorThunder, 0.01f);
        // The level switch ends every effect, the rain of the scene left too.
        if (!s.rainEffect || s.rainEffect->finished())
            s.rainEffect = ctx.show.effects.CreateEffect("Rain1", 600, 375, 1200, 750, 1);
        return;
    }
    ctx.show.sound.setVol("rainThunder01", indoorThunder(scene), 0.01f);
    dropRainEffect(s);
}

}  // namespace qm
