// The world's assembly (each step of the constructor is in a file of its
// own: world_scheduler, world_levels, world_scene_pass, world_behaviours,
// world_tasks, world_gui) and the frame's scene work.
#include "app/world.h"

#include "base/frame_state.h"
#include "core/display_modes.h"
#include "logic/level_hooks.h"
#include "logic/scene_effects.h"
#include "platform/video.h"
#include "save/game_state_reset.h"
#include "save/player_manager.h"
#include "save/var_stack.h"

namespace qm {

GameWorld::GameWorld(const WorldServices& services)
      : machine(services.machine),
        basics(services.basics),
        game(services.game),
        folders(services.folders),
        looks(services.looks),
        sceneVars(game.vars),
        events(basics.clock, basics.log, lists.eventObjects),
        env(makeSceneServices()),
        levels(env, sceneVars),
        pass(env, levels, fade, &machine.input, *this, hotspots),
        guiHandlers(basics.log, pickup, game.audio, basics.options),
        guiCtx(machine.video, basics.clock, basics.frame, basics.options, basics.log),
        sound(game.audio),
        notes(guiCtx, folders.gameDir),
        diary(guiCtx, game.vars, folders.gameDir),
        effects(machine.video, basics.clock, basics.random, basics.log, folders.gameDir, sceneEffectsTable()),
        nav(basics.log),
        tutorials(guiCtx, game.vars, effects, folders.gameDir),
        cursorImages(CursorImages::Load(machine.video, folders.gameDir)),
        holder(basics.clock, basics.frame),
        cursor(machine.video, basics.clock, basics.frame, basics.options, cursorImages, false),
        cursor2(machine.video, basics.clock, basics.frame, basics.options, cursorImages, true),
        ghost(basics.clock, basics.random, [this](const std::string& name, float) { playSound(name); }),
        rules(makeRuleContext()),
        itemCodes(rules),
        objectCommands{rules, pickup},
        hotspotEnv(makeHotspotEnv()),
        hotspots(hotspotEnv, lists, events, notes, holder, basics.log),
        pickupCtx{rules, pickup, basics.random},
        taskManager(taskEnv()),
        gui(guiCtx),
        ambientSound(game.audio),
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
    // Each entry captures the world by pointer, so the world must outlive every use of the reset
    // object.
    reset.add([this] { diary.Reset(); });
    reset.add([this] { notes.Reset(); });
    reset.add([this] { tutorials.Reset(); });
    reset.add([this] { events.ResetGameState(); });
    reset.add([this] { ResetInteractionState(state); });
    reset.add([this] { puzzleStates.ResetGameState(); });
}

void GameWorld::playSound(const std::string& name) { game.audio.PlaySnd(name, 1.0f, 0); }

void GameWorld::onEscapeHeld() { OnEscapeHeld(rules); }

void GameWorld::UpdateFrame() {
    holder.Update();
    ghost.Update();
    if (!sceneShown()) return;
    if (basics.frame.mouseHit && holder.isHolding) holder.requestReturn();
    if (holder.isHolding) holder.clicked = 0;
    // The scene's sprites and hotspots under a widget never see its click.
    guiClick_ = basics.frame.mouseHit && gui.TakesClick() ? basics.frame.mouseHit : 0;
    if (guiClick_) basics.frame.mouseHit = 0;
    pass.ComposeLayers();
    if (guiClick_) basics.frame.mouseHit = guiClick_;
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
    effects.StepParticles(basics.frame.globalAlpha);
    if (levels.fadeActive) levels.UpdateSceneFade(lists.curScene.nLevel);
}

void GameWorld::DrawCursor() {
    const bool systemPointer = qm::DrawCursor(cursor, cursor2, holder, machine.video, cursorImages);
    machine.video.showPointer(systemPointer);
}

std::vector<DebugSpriteRow> GameWorld::debugSpriteRows() const {
    std::vector<DebugSpriteRow> rows;
    for (const auto& s : lists.sceneObjects)
        rows.push_back({s->imageMap.name, s->enabled, s->visible, s->image != nullptr});
    return rows;
}

void GameWorld::StoreSceneForQuit() {
    const Scene& s = lists.curScene;
    game.vars.SaveString("LVL", !s.back.empty() ? s.back : s.sname);
}

// --- the game's controls that act on the machine and the profiles ----------

void GameWorld::quit() { machine.video.requestTerminate(); }

void GameWorld::movePointer(float x, float y) {
    const Point p =
        machine.display.transformToReal(x - machine.display.virtualWidth / 2, y - machine.display.virtualHeight / 2);
    machine.video.movePointer(p.x, p.y);
}

std::string GameWorld::currentProfileName() {
    // The profile whose progress is loaded: a name half typed on the profiles
    // screen (or an empty row chosen and left with Escape) is none.
    if (const Player* p = game.players.getPlayer(); p && !p->name.empty()) return p->name;
    return game.players.profiles.curPlayer;
}

}  // namespace qm
