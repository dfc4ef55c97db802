#include "app/world.h"

#include "audio/audio_menager.h"
#include "base/frame_state.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "platform/video.h"
#include "save/player_manager.h"
#include "save/var_stack.h"

namespace qm {

// --- the player's progress ---------------------------------------------------

int PlayerProgress::getIO_Item(const std::string& name, const std::string& code) {
    return pm_ ? pm_->getIO_Item(name, code) : -1;
}
int PlayerProgress::getHO_Item(const std::string& name) { return pm_ ? pm_->getHO_Item(name) : -1; }
int PlayerProgress::getRO_Item(const std::string& name) { return pm_ ? pm_->getRO_Item(name) : -1; }
std::optional<Vec2> PlayerProgress::getRO_Pos(const std::string& name) {
    return pm_ ? pm_->getRO_Pos(name) : std::nullopt;
}
int PlayerProgress::getSO_Item(const std::string& name) { return pm_ ? pm_->getSO_Item(name) : -1; }
int PlayerProgress::isFinished(const std::string& code) {
    Player* p = pm_ ? pm_->getPlayer() : nullptr;
    return p ? p->isFinished(code) : 0;
}
int PlayerProgress::isLocked(const std::string& code) {
    Player* p = pm_ ? pm_->getPlayer() : nullptr;
    return p ? p->isLocked(code) : 0;
}
bool PlayerProgress::isLevelComplited(const std::string& name) { return pm_ && pm_->isLevelComplited(name) != 0; }
std::string PlayerProgress::getLevelClass(const std::string& name) { return pm_ ? pm_->getLevelClass(name) : ""; }
void PlayerProgress::getLevel(const std::string& sname) {
    if (pm_) pm_->getLevel(sname);
}
void PlayerProgress::SaveData() {
    if (pm_) pm_->SaveData();
}
void PlayerProgress::SetFinished(const std::string& code, int finished, int locked) {
    if (Player* p = pm_ ? pm_->getPlayer() : nullptr) p->SetFinished(code, finished, locked);
}
void PlayerProgress::setLocked(const std::string& code, int locked) {
    if (pm_) pm_->setSO_Item(code, locked);
}
bool PlayerProgress::isCurLevelCompleted() { return pm_ && pm_->isCurLevelCompleted() != 0; }
void PlayerProgress::setRO_Item(const std::string& name, int visible) {
    if (pm_) pm_->setRO_Item(name, visible, std::nullopt);
}
void PlayerProgress::updateROItem(const std::string& name, int visible, const std::string& position) {
    if (LvlData* l = pm_ ? pm_->curLvl() : nullptr) l->updateROItem(name, visible, position);
}
bool PlayerProgress::isIOFinished(const std::string& name) {
    LvlData* l = pm_ ? pm_->curLvl() : nullptr;
    return l && l->isIOFinished(name);
}

std::string StoreVariables::getString(const std::string& name) const { return vars_.LoadString(name); }
void StoreVariables::setString(const std::string& name, const std::string& value) { vars_.SaveString(name, value); }

// --- the world ---------------------------------------------------------------

GameWorld::GameWorld(const WorldServices& services)
    : sv(services),
      sceneVars(sv.vars),
      events(sv.clock, sv.log, lists.eventObjects),
      env{sv.video, sv.log, sv.clock, sv.random, sv.frame, events, progress, lists, sv.gameDir,
          &behaviours, [this](const std::string& name, float) { playSound(name); }, sv.spriteMarker},
      levels(env, sceneVars),
      pass(env, levels, fade, &sv.input),
      sound(sv.audio),
      notes(sv.log),
      diary(sv.log),
      effects(sv.log),
      hints(sv.log),
      cursorImages(CursorImages::Load(sv.video, sv.gameDir)),
      holder(sv.clock, sv.frame),
      cursor(sv.video, sv.clock, sv.frame, cursorImages, false),
      cursor2(sv.video, sv.clock, sv.frame, cursorImages, true),
      ghost(sv.clock, sv.random, [this](const std::string& name, float) { playSound(name); }),
      rules{events, sv.vars, sv.frame, sv.clock, sv.log, lists, progress, holder, sound, notes, diary, effects,
            hints, sv.controls, state, sv.gameDir, nullptr, nullptr, &ghost, &cursor2},
      itemCodes(rules),
      objectCommands{rules, pickup},
      hotspotEnv{sv.video, sv.clock, sv.random, sv.frame, itemCodes, cursor, lists.curScene, progress, sv.log,
                 nullptr, &effects, sv.hotspotMarker, 1, {}},
      hotspots(hotspotEnv, lists, events, notes, holder, sv.log) {
    // The scheduler's handlers.
    events.hooks.LevelRequest = [this](const std::string& request) { levels.AcceptLoadRequest(request); };
    events.hooks.CurrentSceneName = [this] { return lists.curScene.sname; };
    events.hooks.DoCommand = [this](const std::string& command) { DoCommand(rules, command); };
    events.hooks.On_BO_Event = [this](EventReceiver& object, const std::string& action) {
        if (auto* sprite = dynamic_cast<Sprite*>(&object)) On_BO_Event(objectCommands, *sprite, action);
    };
    events.hooks.Process_SceneObject_Event = [this](HotspotReceiver& h, int kind, const std::string& action,
                                                    const std::string& code) {
        if (auto* hotspot = dynamic_cast<SceneObject*>(&h)) Process_SceneObject_Event(rules, *hotspot, kind, action, code);
    };
    events.hooks.ItemsFlying = [this] { return !pickup.flyingItems.empty(); };
    events.hooks.FinishFlyingItems = [this] { FinishFlyingItems(pickup); };

    // The level switch's hooks.
    levels.hooks.OnLevelLeaving = [this](const std::string& from, const std::string& to) {
        OnLevelLeaving(rules, from, to);
    };
    // The entry hook also replays the parked code events.
    levels.hooks.OnLevelEntered = [this](const std::string& scene, const std::string& param) {
        OnLevelEntered(rules, scene, param);
    };
    // The hint pointer does not outlive its scene.
    levels.hooks.OnUnloadStart = [this] { cursor2.show = 0; };
    levels.hooks.PlayFootsteps = [this](const std::string& from, const std::string& to) {
        PlayFootsteps(rules, from, to);
    };
    levels.hooks.CreateOpenSceneGlow = [this](SceneObject& h) { CreateOpenSceneGlow(h, effects, progress, sv.frame); };

    // The scene pass's hooks.
    pass.hooks.CheckCode = [this](const std::string& code) { return itemCodes.CheckCode(code); };
    pass.hooks.TakeGhostAppearance = [this] { return ghost.takePending(); };
    pass.hooks.IsHoldingItem = [this] { return holder.isHolding != 0; };
    pass.hooks.SetCursorState = [this](int s) { cursor.setState(s); };
    pass.hooks.DrawEditorObjects = [this] { hotspots.RenderSceneObjects(); };
    pass.hooks.PickupStep = [this](Sprite& s) { FinishPickupStandIn(pickup, s, sv.log); };
    pass.hooks.DrawCursor = [this] {
        const bool systemPointer = DrawCursor(cursor, cursor2, holder, sv.video, cursorImages);
        sv.video.showPointer(systemPointer);
    };
}

void GameWorld::playSound(const std::string& name) { sv.audio.PlaySnd(name, 1.0f, 0); }

void GameWorld::onEscapeHeld() { OnEscapeHeld(rules); }

void GameWorld::UpdateFrame() {
    holder.Update();
    ghost.Update();
    if (sv.frame.levelLoaded != 1) return;
    if (sv.frame.mouseHit && holder.isHolding) sv.frame.returnHeldItem = 1;
    if (holder.isHolding) holder.clicked = 0;
    pass.ComposeLayers();
}

void GameWorld::AfterUpdate() {
    if (sv.frame.levelLoaded != 1) return;
    holder.CheckReturn(nullptr);
    cursor.decayToArrow();
}

void GameWorld::giveHeldItem(const std::string& code, const std::string& name) {
    auto item = std::make_shared<inv_item>();
    item->code = code;
    item->name = name;
    // Item names become file names: only plain names are looked up.
    if (name.find_first_of("/\\.") == std::string::npos) {
        item->image_path = (sv.gameDir / "data" / "images" / (name + ".png")).string();
        item->icon_path = (sv.gameDir / "data" / "images" / "inventory" / (name + ".png")).string();
        item->image = sv.video.loadImage(item->image_path);
        item->icon = sv.video.loadImage(item->icon_path);
        if (item->image) {
            item->img_w = static_cast<float>(item->image->cellWidth);
            item->img_h = static_cast<float>(item->image->cellHeight);
        }
    }
    holder.PickUp(item, {sv.frame.mouseX, sv.frame.mouseY});
    sv.log.console("Holding item code=" + code);
}

void GameWorld::StoreSceneForQuit() {
    const Scene& s = lists.curScene;
    sv.vars.SaveString("LVL", !s.back.empty() ? s.back : s.sname);
}

} // namespace qm
