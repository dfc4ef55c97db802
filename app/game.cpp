/*
 * Starts the game, runs its frames and shuts it down. Create calls Initialize, which loads the
 * profiles, opens the window, plays the intro and only then builds the world. After that the
 * caller pumps input and calls LoopPass again and again: PollInput fills frame_ from the input,
 * UpdateGame lets the world act on it, and presentFrame and pace end the pass. The world calls
 * back through its hooks, and RunModal may run a whole loop of its own inside one pass.
 * pauseState_ decides whether a pass plays, draws the pause picture or just waits. QuitGame comes
 * last and copes with a world that was never built.
 */
#include "app/game.h"

#include <algorithm>
#include <cmath>

#include "catalogue/morphing.h"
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

// Members are initialised in the order the header declares them, so audio_, gameTime_, options_
// and display_ must stay declared above saveLink_, which is built from them.
Game::Game(PlatformServices services)
      : sv_(services),
        gameTime_(sv_.clock),
        audio_(sv_.audioDriver, sv_.clock, sv_.random, sv_.log, sv_.gameDir),
        display_(sv_.video, sv_.log, sv_.clock, options_),
        fps_(sv_.clock),
        saveLink_(GameSaveParts{audio_, gameTime_, options_, display_, sv_.log}) {
    // Resolved here so that setProfileFolder can still replace both folder and note before
    // Initialize reads them. The note is kept until Initialize can log it.
    profileFolder_ = defaultProfileFolder(&profileFolderNote_);
    // A new profile starts from a fresh game clock.
    stateReset_.add([this] { gameTime_ = MFTime(sv_.clock); });
    stateReset_.add([this] { saveLink_.forgetKept(); });
    // The lambda tests world_ because display_ is already in use during Initialize, before the
    // world is made.
    display_.sceneShown = [this] { return world_ && world_->sceneShown(); };
}

// Defined here because the header only forward-declares TextEntry, and deleting nameEntry_ needs
// the complete type.
Game::~Game() = default;

std::filesystem::path Game::defaultProfileFolder(std::string* note) {
    return files::appDataFolder(note) / "MorvishGames" / "TQMR_1_5_1";
}

// A Game comes back even when the intro was closed early. world() is null then, so the caller must
// check terminateRequested and go to QuitGame instead of running frames.
std::unique_ptr<Game> Game::Create(PlatformServices services) {
    auto game = std::make_unique<Game>(services);
    game->Initialize();
    return game;
}

void Game::loadAssets() {
    Graphics& g = sv_.video;
    const std::string font = "data/fonts/times.ttf";
    assets_.font16 = g.loadFont(font, 16);
    assets_.font20 = g.loadFont(font, 20);
    assets_.font24 = g.loadFont(font, 24);
    assets_.font26 = g.loadFont(font, 26);
    assets_.font18 = g.loadFont(font, 18);
    assets_.font32 = g.loadFont(font, 32);
    assets_.font30 = g.loadFont(font, 30);
    // All seven sizes come from the same path, so testing one of them is enough to report a
    // missing file. Start-up goes on after the message.
    if (!assets_.font16) sv_.log.line("Error - Can't load font " + font);
    assets_.starImage = PictureOnDemand(g, "data/gui/star.png", 75, 75, 0, 10);
    assets_.pauseImage = PictureOnDemand(g, "data/gui/images/pause.png");
    assets_.spriteMarker = PictureOnDemand(g, "data/images/io.png", 64, 64, 0, 25);
    assets_.hotspotMarker = PictureOnDemand(g, "data/images/io.png", 64, 64, 0, 25);
}

void Game::runSpeedTest() {
    // Counts clock reads for one second. The count only decides between two
    // qualities, so it stops at the threshold instead of burning the rest of
    // the second. The clock counts with its own cheapest read: a call
    // through the interface per read would measure the call, not the machine.
    const std::int64_t n = sv_.clock.countReads(1000, kSpeedTestThreshold);
    sv_.log.line("SpeedTest: Frames=" + std::to_string(n));
    // A count of 47,999,999 means low quality, while 48,000,000, where counting stops, means high.
    // The verdict is handed to the intro, so the test has to run before runIntro.
    if (n < kSpeedTestThreshold) {
        lowQuality_ = 1;
        sv_.log.line(">>> Set Quality To LowQuality ");
    } else {
        lowQuality_ = 0;
        sv_.log.line(">>> Set Quality To HeighQuality ");
    }
}

// The order of the steps matters: the debug settings come first, the profiles before the window
// (they may carry the full-screen choice), the assets before the intro and the world that use
// them, and the world last.
void Game::Initialize() {
    sv_.video.setTitle(kTitle);
    display_.wideScreen = 1;
    display_.defaultGraphicsDriver = sv_.video.driverName();
    // The wide canvas of 1200 by 750 has the same 1.6 shape as the 1024 by 640 window size set
    // below; 1000 by 750 would be 4:3.
    display_.virtualWidth = display_.wideScreen == 1 ? 1200.0f : 1000.0f;
    display_.virtualHeight = 750.0f;
    display_.realWidth = 1024;
    display_.realHeight = 640;
    options_.fullscreen = 1;

    const std::filesystem::path out = outputDir();
    frame_.debug = ReadDebugSettings(out / "debug.dbg", out / "log.txt", sv_.log);
    if (!profileFolderNote_.empty()) sv_.log.line(profileFolderNote_ + ": the saves go to " + profileFolder_.string());

    noSoundDevice_ = AudioMenager::OpenOutput(sv_.audioDriver, sv_.log);
    audio_.setNoSoundDevice(noSoundDevice_ != 0);

    playerManager_ = std::make_unique<PlayerManager>(PlayerManagerContext{
        profileFolder_, sv_.gameDir, vars_, options_, stateReset_, saveLink_, sv_.log, sv_.clock, kMorphingClass});
    playerManager_->LoadProfiles();
    // Works on *playerManager_, so nameEntry_ is declared after it in the header and is destroyed
    // before it.
    nameEntry_ = std::make_unique<ProfileNameEntry>(*playerManager_);

    if (forceWindowed_) {
        // The profile's own value is handed over before it is overwritten. With these two lines
        // swapped, the 0 forced by --windowed would be kept as if the profile had said so.
        saveLink_.keepProfileFullScreen(options_.fullscreen);
        options_.fullscreen = 0;
    }
    sv_.log.line("FULLSCREEN = " + std::to_string(options_.fullscreen));
    if (options_.gameMode != NO_MODE) SetGameMode(options_.gameMode, true);

    display_.RecordDesktop();
    const PixelSize desk = sv_.video.desktopSize();
    sv_.log.line("WinDesktopWidth = " + std::to_string(desk.width) + " - " +
                 "WinDesktopHeight = " + std::to_string(desk.height));

    sv_.log.console("SetSceneWindow >> pos 2");
    display_.SetSceneWindow();
    // Drawing uses canvas coordinates, so the canvas size is set again after each window change in
    // this code: here, after a reset, after a toggle and in the setFullScreen hook.
    sv_.video.setVirtualResolution(display_.virtualWidth, display_.virtualHeight);

    runSpeedTest();
    loadAssets();
    if (!runIntro()) return;  // closed during the intro: the caller quits
    world_ = std::make_unique<GameWorld>(worldServices());
    world_->loadTasks();
    world_->connectGame(worldHooks());
    world_->LoadGui();
    // Saving can reach the world's parts only from here on, so this comes after the tasks and the
    // interface are loaded.
    saveLink_.worldReady(world_->saveParts());
    world_->addGameStateResets(stateReset_);
    audio_.LoadSounds();
    sv_.log.line("Starting MainLoop!");
    nextFrameAt_ = sv_.clock.millis();
}

// Call it only after LoadProfiles and loadAssets: it dereferences playerManager_ and hands over
// the fonts and markers.
WorldServices Game::worldServices() {
    return WorldServices{
        .machine = {.video = sv_.video, .input = sv_.input, .display = display_},
        .basics = {.clock = sv_.clock, .random = sv_.random, .log = sv_.log, .frame = frame_, .options = options_},
        .game = {.vars = vars_, .audio = audio_, .players = *playerManager_},
        .folders = {.gameDir = sv_.gameDir, .outputDir = outputDir()},
        .looks = {.spriteMarker = assets_.spriteMarker,
                  .hotspotMarker = assets_.hotspotMarker,
                  .guiFonts = {.profileSmall = assets_.font18,
                               .profile = assets_.font26,
                               .note = assets_.font24,
                               .ho = assets_.font20,
                               .pageNumber = assets_.font30}}};
}

// The world reaches the game only through these lambdas. They capture this, which holds because
// Game cannot be copied and owns the world.
WorldHooks Game::worldHooks() {
    return WorldHooks{.runModal = [this](ModalScreen& screen) { RunModal(screen); },
                      .setFullScreen =
                          [this](int on) {
                              saveLink_.playerChoseFullScreen();  // the player's choice now
                              display_.SetFullScreen(on);
                              sv_.video.setVirtualResolution(display_.virtualWidth, display_.virtualHeight);
                          },
                      .updateAudio = [this] { updateAudio(); },
                      .levelPenalty = [this] { gameTime_.LevelPenalty(); },
                      .playedTime = [this] { return gameTime_.Update(); },
                      .skipPenalty = [this] { gameTime_.SkipPenalty(); }};
}

// An installed pump replaces the window's event reading, so it must do that reading itself.
// LoopPass does not pump; its caller has to do so before each pass, while RunModal and the intro
// pump for themselves.
void Game::pumpInput() {
    if (pumpInput_) pumpInput_();
    else sv_.video.pumpEvents(sv_.input);
}

bool Game::terminateRequested() const { return sv_.video.terminateRequested(); }

// Losing the window takes pauseState_ from 0 to 1. That pass still runs a full frame, in which
// UpdateGame or the audio update acknowledges it with 2; the next pass draws the pause picture and
// sets 3, and further passes only wait. Getting the window back sets 0 from any state.
void Game::LoopPass() {
    ++frame_.frameCounter;
    VideoBackend& v = sv_.video;
    if (v.suspended()) {
        gameTime_.setPouseOn();
        if (pauseState_ == 0) {
            pauseState_ = 1;
            // The music waits where it is instead of playing on unheard.
            if (audio_.pouseStarted == 0) {
                audio_.PouseMusic();
                // Set only if the pause was started here. Music that was already paused for
                // another reason stays paused when the window returns.
                musicPausedForFocus_ = audio_.pouseStarted != 0;
            }
        }
        audio_.volume = 0.0f;
        if (display_.IsDesktopResolutionChanged()) {
            display_.ToReset = 1;
            sv_.log.console("Game.ToReset=True");
        }
        wasSuspended_ = 1;
    } else {
        if (wasSuspended_) {
            // Coming back from a suspension resets the screen even if the desktop resolution did
            // not change.
            display_.ToReset = 1;
            wasSuspended_ = 0;
        }
        if (musicPausedForFocus_) {
            musicPausedForFocus_ = false;
            audio_.ResumMusic();
        }
        if (display_.ToReset) {
            display_.ResetScreen();
            v.setVirtualResolution(display_.virtualWidth, display_.virtualHeight);
        }
        gameTime_.setPouseOff();
        pauseState_ = 0;
        // Written on each active pass, so another value put into audio_.volume lasts no longer
        // than the next pass.
        audio_.volume = 1.0f;
    }

    if (introRunning_ == 0 && pauseState_ < 2) {
        if (firstGameFrame_) {
            // The first level is requested by an event on the first playing pass, when the world
            // is complete and its hooks are connected.
            firstGameFrame_ = false;
            world_->postEvent(LOAD_WINDOW_EVENT, "LOAD:meni");
        }
        v.setClsColour(0, 0, 15);
        v.cls();
        // Input is polled before the update because the world works from the mouse position and
        // hits stored in frame_.
        PollInput();
        UpdateGame();
        world_->EndFrame();
        if (frame_.debug.DebugMode) drawDebugOverlay();
        if (!modalRanThisFrame_) presentFrame();
        modalRanThisFrame_ = false;
    } else if (pauseState_ == 2) {
        // Moved on before drawing, so the picture is drawn once per suspension and not on each
        // waiting pass.
        pauseState_ = 3;
        drawPausePicture();
        fps_.Calc();
        // Presents directly, not through presentFrame, so requested screenshots wait for the next
        // real frame instead of showing the pause picture.
        v.present();
    }
    pace();
}

// The grabs come before present because the back buffer's content cannot be relied on afterwards.
// The intro presents through here too, when there is no world yet.
void Game::presentFrame() {
    VideoBackend& v = sv_.video;
    // Screenshots are the whole frame as the player sees it, at the back
    // buffer's (the window's) size: the Home key's and the script's.
    const PixelSize bb = v.backBufferSize();
    if (world_)
        if (const std::string shot = world_->takePendingScreenshot();
            !shot.empty() && !v.grabToPng(shot, 0, 0, bb.width, bb.height))
            sv_.log.line("Screenshot not written: " + shot);
    for (const std::string& shot : scriptShots_)
        if (!v.grabToPng(shot, 0, 0, bb.width, bb.height)) sv_.log.console("Cannot write screenshot " + shot);
    // Emptied whether or not the files were written, so a path that fails is reported once and not
    // retried each frame.
    scriptShots_.clear();
    v.present();
}

bool Game::runIntro() {
    IntroState state{introRunning_, lowQuality_, pauseState_};
    IntroServices services{sv_.video,
                           sv_.video,
                           sv_.input,
                           sv_.clock,
                           sv_.log,
                           sv_.audioDriver,
                           [this] { pumpInput(); },
                           [this] { presentFrame(); },
                           [this] { display_.IsDesktopResolutionChanged(); },
                           {}};
    IntroOptions options{noSoundDevice_ != 0, audio_.musicChannel.vol,
                         display_.graphicsHertz > 0 ? display_.graphicsHertz : 60, assets_.font32};
    Intro intro(std::move(services), std::move(options), state);
    // The intro is not played time.
    gameTime_.setPouseOn();
    const IntroResult result = intro.RunSplash(frame_.debug.Intro);
    gameTime_.setPouseOff();
    introRunning_ = state.introRunning;
    lowQuality_ = state.lowQuality;
    pauseState_ = state.pauseState;
    // The intro may leave another canvas size behind, so the game's own is restored.
    sv_.video.setVirtualResolution(display_.virtualWidth, display_.virtualHeight);
    return result == IntroResult::Finished;
}

// Leaves the canvas at 1200 by 750. That does no harm to later frames, as the return from a
// suspension goes through the reset in LoopPass, which sets the size again.
void Game::drawPausePicture() {
    Graphics& g = sv_.video;
    g.setBlend(BlendMode::Alpha);
    g.setVirtualResolution(1200, 750);
    if (const ImageRef& pause = assets_.pauseImage.get()) {
        g.setAlpha(0.8f);
        g.drawImageRect(*pause, 0, 0, 1200, 750, 0);
    }
    // Outside the if, so that full opacity is restored whether or not the picture could be loaded.
    g.setAlpha(1.0f);
}

// Works at any stage of start-up: without a player the name is empty, and without a world
// toStartGame is 0.
DebugOverlayValues Game::debugOverlayValues() const {
    DebugOverlayValues values;
    values.fps = fps_.fps();
    // The active profile, also after a switch on the profiles screen.
    const Player* player = playerManager_ ? playerManager_->getPlayer() : nullptr;
    values.curPlayer = player ? player->name : "";
    const PixelSize desk = sv_.video.desktopSize();
    const PixelSize bb = sv_.video.backBufferSize();
    values.desktopWidth = desk.width, values.desktopHeight = desk.height;
    values.backBufferWidth = bb.width, values.backBufferHeight = bb.height;
    values.globalAlpha = frame_.globalAlpha;
    values.toStartGame = world_ ? world_->toStartGame() : 0;
    values.virtualWidth = display_.virtualWidth, values.virtualHeight = display_.virtualHeight;
    return values;
}

void Game::drawDebugOverlay() {
    const DebugOverlayValues values = debugOverlayValues();
    std::vector<DebugSpriteRow> rows;
    if (frame_.debug.ShowNames == 1) rows = world_->debugSpriteRows();
    DrawDebugOverlay(sv_.video, assets_.font16, values, frame_.debug.ShowNames, rows);
}

void Game::pace() {
    // Frames are paced at the mode's rate; a pass that draws nothing waits
    // too, so the paused game does not spin the processor.
    const int hz = display_.graphicsHertz > 0 ? display_.graphicsHertz : 60;
    const std::int64_t interval = 1000 / hz;
    const std::int64_t now = sv_.clock.millis();
    // The target moves by a fixed interval, so small delays even out. At 60 Hz the interval is 16
    // ms (1000 / 60 rounded down): from a target of 1000 it becomes 1016, and a pass ending at
    // 1010 waits 6 ms. One ending at 1030 does not wait, and 1030 becomes the new base.
    nextFrameAt_ += interval;
    if (nextFrameAt_ > now) sv_.clock.delay(static_cast<int>(nextFrameAt_ - now));
    else nextFrameAt_ = now;  // running late: do not try to catch up
}

void Game::playWithoutMouse(bool enterAlone, bool stepOverTargets) {
    InputState& in = sv_.input;
    // Presses made by the previous call are let go first, so each lasts one frame and a new one
    // below counts as a fresh press.
    if (madeClick_) in.pushMouseButton(MouseButton::Left, false);
    if (madeEscape_) in.pushKey(Key::Escape, false);
    madeClick_ = madeEscape_ = false;
    const std::int64_t now = sv_.clock.millis();
    // The first call has no earlier time to measure from, so it counts as 0 ms and the stick
    // cannot make the pointer jump.
    const std::int64_t elapsed = lastPollMs_ < 0 ? 0 : now - lastPollMs_;
    lastPollMs_ = now;
    const bool typing = nameEntry_ && nameEntry_->typing();

    // Hits are netted: left and right together give 0, and Tab adds one step forward, or back with
    // Shift. While a name is typed Tab is not read at all.
    int step = in.padHit(PadButton::RightShoulder) - in.padHit(PadButton::LeftShoulder);
    if (!typing && in.keyHit(Key::Tab) > 0) step += in.keyDown(Key::LeftShift) || in.keyDown(Key::RightShift) ? -1 : 1;
    const Vec2 pointer{in.mouseX(), in.mouseY()};
    Vec2 to = pointer;
    if (step != 0 && stepOverTargets && world_) {
        std::vector<Vec2> targets = world_->clickTargets();
        // A target reaching past the canvas (the item bar waiting below it)
        // is pointed at on the canvas's edge, where it answers.
        for (Vec2& t : targets)
            t = {std::clamp(t.x, 0.0f, static_cast<float>(display_.virtualWidth) - 1),
                 std::clamp(t.y, 0.0f, static_cast<float>(display_.virtualHeight) - 1)};
        sortInReadingOrder(targets);
        if (auto target = stepTarget(targets, pointer, step)) {
            to = *target;
            sv_.log.line("Pointer steps to " + std::to_string(static_cast<int>(to.x)) + " " +
                         std::to_string(static_cast<int>(to.y)) + " (" + std::to_string(targets.size()) + " targets)");
        }
    }
    // The stick moves on from the stepped position, so a step and a push of the stick in the same
    // frame add up.
    to = stickPointer_.move(to, in.stick(PadStick::Left), elapsed, static_cast<float>(display_.virtualWidth),
                            static_cast<float>(display_.virtualHeight));
    if (stickPointer_.resting() && stickMoved_) {
        stickMoved_ = false;
        sv_.log.line("Pointer rests at " + std::to_string(static_cast<int>(to.x)) + " " +
                     std::to_string(static_cast<int>(to.y)));
    }
    if (to.x != pointer.x || to.y != pointer.y) {
        if (!stickPointer_.resting()) stickMoved_ = true;
        // Pushed only on a real change, so an idle stick never overrides the mouse. The move
        // precedes the click below, which therefore lands on the new position.
        in.pushMouseMove(to.x, to.y);
        if (world_) world_->movePointer(to.x, to.y);  // the window's own pointer follows
    }
    const bool spaceHit = !typing && in.keyHit(Key::Space) > 0;
    if (spaceHit || enterAlone || in.padHit(PadButton::A) > 0) {
        in.pushMouseButton(MouseButton::Left, true);
        madeClick_ = true;
    }
    // Added rather than joined with ||, so both hits are read and thereby cleared; otherwise a
    // Start pressed together with B would cause a second Escape a frame later.
    if (in.padHit(PadButton::B) + in.padHit(PadButton::Start) > 0) {
        in.pushKey(Key::Escape, true);
        madeEscape_ = true;
    }
    const float barStick = in.stick(PadStick::Right).x;
    if (world_ && std::abs(barStick) > 0.5f && now >= nextBarScrollAt_) {
        world_->scrollItemBar(barStick > 0 ? 1 : -1);
        // After a scroll at 1000 ms the next is possible at 1250, even if the stick was let go in
        // between.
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
    frame_.mouseX = in.mouseX();
    frame_.mouseY = in.mouseY();
    const bool downNow = in.mouseDown(MouseButton::Left);
    // Fires on the change from up to down only, so a held button counts as one press.
    if (downNow && !prevMouseDown_) world_->onLeftPressed();
    prevMouseDown_ = downNow;
    frame_.mouseHit = in.mouseHit(MouseButton::Left);
    frame_.mouseDown = downNow ? 1 : 0;
    frame_.backspaceHit = in.keyHit(Key::Backspace);
    if (in.keyDown(Key::Escape)) world_->onEscapeHeld();
    if (frame_.mouseHit) frame_.lastClickTime = sv_.clock.millis();
    if (altHeld && enterHit) toggleDisplayMode();
    if (nameEntry_ && nameEntry_->typing()) {
        nameEntry_->typeFrame(in, frame_.backspaceHit != 0, enterHit);
    } else if (in.keyHit(Key::I) > 0) {
        // The developer's look at what the bar still asks for.
        if (Inventory* bar = world_->inventory()) bar->PrintOut();
    }
    if (frame_.debug.DebugMode && world_->sceneShown()) watchContent(in.keyHit(Key::F5) > 0);
}

void Game::watchContent(bool reloadKey) {
    const std::int64_t now = sv_.clock.millis();
    bool reload = reloadKey;
    // Comparing across scenes would report a change that is only a different list of files, so a
    // new scene just takes fresh stamps. The reload key still works in that same frame.
    if (world_->currentSceneName() != watchedScene_) {
        // A new scene: its files as they are now are the ones to compare with.
        watchedScene_ = world_->currentSceneName();
        contentStamps_.take(world_->contentFiles());
        nextContentLook_ = now + kContentLookMs;
    } else if (now >= nextContentLook_) {
        nextContentLook_ = now + kContentLookMs;
        if (!reload && contentStamps_.changed()) {
            sv_.log.line("Reload: a file of the scene was saved");
            reload = true;
        }
    }
    if (!reload) return;
    world_->reloadFromDisk();
    watchedScene_ = world_->currentSceneName();
    // Stamps are taken again after the reload; with the old ones the same save would trigger a
    // reload at each following look.
    contentStamps_.take(world_->contentFiles());
}

void Game::UpdateGame() {
    if (introRunning_) return;
    const int f = fps_.Calc();
    // Scales movement to a 60 frames per second base: 60 gives 1, 30 gives 2, 120 gives 0.5. With
    // no rate measured yet, 0 is treated like 1 frame per second, which also avoids dividing by
    // zero.
    frame_.speedFactor = f > 0 ? 60.0f / static_cast<float>(f) : 60.0f;
    if (!world_->sceneShown()) {
        world_->UpdateFrame();
        // The audio_ manager runs once a level is up (before it, its music
        // rotation would start a piece the menu then fades out). A
        // suspension is still acknowledged, so the pause picture shows.
        if (pauseState_ == 1) pauseState_ = 2;
        return;
    }
    if (options_.LowConfig == 0) display_.IsDesktopResolutionChanged();
    // Stamped before UpdateFrame, so the whole update of a scene sees one time.
    frame_.frameTime = sv_.clock.millis();
    world_->UpdateFrame();
    world_->AfterUpdate();
}

// pauseState_ goes along because the audio update is what acknowledges a suspension while a scene
// is shown.
void Game::updateAudio() { audio_.Update(AudioFrame{frame_.mouseX, vars_.LoadInt("IsInCave") != 0}, pauseState_); }

void Game::toggleDisplayMode() {
    sv_.log.line("Alt/Enter");
    display_.ToSetSceneWindow = 1;
    // Has to be recorded before ToggleFullScreen changes the mode.
    display_.fullscreenBeforeToggle = options_.fullscreen;
    saveLink_.playerChoseFullScreen();  // the player's choice now
    display_.ToggleFullScreen();
    sv_.video.setVirtualResolution(display_.virtualWidth, display_.virtualHeight);
}

// Blocks until the screen ends or the program is asked to close. It is normally entered from the
// world through the runModal hook, so the pass that called it is still unfinished when it returns.
void Game::RunModal(ModalScreen& screen) {
    VideoBackend& v = sv_.video;
    InputState& in = sv_.input;
    for (;;) {
        pumpInput();
        // Alt+Enter works over a screen with its own loop (the mode choice
        // fading out into the first level) as over the game's frames.
        const bool enterHit = in.keyHit(Key::Return) > 0;
        const bool altHeld = in.keyDown(Key::LeftAlt) || in.keyDown(Key::RightAlt);
        if (altHeld && enterHit) toggleDisplayMode();
        // No stepping over targets here: clickTargets belongs to the world underneath, not to the
        // screen being shown.
        playWithoutMouse(enterHit && !altHeld, false);
        if (terminateRequested()) {
            // The screen is told to quit and gets no further Frame call; the outer loop then sees
            // the same request to close.
            screen.Quit();
            return;
        }
        v.setClsColour(0, 0, 0);
        v.cls();
        frame_.mouseX = in.mouseX();
        frame_.mouseY = in.mouseY();
        const bool hit = in.mouseHit(MouseButton::Left) > 0;
        // Kept up to date here too, so a button still held when the screen ends is not taken by
        // PollInput for a new press.
        prevMouseDown_ = in.mouseDown(MouseButton::Left);
        const bool running = screen.Frame(frame_.mouseX, frame_.mouseY, hit);
        // The sound goes on under the screen: music streams are refilled and
        // fades move as in a game frame_.
        updateAudio();
        // Drawn after the screen's own frame so that the cursor lies on top.
        if (world_) world_->DrawCursor();
        presentFrame();
        pace();
        if (!running) {
            // The last frame has been presented by now; the flag makes LoopPass skip its own
            // present once.
            modalRanThisFrame_ = true;
            return;
        }
    }
}

// Order matters: items still flying are received before the scene is stored, the scene is stored
// before the profile is saved, and the log is closed last. Either pointer can be null if start-up
// ended early.
void Game::QuitGame() {
    sv_.log.console(" >>>>>>> QUIT <<<<<<<<");
    if (world_) {
        world_->ReceiveItemsInFlight();
        world_->StoreSceneForQuit();
    }
    if (playerManager_) playerManager_->SaveData();
    sv_.log.console("File Closed");
    sv_.log.close();
}

}  // namespace qm
