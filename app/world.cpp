// The world's assembly (each step of the constructor is in a file of its
// own: world_scheduler, world_levels, world_scene_pass, world_behaviours,
// world_tasks, world_gui) and the frame's scene work.
#include "app/world.h"

#include "base/frame_state.h"
#include "core/display_modes.h"
#include "logic/level_hooks.h"
#include "platform/video.h"
#include "save/game_state_reset.h"
#include "save/player_manager.h"
#include "save/var_stack.h"

namespace qm {

GameWorld::GameWorld(const WorldServices& services)
      : sv(services),
        sceneVars(sv.vars),
        events(sv.clock, sv.log, lists.eventObjects),
        env(makeSceneServices()),
        levels(env, sceneVars),
        pass(env, levels, fade, &sv.input, *this),
        guiHandlers(sv.log, pickup, sv.audio, sv.options),
        guiCtx(sv.video, sv.clock, sv.frame, sv.options, sv.log),
        sound(sv.audio),
        notes(guiCtx, sv.gameDir),
        diary(guiCtx, sv.vars, sv.gameDir),
        effects(sv.video, sv.clock, sv.random, sv.log, sv.gameDir),
        nav(sv.log),
        tutorials(guiCtx, sv.vars, effects, sv.gameDir),
        cursorImages(CursorImages::Load(sv.video, sv.gameDir)),
        holder(sv.clock, sv.frame),
        cursor(sv.video, sv.clock, sv.frame, sv.options, cursorImages, false),
        cursor2(sv.video, sv.clock, sv.frame, sv.options, cursorImages, true),
        ghost(sv.clock, sv.random, [this](const std::string& name, float) { playSound(name); }),
        rules(makeRuleContext()),
        itemCodes(rules),
        objectCommands{rules, pickup},
        hotspotEnv(makeHotspotEnv()),
        hotspots(hotspotEnv, lists, events, notes, holder, sv.log),
        pickupCtx{rules, pickup, sv.random},
        taskManager(taskEnv()),
        gui(guiCtx),
        ambientSound(sv.audio),
        ambient(ambientServices()),
        behaviourCtx(makeBehaviourContext()),
        catalogue(behaviours, behaviourCtx) {
    // The scene with its layers, then the behaviours and the rules they
    // start, then the hints, the diary and the GUI over the scene: the
    // order matters only where a step loads a file (the behaviours' font
    // and star, the scene tree, the diary's pages, the notes).
    wireScheduler();
    wireLevelSwitch();
    wireScenePass();
    wireBehaviours();
    wireHints();
    wireDiaryNotesTutorials();
    wireGui();
}

void GameWorld::connectGame(WorldHooks hooks) {
    runModal_ = std::move(hooks.runModal);
    guiHandlers.setFullScreen = std::move(hooks.setFullScreen);
    updateAudio_ = std::move(hooks.updateAudio);
    levels.hooks.LevelPenalty = std::move(hooks.levelPenalty);
    diary.hooks.playedTime = hooks.playedTime;
    levels.hooks.PlayedTime = std::move(hooks.playedTime);
    behaviourCtx.host.SkipPenalty = std::move(hooks.skipPenalty);
}

void GameWorld::addGameStateResets(GameStateReset& reset) {
    reset.add([this] { diary.Reset(); });
    reset.add([this] { notes.Reset(); });
    reset.add([this] { tutorials.Reset(); });
    reset.add([this] { events.ResetGameState(); });
    reset.add([this] { ResetInteractionState(state); });
    reset.add([this] { puzzleStates.ResetGameState(); });
}

void GameWorld::playSound(const std::string& name) { sv.audio.PlaySnd(name, 1.0f, 0); }

void GameWorld::onEscapeHeld() { OnEscapeHeld(rules); }

void GameWorld::UpdateFrame() {
    holder.Update();
    ghost.Update();
    if (!sceneShown()) return;
    if (sv.frame.mouseHit && holder.isHolding) holder.requestReturn();
    if (holder.isHolding) holder.clicked = 0;
    // The scene's sprites and hotspots under a widget never see its click.
    guiClick_ = sv.frame.mouseHit && gui.TakesClick() ? sv.frame.mouseHit : 0;
    if (guiClick_) sv.frame.mouseHit = 0;
    pass.ComposeLayers();
    if (guiClick_) sv.frame.mouseHit = guiClick_;
    guiClick_ = 0;
}

void GameWorld::AfterUpdate() {
    if (!sceneShown()) return;
    holder.CheckReturn(rules.hand.inventory);
    cursor.decayToArrow();
    taskManager.Update();
    taskManager.UpdateHintEffect();
}

void GameWorld::EndFrame() {
    events.Update();
    effects.StepParticles(sv.frame.globalAlpha);
    if (levels.fadeActive) levels.UpdateSceneFade(lists.curScene.nLevel);
}

void GameWorld::DrawCursor() {
    const bool systemPointer = qm::DrawCursor(cursor, cursor2, holder, sv.video, cursorImages);
    sv.video.showPointer(systemPointer);
}

std::vector<DebugSpriteRow> GameWorld::debugSpriteRows() const {
    std::vector<DebugSpriteRow> rows;
    for (const auto& s : lists.sceneObjects)
        rows.push_back({s->imageMap.name, s->enabled, s->visible, s->image != nullptr});
    return rows;
}

void GameWorld::StoreSceneForQuit() {
    const Scene& s = lists.curScene;
    sv.vars.SaveString("LVL", !s.back.empty() ? s.back : s.sname);
}

// --- the game's controls that act on the machine and the profiles ----------

void GameWorld::quit() { sv.video.requestTerminate(); }

void GameWorld::movePointer(float x, float y) {
    const Point p = sv.display.transformToReal(x - sv.display.virtualWidth / 2, y - sv.display.virtualHeight / 2);
    sv.video.movePointer(p.x, p.y);
}

std::string GameWorld::currentProfileName() {
    // The profile whose progress is loaded: a name half typed on the profiles
    // screen (or an empty row chosen and left with Escape) is none.
    if (const Player* p = sv.players.getPlayer(); p && !p->name.empty()) return p->name;
    return sv.players.profiles.curPlayer;
}

}  // namespace qm
