// A copy of the demo game made of links to its files, whose files a test
// makes real as it changes them (the demo itself is never written).
#pragma once

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>

#include <gtest/gtest.h>

#include "app/game.h"
#include "base/log.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/video.h"

namespace qm::testing {

struct DemoCopy {
    std::filesystem::path demo = QM_DEMO_GAME_DIR;
    std::filesystem::path dir;

    explicit DemoCopy(const std::string& tag)
          : dir(std::filesystem::temp_directory_path() / ("qm_" + tag + "_" + std::to_string(::getpid()))) {}
    ~DemoCopy() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    bool demoThere() const { return std::filesystem::is_directory(demo / "data"); }
    // Links to every file of the demo but what a run writes.
    void fresh() {
        namespace fs = std::filesystem;
        fs::remove_all(dir);
        fs::create_directories(dir);
        for (const auto& e : fs::recursive_directory_iterator(demo)) {
            const fs::path rel = e.path().lexically_relative(demo);
            if (rel == "debug.dbg" || rel == "log.txt" || *rel.begin() == "screenShots") continue;
            if (e.is_directory()) fs::create_directories(dir / rel);
            else fs::create_symlink(e.path(), dir / rel);
        }
    }
    std::string read(const std::string& rel) const {
        std::ifstream in(dir / rel, std::ios::binary);
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
    void write(const std::string& rel, const std::string& text) const {
        std::filesystem::remove(dir / rel);
        ASSERT_TRUE(files::writeFileAtomic(dir / rel, text));
    }
    // Replaces the first `from` (which must be there) by `to`.
    void edit(const std::string& rel, const std::string& from, const std::string& to) const {
        std::string text = read(rel);
        const auto at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from << " is not in " << rel;
        text.replace(at, from.size(), to);
        write(rel, text);
    }
    // The line (from 1) the text first appears on; -1 when it is not there.
    int lineOf(const std::string& rel, const std::string& needle) const {
        const std::string text = read(rel);
        const auto at = text.find(needle);
        return at == std::string::npos ? -1 : 1 + static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    }
};

// The whole game, wired as main wires it, on the headless backend and a
// virtual clock, in a game folder that becomes the working directory (as the
// runner enters it) until the run ends.
struct HeadlessGame {
    Log log;
    VirtualClock clock{5000};
    Random random{7};
    InputState input;
    HeadlessConfig videoConfig;  // the desktop and its modes, as start finds them
    std::unique_ptr<HeadlessVideo> video;
    RecordingAudioDriver audio{clock};
    std::unique_ptr<Game> game;
    std::filesystem::path oldCwd = std::filesystem::current_path();

    void start(const std::filesystem::path& dir) {
        log.setQuiet(true);
        std::filesystem::current_path(dir);
        video = createHeadlessVideo(log, videoConfig);
        game = std::make_unique<Game>(PlatformServices{*video, input, clock, random, log, audio, dir});
        game->setProfileFolder(dir / "profiles");
        game->Initialize();
    }
    void stop() {
        game.reset();
        video.reset();
        std::filesystem::current_path(oldCwd);
    }
    void passes(int n) {
        for (int i = 0; i < n; ++i) game->LoopPass();
    }
    void enter(const std::string& level) {
        game->world()->postEvent(LOAD_SCENE_EVENT, "LOAD:" + level);
        passes(90);
        ASSERT_EQ(game->world()->currentSceneName(), level);
    }
    void click(float x, float y) {
        input.pushMouseMove(x, y);
        input.pushMouseButton(MouseButton::Left, true);
        passes(1);
        input.pushMouseButton(MouseButton::Left, false);
        passes(1);
    }
    const Sprite* sprite(const std::string& name) {
        for (const auto& s : game->world()->listsForTest().sceneObjects)
            if (s->name == name) return s.get();
        return nullptr;
    }
};

}  // namespace qm::testing
