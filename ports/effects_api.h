// Particle effects as game logic starts them: a named effect of the effects
// library over an area, the glow and highlight of scene openers and locks,
// and the ambient branch effects of a scene. The particle engine implements
// it; the recording version hands out effects that remember being destroyed.
#pragma once

#include <memory>
#include <string>
#include <vector>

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
    // The swaying-branch effects of the scene being left.
    virtual void clearBranches() = 0;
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
    void clearBranches() override { ++branchClears; }

    std::vector<std::shared_ptr<RecordedEffect>> created;
    int branchClears = 0;
};

} // namespace qm
