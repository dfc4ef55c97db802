#include "app/runner.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string_view>

#include "app/game.h"
#include "base/log.h"
#include "core/script.h"
#include "core/script_recorder.h"
#include "base/text.h"
#include "platform/audio/openal_driver.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/video.h"

namespace qm {

std::string usageText() {
    return "Usage: quillmere [options]\n"
           "  --game DIR      run the game in DIR (default: the demo game)\n"
           "  --headless      no window: draw off-screen on a virtual clock\n"
           "  --script FILE   drive input from a script (wait, move, click, rclick,\n"
           "                  key, hold, type, screenshot, quit, suspend, resume, give)\n"
           "  --record FILE   write the session's input to FILE as a script; with the\n"
           "                  seed it names, --headless --script FILE repeats the session\n"
           "  --windowed      open a window even if the profile chose full screen\n"
           "  --frames N      stop a headless run after N frames\n"
           "  --seed N        seed of the random source\n"
           "  --desktop WxH   headless: the desktop size and its one full-screen mode\n"
           "                  (default: 1200x750, the canvas itself)\n"
           "  --virtual-clock a window run on the virtual clock, silent: its frames\n"
           "                  repeat a headless run of the same script\n"
           "  --check         read every data file of the game as the game does and\n"
           "                  report each fault as file:line: message (status 1)\n"
           "  --help          this text\n"
           "  --version       the version\n";
}

std::string versionText() { return std::string("quillmere ") + QM_VERSION + "\n"; }

std::string locateGame(const std::filesystem::path& executable, const std::string& builtIn, bool* installed) {
    namespace fs = std::filesystem;
    if (installed) *installed = false;
    std::error_code ec;
    auto isGame = [&ec](const fs::path& dir) { return fs::is_directory(dir / "data", ec); };
    const fs::path here = executable.parent_path();
    if (!here.empty()) {
        if (isGame(here / "game")) return (here / "game").string();
        const fs::path shared = (here / ".." / "share" / "games" / "quillmere").lexically_normal();
        if (isGame(shared)) {
            if (installed) *installed = true;
            return shared.string();
        }
    }
    return builtIn;
}

std::optional<RunOptions> parseArguments(const std::vector<std::string>& args, const std::string& defaultGameDir,
                                         std::string* error) {
    RunOptions o;
    o.gameDir = defaultGameDir;
    auto fail = [&](const std::string& why) -> std::optional<RunOptions> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= args.size()) return false;
            into = args[++i];
            return true;
        };
        std::string v;
        if (a == "--help" || a == "-h") o.help = true;
        else if (a == "--version") o.version = true;
        else if (a == "--headless") o.headless = true;
        else if (a == "--check") o.check = true;
        else if (a == "--windowed") o.windowed = true;
        else if (a == "--game") {
            if (!value(o.gameDir)) return fail("--game needs a folder");
            o.gameGiven = true;
        } else if (a == "--script") {
            if (!value(o.scriptFile)) return fail("--script needs a file");
        } else if (a == "--record") {
            if (!value(o.recordFile)) return fail("--record needs a file");
        } else if (a == "--frames") {
            if (!value(v) || !parseInt(v) || *parseInt(v) < 0) return fail("--frames needs a whole number");
            o.maxFrames = *parseInt(v);
        } else if (a == "--seed") {
            if (!value(v) || !parseInt(v)) return fail("--seed needs a number");
            o.seed = static_cast<std::uint64_t>(*parseInt(v));
        } else if (a == "--desktop") {
            const auto x = value(v) ? v.find('x') : std::string::npos;
            const auto w = x != std::string::npos ? parseInt(v.substr(0, x)) : std::nullopt;
            const auto h = x != std::string::npos ? parseInt(v.substr(x + 1)) : std::nullopt;
            if (!w || !h || *w < 640 || *h < 480 || *w > 16384 || *h > 16384)
                return fail("--desktop needs WIDTHxHEIGHT, at least 640x480");
            o.desktopWidth = static_cast<int>(*w);
            o.desktopHeight = static_cast<int>(*h);
        } else if (a == "--virtual-clock") o.virtualClock = true;
        else return fail("unknown option " + a);
    }
    return o;
}

namespace {

// The recording starts with how to replay it; the profile folder as it was
// goes beside it (FILE.profile), since a session plays from its saves.
void startRecording(ScriptRecording& recording, const std::filesystem::path& file, std::uint64_t seed,
                    const std::filesystem::path& profileFolder, Log& log) {
    namespace fs = std::filesystem;
    const fs::path saves = file.string() + ".profile";
    std::error_code ec;
    const bool haveProfiles = fs::is_directory(profileFolder, ec);
    const std::string from =
        haveProfiles ? "the profile folder in " + saves.filename().string() : "an empty profile folder";
    const std::string header = "# A session of " + versionText() + "# Replay it from " + from +
                               ":\n"
                               "#   quillmere --headless --script " +
                               file.filename().string() + " --seed " + std::to_string(seed) + "\n# seed " +
                               std::to_string(seed) + "\n";
    std::string why;
    if (!recording.start(file, header, &why)) {
        log.console("Error - " + why + ": the game runs without recording");
        return;
    }
    fs::remove_all(saves, ec);
    if (haveProfiles) {
        fs::copy(profileFolder, saves, fs::copy_options::recursive, ec);
        if (ec) log.console("Error - the profile folder could not be copied beside the recording: " + ec.message());
    }
    log.console("Recording the session to " + file.string());
}

void finishRecording(ScriptRecording& recording, Log& log) {
    if (recording.active() && !recording.finish()) log.console("Error - the recording could not be written");
}

}  // namespace

namespace {

// A tool that reads the debug lines (the end-to-end tests) listens to the
// debug output as a debugger would, whatever the developer settings say.
void listenForTools(Log& log) {
    if (const char* listen = std::getenv("QM_DEBUG_OUTPUT"); listen && std::string_view(listen) == "1")
        log.setDebugOutput(true);
}

// The script named on the command line, parsed; nullopt (said in the log)
// when it cannot be read or parsed.
std::optional<std::vector<ScriptCommand>> readScript(const RunOptions& options, Log& log) {
    if (options.scriptFile.empty()) return std::vector<ScriptCommand>{};
    auto text = files::readFile(options.scriptFile, 8u << 20);
    if (!text) {
        log.console("Cannot read script " + options.scriptFile);
        return std::nullopt;
    }
    std::string error;
    auto parsed = parseScript(*text, &error);
    if (!parsed) log.console(options.scriptFile + ": " + error);
    return parsed;
}

// The game folder, absolute. It becomes the working directory, for the
// relative paths a script gives (screenshots). An installed game is
// read-only: the working directory stays the player's, and what the game
// writes goes to the per-user folder. nullopt (said in the log) when it
// cannot be entered.
std::optional<std::filesystem::path> enterGameFolder(const RunOptions& options,
                                                     const std::filesystem::path& profileFolder, Log& log) {
    std::error_code ec;
    std::filesystem::path gameDir;
    if (options.installed) {
        gameDir = std::filesystem::absolute(options.gameDir, ec);
        files::createFolders(profileFolder.string());
    } else {
        std::filesystem::current_path(options.gameDir, ec);
        gameDir = std::filesystem::current_path();
    }
    if (ec || !std::filesystem::is_directory(gameDir, ec)) {
        log.console("Cannot enter the game directory " + options.gameDir + (ec ? ": " + ec.message() : ""));
        return std::nullopt;
    }
    return gameDir;
}

// The machine the game runs on: the window or the off-screen canvas, the
// clock and the sound driver. No video when no backend could start.
struct Backends {
    std::unique_ptr<VideoBackend> video;
    std::unique_ptr<Clock> clock;
    std::unique_ptr<AudioDriver> audio;
};

Backends makeBackends(const RunOptions& options, Log& log) {
    Backends b;
    if (options.headless) {
        HeadlessConfig config;
        if (options.desktopWidth > 0) {
            config.desktop = {options.desktopWidth, options.desktopHeight};
            config.modes = {{options.desktopWidth, options.desktopHeight, 32, 60}};
        } else {
            // Without a desktop asked for, the back buffer is the virtual
            // canvas itself: one pixel per unit, no stretching, and far fewer
            // pixels to fill when a frame is grabbed.
            config.desktop = {1200, 750};
            config.modes.insert(config.modes.begin() + 5, {1200, 750, 32, 60});
        }
        auto h = createHeadlessVideo(log, std::move(config));
        b.video = std::move(h);
    } else {
        b.video = createSdlVideo(log);
    }
    if (options.headless || options.virtualClock) b.clock = std::make_unique<VirtualClock>(0);
    else b.clock = std::make_unique<SystemClock>();
    if (!b.video) return b;
    b.video->setLog(&log);
    // Headless runs, and window runs on the virtual clock that repeat them,
    // are silent: the recording driver stands in for the sound card (whether
    // a card is there changes what the game does, its draws of chance too).
    if (options.headless || options.virtualClock) {
        auto recording = std::make_unique<RecordingAudioDriver>(*b.clock);
        recording->setReadFilesOnDisk(true);
        b.audio = std::move(recording);
    } else {
        b.audio = std::make_unique<OpenALDriver>();
    }
    return b;
}

// What the frames of the scene the run ended in cost: the frames presented,
// the draw calls and output pixels the rasteriser was asked for, and the
// process's processor time (every thread: a GL driver rasterises on its
// own), counted from the first frame the scene was the current one.
class SceneDrawing {
public:
    SceneDrawing(const Graphics& graphics, const Clock& clock) : graphics_(graphics), clock_(clock) {}
    void frameDone(const std::string& scene) {
        if (scene == scene_) return;
        scene_ = scene;
        start_ = graphics_.drawCounts();
        startClock_ = std::clock();
        startMs_ = clock_.millis();
    }
    void report(const PixelSize& output, Log& log) const {
        const Graphics::DrawCounts now = graphics_.drawCounts();
        const std::uint64_t frames = now.frames - start_.frames;
        if (frames == 0 || scene_.empty()) return;
        const double perFrame = (now.pixels - start_.pixels) / static_cast<double>(frames);
        const double outputPixels = static_cast<double>(output.width) * output.height;
        const double cpuMs = 1000.0 * static_cast<double>(std::clock() - startClock_) / CLOCKS_PER_SEC;
        char line[320];
        std::snprintf(line, sizeof line,
                      "Drawing in %s: %llu frames in %lld ms, %.1f calls and %.0f pixels a frame (%.2f x the %d x %d "
                      "output), processor %.2f ms a frame",
                      scene_.c_str(), static_cast<unsigned long long>(frames),
                      static_cast<long long>(clock_.millis() - startMs_),
                      static_cast<double>(now.calls - start_.calls) / static_cast<double>(frames), perFrame,
                      outputPixels > 0 ? perFrame / outputPixels : 0.0, output.width, output.height,
                      cpuMs / static_cast<double>(frames));
        log.console(line);
    }

private:
    const Graphics& graphics_;
    const Clock& clock_;
    std::string scene_;
    Graphics::DrawCounts start_;
    std::clock_t startClock_ = 0;
    std::int64_t startMs_ = 0;
};

// Runs frames until the game is told to stop, a headless run has run its
// frames, or a headless script has ended (and its grace period passed).
void runFrames(Game& game, const RunOptions& options, const ScriptPlayer& player, Clock& clock, Log& log,
               SceneDrawing& drawing) {
    const bool haveScript = !options.scriptFile.empty();
    long long frames = 0;
    std::int64_t scriptEndedAt = -1;
    for (;;) {
        game.pumpInput();
        game.LoopPass();
        ++frames;
        if (game.world()) drawing.frameDone(game.world()->currentSceneName());
        if (game.terminateRequested()) break;
        if (options.headless && options.maxFrames >= 0 && frames >= options.maxFrames) break;
        if (options.headless && !haveScript && options.maxFrames < 0 && frames >= 300) break;
        if (options.headless && haveScript && player.finished()) {
            // A script that ends without "quit" still ends the run, after a
            // grace period so the last actions can play out.
            if (scriptEndedAt < 0) scriptEndedAt = clock.millis();
            if (clock.millis() - scriptEndedAt > 10000) {
                log.console("Script ended without quit");
                break;
            }
        }
    }
}

void logTextCache(const Graphics& graphics, Log& log) {
    const Graphics::TextCacheCounts text = graphics.textCacheCounts();
    if (const auto drawn = text.hits + text.misses; drawn > 0)
        log.console("Text cache: " + std::to_string(text.hits) + " of " + std::to_string(drawn) +
                    " texts drawn were kept (" + std::to_string(text.hits * 100 / drawn) + " %)");
}

}  // namespace

int runGame(const RunOptions& options) {
    Log log;
    listenForTools(log);
    std::optional<std::vector<ScriptCommand>> script = readScript(options, log);
    if (!script) return 2;
    // A relative recording path is the caller's, not the game folder's.
    std::error_code recordEc;
    const std::filesystem::path recordFile =
        options.recordFile.empty() ? std::filesystem::path() : std::filesystem::absolute(options.recordFile, recordEc);
    // The per-user folder is found before the working directory changes, so
    // nothing in it can depend on where the game was started from.
    std::string profileFolderNote;
    const std::filesystem::path profileFolder = Game::defaultProfileFolder(&profileFolderNote);
    const std::optional<std::filesystem::path> gameDir = enterGameFolder(options, profileFolder, log);
    if (!gameDir) return 2;

    Backends backends = makeBackends(options, log);
    if (!backends.video) {
        log.console("No video backend could start.");
        return 1;
    }
    VideoBackend& video = *backends.video;
    Clock& clock = *backends.clock;
    InputState input;
    const std::uint64_t seed =
        options.seed ? options.seed : (options.headless ? 1 : static_cast<std::uint64_t>(clock.millis()) + 1);
    Random random(seed);
    ScriptRecording recording;
    if (!recordFile.empty()) startRecording(recording, recordFile, seed, profileFolder, log);

    std::unique_ptr<Game> game;
    ScriptPlayer player(std::move(*script), [&game](const std::string& name) -> std::optional<Vec2> {
        return game && game->world() ? game->world()->scriptAnchor(name) : std::nullopt;
    });
    const bool haveScript = !options.scriptFile.empty();
    PlatformServices services{video, input, clock, random, log, *backends.audio, *gameDir};
    if (options.installed) services.outputDir = profileFolder;
    game = std::make_unique<Game>(services);
    game->setProfileFolder(profileFolder, profileFolderNote);
    game->setForceWindowed(options.windowed);
    // A window run on the virtual clock repeats a headless run: the script
    // is its only input, and the window system's pointer and keys (a pointer
    // warp, the pointer the window appears under) are read and dropped.
    // Without a script, such a run takes the window's input as it comes: a
    // session played (or driven by a tool) in a real window and recorded
    // then repeats headless.
    const bool scriptOnlyInput = options.virtualClock && !options.headless && haveScript;
    bool closeRecorded = false;
    // The intro's loops read input through the same pump as the frame loop.
    game->setInputPump([&] {
        InputState dropped;
        video.pumpEvents(scriptOnlyInput ? dropped : input);
        ScriptRequests req;
        if (haveScript) player.update(clock.millis(), input, req);
        // The window was closed (its close box, a signal): the recording's
        // replay quits in this frame as well.
        if (!haveScript && !closeRecorded && video.terminateRequested()) req.quit = closeRecorded = true;
        recording.observe(clock.millis(), input, req);
        if (!haveScript) return;
        for (auto& shot : req.screenshots) game->requestScreenshot(shot);
        if (req.suspend) video.setSuspended(*req.suspend);
        if (game->world())
            for (const auto& item : req.give) game->world()->giveHeldItem(item.code, item.name);
        if (req.quit) video.requestTerminate();
    });
    game->Initialize();
    if (game->terminateRequested()) {  // closed during the intro
        game->QuitGame();
        finishRecording(recording, log);
        return 0;
    }

    SceneDrawing drawing(video, clock);
    runFrames(*game, options, player, clock, log, drawing);
    drawing.report(video.backBufferSize(), log);
    game->QuitGame();
    finishRecording(recording, log);
    logTextCache(video, log);
    return 0;
}

}  // namespace qm
