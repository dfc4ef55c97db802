/*
 * Replaces the scene on screen behind a dark overlay. An accepted request starts the fade, and
 * StepSceneFade then moves it through three phases: darken, load and switch, lighten. The middle
 * phase does all its work in one call: StartToLoadLevel saves progress, empties the scene lists
 * and fills them from the level file, then SwitchLevels makes the scene prepared in loadScene
 * current. Until that last step curScene still carries the old scene's name and class, which the
 * leaving hooks depend on.
 */
#include "scene/level_data.h"

#include <algorithm>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/random.h"
#include "scene/asset_paths.h"
#include "scene/level_reader.h"
#include "scene/progress_queries.h"
#include "scene/scene_lists.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"

namespace qm {

namespace {
constexpr std::int64_t kFadeTick = 15;  // ms between fade overlay steps
// Alpha added per step at speed factor 1: 17 steps reach full dark (16 give 0.96), each more than
// 15 ms after the last.
constexpr float kLoadFadeSpeed = 0.06f;

void removeMarker(std::string& level, std::string_view marker) {
    const auto at = level.find(marker);
    if (at != std::string::npos) level.erase(at, marker.size());
}
}  // namespace

bool isBackScene(const std::string& sname, const std::string& sceneClass,
                 std::span<const std::string_view> menuScenes) {
    if (sname.empty()) return false;  // nothing on screen yet: keep the stored back scene
    if (sname.front() == 'W' || sname.front() == 'P') return false;
    for (std::string_view menu : menuScenes)
        if (sname == menu) return false;
    // A small w anywhere rules the name out too, so "Tower" is refused while "Hall" goes on to the
    // class test.
    if (sname.find('w') != std::string::npos) return false;
    return sceneClass != "HiddenScene" && sceneClass != "PuzzleScene";
}

LevelData::LevelData(SceneServices& env, SceneVariables& vars) : env_(env), vars_(vars) {}

// "LOAD:Attic" has two fields and also plays footsteps; "LOAD:Attic:left" is passed on as
// "Attic:left" without them. Four or more fields are ignored.
void LevelData::AcceptLoadRequest(const std::string& text) {
    const auto f = split(text, ':');
    if (f[0] != "LOAD") return;
    if (f.size() == 2) {
        startFadeEff(f[1], 1, kLoadFadeSpeed);
        // The fade has only begun here, so curScene.name is still the scene being left.
        if (hooks.PlayFootsteps) hooks.PlayFootsteps(env_.lists.curScene.name, f[1]);
    } else if (f.size() == 3) {
        startFadeEff(f[1] + ":" + f[2], 1, kLoadFadeSpeed);
    }
}

void LevelData::startFadeEff(const std::string& level, int /*flag*/, float speed) {
    env_.base.log.debug("startFadeEff");
    env_.base.log.console("startFadeEff");
    // fadeAlpha is left as it is, so a request arriving while the overlay is falling darkens again
    // from the current shade instead of jumping to clear.
    fadeActive = 1;
    fadePhase = 1;
    // Fixed for the whole fade; later changes of speedFactor do not alter a fade already running.
    fadeStep = speed * env_.base.frame.speedFactor;
    env_.lists.curScene.nLevel = level;
    // The frame loop draws the overlay after the scheduler's pass, so here
    // the overlay only steps.
    StepSceneFade(level);
}

// Draws even when the step was skipped for being too early, so the overlay does not flicker
// between ticks.
void LevelData::UpdateSceneFade(const std::string& level) {
    StepSceneFade(level);
    DrawFadeOverlay();
}

void LevelData::StepSceneFade(const std::string& level) {
    const std::int64_t now = env_.base.clock.millis();
    if (now - fadeTick <= kFadeTick) return;
    fadeTick = now;
    switch (fadePhase) {
    case 1:
        fadeAlpha += fadeStep;
        if (fadeAlpha >= 1.0f) {
            fadeAlpha = 1.0f;
            // Loading waits for the next step, which lets the fully dark overlay be drawn before
            // the long call.
            fadePhase = 2;
        }
        break;
    case 2:
        StartToLoadLevel(level);
        reinitPending = 1;
        // Loading can take far longer than a tick. Reading the clock again makes the first
        // lightening step wait a tick from the end of the load, not from its start.
        fadeTick = env_.base.clock.millis();
        // StartToLoadLevel sets toStartGame through OnLoadingProgress, so the switch follows in
        // the same step.
        if (toStartGame == 1) SwitchLevels();
        // SwitchLevels sets levelLoaded; while it is 0 the phase stays at 2 and the next step
        // tries again.
        if (levelLoaded == 1) {
            if (hooks.LoadInventoryItems) hooks.LoadInventoryItems();
            fadePhase = 3;
        }
        break;
    case 3:
        fadeAlpha -= fadeStep;
        if (fadeAlpha <= 0.0f) {
            fadeAlpha = 0.0f;
            fadeActive = 0;
        }
        break;
    default: break;
    }
}

void LevelData::DrawFadeOverlay() {
    Graphics& g = env_.base.graphics;
    g.setBlend(BlendMode::Alpha);
    g.setColour(0, 0, 15);
    g.setAlpha(fadeAlpha);
    g.drawRect(0, 0, 1200, 750, true);
    // Puts back full alpha and white so that later drawing is not tinted; the blend mode stays
    // Alpha.
    g.setAlpha(1.0f);
    g.setColour(255, 255, 255);
}

void LevelData::StartToLoadLevel(const std::string& request) {
    // Drops a request made while a load is under way, for instance from a hook; OnLoadingProgress
    // opens the way again.
    if (loadingLevel == 1) return;
    SceneLists& lists = env_.lists;
    levelLoadStart = env_.base.clock.millis();
    env_.base.log.console(">>>> LEVEL LOAD START : " + std::to_string(levelLoadStart));

    std::string level = request;
    const auto colon = request.find(':');
    // Split at the first colon: "Attic:left" loads "Attic" with the parameter "left".
    if (colon != std::string::npos) {
        level = request.substr(0, colon);
        lists.curScene.param = request.substr(colon + 1);
    } else {
        lists.curScene.param.clear();  // a plain request carries no parameter
    }
    if (hooks.OnLevelLeaving) hooks.OnLevelLeaving(lists.curScene.name, level);
    // The longer marker has to be tried first, since ";txt" is its beginning: cutting that from
    // "Attic;txtON" would leave "AtticON".
    if (level.find(";txtON") != std::string::npos) removeMarker(level, ";txtON");
    else removeMarker(level, ";txt");

    // Must run before the switch, while sname still names the scene being left.
    if (isBackScene(lists.curScene.sname, lists.curScene.class_, menuScenes)) {
        lists.curScene.back = lists.curScene.sname;
        vars_.setString("curSceneBack", lists.curScene.sname);
    }
    loadingLevel = 1;
    reinitPending = 1;
    const std::string resolved = checkLevel(level);
    // Reads the stored value back, so leaving a close-up or a menu keeps the earlier back scene.
    lists.curScene.back = vars_.getString("curSceneBack");
    env_.progress.SaveData();
    UnloadLevelAsync();
    env_.base.log.line(">>> LoadLevel >> " + resolved + "\t" + " TS: " + (hooks.PlayedTime ? hooks.PlayedTime() : ""));
    LoadLevelAsync(resolved);
    OnLoadingProgress();
}

std::string LevelData::checkLevel(const std::string& requested) {
    std::string name = requested;
    // Once "Hall-1" is completed, a request for it loads "Hall-2". The name is cut at its first
    // dash, so the base name must not contain one.
    if (name.find("-1") != std::string::npos && env_.progress.isLevelComplited(name))
        name = name.substr(0, name.find('-')) + "-2";
    Scene& ls = env_.lists.loadScene;
    ls.name = name;
    ls.class_ = env_.progress.getLevelClass(name);
    ls.Init();
    return name;
}

void LevelData::UnloadLevelAsync() {
    SceneLists& lists = env_.lists;
    if (hooks.OnUnloadStart) hooks.OnUnloadStart();
    lists.itemWindow = nullptr;
    for (auto& sprite : lists.sceneObjects) sprite->releaseForUnload();
    for (auto& hotspot : lists.sceneHotspots) {
        // Effects are ended explicitly before the hotspots that refer to them are dropped.
        if (hotspot->effect) hotspot->effect->destroy();
        hotspot->effect.reset();
    }
    lists.sceneObjects.clear();
    lists.sceneHotspots.clear();
    // These entries hold raw pointers to the sprites and hotspots, so they must go together with
    // the two lists that own them.
    lists.eventObjects.clear();
}

void LevelData::LoadLevelAsync(const std::string& name) {
    if (hooks.OnLoadStart) hooks.OnLoadStart();
    const std::int64_t start = env_.base.clock.millis();
    const std::string path = levelPath(env_.gameDir, name);

    std::optional<XmlDocument> doc;
    std::string why;
    // A name that isSafeDataName refuses is handled like a missing file, and the path is not
    // opened.
    const bool there = isSafeDataName(name) && files::isFile(path);
    if (there) {
        doc = XmlDocument::load(path, &why);
        if (!doc) env_.base.log.line("Error - Level file does not parse: " + path + " (" + why + ")");
    }
    if (!doc) {
        // A file that is there and did not parse has said why just above.
        if (!there) env_.base.log.line("Error - Can't find level file :" + path);
        // Failure does not stop the switch: the lists stay empty after the unload and the new
        // scene comes up without sprites or hotspots.
        env_.base.log.console("Error - Can't Load Level " + path);
    } else if (XmlNode root = doc->root()) {
        reportRecordNames(root, env_.base.log, path);
        for (const XmlNode& record : root.children()) {
            const std::string kind = record.name();
            if (kind == "Sprite") buildSprite(RecordReader(record, env_.base.log, path));
            else if (kind == "SceneObject") buildHotspot(RecordReader(record, env_.base.log, path));
        }
    }
    // Back to front: larger layers first, equal layers in file order.
    std::stable_sort(env_.lists.sceneObjects.begin(), env_.lists.sceneObjects.end(),
                     [](const auto& a, const auto& b) { return a->layer > b->layer; });
    env_.base.log.line("LevelLoadStart=" + std::to_string(env_.base.clock.millis() - start));
}

void LevelData::buildSprite(const RecordReader& in) {
    SceneLists& lists = env_.lists;
    auto sprite = std::make_shared<Sprite>();
    sprite->sparkleFrms = env_.base.random.range(10, 18);
    readSpriteRecord(in, *sprite);
    // Set after the record is read, so these two flags are on whatever the record says.
    sprite->useEvent = 1;
    sprite->useMouseEvents = 1;
    sprite->uID = lists.nextId();
    // The raw pointer stays valid because the object itself does not move when its shared pointer
    // goes into sceneObjects below.
    lists.eventObjects.push_back({sprite->uID, sprite->class_, "", sprite.get(), nullptr});
    sprite->toInitialize = 1;
    sprite->Init(env_);
    sprite->InitClass(env_.behaviourRegistry);
    lists.sceneObjects.push_back(std::move(sprite));
}

void LevelData::buildHotspot(const RecordReader& in) {
    SceneLists& lists = env_.lists;
    auto hotspot = std::make_shared<SceneObject>();
    hotspot->sparkleFrms = env_.base.random.range(10, 18);
    readSceneObjectRecord(in, *hotspot);
    hotspot->uID = lists.nextId();
    const int saved = env_.progress.getSO_Item(hotspot->name);
    // A saved lock state wins over the level file; a negative value leaves the file's own.
    if (saved >= 0) hotspot->locked = saved;
    hotspot->normalise();
    lists.eventObjects.push_back(
        {hotspot->uID, hotspotClassName(hotspot->class_), hotspot->code, nullptr, hotspot.get()});
    hotspot->finished = env_.progress.isFinished(hotspot->code);
    if (hotspot->class_ == HotspotClass::OpenScene && hooks.CreateOpenSceneGlow) hooks.CreateOpenSceneGlow(*hotspot);
    lists.sceneHotspots.push_back(std::move(hotspot));
}

void LevelData::SwitchLevels() {
    SceneLists& lists = env_.lists;
    // Runs before the names change, so curScene is still the old scene for the penalty.
    if (hooks.LevelPenalty) hooks.LevelPenalty();
    // Only these four fields are copied; param and back were already set in StartToLoadLevel.
    lists.curScene.name = lists.loadScene.name;
    lists.curScene.class_ = lists.loadScene.class_;
    lists.curScene.sname = lists.loadScene.sname;
    lists.curScene.inventoryMode = lists.loadScene.inventoryMode;
    if (hooks.DestroyAllEffects) hooks.DestroyAllEffects();
    // The glows made while the hotspots were read have just been destroyed with the other effects,
    // so they are made anew.
    if (hooks.CreateOpenSceneGlow)
        for (auto& h : lists.sceneHotspots)
            if (h->class_ == HotspotClass::OpenScene) hooks.CreateOpenSceneGlow(*h);
    env_.progress.getLevel(lists.curScene.sname);
    // Set before the entry hook, so rules run from it already find the level loaded.
    levelLoaded = 1;
    if (hooks.OnLevelEntered) hooks.OnLevelEntered(lists.curScene.name, lists.curScene.param);
    levelStartTime = env_.base.clock.millis();
    env_.base.log.console(">>>> LEVEL LOADING FINISH : " + std::to_string(levelStartTime));
}

void LevelData::OnLoadingProgress() {
    loadingLevel = 0;
    toStartGame = 1;
}

}  // namespace qm
