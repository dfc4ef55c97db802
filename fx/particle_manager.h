// The particle kit's running side: live effects copied from the library
// (tlEffect), the particle manager that owns them and a fixed pool of
// particles kept in flat arrays (tlParticleManager), and the fixed-step timer
// (tTweener) that steps them at a steady rate while drawing interpolates
// between the last two steps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fx/effects_library.h"
#include "ports/attached_effect.h"

namespace qm {

class Clock;
class Graphics;
class Random;
class tlParticleManager;

// A live effect. The game moves and tunes it through the setters and ends it
// with destroy(); the manager drops it once it is destroyed or complete (a
// one-shot effect whose emitters have stopped and whose particles are gone).
class tlEffect final : public AttachedEffect {
public:
    explicit tlEffect(std::shared_ptr<const EffectDef> def);

    void SetX(float x) { x_ = x; }
    void SetY(float y) { y_ = y; }
    void SetAreaSize(float w, float h) {
        areaW_ = w;
        areaH_ = h;
    }
    void SetEmissionAngle(float degrees) {
        angle_ = degrees;
        hasAngle_ = true;
    }
    void SetAmount(float a) { amount_ = a > 0 ? a : 0; }
    void SetSizex(float s) { sizeX_ = s; }
    void SetSizey(float s) { sizeY_ = s; }
    void SetEffectAlpha(float a) { alpha_ = a; }
    // Every emitter drawn with this blending instead of its own.
    void SetBlendMode(BlendMode m) { blend_ = m; }
    // The scene's fade; the drawn alpha is the effect's alpha times this.
    void SetFade(float f) { fade_ = f; }

    // AttachedEffect
    void setPosition(float x, float y) override {
        x_ = x;
        y_ = y;
    }
    bool finished() const override { return destroyed_ || complete_; }
    void destroy() override { destroyed_ = true; }

    bool isDestroyed() const { return destroyed_; }
    bool isComplete() const { return complete_; }
    const std::string& name() const { return def_->name; }
    float x() const { return x_; }
    float y() const { return y_; }
    float areaW() const { return areaW_; }
    float areaH() const { return areaH_; }
    float amount() const { return amount_; }
    float effectAlpha() const { return alpha_; }
    std::optional<BlendMode> blendMode() const { return blend_; }
    float drawnAlpha() const { return alpha_ * fade_; }
    int liveParticles() const { return live_; }

private:
    friend class tlParticleManager;

    std::shared_ptr<const EffectDef> def_;
    float x_ = 0, y_ = 0, areaW_ = 0, areaH_ = 0;
    float angle_ = 0;
    bool hasAngle_ = false;
    float amount_ = 1, sizeX_ = 1, sizeY_ = 1, alpha_ = 1, fade_ = 1;
    float ageMs_ = 0;
    std::optional<BlendMode> blend_;
    bool started_ = false, destroyed_ = false, complete_ = false, emitting_ = false;
    int live_ = 0;
    std::vector<float> carry_;           // fractional particles owed, per emitter
    std::vector<std::uint16_t> layers_;  // the manager's layer of each emitter
};

// An emitter's curves at one table index, as drawing reads them. The colour
// comes from the curves when the effect is added; the alpha is made again
// when the effect's drawn alpha changes.
struct ParticleDrawRow {
    float size = 1, scaleX = 1, scaleY = 1;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

class tlParticleManager {
public:
    tlParticleManager(int maxParticles, Random& random);

    void SetScreenSize(float w, float h) {
        screenW_ = w;
        screenH_ = h;
    }
    void SetOrigin(float x, float y, float zoom) {
        originX_ = x;
        originY_ = y;
        zoom_ = zoom;
    }
    void SetUpdateFrequency(float hz) { stepSeconds_ = hz > 0 ? 1.0f / hz : 1.0f / 30; }

    // A live copy of a library effect, not yet added.
    static std::shared_ptr<tlEffect> CopyEffect(std::shared_ptr<const EffectDef> def);
    void AddEffect(const std::shared_ptr<tlEffect>& effect);
    const std::vector<std::shared_ptr<tlEffect>>& GetEffects() const { return effects_; }
    // Drops the effect and its particles.
    void RemoveEffect(const tlEffect& effect);

    // One fixed step: emit, move, age and retire particles.
    void Update();
    // Every particle, between its last two steps by the fraction tween
    // (0..1), one batched draw per emitter layer.
    void DrawParticles(Graphics& g, float tween);

    int ParticleCount() const { return count_; }
    int Capacity() const { return capacity_; }

private:
    struct Layer {
        tlEffect* effect = nullptr;  // null: a free layer
        const EmitterDef* emitter = nullptr;
        int count = 0;
        float rowsAlpha = -1;  // the drawn alpha rows[].a were made for
        std::array<ParticleDrawRow, Curve::kTableSize> rows{};
    };

    void emit(tlEffect& e, std::size_t emitterIndex, int n);
    // The particle's velocity, weight and spin for its curves at the index.
    void setNow(std::size_t i, const EmitterDef& d, int curveIndex);
    // Readies each layer's draw rows for its effect's drawn alpha.
    void refreshLayerAlphas();
    void finishStep();
    void kill(int i);

    Random& random_;
    int capacity_;
    int count_ = 0;
    float stepSeconds_ = 1.0f / 30;
    float screenW_ = 1200, screenH_ = 750, originX_ = 600, originY_ = 375, zoom_ = 1;
    std::vector<std::shared_ptr<tlEffect>> effects_;
    std::vector<Layer> layers_;

    // The particles, one array per attribute (structure of arrays).
    std::vector<float> x_, y_, px_, py_, vx_, vy_, fall_, age_, invLife_, size_, rot_, spin_, weight_;
    // The velocity, weight and spin the next move uses: the particle's own
    // times its curve's value at its age, refreshed after each move only for
    // emitters whose curves change (or that wander).
    std::vector<float> nowVx_, nowVy_, nowWeight_, nowSpin_;
    std::vector<std::uint16_t> layer_, frame_;
    std::vector<std::uint8_t> varies_;  // 1: curves to follow or a wander
    int varyingCount_ = 0;
    // Seconds of stepping so far, and the earliest moment a particle dies:
    // the pass that retires particles runs only when one may have died.
    double elapsed_ = 0;
    double earliestDeath_ = 0;
    // Drawing scratch, sized once.
    std::vector<BatchQuad> quads_;
    std::vector<int> layerStart_, layerFill_;
};

// The fixed-step timer: Update once per pass, then FrameTicks() due steps,
// each followed by frameTickLoop(); Tween() is how far the clock is into the
// next step (0..1).
class tTweener {
public:
    tTweener(const Clock& clock, float stepsPerSecond);

    void Update();
    int FrameTicks() const { return ticks_; }
    void frameTickLoop();
    float Tween() const;
    float stepMs() const { return stepMs_; }

private:
    static constexpr int kMaxCatchUp = 5;  // after a long stall, jump instead of racing

    const Clock& clock_;
    float stepMs_;
    std::int64_t last_ = 0;
    double owed_ = 0;  // ms not yet stepped
    int ticks_ = 0;
};

}  // namespace qm
