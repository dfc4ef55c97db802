// A fresh scene context on a temporary game directory: recording graphics,
// a virtual clock, a fixed random seed, a fake progress record and the
// scheduler, with helpers that write pictures and level files.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <string>

#include "behaviours/cclass.h"
#include "behaviours/class_registry.h"
#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "events/event_manager.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"
#include "scene/level_data.h"
#include "scene/progress_queries.h"
#include "scene/scene_fade.h"
#include "scene/scene_lists.h"
#include "scene/scene_pass.h"
#include "scene/scene_pass_functions.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"

namespace qm::testing {

namespace fs = std::filesystem;

// Stands in for saved progress: tests fill the maps with what the player has done, and the
// loader's writes are only noted in a list.
struct FakeProgress : ProgressQueries {
    std::map<std::string, int> io, ho, ro, so, finished, locked;
    std::map<std::string, Vec2> roPos;
    std::map<std::string, std::string> classes;
    std::vector<std::string> completed;
    std::vector<std::string> calls;  // getLevel / SaveData, in order

    // A missing key gives -1 for the item queries, which keeps "nothing saved" apart from a saved
    // 0. A door saved as 0 is thus unlocked, while an unsaved one keeps its file's lock. The
    // finished and locked queries pass 0 as the fallback instead.
    static int find(const std::map<std::string, int>& m, const std::string& k, int none = -1) {
        auto it = m.find(k);
        return it == m.end() ? none : it->second;
    }
    int getIO_Item(const std::string& n, const std::string&) override { return find(io, n); }
    int getHO_Item(const std::string& n) override { return find(ho, n); }
    int getRO_Item(const std::string& n) override { return find(ro, n); }
    std::optional<Vec2> getRO_Pos(const std::string& n) override {
        auto it = roPos.find(n);
        return it == roPos.end() ? std::nullopt : std::optional<Vec2>(it->second);
    }
    int getSO_Item(const std::string& n) override { return find(so, n); }
    int isFinished(const std::string& c) override { return find(finished, c, 0); }
    int isLocked(const std::string& c) override { return find(locked, c, 0); }
    bool isLevelComplited(const std::string& n) override {
        return std::find(completed.begin(), completed.end(), n) != completed.end();
    }
    std::string getLevelClass(const std::string& n) override {
        auto it = classes.find(n);
        // Levels a test says nothing about count as ordinary interactive scenes, so only the
        // special ones need an entry.
        return it == classes.end() ? "InteractiveScene" : it->second;
    }
    void getLevel(const std::string& s) override { calls.push_back("getLevel:" + s); }
    void SaveData() override { calls.push_back("SaveData"); }
};

// A behaviour that writes its hooks into a journal (when it has one), counts
// its instances, runs `onUpdate` in each Update and `onHook` in every hook
// (with the hook's name).
struct FakeBehaviour : CClass {
    // The journal and the counter belong to the test and may be null; when given, they must
    // outlive the behaviour, since the destructor still uses the counter.
    std::vector<std::string>* journal = nullptr;
    int* alive = nullptr;
    std::function<void(FakeBehaviour&)> onUpdate;
    std::function<void(FakeBehaviour&, const std::string&)> onHook;
    int updates = 0;

    FakeBehaviour(std::vector<std::string>* j, int* a) : journal(j), alive(a) {
        if (alive) ++*alive;
    }
    ~FakeBehaviour() override {
        if (alive) --*alive;
    }
    void note(const std::string& what) {
        // The parent's name goes first, so entries from several behaviours can share one journal
        // and still be told apart.
        if (journal) journal->push_back(parentName + " " + what);
    }
    void hook(const std::string& name) {
        if (onHook) onHook(*this, name);
    }
    int OnLevelLoaded() override {
        // The entry is written before the callback runs, so whatever the callback sets off shows
        // up after it in the journal.
        note("OnLevelLoaded");
        hook("OnLevelLoaded");
        return 0;
    }
    int Update() override {
        ++updates;
        // Notes mState as it was on entry, before either callback can change it.
        note("Update mState=" + std::to_string(mState));
        if (onUpdate) onUpdate(*this);
        hook("Update");
        return 0;
    }
    int LateUpdate() override {
        note("LateUpdate");
        hook("LateUpdate");
        return 0;
    }
    int OnLevelEnded() override {
        note("OnLevelEnded");
        return 0;
    }
    int OnTargetPos() override {
        note("OnTargetPos");
        hook("OnTargetPos");
        return 0;
    }
    int onEvent(const std::string& word) override {
        // The word is kept only in the journal entry; the callback just learns that onEvent ran.
        note("onEvent " + word);
        hook("onEvent");
        return 0;
    }
};

// Recording graphics that also remembers screenshot requests.
struct GrabbingGraphics : RecordingGraphics {
    using RecordingGraphics::RecordingGraphics;
    // No file is written. A request becomes one string such as "shot.png 0,0,1200,750", and
    // success is reported so the caller carries on as usual.
    bool grabToPng(const std::string& path, int x, int y, int w, int h) override {
        grabs.push_back(path + " " + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," +
                        std::to_string(h));
        return true;
    }
    std::vector<std::string> grabs;
};

class SceneFixture : public ::testing::Test {
protected:
    // Members are built in the order of their declaration at the end of the class: the log before
    // the graphics that write to it, the lists before the scheduler that uses their registry, and
    // env before the level loader and the pass.
    SceneFixture()
          : gameDir(makeGameDir()),
            graphics(&log),
            events(clock, log, lists.eventObjects),
            env{.base = {.graphics = graphics,
                         .log = log,
                         .clock = clock,
                         .random = random,
                         .frame = frame,
                         .options = options},
                .events = events,
                .progress = progress,
                .lists = lists,
                .gameDir = gameDir},
            levels(env, vars),
            pass(env, levels, fade, &input, passParts, passParts) {
        log.setQuiet(true);
        // The registry is handed over by address, so classes registered later in a test body are
        // found too.
        env.behaviourRegistry = &behaviours;
        // This hook joins the scheduler to the level loader. Without it a posted load event would
        // never start a fade.
        events.hooks.LevelRequest = [this](const std::string& r) { levels.AcceptLoadRequest(r); };
        events.hooks.CurrentSceneName = [this] { return lists.curScene.sname; };
    }
    ~SceneFixture() override {
        // The overload with an error code keeps a failed removal from throwing out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(gameDir, ec);
    }

    // Static because it runs while the first member is being built, before the rest of the fixture
    // exists.
    static fs::path makeGameDir() {
        std::random_device rd;
        // Two random numbers in the name keep test processes that run side by side out of each
        // other's directories.
        fs::path dir = fs::temp_directory_path() / ("qm_scene_" + std::to_string(rd()) + std::to_string(rd()));
        fs::create_directories(dir / "data" / "levels");
        fs::create_directories(dir / "data" / "images");
        return dir;
    }

    // A picture whose pixel (x, y) is opaque when `opaque` says so (red).
    void writePng(const std::string& name, int w, int h, const std::function<bool(int, int)>& opaque) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w * h * 4), 0);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Rows follow one another with four bytes a pixel: in a picture 20 wide, pixel (3,
                // 2) starts at byte (2 * 20 + 3) * 4 = 172.
                auto* p = &rgba[static_cast<std::size_t>((y * w + x) * 4)];
                p[0] = 200;
                p[3] = opaque(x, y) ? 255 : 0;
            }
        auto png = encodePng(rgba.data(), w, h, 1);
        // A failed assertion returns from this helper only, which is why it has to be void; the
        // calling test goes on without the picture.
        ASSERT_TRUE(png);
        const fs::path path = gameDir / "data" / "images" / name;
        // The name may contain a folder, as in "many/p3.png", and an output stream does not create
        // directories.
        fs::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
    }
    void writeOpaquePng(const std::string& name, int w, int h) {
        writePng(name, w, h, [](int, int) { return true; });
    }

    void writeLevel(const std::string& name, const std::string& body) {
        // The body is written as it stands, so tests can also produce empty or broken files. The
        // temporary stream closes at the end of the statement, so the file is complete before a
        // load reads it.
        std::ofstream(gameDir / "data" / "levels" / (name + ".mfl")) << body;
    }

    // A Sprite record with the usual elements; `extra` goes inside.
    static std::string spriteXml(const std::string& name, const std::string& image, int layer, const std::string& cls,
                                 const std::string& pos = "600 375", const std::string& size = "100 50",
                                 const std::string& extra = "") {
        // Values are inserted without XML escaping. The extra elements come after the usual
        // placement fields, so they can repeat one of them, such as a second rotation, and the
        // picture name is written twice.
        return "<Sprite name=\"" + name + "\"><imageMapName>" + name + "</imageMapName><frame>0</frame><class>" + cls +
               "</class><useMouseEvents>1</useMouseEvents><position>" + pos + "</position><size>" + size +
               "</size><rotation>0</rotation><autoRotation>0</autoRotation><flipHorizontal>0</flipHorizontal>"
               "<flipVertical>0</flipVertical><parent></parent><children></children><enabled>1</enabled>"
               "<visible>1</visible><layer>" +
               std::to_string(layer) + "</layer><group>0</group><persistent>0</persistent>" + extra + "<imageName>" +
               image +
               "</imageName><cellCountX>1</cellCountX><cellCountY>1</cellCountY>"
               "<cellWidth>0</cellWidth><cellHeight>0</cellHeight><animSequence>0</animSequence>"
               "<animated>0</animated><blendColor>1.0 1.0 1.0 1.0</blendColor><animationTime>1</animationTime>"
               "<animationCycle>0</animationCycle><randomStart>0</randomStart><startFrame>0</startFrame>"
               "<animationPingPong>0</animationPingPong><animationReverse>0</animationReverse>"
               "<animDataName></animDataName><frameCount>1</frameCount><imageName>" +
               image + "</imageName></Sprite>";
    }
    static std::string levelXml(const std::string& records) {
        return "<?xml version=\"1.0\"?>\n<file type=\"level\" class=\"InteractiveScene\">" + records + "</file>";
    }

    // Registers a FakeBehaviour for a class name; `made` sees each new one.
    void registerFake(const std::string& className, std::vector<std::string>* journal = nullptr, int* alive = nullptr,
                      std::function<void(FakeBehaviour&)> made = {}) {
        // The factory keeps copies of the pointers and of the callback and may run long after this
        // call, once for each behaviour created.
        behaviours.add(className, [=] {
            auto b = std::make_unique<FakeBehaviour>(journal, alive);
            // Runs before the behaviour is handed out, so a test can set its callbacks before any
            // hook fires.
            if (made) made(*b);
            return b;
        });
    }

    // Runs frames of ~33 ms with the fade overlay until the switch is over.
    int runSwitch(int maxFrames = 200) {
        int frames = 0;
        // The limit keeps a fade that never finishes from hanging the test; the result is then
        // maxFrames. With no fade under way the result is 0.
        while (levels.fadeActive && frames < maxFrames) {
            clock.advance(33);
            levels.UpdateSceneFade(lists.curScene.nLevel);
            ++frames;
        }
        return frames;
    }
    // Posts a load request and runs the scheduler and the fade to the end.
    void load(const std::string& request) {
        // A rejected request starts no fade, so runSwitch returns at once and the current scene
        // stays.
        events.AddEvent(LOAD_SCENE_EVENT, request, 0);
        clock.advance(30);
        events.Update();
        runSwitch();
    }

    fs::path gameDir;
    Log log;
    GrabbingGraphics graphics;
    // Time moves only when a test advances it. Together with the fixed seed below, this makes
    // every run repeat exactly.
    VirtualClock clock{10000};
    Random random{42};
    FrameState frame;
    PlayerOptions options;
    // Must stay above the scheduler, which is constructed with the registry inside these lists.
    SceneLists lists;
    EventManager events;
    FakeProgress progress;
    MapSceneVariables vars;
    InputState input;
    BehaviourRegistry behaviours;  // tests register the classes they need
    SceneServices env;
    LevelData levels;
    SceneFade fade;
    ScenePassFunctions passParts;
    // Declared last because it is built from env, levels, fade, input and passParts, and so it is
    // also the first to be destroyed.
    ScenePass pass;
};

}  // namespace qm::testing
