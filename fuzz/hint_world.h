// The hint button's world for the task-list, scene-tree and exit-link
// targets: the rule context over the recording fakes the rule tests use, the
// scene tree, and the task manager over a profile's copy of the task list,
// with the game folder in the scratch folder. Each target writes its input as
// one of the three files and takes the other two from the demo game.
#pragma once

#include "base/xml.h"
#include "fuzz/scratch.h"
#include "logic/task_manager.h"
#include "logic/tests/interaction/rule_fixture.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "scene/cursor.h"

#include <filesystem>
#include <string>
#include <vector>

namespace qm::fuzz {

// The demo game's scene tree, exit links and task list template.
inline std::filesystem::path demoManaged() { return std::filesystem::path(QM_DEMO_GAME) / "data" / "managed"; }

// Progress that answers every open test from the task's code, so a list holds
// open and closed tasks of every kind.
class CodeProgress final : public TaskProgress {
public:
    int itemCount(const std::string&, const std::string& code) override { return static_cast<int>(code.size() % 2); }
    int lockedState(const std::string& code) override { return static_cast<int>(code.size() % 3) - 1; }
    int finishedState(const std::string& code) override { return static_cast<int>(code.size() % 3) - 1; }
};

struct HintWorld : test::RuleFixture {
    // The files: the profile's copy of the task list is made from `tasks`
    // (and made again from it when damaged).
    HintWorld(const std::filesystem::path& folder, const std::filesystem::path& graph,
              const std::filesystem::path& links, std::filesystem::path tasks)
          : dir(folder),
            templ(std::move(tasks)),
            manager{TaskEnv{ctx,
                            nav,
                            progressByCode,
                            random,
                            TaskFiles{[] { return std::string("Player"); }, [this] { return copy(); },
                                      [this] {
                                          std::error_code ec;
                                          std::filesystem::copy_file(
                                              templ, copy(), std::filesystem::copy_options::overwrite_existing, ec);
                                      }},
                            links,
                            [this] { return toFind; },
                            [] { return std::string(); },
                            templ,
                            {},
                            {}}} {
        ctx.core.gameDir = dir;
        ctx.show.hintPointer = &pointer;
        nav.Init(graph);
        for (const std::string& scene : nav.sceneNames()) {
            if (scenes.size() < kMaxScenes) scenes.push_back(scene);
        }
        for (const std::string& scene : scenes) writeBytes(dir / "data" / "levels" / (scene + ".mfl"), "<file/>");
    }

    std::filesystem::path copy() const { return dir / "data" / "Player_tasks.xml"; }

    // The player stands in the scene: every task target of that scene is
    // there, as a hotspot and as an object.
    void enter(const std::string& scene) {
        lists.curScene = Scene{};
        lists.curScene.name = lists.curScene.sname = scene;
        lists.curScene.class_ = "InteractiveScene";
        lists.sceneHotspots.clear();
        lists.sceneObjects.clear();
        float at = 100;
        for (const Task& task : manager.tasks()) {
            if (task.level != scene || lists.sceneObjects.size() >= 8) continue;
            addHotspot(task.code, "Standard", task.code, 0, "", at, at, at + 120, at + 200);
            auto sprite = std::make_shared<Sprite>();
            sprite->name = sprite->code = task.code;
            sprite->position = {at, at}, sprite->size = {at, 60};
            lists.sceneObjects.push_back(sprite);
            at += 90;
        }
        clock.advance(100);
    }

    // The hint button pressed in each scene of the tree in turn, the guidance
    // following into the next scene, the sparkle shrinking for a few frames.
    void pressHintEverywhere() {
        for (const std::string& scene : scenes) {
            enter(scene);
            manager.Update();
            manager.ShowHint();
            for (int frame = 0; frame < 4; ++frame) {
                clock.advance(60);
                manager.UpdateHintEffect();
            }
        }
        // A hidden-object scene asks for one of its objects instead.
        enter(scenes.empty() ? std::string("H0") : scenes.front());
        lists.curScene.class_ = "HiddenScene";
        lists.curScene.inventoryMode = 1;
        toFind = {"a", "b"};
        manager.ShowHint();
    }

    static constexpr std::size_t kMaxScenes = 24;
    std::filesystem::path dir;
    std::filesystem::path templ;
    std::vector<std::string> scenes;
    std::vector<std::string> toFind;
    CodeProgress progressByCode;
    Random random{11};
    CursorImages images;
    RecordingGraphics graphics;
    Cursor pointer{graphics, clock, frame, options, images, true};
    TaskManager manager;
};

}  // namespace qm::fuzz
