// Level files and the level switch. A "LOAD:" request raises a dark fade
// overlay; once it covers the screen the old scene is unloaded, the level file
// read into the scene lists and the new scene made current, all inside one
// frame; then the overlay falls again.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

namespace qm {

struct SceneServices;
class SceneObject;
class SceneVariables;

// Calls into parts of the game that the switch drives but does not own.
// Unset hooks do nothing.
struct LevelHooks {
    // Level exit and entry rules, and the footsteps between two scenes.
    std::function<void(const std::string& oldScene, const std::string& newLevel)> OnLevelLeaving;
    std::function<void(const std::string& scene, const std::string& param)> OnLevelEntered;
    std::function<void(const std::string& oldScene, const std::string& newLevel)> PlayFootsteps;
    // Before unloading: hide the second cursor, forget the lightning
    // behaviours. Before loading: clear the close-up back button's flag.
    std::function<void()> OnUnloadStart;
    std::function<void()> OnLoadStart;
    // The game clock: the level penalty, and the played time for the log.
    std::function<void()> LevelPenalty;
    std::function<std::string()> PlayedTime;
    // Particle effects: destroy every running one; the glow of a scene opener.
    std::function<void()> DestroyAllEffects;
    std::function<void(SceneObject& hotspot)> CreateOpenSceneGlow;
    // The inventory bar reloads its items after a switch (when it exists).
    std::function<void()> LoadInventoryItems;
};

class LevelData {
public:
    LevelData(SceneServices& env, SceneVariables& vars);

    LevelHooks hooks;
    // The menu screens: never the scene a close-up goes back to (the game's
    // are in its table of scene roles).
    std::span<const std::string_view> menuScenes;

    // The level-load handler of the scheduler: "LOAD:level" or
    // "LOAD:level:param"; anything else is ignored.
    void AcceptLoadRequest(const std::string& text);
    // Starts (or restarts) the fade overlay toward a level request.
    void startFadeEff(const std::string& level, int flag, float speed);
    // One frame of the fade overlay (while fadeActive): steps it and draws it.
    void UpdateSceneFade(const std::string& level);
    void StepSceneFade(const std::string& level);
    void DrawFadeOverlay();

    // Unload and load, synchronously.
    void StartToLoadLevel(const std::string& request);
    // Picks the level variant and prepares loadScene; the resolved name.
    std::string checkLevel(const std::string& name);
    void UnloadLevelAsync();
    void LoadLevelAsync(const std::string& name);
    void SwitchLevels();
    void OnLoadingProgress();

    int loadingLevel = 0;
    int toStartGame = 0;  // the first level was asked for: the scene is drawn from now on
    int levelLoaded = 0;  // a level has finished loading: the scene is up
    int reinitPending = 0;
    int fadeActive = 0;
    int fadePhase = 0;  // 1 rising, 2 switching, 3 falling
    float fadeAlpha = 0;
    float fadeStep = 0;
    std::int64_t fadeTick = 0;
    std::int64_t levelLoadStart = 0;
    std::int64_t levelStartTime = 0;

private:
    void buildSprite(const class RecordReader& in);
    void buildHotspot(const class RecordReader& in);

    SceneServices& env_;
    SceneVariables& vars_;
};

// The back-scene rule: may this scene be returned to from a close-up?
bool isBackScene(const std::string& sname, const std::string& sceneClass, std::span<const std::string_view> menuScenes);

}  // namespace qm
