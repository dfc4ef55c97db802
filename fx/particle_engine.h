// The game's layer over the particle kit: loads the effects library once,
// keeps the library effects the game uses, hands out live copies by request
// name, steps them at a fixed 30 steps a second and draws them each frame.
// Create() answers null when the library file is missing; every caller then
// goes without its effects.
#pragma once

#include <array>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fx/effects_library.h"
#include "fx/particle_manager.h"

namespace qm {

class Clock;
class Graphics;
class Log;
class Random;

// Request name -> library effect name, and the extra set-up of the request.
struct ParticleRequest {
    std::string_view request;
    std::string_view libraryName;
    bool offScreen;  // placed at (-100, -100) until the caller moves it
};
const std::array<ParticleRequest, 17>& particleRequests();

class ParticleEngine {
public:
    static constexpr int kMaxParticles = 5000;
    static constexpr float kStepsPerSecond = 30;

    // The library at gameDir/"data/effects/qmr.eff", or null.
    static std::unique_ptr<ParticleEngine> Create(Graphics& graphics, const Clock& clock, Random& random, Log& log,
                                                  const std::filesystem::path& gameDir);

    // An exit glint over an area `width` wide.
    std::shared_ptr<tlEffect> CreateHoEffect(float x, float y, float width);
    // A live effect by request name (particleRequests()), or null.
    std::shared_ptr<tlEffect> CreateParticle(std::string_view name);
    // Runs the due fixed steps; every live effect takes the scene's fade.
    void Update(float sceneAlpha);
    void Render(Graphics& g);
    // Ends every live effect (the level switch): the next step drops them.
    void DestroyAll();

    // The glints made by CreateHoEffect that are still alive.
    const std::vector<std::shared_ptr<tlEffect>>& hoList() const { return ho_list; }
    int liveEffects() const { return cnt; }
    const tlParticleManager& manager() const { return PM; }
    const tlEffectsLibrary& library() const { return lib; }

    ParticleEngine(const Clock& clock, Random& random, Log& log);

private:
    Log& log_;
    tlEffectsLibrary lib;
    tlParticleManager PM;
    tTweener Tweener;
    std::vector<std::shared_ptr<tlEffect>> ho_list;
    int cnt = 0;
};

}  // namespace qm
