#include "app/game.h"

#include <algorithm>
#include <cmath>

#include "core/debug_overlay.h"
#include "core/debug_settings.h"
#include "core/intro.h"
#include "base/log.h"
#include "gui/inventory.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "save/name_entry.h"
#include "platform/random.h"
#include "platform/video.h"

namespace qm {

namespace {
// The controller's right stick held aside scrolls the item bar a slot this often.
constexpr std::int64_t kBarScrollRepeatMs = 250;
}  // namespace

namespace {
// The options the diary owns.
SavedOptions diaryPart(const SavedOptions& o) {
    SavedOptions d;
    d.CurrentPage = o.CurrentPage;
    d.UnlockedPage = o.UnlockedPage;
    d.CurrentPoemPage = o.CurrentPoemPage;
    d.PageList = o.PageList;
    return d;
}
}  // namespace

GameWorld* GameSaveLink::world() const { return worldReady_ ? game_.world.get() : nullptr; }
Inventory* GameSaveLink::bar() const { return world() ? world()->inventory() : nullptr; }

SavedOptions GameSaveLink::liveOptions() const {
    SavedOptions o;
    if (GameWorld* w = world()) w->writeDiaryPages(o);
    else o = keptDiary_;
    // A --windowed run saves the profile's choice, not the forced window.
    if (game_.profileFullScreen) o.FullScreen = *game_.profileFullScreen;
    o.MusicVol = game_.audio.musicChannel.vol;
    o.EffectVol = game_.audio.effectsChannel.vol;
    o.EnvironmentVol = game_.audio.environmentChannel.vol;
    game_.gameTime.Update();
    o.Timer = game_.gameTime.timer;
    return o;
}

void GameSaveLink::applyOptions(const SavedOptions& loaded) {
    if (loaded.MusicVol) game_.audio.musicChannel.vol = *loaded.MusicVol;
    if (loaded.EffectVol) game_.audio.effectsChannel.vol = *loaded.EffectVol;
    if (loaded.EnvironmentVol) game_.audio.environmentChannel.vol = *loaded.EnvironmentVol;
    if (loaded.Timer && !game_.gameTime.loadTime(*loaded.Timer))
        game_.services().log.line("Save: played time " + std::to_string(*loaded.Timer) + " s out of range, clamped");
    if (GameWorld* w = world()) w->readDiaryPages(loaded);
    else keptDiary_ = diaryPart(loaded);
    if (loaded.FullScreen && game_.profileFullScreen) {
        // A --windowed run stays in its window; the profile's choice is kept for its saves.
        game_.profileFullScreen = *loaded.FullScreen;
        game_.options.fullscreen = 0;
    } else if (loaded.FullScreen) {
        // Before the window opens the choice just takes effect at opening.
        if (game_.world && game_.world->sceneShown()) game_.display.SetFullScreen(*loaded.FullScreen);
        else game_.options.fullscreen = *loaded.FullScreen;
    }
}

void GameSaveLink::profileLoaded() {
    game_.InitMorphingCounter();
    if (game_.world) game_.world->loadTasks();
    // A profile with its mode chosen plays by that mode's rules.
    if (game_.options.gameMode != NO_MODE) game_.SetGameMode(game_.options.gameMode, true);
}

std::vector<InventoryEntry> GameSaveLink::inventoryItems() const {
    const Inventory* inventory = bar();
    if (!inventory) return keptItems_;
    std::vector<InventoryEntry> out;
    for (const auto& stack : inventory->inventoryItems) out.push_back({stack->name, stack->code, stack->cnt});
    return out;
}

void GameSaveLink::addInventoryItemSilently(const InventoryEntry& item) {
    Inventory* inventory = bar();
    if (!inventory) {
        keptItems_.push_back(item);
        return;
    }
    if (item.count < 1) {
        game_.services().log.line("Save: inventory item " + item.name + " has count " + std::to_string(item.count) +
                                  "; kept as 1");
    }
    inventory->AddToInventory(item.name, item.code, std::max(1, item.count), true);
}

void GameSaveLink::clearInventory() {
    keptItems_.clear();
    if (Inventory* inventory = bar()) inventory->clearAll();
}

void GameSaveLink::worldReady() {
    if (worldReady_ || !game_.world) return;
    worldReady_ = true;
    game_.world->readDiaryPages(keptDiary_);
    keptDiary_ = {};
    // Without a bar (a layout without one) the items stay kept for the saves.
    if (!bar()) return;
    const std::vector<InventoryEntry> items = std::move(keptItems_);
    keptItems_.clear();
    for (const InventoryEntry& item : items) addInventoryItemSilently(item);
}

void GameSaveLink::forgetKept() {
    keptDiary_ = {};
    keptItems_.clear();
}

void GameControlsImpl::quit() { game_.services().video.requestTerminate(); }
void GameControlsImpl::movePointer(float x, float y) {
    const Point p =
        game_.display.transformToReal(x - game_.display.virtualWidth / 2, y - game_.display.virtualHeight / 2);
    game_.services().video.movePointer(p.x, p.y);
}
void GameControlsImpl::setScreenShake(bool on) {
    if (game_.world) game_.world->setScreenShake(on);
}
void GameControlsImpl::hideMorphDialog() {
    if (game_.world) game_.world->hideMorphDialog();
}
void GameControlsImpl::openModeSelection() {
    if (!game_.world) return;
    game_.services().log.console("Mode selection");
    game_.world->runModeSelection([this](std::int16_t mode) {
        game_.SetGameMode(mode);
        if (game_.playerManager) game_.playerManager->SaveData();
    });
}
void GameControlsImpl::setGuiText(const std::string& object, const std::string& text) {
    if (game_.world) game_.world->setGuiText(object, text);
}
std::string GameControlsImpl::currentProfileName() {
    // The profile whose progress is loaded: a name half typed on the profiles
    // screen (or an empty row chosen and left with Escape) is none.
    if (!game_.playerManager) return std::string();
    if (const Player* p = game_.playerManager->getPlayer(); p && !p->name.empty()) return p->name;
    return game_.playerManager->profiles.curPlayer;
}
void GameControlsImpl::StartFluid(int colour) {
    if (game_.world) game_.world->startFluid(colour);
}
bool GameControlsImpl::h43Started() { return game_.world && game_.world->h43Started(); }
void GameControlsImpl::startH43() {
    if (game_.world) game_.world->startH43();
}
void GameControlsImpl::requestScreenshot() {
    if (game_.world) game_.world->requestScreenshot();
}

Game::Game(PlatformServices services)
      : gameTime(services.clock),
        audio(services.audioDriver, services.clock, services.random, services.log, services.gameDir),
        display(services.video, services.log, services.clock, options),
        fps(services.clock),
        sv_(services) {
    profileFolder = defaultProfileFolder(&profileFolderNote);
    // A new profile starts from a fresh game clock.
    stateReset.add([this] { gameTime = MFTime(sv_.clock); });
    stateReset.add([this] { saveLink.forgetKept(); });
    display.sceneShown = [this] { return world && world->sceneShown(); };
}

Game::~Game() = default;

std::filesystem::path Game::defaultProfileFolder(std::string* note) {
    return files::appDataFolder(note) / "MorvishGames" / "TQMR_1_5_1";
}

std::unique_ptr<Game> Game::Create(PlatformServices services) {
    auto game = std::make_unique<Game>(services);
    game->Initialize();
    return game;
}

void Game::loadAssets() {
    Graphics& g = sv_.video;
    const std::string font = "data/fonts/times.ttf";
    assets.font16 = g.loadFont(font, 16);
    assets.font20 = g.loadFont(font, 20);
    assets.font24 = g.loadFont(font, 24);
    assets.font26 = g.loadFont(font, 26);
    assets.font18 = g.loadFont(font, 18);
    assets.font32 = g.loadFont(font, 32);
    assets.font30 = g.loadFont(font, 30);
    if (!assets.font16) sv_.log.line("Error - Can't load font " + font);
    assets.starImage = PictureOnDemand(g, "data/gui/star.png", 75, 75, 0, 10);
    assets.pauseImage = PictureOnDemand(g, "data/gui/images/pause.png");
    assets.spriteMarker = PictureOnDemand(g, "data/images/io.png", 64, 64, 0, 25);
    assets.hotspotMarker = PictureOnDemand(g, "data/images/io.png", 64, 64, 0, 25);
}

void Game::runSpeedTest() {
    // Counts clock reads for one second. The count only decides between two
    // qualities, so it stops at the threshold instead of burning the rest of
    // the second. The clock counts with its own cheapest read: a call
    // through the interface per read would measure the call, not the machine.
    const std::int64_t n = sv_.clock.countReads(1000, kSpeedTestThreshold);
    sv_.log.line("SpeedTest: Frames=" + std::to_string(n));
    if (n < kSpeedTestThreshold) {
        lowQuality = 1;
        sv_.log.line(">>> Set Quality To LowQuality ");
    } else {
        lowQuality = 0;
        sv_.log.line(">>> Set Quality To HeighQuality ");
    }
}

void Game::Initialize() {
    sv_.video.setTitle(kTitle);
    display.wideScreen = 1;
    display.defaultGraphicsDriver = sv_.video.driverName();
    display.virtualWidth = display.wideScreen == 1 ? 1200.0f : 1000.0f;
    display.virtualHeight = 750.0f;
    display.realWidth = 1024;
    display.realHeight = 640;
    options.fullscreen = 1;

    const std::filesystem::path out = outputDir();
    frame.debug = ReadDebugSettings(out / "debug.dbg", out / "log.txt", sv_.log);
    if (!profileFolderNote.empty()) sv_.log.line(profileFolderNote + ": the saves go to " + profileFolder.string());

    noSoundDevice = AudioMenager::OpenOutput(sv_.audioDriver, sv_.log);
    audio.setNoSoundDevice(noSoundDevice != 0);

    playerManager = std::make_unique<PlayerManager>(
        PlayerManagerContext{profileFolder, sv_.gameDir, vars, options, stateReset, saveLink, sv_.log, sv_.clock});
    playerManager->LoadProfiles();
    nameEntry_ = std::make_unique<ProfileNameEntry>(*playerManager);

    if (forceWindowed) {
        profileFullScreen = options.fullscreen;
        options.fullscreen = 0;
    }
    sv_.log.line("FULLSCREEN = " + std::to_string(options.fullscreen));
    if (options.gameMode != NO_MODE) SetGameMode(options.gameMode, true);

    display.RecordDesktop();
    const PixelSize desk = sv_.video.desktopSize();
    sv_.log.line("WinDesktopWidth = " + std::to_string(desk.width) + " - " +
                 "WinDesktopHeight = " + std::to_string(desk.height));

    sv_.log.console("SetSceneWindow >> pos 2");
    display.SetSceneWindow();
    sv_.video.setVirtualResolution(display.virtualWidth, display.virtualHeight);

    runSpeedTest();
    loadAssets();
    if (!runIntro()) return;  // closed during the intro: the caller quits
    world = std::make_unique<GameWorld>(
        WorldServices{sv_.video, sv_.input, sv_.clock, sv_.random, sv_.log, frame, options, vars, audio, controls,
                      *playerManager, sv_.gameDir, outputDir(), assets.spriteMarker, assets.hotspotMarker,
                      GuiFonts{assets.font18, assets.font26, assets.font24, assets.font20, assets.font30}});
    world->loadTasks();
    world->connectGame(WorldHooks{[this](ModalScreen& screen) { RunModal(screen); },
                                  [this](int on) {
                                      profileFullScreen.reset();  // the player's choice now
                                      display.SetFullScreen(on);
                                      sv_.video.setVirtualResolution(display.virtualWidth, display.virtualHeight);
                                  },
                                  [this] { updateAudio(); }, [this] { gameTime.LevelPenalty(); },
                                  [this] { return gameTime.Update(); }, [this] { gameTime.SkipPenalty(); }});
    world->LoadGui();
    saveLink.worldReady();
    world->addGameStateResets(stateReset);
    audio.LoadSounds();
    InitMorphingCounter();
    sv_.log.line("Starting MainLoop!");
    nextFrameAt_ = sv_.clock.millis();
}

bool Game::terminateRequested() const { return sv_.video.terminateRequested(); }

void Game::LoopPass() {
    ++frame.frameCounter;
    VideoBackend& v = sv_.video;
    if (v.suspended()) {
        gameTime.setPouseOn();
        if (pauseState == 0) {
            pauseState = 1;
            // The music waits where it is instead of playing on unheard.
            if (audio.pouseStarted == 0) {
                audio.PouseMusic();
                musicPausedForFocus_ = audio.pouseStarted != 0;
            }
        }
        audio.volume = 0.0f;
        if (display.IsDesktopResolutionChanged()) {
            display.ToReset = 1;
            sv_.log.console("Game.ToReset=True");
        }
        wasSuspended = 1;
    } else {
        if (wasSuspended) {
            display.ToReset = 1;
            wasSuspended = 0;
        }
        if (musicPausedForFocus_) {
            musicPausedForFocus_ = false;
            audio.ResumMusic();
        }
        if (display.ToReset) {
            display.ResetScreen();
            v.setVirtualResolution(display.virtualWidth, display.virtualHeight);
        }
        gameTime.setPouseOff();
        pauseState = 0;
        audio.volume = 1.0f;
    }

    if (introRunning == 0 && pauseState < 2) {
        if (firstGameFrame_) {
            firstGameFrame_ = false;
            world->postEvent(LOAD_WINDOW_EVENT, "LOAD:meni");
        }
        v.setClsColour(0, 0, 15);
        v.cls();
        PollInput();
        UpdateGame();
        world->EndFrame();
        if (frame.debug.DebugMode) drawDebugOverlay();
        if (!modalRanThisFrame_) presentFrame();
        modalRanThisFrame_ = false;
    } else if (pauseState == 2) {
        pauseState = 3;
        drawPausePicture();
        fps.Calc();
        v.present();
    }
    pace();
}

void Game::presentFrame() {
    VideoBackend& v = sv_.video;
    for (const std::string& shot : scriptShots_) {
        const PixelSize bb = v.backBufferSize();
        if (!v.grabToPng(shot, 0, 0, bb.width, bb.height)) sv_.log.console("Cannot write screenshot " + shot);
    }
    scriptShots_.clear();
    v.present();
}

bool Game::runIntro() {
    IntroState state{introRunning, lowQuality, pauseState};
    IntroServices services{sv_.video,
                           sv_.video,
                           sv_.input,
                           sv_.clock,
                           sv_.log,
                           sv_.audioDriver,
                           pumpInput ? pumpInput : [this] { sv_.video.pumpEvents(sv_.input); },
                           [this] { presentFrame(); },
                           [this] { display.IsDesktopResolutionChanged(); },
                           {}};
    IntroOptions options{noSoundDevice != 0, audio.musicChannel.vol,
                         display.graphicsHertz > 0 ? display.graphicsHertz : 60, assets.font32};
    Intro intro(std::move(services), std::move(options), state);
    // The intro is not played time.
    gameTime.setPouseOn();
    const IntroResult result = intro.RunSplash(frame.debug.Intro);
    gameTime.setPouseOff();
    introRunning = state.introRunning;
    lowQuality = state.lowQuality;
    pauseState = state.pauseState;
    sv_.video.setVirtualResolution(display.virtualWidth, display.virtualHeight);
    return result == IntroResult::Finished;
}

void Game::drawPausePicture() {
    Graphics& g = sv_.video;
    g.setBlend(BlendMode::Alpha);
    g.setVirtualResolution(1200, 750);
    if (const ImageRef& pause = assets.pauseImage.get()) {
        g.setAlpha(0.8f);
        g.drawImageRect(*pause, 0, 0, 1200, 750, 0);
    }
    g.setAlpha(1.0f);
}

DebugOverlayValues Game::debugOverlayValues() const {
    DebugOverlayValues values;
    values.fps = fps.fps();
    // The active profile, also after a switch on the profiles screen.
    const Player* player = playerManager ? playerManager->getPlayer() : nullptr;
    values.curPlayer = player ? player->name : "";
    const PixelSize desk = sv_.video.desktopSize();
    const PixelSize bb = sv_.video.backBufferSize();
    values.desktopWidth = desk.width, values.desktopHeight = desk.height;
    values.backBufferWidth = bb.width, values.backBufferHeight = bb.height;
    values.globalAlpha = frame.globalAlpha;
    values.toStartGame = world ? world->toStartGame() : 0;
    values.virtualWidth = display.virtualWidth, values.virtualHeight = display.virtualHeight;
    return values;
}

void Game::drawDebugOverlay() {
    const DebugOverlayValues values = debugOverlayValues();
    std::vector<DebugSpriteRow> rows;
    if (frame.debug.ShowNames == 1) rows = world->debugSpriteRows();
    DrawDebugOverlay(sv_.video, assets.font16, values, frame.debug.ShowNames, rows);
}

void Game::pace() {
    // Frames are paced at the mode's rate; a pass that draws nothing waits
    // too, so the paused game does not spin the processor.
    const int hz = display.graphicsHertz > 0 ? display.graphicsHertz : 60;
    const std::int64_t interval = 1000 / hz;
    const std::int64_t now = sv_.clock.millis();
    nextFrameAt_ += interval;
    if (nextFrameAt_ > now) sv_.clock.delay(static_cast<int>(nextFrameAt_ - now));
    else nextFrameAt_ = now;  // running late: do not try to catch up
}

void Game::playWithoutMouse(bool enterAlone, bool stepOverTargets) {
    InputState& in = sv_.input;
    if (madeClick_) in.pushMouseButton(MouseButton::Left, false);
    if (madeEscape_) in.pushKey(Key::Escape, false);
    madeClick_ = madeEscape_ = false;
    const std::int64_t now = sv_.clock.millis();
    const std::int64_t elapsed = lastPollMs_ < 0 ? 0 : now - lastPollMs_;
    lastPollMs_ = now;
    const bool typing = nameEntry_ && nameEntry_->typing();

    int step = in.padHit(PadButton::RightShoulder) - in.padHit(PadButton::LeftShoulder);
    if (!typing && in.keyHit(Key::Tab) > 0) step += in.keyDown(Key::LeftShift) || in.keyDown(Key::RightShift) ? -1 : 1;
    const Vec2 pointer{in.mouseX(), in.mouseY()};
    Vec2 to = pointer;
    if (step != 0 && stepOverTargets && world) {
        std::vector<Vec2> targets = world->clickTargets();
        // A target reaching past the canvas (the item bar waiting below it)
        // is pointed at on the canvas's edge, where it answers.
        for (Vec2& t : targets)
            t = {std::clamp(t.x, 0.0f, static_cast<float>(display.virtualWidth) - 1),
                 std::clamp(t.y, 0.0f, static_cast<float>(display.virtualHeight) - 1)};
        sortInReadingOrder(targets);
        if (auto target = stepTarget(targets, pointer, step)) {
            to = *target;
            sv_.log.line("Pointer steps to " + std::to_string(static_cast<int>(to.x)) + " " +
                         std::to_string(static_cast<int>(to.y)) + " (" + std::to_string(targets.size()) + " targets)");
        }
    }
    to = stickPointer_.move(to, in.stick(PadStick::Left), elapsed, static_cast<float>(display.virtualWidth),
                            static_cast<float>(display.virtualHeight));
    if (stickPointer_.resting() && stickMoved_) {
        stickMoved_ = false;
        sv_.log.line("Pointer rests at " + std::to_string(static_cast<int>(to.x)) + " " +
                     std::to_string(static_cast<int>(to.y)));
    }
    if (to.x != pointer.x || to.y != pointer.y) {
        if (!stickPointer_.resting()) stickMoved_ = true;
        in.pushMouseMove(to.x, to.y);
        controls.movePointer(to.x, to.y);  // the window's own pointer follows
    }
    const bool spaceHit = !typing && in.keyHit(Key::Space) > 0;
    if (spaceHit || enterAlone || in.padHit(PadButton::A) > 0) {
        in.pushMouseButton(MouseButton::Left, true);
        madeClick_ = true;
    }
    if (in.padHit(PadButton::B) + in.padHit(PadButton::Start) > 0) {
        in.pushKey(Key::Escape, true);
        madeEscape_ = true;
    }
    const float barStick = in.stick(PadStick::Right).x;
    if (world && std::abs(barStick) > 0.5f && now >= nextBarScrollAt_) {
        world->scrollItemBar(barStick > 0 ? 1 : -1);
        nextBarScrollAt_ = now + kBarScrollRepeatMs;
    }
}

void Game::PollInput() {
    InputState& in = sv_.input;
    // Reading a hit clears it, so the Enter hit is read once and handed to
    // its readers: Alt+Enter (one toggle per press, not while the keys stay
    // held), the name entry, and otherwise a click for play without a mouse.
    const bool enterHit = in.keyHit(Key::Return) > 0;
    const bool altHeld = in.keyDown(Key::LeftAlt) || in.keyDown(Key::RightAlt);
    playWithoutMouse(enterHit && !altHeld && !(nameEntry_ && nameEntry_->typing()), true);
    // The position first: the click ripple starts where this press is.
    frame.mouseX = in.mouseX();
    frame.mouseY = in.mouseY();
    const bool downNow = in.mouseDown(MouseButton::Left);
    if (downNow && !prevMouseDown_) world->onLeftPressed();
    prevMouseDown_ = downNow;
    frame.mouseHit = in.mouseHit(MouseButton::Left);
    frame.mouseDown = downNow ? 1 : 0;
    frame.backspaceHit = in.keyHit(Key::Backspace);
    if (in.keyDown(Key::Escape)) world->onEscapeHeld();
    if (frame.mouseHit) frame.lastClickTime = sv_.clock.millis();
    if (altHeld && enterHit) {
        sv_.log.line("Alt/Enter");
        display.ToSetSceneWindow = 1;
        display.fullscreenBeforeToggle = options.fullscreen;
        profileFullScreen.reset();  // the player's choice now
        display.ToggleFullScreen();
        sv_.video.setVirtualResolution(display.virtualWidth, display.virtualHeight);
    }
    if (nameEntry_ && nameEntry_->typing()) {
        nameEntry_->typeFrame(in, frame.backspaceHit != 0, enterHit);
    } else if (in.keyHit(Key::I) > 0) {
        // The developer's look at what the bar still asks for.
        if (Inventory* bar = world->inventory()) bar->PrintOut();
    }
    if (frame.debug.DebugMode && world->sceneShown()) watchContent(in.keyHit(Key::F5) > 0);
}

void Game::watchContent(bool reloadKey) {
    const std::int64_t now = sv_.clock.millis();
    bool reload = reloadKey;
    if (world->currentSceneName() != watchedScene_) {
        // A new scene: its files as they are now are the ones to compare with.
        watchedScene_ = world->currentSceneName();
        contentStamps_.take(world->contentFiles());
        nextContentLook_ = now + kContentLookMs;
    } else if (now >= nextContentLook_) {
        nextContentLook_ = now + kContentLookMs;
        if (!reload && contentStamps_.changed()) {
            sv_.log.line("Reload: a file of the scene was saved");
            reload = true;
        }
    }
    if (!reload) return;
    world->reloadFromDisk();
    watchedScene_ = world->currentSceneName();
    contentStamps_.take(world->contentFiles());
}

void Game::UpdateGame() {
    if (introRunning) return;
    const int f = fps.Calc();
    frame.speedFactor = f > 0 ? 60.0f / static_cast<float>(f) : 60.0f;
    if (!world->sceneShown()) {
        world->UpdateFrame();
        // The audio manager runs once a level is up (before it, its music
        // rotation would start a piece the menu then fades out). A
        // suspension is still acknowledged, so the pause picture shows.
        if (pauseState == 1) pauseState = 2;
        return;
    }
    if (options.LowConfig == 0) display.IsDesktopResolutionChanged();
    frame.frameTime = sv_.clock.millis();
    world->UpdateFrame();
    world->AfterUpdate();
}

void Game::updateAudio() { audio.Update(AudioFrame{frame.mouseX, vars.LoadInt("IsInCave") != 0}, pauseState); }

void Game::SetGameMode(std::int16_t mode, bool keepSparkle) {
    const int sparkle = options.Sparkle;
    options.setGameMode(mode);
    if (keepSparkle) options.Sparkle = sparkle;
}

void Game::RunModal(ModalScreen& screen) {
    VideoBackend& v = sv_.video;
    InputState& in = sv_.input;
    for (;;) {
        if (pumpInput) pumpInput();
        else v.pumpEvents(in);
        playWithoutMouse(in.keyHit(Key::Return) > 0, false);
        if (terminateRequested()) {
            screen.Quit();
            return;
        }
        v.setClsColour(0, 0, 0);
        v.cls();
        frame.mouseX = in.mouseX();
        frame.mouseY = in.mouseY();
        const bool hit = in.mouseHit(MouseButton::Left) > 0;
        prevMouseDown_ = in.mouseDown(MouseButton::Left);
        const bool running = screen.Frame(frame.mouseX, frame.mouseY, hit);
        // The sound goes on under the screen: music streams are refilled and
        // fades move as in a game frame.
        updateAudio();
        if (world) world->DrawCursor();
        presentFrame();
        pace();
        if (!running) {
            modalRanThisFrame_ = true;
            return;
        }
    }
}

void Game::InitMorphingCounter() {
    const Player* p = playerManager ? playerManager->getPlayer() : nullptr;
    morphingCounter = p ? PlayerMorphs::found(*playerManager) : 0;
}

void Game::QuitGame() {
    sv_.log.console(" >>>>>>> QUIT <<<<<<<<");
    if (world) {
        world->ReceiveItemsInFlight();
        world->StoreSceneForQuit();
    }
    if (playerManager) playerManager->SaveData();
    sv_.log.console("File Closed");
    sv_.log.close();
}

}  // namespace qm
