#include "app/world.h"

#include <algorithm>

#include "audio/audio_menager.h"
#include "base/frame_state.h"
#include "base/player_options.h"
#include "gui/inventory.h"
#include "gui/widgets.h"
#include "catalogue/board_puzzles.h"
#include "catalogue/cave_puzzles.h"
#include "catalogue/glass_pipes.h"
#include "catalogue/morphing.h"
#include "catalogue/small_behaviours.h"
#include "catalogue/scene_behaviour.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "logic/tutorial_holds.h"
#include "platform/video.h"
#include "save/game_state_reset.h"
#include "save/player_manager.h"
#include "save/save_file.h"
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
void PlayerProgress::setHO_Item(const std::string& name) {
    if (pm_) pm_->setHO_Item(name);
}
void PlayerProgress::setIO_Item(const std::string& name, const std::string& code) {
    if (pm_) pm_->setIO_Item(name, code);
}
void PlayerProgress::setLevelCompleted() {
    if (pm_) pm_->levelCompleted();
}
bool PlayerProgress::levelIsCompleted(const std::string& level) { return pm_ && pm_->isLevelComplited(level) != 0; }
std::vector<std::pair<std::string, int>> PlayerProgress::hiddenObjects(const std::string& level) {
    std::vector<std::pair<std::string, int>> out;
    const Player* p = pm_ ? pm_->getPlayer() : nullptr;
    if (const LvlData* l = p ? p->findLevel(level) : nullptr) {
        for (const HO_Item_Data& ho : l->HO_item_list) out.emplace_back(ho.name, ho.count);
    }
    return out;
}

bool PlayerMorphs::isMorphing(const std::string& name) const {
    const Player* p = pm_ ? pm_->getPlayer() : nullptr;
    return p && p->isMorphing(name);
}
void PlayerMorphs::removeMorphing(const std::string& name) {
    if (Player* p = pm_ ? pm_->getPlayer() : nullptr) p->removeMorphing(name);
}
int PlayerMorphs::total() const { return pm_ ? static_cast<int>(pm_->defPlayer.Morph_list.size()) : 0; }
int PlayerMorphs::found() const { return pm_ ? found(*pm_) : 0; }
int PlayerMorphs::found(PlayerManager& pm) {
    // Counted against the levels' list, so names a save may hold that no
    // level has any more count for nothing.
    const Player* p = pm.getPlayer();
    int n = 0;
    for (const std::string& name : pm.defPlayer.Morph_list)
        if (!p || !p->isMorphing(name)) ++n;
    return p ? n : 0;
}

std::string StoreVariables::getString(const std::string& name) const { return vars_.LoadString(name); }
void StoreVariables::setString(const std::string& name, const std::string& value) { vars_.SaveString(name, value); }

// --- the world ---------------------------------------------------------------

namespace {
// The GUI object the morph dialog is drawn from, and where the dialog goes
// when a layout has none (the middle of the screen's upper half).
constexpr const char* kMorphDialogObject = "morphing";
constexpr float kMorphDialogFallbackX = 600, kMorphDialogFallbackY = 300;
}  // namespace

GameWorld::GameWorld(const WorldServices& services)
      : sv(services),
        sceneVars(sv.vars),
        events(sv.clock, sv.log, lists.eventObjects),
        env{sv.video,       sv.log,     sv.clock,    sv.random,
            sv.frame,       sv.options, events,      progress,
            lists,          sv.gameDir, &behaviours, [this](const std::string& name, float) { playSound(name); },
            sv.spriteMarker},
        levels(env, sceneVars),
        pass(env, levels, fade, &sv.input),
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
        rules{.core = {.events = events,
                       .vars = sv.vars,
                       .progress = progress,
                       .lists = lists,
                       .log = sv.log,
                       .frame = sv.frame,
                       .clock = sv.clock,
                       .options = sv.options,
                       .state = state,
                       .gameDir = sv.gameDir},
              .show = {.sound = sound,
                       .notes = notes,
                       .diary = diary,
                       .effects = effects,
                       .hints = taskManager,
                       .tutorials = &tutorials,
                       .ghost = &ghost,
                       .hintPointer = &cursor2},
              .hand = {.holder = holder, .clicks = clicks, .inventory = nullptr},
              .controls = sv.controls,
              .nav = &nav},
        itemCodes(rules),
        objectCommands{rules, pickup},
        hotspotEnv{sv.video, sv.clock, sv.random, sv.frame, sv.options,       clicks, itemCodes, cursor, lists.curScene,
                   progress, sv.log,   nullptr,   &effects, sv.hotspotMarker, 1,      {},        {}},
        hotspots(hotspotEnv, lists, events, notes, holder, sv.log),
        pickupCtx{rules, pickup, sv.random},
        taskManager(TaskEnv{rules, nav, taskProgress, sv.random, PlayerTaskFiles(playerManager_),
                            sv.gameDir / "data" / "managed" / "navLinks.xml",
                            [this] {
                                std::vector<std::string> names;
                                // The list's entries still to find: an object hidden twice
                                // stays a candidate until its second one is found.
                                if (Inventory* bar = gui.inventory())
                                    for (const inv_hiddenItem& item : bar->ITEMS)
                                        if (item.cnt > 0) names.push_back(item.name);
                                return names;
                            },
                            [this] { return pickup.lastHintTarget; }, sv.gameDir / "data" / "managed" / "tasks.xml",
                            [this](const std::string& object) {
                                const std::shared_ptr<Sprite> s = lists.findSprite(object);
                                auto* b = s ? dynamic_cast<SceneBehaviour*>(s->customClass.get()) : nullptr;
                                return b ? b->hint() : HintAnswer{};
                            },
                            [this](const std::string& code) {
                                const Inventory* bar = gui.inventory();
                                if (!bar) return false;
                                for (const auto& item : bar->inventoryItems)
                                    if (item->code == code) return true;
                                return false;
                            }}),
        gui(guiCtx),
        ambientSound(sv.audio),
        ambient{sv.clock,
                sv.random,
                sv.video,
                effects.leaves,
                ambientSound,
                [this] { return state.rainOn; },
                [this] { return lists.curScene.sname; },
                [this](const std::string& name, int value) { sv.vars.SaveInt(name, value); },
                [this](int on) { SetRain(rules, on); }},
        behaviourCtx{.core = {.log = sv.log,
                              .clock = sv.clock,
                              .random = sv.random,
                              .frame = sv.frame,
                              .options = sv.options,
                              .events = events,
                              .vars = sv.vars,
                              .lists = lists,
                              .gameDir = sv.gameDir},
                     .show = {.graphics = sv.video,
                              .sound = sound,
                              .notes = notes,
                              .diary = diary,
                              .effects = effects,
                              .tutorials = &tutorials,
                              .font20 = nullptr},
                     .morphs = morphs,
                     .states = puzzleStates,
                     .host = {}},
        catalogue(behaviours, behaviourCtx) {
    behaviourCtx.show.font20 = sv.video.loadFont((sv.gameDir / "data/fonts/times.ttf").string(), 20);
    behaviourCtx.host.SetCursorState = [this](int s) { cursor.setState(s); };
    behaviourCtx.host.CursorState = [this] { return static_cast<int>(cursor.state); };
    behaviourCtx.host.ShowMorphDialog = [this] {
        if (GuiObject* dialog = gui.findObject(kMorphDialogObject)) dialog->Show();
    };
    behaviourCtx.host.OpenStrategyGuide = [this] {
        StrategyGuide guide(guiCtx, sv.gameDir, guidePage);
        if (runModal_) runModal_(guide);
    };
    behaviourCtx.host.CloseButtonPressed = [this] { state.closeButtonClosing = 1; };
    hotspotEnv.sceneCovered = [this] { return puzzleStates.of<DiaryNoteState>().coversScene(sv.frame.frameCounter); };
    behaviours.report = [this](const std::string& line) { sv.log.line(line); };
    RegisterCatalogue(catalogue);
    RegisterAmbientBehaviours(behaviours, ambient);
    morphStar = sv.video.loadAnimImage((sv.gameDir / "data/gui/star.png").string(), 75, 75, 0, 10);
    nav.Init(sv.gameDir / "data" / "managed" / "navGraph.xml");
    guiHandlers.requestHint = [this] { return taskManager.ShowHint(); };
    guiHandlers.closeHiddenTutorial = [this] { tutorials.Unload("Hidden"); };

    // The scheduler's handlers.
    events.hooks.LevelRequest = [this](const std::string& request) { levels.AcceptLoadRequest(request); };
    events.hooks.CurrentSceneName = [this] { return lists.curScene.sname; };
    events.hooks.DoCommand = [this](const std::string& command) { DoCommand(rules, command); };
    events.hooks.On_BO_Event = [this](EventReceiver& object, const std::string& action) {
        if (auto* sprite = dynamic_cast<Sprite*>(&object)) On_BO_Event(objectCommands, *sprite, action);
    };
    events.hooks.Process_SceneObject_Event = [this](HotspotReceiver& h, int kind, const std::string& action,
                                                    const std::string& code) {
        if (auto* hotspot = dynamic_cast<SceneObject*>(&h))
            Process_SceneObject_Event(rules, *hotspot, kind, action, code);
    };
    events.hooks.ItemsFlying = [this] { return !pickup.flyingItems.empty(); };
    events.hooks.FinishFlyingItems = [this] { FinishFlyingItems(pickupCtx); };

    // The level switch's hooks.
    levels.hooks.OnLevelLeaving = [this](const std::string& from, const std::string& to) {
        OnLevelLeaving(rules, from, to);
        if (menus && sceneKey(from) == "options") menus->CloseMenuScreen();
    };
    // The entry hook also replays the parked code events.
    levels.hooks.OnLevelEntered = [this](const std::string& scene, const std::string& param) {
        OnLevelEntered(rules, scene, param);
        if (!menus) return;
        menus->SceneEntered(sceneKey(scene));
        if (sceneKey(scene) == "options") menus->OpenMenuScreen(param);
    };
    // The hint pointer, the morph dialog and the note shown do not outlive
    // their scene.
    levels.hooks.OnUnloadStart = [this] {
        cursor2.show = 0;
        hideMorphDialog();
        notes.Hide();
    };
    levels.hooks.OnLoadStart = [this] { OnLevelLoadStart(state); };
    levels.hooks.DestroyAllEffects = [this] { effects.DestroyAllEffects(); };
    levels.hooks.PlayFootsteps = [this](const std::string& from, const std::string& to) {
        PlayFootsteps(rules, from, to);
    };
    levels.hooks.CreateOpenSceneGlow = [this](SceneObject& h) {
        CreateOpenSceneGlow(h, effects, progress, sv.options);
    };
    levels.hooks.LoadInventoryItems = [this] {
        if (Inventory* bar = gui.inventory()) bar->loadItems();
    };

    // The scene pass's hooks.
    pass.screenshotDir = sv.outputDir / "screenShots";
    pass.hooks.CheckCode = [this](const std::string& code) { return itemCodes.CheckCode(code); };
    pass.hooks.TakeGhostAppearance = [this] { return ghost.takePending(); };
    pass.hooks.IsHoldingItem = [this] { return holder.isHolding != 0; };
    pass.hooks.SetCursorState = [this](int s) { cursor.setState(s); };
    // The help picture keeps the close-up open against clicks outside it.
    pass.hooks.WindowLockedByPuzzle = [this] { return puzzleStates.of<HelpState>().shown != 0; };
    pass.hooks.P6ShowsFirstFrame = [this] { return P6_Class::ShowsFirstFrame(behaviourCtx); };
    pass.hooks.DrawEditorObjects = [this] { hotspots.RenderSceneObjects(); };
    pass.hooks.PickupStep = [this](Sprite& s) {
        pickupCtx.levelFading = levels.fadeActive != 0;
        PickupStep(pickupCtx, s);
    };
    // The GUI pass, then the morph dialog over it. A click a widget takes
    // is seen by the GUI pass alone.
    pass.hooks.DrawGui = [this] {
        if (guiClick_) sv.frame.mouseHit = guiClick_;
        gui.DrawGui();
        if (guiClick_) sv.frame.mouseHit = 0;
        drawMorphDialog();
    };
    pass.hooks.UpdateTutorials = [this] { tutorials.Update(lists.curScene.sname); };
    pass.hooks.DiaryFadeStep = [this] { diary.Update(); };
    pass.hooks.UpdatePlayerNotes = [this] { notes.Update(); };

    // The diary, the notes line and the tutorials.
    guiCtx.diary = &diary;
    diary.hooks.fadeScene = [this](bool out) {
        if (out) fade.FadeOut();
        else fade.FadeIn();
    };
    diary.hooks.inventoryBar = [this](bool open) {
        Inventory* bar = gui.inventory();
        if (bar && open) bar->Open();
        else if (bar) bar->Close();
    };
    diary.hooks.closeDiaryTutorial = [this] { tutorials.Unload("Diary"); };
    diary.hooks.returnToMenu = [this] { ReturnToMenu(rules); };
    notes.playVoice = [this](const std::string& voice) { sv.audio.PlayVoice(voice); };
    diary.Init();
    notes.Load();
    events.hooks.tutorials = &tutorials;
    events.hooks.tutorialHolds = tutorialHolds();

    // The GUI.
    guiCtx.fonts = sv.guiFonts;
    guiCtx.sound = &sound;
    guiCtx.random = &sv.random;
    guiCtx.handlers = &guiHandlers;
    guiCtx.hudVisible = &state.hudVisible;
    guiCtx.guiFolder = sv.gameDir / "data" / "gui";
    gui.makeInventory = [this](GuiContext& ctx) {
        InventoryEnv env;
        env.gameDir = sv.gameDir;
        env.isHolding = [this] { return holder.isHolding != 0; };
        env.takeIntoHand = [this](std::shared_ptr<inv_item> stack, Vec2 mouse) {
            holder.PickUp(std::move(stack), mouse);
            sv.log.console("Holding item code=" + holder.item->code);
        };
        env.sceneInventoryMode = [this] { return lists.curScene.inventoryMode; };
        env.sceneName = [this] { return lists.curScene.sname; };
        env.hiddenObjects = [this](const std::string& level) { return progress.hiddenObjects(level); };
        env.recordPickup = [this](const std::string& name, const std::string& code) {
            progress.setIO_Item(name, code);
        };
        env.showHandCursor = [this] { cursor.setState(1); };
        env.saveVariable = [this](const std::string& name, int value) { sv.vars.SaveInt(name, value); };
        return std::make_unique<Inventory>(ctx, std::move(env));
    };
    pass.hooks.DrawPhiscalParticle = [this] {
        const FrameState& f = sv.frame;
        effects.DrawPhiscalParticle(
            sv.video, {f.debug.DebugMode, f.mouseHit, f.mouseDown, f.backspaceHit, f.mouseX, f.mouseY}, &sv.input);
    };
    pass.hooks.RenderParticles = [this] { effects.RenderParticles(sv.video); };
    pass.hooks.DrawCursor = [this] { DrawCursor(); };
}

void GameWorld::connectGame(WorldHooks hooks) {
    runModal_ = std::move(hooks.runModal);
    guiHandlers.setFullScreen = std::move(hooks.setFullScreen);
    pass.hooks.UpdateAudio = std::move(hooks.updateAudio);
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

// --- what the options widgets report ---------------------------------------

void GameWorld::Handlers::OnGuiButton(const std::string& name, const std::string& parent) {
    if (menus) menus->OnGuiButton(name, parent);
}
void GameWorld::Handlers::AskDeleteConfirmation(int row) {
    if (menus) menus->AskDeleteConfirmation(row);
}
void GameWorld::Handlers::MotionFinished(const std::string& name) {
    if (menus) menus->MotionFinished(name);
}
void GameWorld::Handlers::FadingOut(const std::string& name, float alpha) {
    if (menus) menus->FadingOut(name, alpha);
}
void GameWorld::Handlers::FadedOut(const std::string& name) {
    if (menus) menus->FadedOut(name);
}

void GameWorld::Handlers::OnGuiSlider(const std::string& name, float value) {
    if (name == "music_vol") {
        audio_.musicChannel.vol = value;
    } else if (name == "effects_vol") {
        audio_.effectsChannel.vol = value;
        audio_.PlaySnd("IO_item_inv", 1.0f, 0);
    } else if (name == "environment_vol") {
        audio_.environmentChannel.vol = value;
        audio_.PlaySnd("envTest", 1.0f, 0);
    }
}

float GameWorld::Handlers::GetGuiSliderValue(const std::string& name) {
    if (name == "music_vol") return audio_.musicChannel.vol;
    if (name == "effects_vol") return audio_.effectsChannel.vol;
    if (name == "environment_vol") return audio_.environmentChannel.vol;
    return 0.0f;
}

void GameWorld::Handlers::OnGuiCheckBox(const std::string& name, const std::string& value) {
    const int on = value == "1" ? 1 : 0;
    if (name == "cb_fullscreen") {
        note("onFullscreen()");
        if (setFullScreen) setFullScreen(on);
    } else if (name == "cb_lowConfig") {
        options_.LowConfig = on;
    } else if (name == "cb_sparkles") {
        options_.Sparkle = on;
    } else if (name == "cb_system_cursor") {
        options_.CustomCursor = on ? 0 : 1;
    }
}

std::optional<int> GameWorld::Handlers::InitGuiCheckBox(const std::string& name) {
    if (name == "cb_fullscreen") return options_.fullscreen;
    if (name == "cb_lowConfig") return options_.LowConfig;
    if (name == "cb_sparkles") return options_.Sparkle;
    if (name == "cb_system_cursor") return options_.CustomCursor == 0 ? 1 : 0;
    return std::nullopt;
}
void AudioAmbientSound::PlaySnd(const std::string& name, float volume, int flag) { audio_.PlaySnd(name, volume, flag); }
void AudioAmbientSound::setRate(const std::string& name, float rate) { audio_.setRate(name, rate); }
void AudioAmbientSound::setPan(const std::string& name, float pan) { audio_.setPan(name, pan); }

void GameWorld::playSound(const std::string& name) { sv.audio.PlaySnd(name, 1.0f, 0); }

void GameWorld::onEscapeHeld() { OnEscapeHeld(rules); }

void GameWorld::hideMorphDialog() {
    HideMorphDialog(behaviourCtx);
    if (GuiObject* dialog = gui.findObject(kMorphDialogObject)) dialog->Hide();
}

void GameWorld::drawMorphDialog() {
    if (const GuiObject* dialog = gui.findObject(kMorphDialogObject)) {
        if (dialog->showGui == 1) DrawMorphDialog(behaviourCtx, dialog->resolvedX(), dialog->resolvedY(), morphStar);
        return;
    }
    DrawMorphDialog(behaviourCtx, kMorphDialogFallbackX, kMorphDialogFallbackY, morphStar);
}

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

void GameWorld::writeDiaryPages(SavedOptions& o) const {
    o.CurrentPage = diary.CurrentPage;
    o.UnlockedPage = diary.UnlockedPage;
    o.CurrentPoemPage = diary.CurrentPoemPage;
    o.PageList = diary.PageList;
}

void GameWorld::readDiaryPages(const SavedOptions& loaded) {
    DiaryBook& d = diary;
    if (loaded.PageList && !loaded.PageList->empty()) d.PageList = *loaded.PageList;
    const int last = static_cast<int>(d.PageList.size()) - 1;
    if (loaded.CurrentPage) d.CurrentPage = std::clamp(*loaded.CurrentPage, 0, last);
    if (loaded.UnlockedPage) d.UnlockedPage = std::clamp(*loaded.UnlockedPage, 0, last);
    if (loaded.CurrentPoemPage) d.CurrentPoemPage = std::max(0, *loaded.CurrentPoemPage);
    d.pageImage.reset();
}

void GameWorld::runModeSelection(std::function<void(std::int16_t mode)> chooseMode) {
    ModeSelect screen(guiCtx, sv.gameDir, std::move(chooseMode));
    if (runModal_) runModal_(screen);
}

void GameWorld::setGuiText(const std::string& object, const std::string& text) {
    if (menus) menus->setGuiText(object, text);
}

void GameWorld::startFluid(int colour) { GlassClass::StartFluid(behaviourCtx, colour); }
bool GameWorld::h43Started() { return H43_Class::Started(behaviourCtx); }
void GameWorld::startH43() { H43_Class::Start(behaviourCtx); }

std::vector<Vec2> GameWorld::clickTargets() const {
    std::vector<Vec2> out;
    if (!sceneShown()) return out;
    const bool holding = holder.isHolding != 0;
    for (const auto& h : lists.sceneHotspots) {
        if (h->useMouseEvents != 1 || (h->locked && !holding)) continue;
        out.push_back({(h->x0 + h->x1) / 2, (h->y0 + h->y1) / 2});
    }
    for (const auto& s : lists.sceneObjects)
        if (s->offersClick()) out.push_back({s->position.x, s->position.y});
    for (const Vec2& p : gui.clickPoints()) out.push_back(p);
    return out;
}

void GameWorld::scrollItemBar(int slots) {
    if (Inventory* bar = gui.inventory()) bar->scrollBy(slots);
}

std::optional<Vec2> GameWorld::scriptAnchor(const std::string& name) {
    const HintMark& mark = taskManager.lastHint();
    if (name == "hint") {
        if (mark.serial == 0 || mark.serial == anchoredHint_) return std::nullopt;
        anchoredHint_ = mark.serial;
        return Vec2{mark.x, mark.y};
    }
    if (name == "item") {
        Inventory* bar = gui.inventory();
        if (!bar || mark.item.empty() || (holder.isHolding && holder.item && holder.item->code == mark.item))
            return std::nullopt;
        return bar->closed ? std::optional<Vec2>(bar->knobCentre()) : bar->slotCentre(mark.item);
    }
    sv.log.console("Script: no point named @" + name);
    return std::nullopt;
}

void GameWorld::giveHeldItem(const std::string& code, const std::string& name) {
    Inventory* bar = gui.inventory();
    if (!bar) {
        sv.log.console("give " + code + ": there is no inventory bar");
        return;
    }
    if (holder.isHolding) {
        sv.log.console("give " + code + ": the hand is not empty");
        return;
    }
    auto has = [&] {
        for (const auto& stack : bar->inventoryItems)
            if (stack->code == code) return true;
        return false;
    };
    if (!has()) bar->AddToInventory(name, code, 1, true);
    for (const auto& stack : bar->inventoryItems) {
        if (stack->code != code) continue;
        holder.PickUp(stack, {sv.frame.mouseX, sv.frame.mouseY});
        sv.log.console("Holding item code=" + code);
        return;
    }
}

void GameWorld::LoadGui() {
    gui.LoadGui("gui");
    gui.LoadGui("options");
    if (!gui.findObject(kMorphDialogObject))
        sv.log.line(std::string("GUI: the layouts have no \"") + kMorphDialogObject +
                    "\" object; the morph dialog is drawn mid-screen");
    menus = std::make_unique<MenuScreens>(
        MenuScreensEnv{gui, sv.options, sv.audio, events, effects, sv.log, playerManager_,
                       [this](int on) {
                           if (guiHandlers.setFullScreen) guiHandlers.setFullScreen(on);
                       },
                       [this] { progress.SaveData(); }, [this] { return sceneKey(lists.curScene.sname); },
                       [this](const std::string& text) { notes.showText2(text); }});
    guiHandlers.menus = menus.get();
    if (playerManager_) {
        playerManager_->setProfileHooks(menus.get());
        guiCtx.profileState = &playerManager_->profiles;
        if (ListBox* list = gui.profileListBox()) list->Init();
    }
    if (Inventory* bar = gui.inventory()) {
        rules.hand.inventory = bar;
        hotspotEnv.inventory = bar;
    }
}

namespace {
// The hook tables the world fills hold nothing but hooks (the scheduler's
// also its tutorial gate and holds): a new hook fails these until it is
// listed in unsetHooks, whose test then asks for it to be wired.
constexpr std::size_t kHook = sizeof(std::function<void()>);
static_assert(sizeof(LevelHooks) == 10 * kHook);
static_assert(sizeof(ScenePassHooks) == 16 * kHook);
static_assert(sizeof(EventHooks) == 7 * kHook + sizeof(TutorialGate*) +  // NOLINT(bugprone-sizeof-expression)
                                        sizeof(TutorialHolds));
static_assert(sizeof(BehaviourHost) == 6 * kHook);
static_assert(sizeof(DiaryHooks) == 5 * kHook);
}  // namespace

std::vector<std::string> GameWorld::unsetHooks() const {
    std::vector<std::string> unset;
    auto check = [&](const char* name, bool set) {
        if (!set) unset.emplace_back(name);
    };
    const LevelHooks& l = levels.hooks;
    check("LevelHooks.OnLevelLeaving", bool(l.OnLevelLeaving));
    check("LevelHooks.OnLevelEntered", bool(l.OnLevelEntered));
    check("LevelHooks.PlayFootsteps", bool(l.PlayFootsteps));
    check("LevelHooks.OnUnloadStart", bool(l.OnUnloadStart));
    check("LevelHooks.OnLoadStart", bool(l.OnLoadStart));
    check("LevelHooks.LevelPenalty", bool(l.LevelPenalty));
    check("LevelHooks.PlayedTime", bool(l.PlayedTime));
    check("LevelHooks.DestroyAllEffects", bool(l.DestroyAllEffects));
    check("LevelHooks.CreateOpenSceneGlow", bool(l.CreateOpenSceneGlow));
    check("LevelHooks.LoadInventoryItems", bool(l.LoadInventoryItems));
    const ScenePassHooks& p = pass.hooks;
    check("ScenePassHooks.CheckCode", bool(p.CheckCode));
    check("ScenePassHooks.PickupStep", bool(p.PickupStep));
    check("ScenePassHooks.TakeGhostAppearance", bool(p.TakeGhostAppearance));
    check("ScenePassHooks.IsHoldingItem", bool(p.IsHoldingItem));
    check("ScenePassHooks.WindowLockedByPuzzle", bool(p.WindowLockedByPuzzle));
    check("ScenePassHooks.P6ShowsFirstFrame", bool(p.P6ShowsFirstFrame));
    check("ScenePassHooks.SetCursorState", bool(p.SetCursorState));
    check("ScenePassHooks.DrawPhiscalParticle", bool(p.DrawPhiscalParticle));
    check("ScenePassHooks.RenderParticles", bool(p.RenderParticles));
    check("ScenePassHooks.UpdateTutorials", bool(p.UpdateTutorials));
    check("ScenePassHooks.DiaryFadeStep", bool(p.DiaryFadeStep));
    check("ScenePassHooks.DrawGui", bool(p.DrawGui));
    check("ScenePassHooks.UpdatePlayerNotes", bool(p.UpdatePlayerNotes));
    check("ScenePassHooks.DrawEditorObjects", bool(p.DrawEditorObjects));
    check("ScenePassHooks.UpdateAudio", bool(p.UpdateAudio));
    check("ScenePassHooks.DrawCursor", bool(p.DrawCursor));
    const EventHooks& e = events.hooks;
    check("EventHooks.DoCommand", bool(e.DoCommand));
    check("EventHooks.LevelRequest", bool(e.LevelRequest));
    check("EventHooks.On_BO_Event", bool(e.On_BO_Event));
    check("EventHooks.Process_SceneObject_Event", bool(e.Process_SceneObject_Event));
    check("EventHooks.ItemsFlying", bool(e.ItemsFlying));
    check("EventHooks.FinishFlyingItems", bool(e.FinishFlyingItems));
    check("EventHooks.CurrentSceneName", bool(e.CurrentSceneName));
    check("EventHooks.tutorials", e.tutorials != nullptr);
    check("EventHooks.tutorialHolds", !e.tutorialHolds.steps.empty());
    const BehaviourHost& b = behaviourCtx.host;
    check("BehaviourHost.SkipPenalty", bool(b.SkipPenalty));
    check("BehaviourHost.ShowMorphDialog", bool(b.ShowMorphDialog));
    check("BehaviourHost.OpenStrategyGuide", bool(b.OpenStrategyGuide));
    check("BehaviourHost.SetCursorState", bool(b.SetCursorState));
    check("BehaviourHost.CursorState", bool(b.CursorState));
    check("BehaviourHost.CloseButtonPressed", bool(b.CloseButtonPressed));
    const DiaryHooks& d = diary.hooks;
    check("DiaryHooks.fadeScene", bool(d.fadeScene));
    check("DiaryHooks.inventoryBar", bool(d.inventoryBar));
    check("DiaryHooks.closeDiaryTutorial", bool(d.closeDiaryTutorial));
    check("DiaryHooks.returnToMenu", bool(d.returnToMenu));
    check("DiaryHooks.playedTime", bool(d.playedTime));
    check("GuiHandlers.requestHint", bool(guiHandlers.requestHint));
    check("GuiHandlers.closeHiddenTutorial", bool(guiHandlers.closeHiddenTutorial));
    check("GuiHandlers.setFullScreen", bool(guiHandlers.setFullScreen));
    check("GuiHandlers.menus", guiHandlers.menus != nullptr);
    check("GuiSystem.makeInventory", bool(gui.makeInventory));
    check("PlayerNotes.playVoice", bool(notes.playVoice));
    check("SceneServices.PlaySound", bool(env.PlaySound));
    check("AmbientServices.rainOn", bool(ambient.rainOn));
    check("AmbientServices.sceneName", bool(ambient.sceneName));
    check("AmbientServices.SaveInt", bool(ambient.SaveInt));
    check("AmbientServices.SetRain", bool(ambient.SetRain));
    check("runModal", bool(runModal_));
    return unset;
}

void GameWorld::StoreSceneForQuit() {
    const Scene& s = lists.curScene;
    sv.vars.SaveString("LVL", !s.back.empty() ? s.back : s.sname);
}

}  // namespace qm
