// Every visual effect of the running game behind the one interface the rules
// and the scene use (EffectsApi): the designed particle effects (absent when
// the effects library is missing), the falling leaves with the current wind,
// and the swaying branches; entering a scene starts its ambient effects,
// leaving it ends them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "fx/branches.h"
#include "ports/effects_api.h"
#include "ports/scene_effects.h"
#include "fx/leaf_simulation.h"
#include "fx/particle_engine.h"

namespace qm {

class Clock;
class Graphics;
class InputState;
class Log;
class Random;

class GameEffects final : public EffectsApi {
public:
    // `scenes`: what each scene plays when it is entered (the game's table,
    // which outlives the effects).
    GameEffects(Graphics& graphics, const Clock& clock, Random& random, Log& log, const std::filesystem::path& gameDir,
                std::span<const SceneEffects> scenes);

    // EffectsApi
    std::shared_ptr<AttachedEffect> CreateEffect(const std::string& name, float x, float y, float areaW, float areaH,
                                                 float amount) override;
    std::shared_ptr<AttachedEffect> CreateHoEffect(float x, float y, float size) override;
    void setEffectAlpha(AttachedEffect& effect, float alpha) override;
    void setEffectZoom(AttachedEffect& effect, float zoom) override;
    void setEffectBlendMode(AttachedEffect& effect, BlendMode mode) override;
    void setEffectAmount(AttachedEffect& effect, float amount) override;
    void fadeOut(const std::shared_ptr<AttachedEffect>& effect, int ms) override;
    void clearBranches() override;
    void enterScene(const std::string& scene) override;
    // The level switch: every running designed effect ends, whoever made it
    // (effects no scene object owns would otherwise outlive their scene).
    void DestroyAllEffects();
    // The effects library read again from disk (the developer's live
    // reload). Every running effect ends first: none may outlive the
    // library it was copied from. Call it between a level's unload and load.
    void reloadLibrary();

    // The frame: the leaves and branches over the scene, the designed
    // effects above them, and the fixed-rate step of the designed effects.
    void DrawPhiscalParticle(Graphics& g, const BranchFrame& frame, InputState* input);
    void RenderParticles(Graphics& g);
    void StepParticles(float sceneAlpha);

    ParticleEngine* engine() { return engine_.get(); }
    EffectMenager leaves;
    BranchSet branches;

private:
    // Effects let go of while they fade out (fadeOut), stepped with the particles.
    struct Fading {
        std::shared_ptr<tlEffect> effect;
        std::int64_t start;
        int ms;
        float alpha;  // the effect's alpha when the fade began
    };
    void stepFading();

    Graphics& graphics_;
    const Clock& clock_;
    Random& random_;
    Log& log_;
    std::filesystem::path gameDir_;
    std::span<const SceneEffects> scenes_;
    std::vector<Fading> fading_;
    std::unique_ptr<ParticleEngine> engine_;
    std::vector<std::shared_ptr<tlEffect>> sceneEffects_;  // the entered scene's ambient effects
};

}  // namespace qm
