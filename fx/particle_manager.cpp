#include "fx/particle_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "math/math.h"
#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/random.h"

namespace qm {

namespace {
constexpr float kRadToDeg = 57.29577951308232f;
constexpr std::size_t kMaxLayers = std::numeric_limits<std::uint16_t>::max();

int tableIndex(float t) {
    const int i = static_cast<int>(t * (Curve::kTableSize - 1) + 0.5f);
    return std::clamp(i, 0, Curve::kTableSize - 1);
}

std::uint8_t byte(float v) { return static_cast<std::uint8_t>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }

bool flat(const Curve& c) {
    const auto& p = c.points();
    return std::all_of(p.begin(), p.end(), [&](auto& q) { return q.second == p.front().second; });
}

// Whether a particle of the emitter needs the per-step refresh.
bool varies(const EmitterDef& d) {
    return d.jitter > 0 || !flat(d.curve(Attribute::Velocity)) || !flat(d.curve(Attribute::Weight)) ||
           !flat(d.curve(Attribute::Spin));
}

// One step of motion over the first n particles: one straight pass over
// arrays that do not overlap (__restrict says so), which the optimiser turns
// into a loop moving several particles at once.
void moveParticles(int n, float dt, float* __restrict x, float* __restrict y, float* __restrict px,
                   float* __restrict py, float* __restrict rot, float* __restrict fall, float* __restrict age,
                   const float* __restrict vx, const float* __restrict vy, const float* __restrict weight,
                   const float* __restrict spin) {
    for (int i = 0; i < n; ++i) {
        age[i] += dt;
        px[i] = x[i];
        py[i] = y[i];
        fall[i] += weight[i] * dt;
        x[i] += vx[i] * dt;
        y[i] += (vy[i] + fall[i]) * dt;
        rot[i] += spin[i] * dt;
    }
}

// What drawing reads of the particles, and the frame's placement.
struct DrawInputs {
    const float *x, *y, *px, *py, *age, *invLife, *size, *rot, *spin;
    const std::uint16_t *frame, *layer;
    int count;
    float tween, notShown, turnBack, originX, originY, zoom, cx, cy;
};

// What drawing reads of one layer, held in registers over a run of its
// particles.
struct LayerLook {
    const ParticleDrawRow* rows;
    float sizeX, sizeY, fps, rotation;
    int frameCount, firstFrame;
};

// How an emitter's particles are turned: along their motion, by their spin,
// not at all (no spin: each keeps the rotation it was born with), or all
// alike (no spin and no random rotation: the emitter's rotation).
enum class Turn { AlongMotion, Spinning, Still, Fixed };

Turn turnOf(const EmitterDef& d) {
    if (d.alignToMotion) return Turn::AlongMotion;
    if (d.spin != 0 || d.spinRandom != 0) return Turn::Spinning;
    return d.rotationRandom != 0 ? Turn::Still : Turn::Fixed;
}

// The quads of the run of particles from `from` on that belong to `layer`,
// written in order from `out`; answers where the run ends. The emitter's
// options are template arguments, so the loop carries no tests of them and
// reads no array it does not need (kOwnFrame: each particle has its own
// starting frame).
template <Turn kTurn, bool kAnimate, bool kOwnFrame>
int fillRun(const DrawInputs& in, const LayerLook& look, std::uint16_t layer, int from, BatchQuad* out) {
    const float tween = in.tween, notShown = in.notShown, turnBack = in.turnBack;
    const float originX = in.originX, originY = in.originY, zoom = in.zoom, cx = in.cx, cy = in.cy;
    const float sizeX = look.sizeX, sizeY = look.sizeY;
    const ParticleDrawRow* rows = look.rows;
    // Locals, which the quads' byte stores cannot alias: nothing is reloaded.
    const float *xs = in.x, *ys = in.y, *pxs = in.px, *pys = in.py, *ages = in.age, *invLifes = in.invLife,
                *sizes = in.size, *rots = in.rot, *spins = in.spin;
    const std::uint16_t *frames = in.frame, *layerOf = in.layer;
    const int n = in.count;
    int i = from;
    for (; i < n && layerOf[i] == layer; ++i, ++out) {
        const ParticleDrawRow& row = rows[tableIndex(ages[i] * invLifes[i])];
        BatchQuad q;
        const float x = xs[i], y = ys[i], px = pxs[i], py = pys[i];
        q.x = ((px + (x - px) * tween) - originX) * zoom + cx;
        q.y = ((py + (y - py) * tween) - originY) * zoom + cy;
        const float s = sizes[i] * row.size * zoom;
        q.w = s * row.scaleX * sizeX;
        q.h = s * row.scaleY * sizeY;
        if constexpr (kTurn == Turn::AlongMotion) {
            const float dx = x - px, dy = y - py;
            q.rotation = (dx != 0 || dy != 0) ? std::atan2(dy, dx) * kRadToDeg + 90.0f : rots[i];
        } else if constexpr (kTurn == Turn::Spinning) {
            // The turn of the last step, taken back by the part not yet shown.
            q.rotation = rots[i] - spins[i] * turnBack * notShown;
        } else if constexpr (kTurn == Turn::Still) {
            q.rotation = rots[i];
        } else {
            q.rotation = look.rotation;
        }
        int frame = kOwnFrame ? frames[i] : 0;
        if constexpr (kAnimate) frame = (frame + static_cast<int>(ages[i] * look.fps)) % look.frameCount;
        q.frame = look.firstFrame + frame;
        q.r = row.r;
        q.g = row.g;
        q.b = row.b;
        q.a = row.a;
        *out = q;
    }
    return i;
}

using FillRun = int (*)(const DrawInputs&, const LayerLook&, std::uint16_t, int, BatchQuad*);

template <Turn kTurn>
FillRun fillRunFor(bool animate, bool ownFrame) {
    if (animate) return ownFrame ? fillRun<kTurn, true, true> : fillRun<kTurn, true, false>;
    return ownFrame ? fillRun<kTurn, false, true> : fillRun<kTurn, false, false>;
}

// The run filler for an emitter's options.
FillRun fillRunFor(const EmitterDef& d) {
    const bool animate = d.animateFps > 0, ownFrame = d.randomFrame;
    switch (turnOf(d)) {
    case Turn::AlongMotion: return fillRunFor<Turn::AlongMotion>(animate, ownFrame);
    case Turn::Spinning: return fillRunFor<Turn::Spinning>(animate, ownFrame);
    case Turn::Still: return fillRunFor<Turn::Still>(animate, ownFrame);
    case Turn::Fixed: break;
    }
    return fillRunFor<Turn::Fixed>(animate, ownFrame);
}

}  // namespace

// ---------------------------------------------------------------- tlEffect

tlEffect::tlEffect(std::shared_ptr<const EffectDef> def) : def_(std::move(def)) {
    assert(def_);
    areaW_ = def_->areaW;
    areaH_ = def_->areaH;
    carry_.assign(def_->emitters.size(), 0.0f);
}

// ---------------------------------------------------------------- manager

tlParticleManager::tlParticleManager(int maxParticles, Random& random)
      : random_(random), capacity_(std::max(0, maxParticles)) {
    const auto n = static_cast<std::size_t>(capacity_);
    for (auto* v : {&x_, &y_, &px_, &py_, &vx_, &vy_, &fall_, &age_, &invLife_, &size_, &rot_, &spin_, &weight_,
                    &nowVx_, &nowVy_, &nowWeight_, &nowSpin_})
        v->resize(n);
    layer_.resize(n);
    frame_.resize(n);
    varies_.resize(n);
    quads_.resize(n);
}

std::shared_ptr<tlEffect> tlParticleManager::CopyEffect(std::shared_ptr<const EffectDef> def) {
    if (!def) return nullptr;
    return std::make_shared<tlEffect>(std::move(def));
}

void tlParticleManager::AddEffect(const std::shared_ptr<tlEffect>& effect) {
    if (!effect || std::find(effects_.begin(), effects_.end(), effect) != effects_.end()) return;
    effect->layers_.clear();
    std::size_t freeFrom = 0;
    for (const EmitterDef& e : effect->def_->emitters) {
        while (freeFrom < layers_.size() && layers_[freeFrom].effect) ++freeFrom;
        if (freeFrom == layers_.size()) {
            if (layers_.size() >= kMaxLayers) break;  // the rest of its emitters stay silent
            layers_.emplace_back();
        }
        Layer& layer = layers_[freeFrom];
        layer = Layer{effect.get(), &e, 0};
        for (int k = 0; k < Curve::kTableSize; ++k) {
            ParticleDrawRow& row = layer.rows[static_cast<std::size_t>(k)];
            row.size = e.curve(Attribute::Size).atIndex(k);
            row.scaleX = e.curve(Attribute::ScaleX).atIndex(k);
            row.scaleY = e.curve(Attribute::ScaleY).atIndex(k);
            row.r = byte(e.curve(Attribute::Red).atIndex(k));
            row.g = byte(e.curve(Attribute::Green).atIndex(k));
            row.b = byte(e.curve(Attribute::Blue).atIndex(k));
        }
        effect->layers_.push_back(static_cast<std::uint16_t>(freeFrom));
    }
    effects_.push_back(effect);
}

void tlParticleManager::RemoveEffect(const tlEffect& effect) {
    for (int i = count_ - 1; i >= 0; --i)
        if (layers_[layer_[static_cast<std::size_t>(i)]].effect == &effect) kill(i);
    for (std::uint16_t l : effect.layers_) layers_[l] = Layer{};
    effects_.erase(std::remove_if(effects_.begin(), effects_.end(), [&](auto& e) { return e.get() == &effect; }),
                   effects_.end());
}

void tlParticleManager::kill(int i) {
    const auto at = static_cast<std::size_t>(i);
    Layer& layer = layers_[layer_[at]];
    --layer.count;
    varyingCount_ -= varies_[at];
    if (layer.effect) --layer.effect->live_;
    const auto last = static_cast<std::size_t>(--count_);
    if (at == last) return;
    for (auto* v : {&x_, &y_, &px_, &py_, &vx_, &vy_, &fall_, &age_, &invLife_, &size_, &rot_, &spin_, &weight_,
                    &nowVx_, &nowVy_, &nowWeight_, &nowSpin_})
        (*v)[at] = (*v)[last];
    layer_[at] = layer_[last];
    frame_[at] = frame_[last];
    varies_[at] = varies_[last];
}

void tlParticleManager::setNow(std::size_t i, const EmitterDef& d, int curveIndex) {
    nowVx_[i] = vx_[i] * d.curve(Attribute::Velocity).atIndex(curveIndex);
    nowVy_[i] = vy_[i] * d.curve(Attribute::Velocity).atIndex(curveIndex);
    nowWeight_[i] = weight_[i] * d.curve(Attribute::Weight).atIndex(curveIndex);
    nowSpin_[i] = spin_[i] * d.curve(Attribute::Spin).atIndex(curveIndex);
}

void tlParticleManager::emit(tlEffect& e, std::size_t emitterIndex, int n) {
    if (emitterIndex >= e.layers_.size()) return;
    const EmitterDef& d = e.def_->emitters[emitterIndex];
    const std::uint16_t layer = e.layers_[emitterIndex];
    auto spread = [&](float base, float r) { return r > 0 ? base + random_.uniform(-r, r) : base; };
    const std::uint8_t isVarying = varies(d) ? 1 : 0;
    for (int k = 0; k < n && count_ < capacity_; ++k) {
        const auto i = static_cast<std::size_t>(count_++);
        const float ox = e.areaW_ > 0 ? random_.uniform(-0.5f, 0.5f) * e.areaW_ : 0.0f;
        const float oy = e.areaH_ > 0 ? random_.uniform(-0.5f, 0.5f) * e.areaH_ : 0.0f;
        x_[i] = px_[i] = e.x_ + ox;
        y_[i] = py_[i] = e.y_ + oy;
        const float angle =
            ((e.hasAngle_ ? e.angle_ : d.angle) + (d.spread > 0 ? random_.uniform(-0.5f, 0.5f) * d.spread : 0)) *
            kDegToRad;
        const float speed = spread(d.speed, d.speedRandom);
        vx_[i] = std::sin(angle) * speed;
        vy_[i] = -std::cos(angle) * speed;
        fall_[i] = 0;
        age_[i] = 0;
        invLife_[i] = 1000.0f / std::max(1.0f, spread(d.lifeMs, d.lifeRandomMs));
        size_[i] = std::max(0.0f, spread(d.size, d.sizeRandom));
        rot_[i] = spread(d.rotation, d.rotationRandom);
        spin_[i] = spread(d.spin, d.spinRandom);
        weight_[i] = spread(d.weight, d.weightRandom);
        layer_[i] = layer;
        frame_[i] = static_cast<std::uint16_t>(d.randomFrame ? random_.range(0, d.frameCount - 1) : 0);
        setNow(i, d, 0);
        varies_[i] = isVarying;
        varyingCount_ += isVarying;
        earliestDeath_ = std::min(earliestDeath_, elapsed_ + 1.0 / static_cast<double>(invLife_[i]) - 1e-3);
        ++layers_[layer].count;
        ++e.live_;
    }
}

void tlParticleManager::Update() {
    const float dt = stepSeconds_;
    // Emission.
    for (const auto& effect : effects_) {
        tlEffect& e = *effect;
        e.emitting_ = false;
        if (e.destroyed_ || e.complete_) continue;
        const auto& emitters = e.def_->emitters;
        if (!e.started_) {
            e.started_ = true;
            for (std::size_t m = 0; m < emitters.size(); ++m)
                if (emitters[m].burst > 0) emit(e, m, static_cast<int>(std::lround(emitters[m].burst * e.amount_)));
        }
        e.ageMs_ += dt * 1000.0f;
        for (std::size_t m = 0; m < emitters.size(); ++m) {
            const EmitterDef& d = emitters[m];
            if (d.rate <= 0 || (d.durationMs > 0 && e.ageMs_ > d.durationMs)) continue;
            e.emitting_ = true;
            const float owed = e.carry_[m] + d.rate * e.amount_ * dt;
            const int n = static_cast<int>(owed);
            e.carry_[m] = owed - static_cast<float>(n);
            emit(e, m, n);
        }
    }
    // Motion, with the curve values of the previous step.
    moveParticles(count_, dt, x_.data(), y_.data(), px_.data(), py_.data(), rot_.data(), fall_.data(), age_.data(),
                  nowVx_.data(), nowVy_.data(), nowWeight_.data(), nowSpin_.data());
    elapsed_ += dt;
    // Then the particles that die go, and the ones whose curves change
    // look up their values for the next step. Long-lived steady particles
    // skip this pass until one of them may have died.
    if (varyingCount_ == 0 && elapsed_ < earliestDeath_) return finishStep();
    earliestDeath_ = std::numeric_limits<double>::max();
    for (int k = 0; k < count_;) {
        const auto i = static_cast<std::size_t>(k);
        const float t = age_[i] * invLife_[i];
        if (t >= 1.0f) {
            kill(k);
            continue;
        }
        earliestDeath_ = std::min(earliestDeath_, elapsed_ + (1.0 - t) / static_cast<double>(invLife_[i]) - 1e-3);
        if (varies_[i]) {
            const EmitterDef& d = *layers_[layer_[i]].emitter;
            if (d.jitter > 0) {
                vx_[i] += random_.uniform(-d.jitter, d.jitter) * dt;
                vy_[i] += random_.uniform(-d.jitter, d.jitter) * dt;
            }
            setNow(i, d, tableIndex(t));
        }
        ++k;
    }
    finishStep();
}

void tlParticleManager::finishStep() {
    // An effect that has stopped emitting and has no particles left is complete.
    for (const auto& effect : effects_) {
        tlEffect& e = *effect;
        if (!e.destroyed_ && e.started_ && !e.emitting_ && e.live_ == 0) e.complete_ = true;
    }
}

void tlParticleManager::refreshLayerAlphas() {
    for (Layer& layer : layers_) {
        if (layer.count == 0) continue;
        const float drawn = layer.effect->drawnAlpha();
        const float alpha = drawn > 0 ? std::min(drawn, 1.0f) : 0.0f;  // NaN: nothing shows
        if (alpha == layer.rowsAlpha) continue;
        layer.rowsAlpha = alpha;
        const Curve& curve = layer.emitter->curve(Attribute::Alpha);
        for (int k = 0; k < Curve::kTableSize; ++k)
            layer.rows[static_cast<std::size_t>(k)].a = byte(curve.atIndex(k) * alpha * 255.0f);
    }
}

// The particles are drawn in runs of one layer (a burst or a steady emitter
// leaves its particles side by side in the arrays); each run's quads go in
// order into its layer's part of the scratch, and a quad's colour and size
// factors are one row of its layer's table, looked up by the particle's age.
void tlParticleManager::DrawParticles(Graphics& g, float tween) {
    if (count_ == 0) return;
    tween = std::clamp(tween, 0.0f, 1.0f);
    refreshLayerAlphas();
    const std::size_t nLayers = layers_.size();
    layerStart_.assign(nLayers + 1, 0);
    for (std::size_t l = 0; l < nLayers; ++l) layerStart_[l + 1] = layerStart_[l] + layers_[l].count;
    layerFill_.assign(layerStart_.begin(), layerStart_.end() - 1);

    const DrawInputs in{x_.data(),       y_.data(),    px_.data(),  py_.data(),      age_.data(),
                        invLife_.data(), size_.data(), rot_.data(), nowSpin_.data(), frame_.data(),
                        layer_.data(),   count_,       tween,       1.0f - tween,    stepSeconds_,
                        originX_,        originY_,     zoom_,       screenW_ / 2,    screenH_ / 2};
    for (int from = 0; from < count_;) {
        const std::uint16_t l = layer_[static_cast<std::size_t>(from)];
        const Layer& layer = layers_[l];
        const EmitterDef& d = *layer.emitter;
        const LayerLook look{layer.rows.data(), layer.effect->sizeX_, layer.effect->sizeY_, d.animateFps,
                             d.rotation,        d.frameCount,         d.firstFrame};
        const int to = fillRunFor(d)(in, look, l, from, &quads_[static_cast<std::size_t>(layerFill_[l])]);
        layerFill_[l] += to - from;
        from = to;
    }
    const BlendMode blend = g.blend();
    const float alpha = g.alpha();
    g.setAlpha(1.0f);
    for (std::size_t l = 0; l < nLayers; ++l) {
        const Layer& layer = layers_[l];
        if (layer.count == 0 || !layer.emitter->image) continue;
        g.setBlend(layer.effect->blend_.value_or(layer.emitter->blend));
        g.drawImageBatch(*layer.emitter->image, &quads_[static_cast<std::size_t>(layerStart_[l])],
                         static_cast<std::size_t>(layer.count));
    }
    g.setBlend(blend);
    g.setAlpha(alpha);
}

// ---------------------------------------------------------------- tTweener

tTweener::tTweener(const Clock& clock, float stepsPerSecond)
      : clock_(clock), stepMs_(stepsPerSecond > 0 ? 1000.0f / stepsPerSecond : 1000.0f / 30), last_(clock.millis()) {}

void tTweener::Update() {
    const std::int64_t now = clock_.millis();
    owed_ += static_cast<double>(now - last_);
    last_ = now;
    ticks_ = static_cast<int>(owed_ / stepMs_);
    if (ticks_ > kMaxCatchUp) {
        ticks_ = kMaxCatchUp;
        owed_ = kMaxCatchUp * static_cast<double>(stepMs_);
    }
}

void tTweener::frameTickLoop() {
    if (ticks_ <= 0) return;
    --ticks_;
    owed_ -= stepMs_;
}

float tTweener::Tween() const { return std::clamp(static_cast<float>(owed_ / stepMs_), 0.0f, 1.0f); }

}  // namespace qm
