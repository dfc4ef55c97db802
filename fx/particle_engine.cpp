/*
 * Turns request names into running effects and steps them at a fixed rate. CreateParticle finds
 * the library name in the table, makes a live effect from the library's definition and hands it to
 * the manager, which owns the particles. Update converts elapsed time into whole steps and removes
 * ended effects, and Render uses the time left over to smooth the motion between steps.
 */
#include "fx/particle_engine.h"

#include <algorithm>

#include "base/log.h"
#include "platform/files.h"

namespace qm {

const std::array<ParticleRequest, 17>& particleRequests() {
    static const std::array<ParticleRequest, 17> table = {{
        {"explosion", "Explosion", false},
        {"pick", "pick", true},
        {"hint1", "hint1", false},
        {"ho1", "ho1", false},
        {"ho", "ho", false},
        {"dust1", "dust1", false},
        {"nightFlies", "Night Flies", false},
        {"AlienClouds", "AlienClouds", false},
        {"FirePlaceSmoke", "FirePlaceSmoke", false},
        {"CloudArea", "Cloud area", false},
        {"Shaft of light 2", "Shaft of light 2", false},
        {"Misty", "Misty", false},
        {"Rain1", "Rain", false},
        {"dust", "dust", false},          // the mirror of H4 landing
        {"rocks", "rocks", false},        // the cave roof shaken in H39
        {"GunSmoke", "GunSmoke", false},  // the gun's shot at its muzzle
        {"GunHit", "GunHit", false},      // and where it lands
    }};
    return table;
}

// Loads nothing itself; Create does that. All effects share the kMaxParticles slots, and when they
// are full, emitters add nothing until particles die.
ParticleEngine::ParticleEngine(const Clock& clock, Random& random, Log& log)
      : log_(log), PM(kMaxParticles, random), Tweener(clock, kStepsPerSecond) {}

std::unique_ptr<ParticleEngine> ParticleEngine::Create(Graphics& graphics, const Clock& clock, Random& random, Log& log,
                                                       const std::filesystem::path& gameDir) {
    log.line("ParticleEngine - Start");
    const std::filesystem::path file = gameDir / "data" / "effects" / "qmr.eff";
    if (!files::isFile(file)) {
        log.line("ParticleEngine - no effects library: " + file.string() +
                 " is missing or not a file; the game runs without effects");
        return nullptr;
    }
    auto engine = std::make_unique<ParticleEngine>(clock, random, log);
    if (!engine->lib.Load(file, log)) return nullptr;
    engine->lib.LoadImages(graphics, gameDir);
    // A missing effect is only logged: the engine still starts, and CreateParticle later answers
    // null for that name.
    for (const ParticleRequest& r : particleRequests())
        if (!engine->lib.GetEffect(r.libraryName))
            log.line("ParticleEngine - the library " + file.string() + " has no effect \"" +
                     std::string(r.libraryName) + "\"");
    engine->PM.SetScreenSize(1200, 750);
    // The origin is the middle of the 1200 x 750 screen, so at zoom 1 positions are plain screen
    // pixels: x = 100 is drawn at (100 - 600) * 1 + 600 = 100.
    engine->PM.SetOrigin(600, 375, 1);
    engine->PM.SetUpdateFrequency(kStepsPerSecond);
    log.line("ParticleEngine - Started");
    return engine;
}

std::shared_ptr<tlEffect> ParticleEngine::CreateHoEffect(float x, float y, float width) {
    auto e = CreateParticle("ho");
    if (!e) return nullptr;
    e->SetX(x);
    e->SetY(y);
    e->SetAreaSize(width, 50);
    // Halves both bursts and steady rates. It has to be set before the effect's first step,
    // because a burst is emitted there and only once.
    e->SetAmount(0.5f);
    ho_list.push_back(e);
    return e;
}

std::shared_ptr<tlEffect> ParticleEngine::CreateParticle(std::string_view name) {
    log_.line("CreateParticle " + std::string(name));
    auto row = std::find_if(particleRequests().begin(), particleRequests().end(),
                            [&](const ParticleRequest& r) { return r.request == name; });
    if (row == particleRequests().end()) {
        log_.line("CreateParticle - no effect is requested as \"" + std::string(name) + "\"");
        return nullptr;
    }
    auto effect = tlParticleManager::CopyEffect(lib.GetEffect(row->libraryName));
    if (!effect) return nullptr;
    if (row->offScreen) effect->setPosition(-100, -100);
    PM.AddEffect(effect);
    return effect;
}

void ParticleEngine::Update(float sceneAlpha) {
    Tweener.Update();
    // A call may run no step or several: 100 ms at 30 steps a second gives three, while a 16 ms
    // frame often gives none, and then the effects keep their old fade.
    while (Tweener.FrameTicks() > 0) {
        Tweener.frameTickLoop();
        const auto live = PM.GetEffects();  // a copy: effects leave the list below
        cnt = static_cast<int>(live.size());
        for (const auto& e : live) {
            e->SetFade(sceneAlpha);
            if (e->isDestroyed() || e->isComplete()) PM.RemoveEffect(*e);
        }
        PM.Update();
    }
    std::erase_if(ho_list, [](const std::shared_ptr<tlEffect>& e) { return e->finished(); });
}

// Only marks the effects. Their particles keep their slots until the next step in Update calls
// RemoveEffect.
void ParticleEngine::DestroyAll() {
    for (const auto& e : PM.GetEffects()) e->destroy();
    for (const auto& e : ho_list) e->destroy();
}

// Tween is the share of a step still owed: 10 ms of 33.3 draws particles 0.3 of the way from their
// previous position to the current one.
void ParticleEngine::Render(Graphics& g) { PM.DrawParticles(g, Tweener.Tween()); }

}  // namespace qm
