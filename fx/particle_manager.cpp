#include "fx/particle_manager.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "platform/clock.h"
#include "platform/graphics.h"
#include "platform/random.h"

namespace qm {

namespace {
constexpr float kDegToRad = 0.017453292519943295f;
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
} // namespace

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
                    &velocityK_, &weightK_, &spinK_})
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
        layers_[freeFrom] = Layer{effect.get(), &e, 0};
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
                    &velocityK_, &weightK_, &spinK_})
        (*v)[at] = (*v)[last];
    layer_[at] = layer_[last];
    frame_[at] = frame_[last];
    varies_[at] = varies_[last];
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
        const float angle = ((e.hasAngle_ ? e.angle_ : d.angle) + (d.spread > 0 ? random_.uniform(-0.5f, 0.5f) * d.spread : 0)) *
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
        velocityK_[i] = d.curve(Attribute::Velocity).atIndex(0);
        weightK_[i] = d.curve(Attribute::Weight).atIndex(0);
        spinK_[i] = d.curve(Attribute::Spin).atIndex(0);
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
    // Motion: one straight pass over the arrays (the compiler vectorises
    // it), with the curve values of the previous step.
    const int n = count_;
    float* x = x_.data();
    float* y = y_.data();
    float* px = px_.data();
    float* py = py_.data();
    float* rot = rot_.data();
    float* fall = fall_.data();
    float* age = age_.data();
    const float* vx = vx_.data();
    const float* vy = vy_.data();
    const float* spin = spin_.data();
    const float* weight = weight_.data();
    const float* vk = velocityK_.data();
    const float* wk = weightK_.data();
    const float* sk = spinK_.data();
    for (int i = 0; i < n; ++i) {
        age[i] += dt;
        px[i] = x[i];
        py[i] = y[i];
        fall[i] += weight[i] * wk[i] * dt;
        x[i] += vx[i] * vk[i] * dt;
        y[i] += (vy[i] * vk[i] + fall[i]) * dt;
        rot[i] += spin[i] * sk[i] * dt;
    }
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
            const int idx = tableIndex(t);
            velocityK_[i] = d.curve(Attribute::Velocity).atIndex(idx);
            weightK_[i] = d.curve(Attribute::Weight).atIndex(idx);
            spinK_[i] = d.curve(Attribute::Spin).atIndex(idx);
            if (d.jitter > 0) {
                vx_[i] += random_.uniform(-d.jitter, d.jitter) * dt;
                vy_[i] += random_.uniform(-d.jitter, d.jitter) * dt;
            }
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

void tlParticleManager::DrawParticles(Graphics& g, float tween) {
    if (count_ == 0) return;
    tween = std::clamp(tween, 0.0f, 1.0f);
    const std::size_t nLayers = layers_.size();
    layerStart_.assign(nLayers + 1, 0);
    for (std::size_t l = 0; l < nLayers; ++l) layerStart_[l + 1] = layerStart_[l] + layers_[l].count;
    layerFill_.assign(layerStart_.begin(), layerStart_.end() - 1);
    const float cx = screenW_ / 2, cy = screenH_ / 2;
    for (int n = 0; n < count_; ++n) {
        const auto i = static_cast<std::size_t>(n);
        const Layer& layer = layers_[layer_[i]];
        const EmitterDef& d = *layer.emitter;
        const tlEffect& e = *layer.effect;
        const int idx = tableIndex(age_[i] * invLife_[i]);
        BatchQuad& q = quads_[static_cast<std::size_t>(layerFill_[layer_[i]]++)];
        const float x = px_[i] + (x_[i] - px_[i]) * tween, y = py_[i] + (y_[i] - py_[i]) * tween;
        q.x = (x - originX_) * zoom_ + cx;
        q.y = (y - originY_) * zoom_ + cy;
        const float size = size_[i] * d.curve(Attribute::Size).atIndex(idx) * zoom_;
        q.w = size * d.curve(Attribute::ScaleX).atIndex(idx) * e.sizeX_;
        q.h = size * d.curve(Attribute::ScaleY).atIndex(idx) * e.sizeY_;
        if (d.alignToMotion) {
            const float dx = x_[i] - px_[i], dy = y_[i] - py_[i];
            q.rotation = (dx != 0 || dy != 0) ? std::atan2(dy, dx) * kRadToDeg + 90.0f : rot_[i];
        } else {
            // The turn of the last step, taken back by the part not yet shown.
            q.rotation = rot_[i] - spin_[i] * spinK_[i] * stepSeconds_ * (1.0f - tween);
        }
        int frame = frame_[i];
        if (d.animateFps > 0) frame = (frame + static_cast<int>(age_[i] * d.animateFps)) % d.frameCount;
        q.frame = d.firstFrame + frame;
        q.r = byte(d.curve(Attribute::Red).atIndex(idx));
        q.g = byte(d.curve(Attribute::Green).atIndex(idx));
        q.b = byte(d.curve(Attribute::Blue).atIndex(idx));
        q.a = byte(d.curve(Attribute::Alpha).atIndex(idx) * std::clamp(e.drawnAlpha(), 0.0f, 1.0f) * 255.0f);
    }
    const BlendMode blend = g.blend();
    const float alpha = g.alpha();
    g.setAlpha(1.0f);
    for (std::size_t l = 0; l < nLayers; ++l) {
        const Layer& layer = layers_[l];
        if (layer.count == 0 || !layer.emitter->image) continue;
        g.setBlend(layer.emitter->blend);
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

} // namespace qm
