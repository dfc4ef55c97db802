// Particle effects as game logic starts them: a named effect of the effects
// library over an area, the glow and highlight of scene openers and locks,
// and the ambient branch effects of a scene. The particle engine implements
// it; the recording version hands out effects that remember being destroyed.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "ports/attached_effect.h"

namespace qm {

class EffectsApi {
public:
    virtual ~EffectsApi() = default;
    // nullptr when the library has no effect of that name.
    virtual std::shared_ptr<AttachedEffect> CreateEffect(const std::string& name, float x, float y, float areaW,
                                                         float areaH, float amount) = 0;
    // The glow of a scene opener or the highlight of an unlocked lock, centred
    // on (x, y) with the given width.
    virtual std::shared_ptr<AttachedEffect> CreateHoEffect(float x, float y, float size) = 0;
    virtual void setEffectAlpha(AttachedEffect& effect, float alpha) = 0;
    // The size of the effect's particles, 1 as designed (the hint sparkle
    // shrinks to its size this way).
    virtual void setEffectZoom(AttachedEffect& effect, float zoom) {}
    // How many particles the effect throws, 1 as designed, 0 none: the
    // particles in the air live on and fade out.
    virtual void setEffectAmount(AttachedEffect& effect, float amount) {}
    // The effect stops throwing particles, fades out over `ms` and then ends;
    // the caller may let go of it at once. Without a fade, it ends now.
    virtual void fadeOut(const std::shared_ptr<AttachedEffect>& effect, int ms) {
        if (effect) effect->destroy();
    }
    // How every layer of the effect is drawn, in place of the blending its
    // emitters were designed with (a dark scene's sparkle adds light).
    virtual void setEffectBlendMode(AttachedEffect& effect, BlendMode mode) = 0;
    // The scene is being left: its branches, falling leaves and ambient
    // effects end.
    virtual void clearBranches() = 0;
    // The scene (short name) was entered: its ambient effects start.
    virtual void enterScene(const std::string& scene) {}
};

class RecordedEffect final : public AttachedEffect {
public:
    explicit RecordedEffect(std::string n) : name(std::move(n)) {}
    void setPosition(float px, float py) override {
        x = px;
        y = py;
    }
    bool finished() const override { return destroyed; }
    void destroy() override { destroyed = true; }

    std::string name;
    float x = 0, y = 0;
    bool destroyed = false;
    float alpha = 1.0f;
    float zoom = 1.0f;
    float amount = 1.0f;
    int fadeOutMs = 0;               // asked to fade out over this long
    std::optional<BlendMode> blend;  // unset: the emitters' own
};

class RecordingEffects final : public EffectsApi {
public:
    std::shared_ptr<AttachedEffect> CreateEffect(const std::string& name, float x, float y, float areaW, float areaH,
                                                 float amount) override {
        auto e = std::make_shared<RecordedEffect>(name);
        e->setPosition(x, y);
        created.push_back(e);
        return e;
    }
    std::shared_ptr<AttachedEffect> CreateHoEffect(float x, float y, float size) override {
        return CreateEffect("HoEffect", x, y, size, size, 1);
    }
    void setEffectAlpha(AttachedEffect& effect, float alpha) override {
        if (auto* e = dynamic_cast<RecordedEffect*>(&effect)) e->alpha = alpha;
    }
    void setEffectZoom(AttachedEffect& effect, float zoom) override {
        if (auto* e = dynamic_cast<RecordedEffect*>(&effect)) e->zoom = zoom;
    }
    void setEffectAmount(AttachedEffect& effect, float amount) override {
        if (auto* e = dynamic_cast<RecordedEffect*>(&effect)) e->amount = amount;
    }
    void fadeOut(const std::shared_ptr<AttachedEffect>& effect, int ms) override {
        if (auto* e = dynamic_cast<RecordedEffect*>(effect.get())) {
            e->amount = 0;
            e->fadeOutMs = ms;
        }
    }
    void setEffectBlendMode(AttachedEffect& effect, BlendMode mode) override {
        if (auto* e = dynamic_cast<RecordedEffect*>(&effect)) e->blend = mode;
    }
    void clearBranches() override { ++branchClears; }
    void enterScene(const std::string& scene) override { entered.push_back(scene); }

    std::vector<std::shared_ptr<RecordedEffect>> created;
    int branchClears = 0;
    std::vector<std::string> entered;
};

}  // namespace qm
