/*
 * Drifts leaves across the scene by small displacements. EffectMenager::Update advances the
 * forces, drops the leaves marked in the step before, moves the rest, lets ledges stop them and
 * then asks Spwan for more. A leaf out of bounds or too old is only marked with toDestroy, so it
 * stays in the list until the next step. The current wind also decides whether leaves appear, so
 * it must be among the forces to gain speed.
 */
#include "fx/leaf_simulation.h"

#include <cmath>

#include "platform/clock.h"
#include "platform/random.h"

namespace qm {

namespace {
constexpr std::int64_t kStepMs = 12;
constexpr std::int64_t kLeafLifeMs = 30000;
}  // namespace

std::shared_ptr<Gravity> Gravity::Create(float g) {
    auto gravity = std::make_shared<Gravity>();
    gravity->val = {0, g / 10};
    return gravity;
}

void DWind::Update() {
    const std::int64_t now = clock_.millis();
    if (now - t3 > 1000) {
        freq = static_cast<float>(random_.range(0, static_cast<int>(maxFreq * 100))) / 100.0f;
        t3 = now;
    }
    if (now - t1 >= 32) {
        t1 = now;
        ++cnt;
        const float s = std::sin(static_cast<float>(cnt) * kDegToRad);
        // With maxSpeed 10, freq 0.5 and turb 1 this runs from (5 + 1 + 1) / 10 = 0.7 at the crest
        // to (-5 - 1 + 1) / 10 = -0.5 in the trough, which the clamp below turns into a calm.
        speed = (maxSpeed * freq * s + s * turb + turb * 1) / 10;
        if (speed < 0) speed = 0;
        val.x = static_cast<float>(dir) * speed + (val.x - static_cast<float>(dir) * speed) * 0.001f;
    }
}

bool Deflector::collide(float px, float py, float r) const {
    return CircRectsOverlap(static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h),
                            px, py, r);
}

DParticle DParticle::Create(const Clock& clock, Random& random) {
    DParticle p;
    p.frm = random.range(1, 3);
    p.autoRotation = random.uniform(-3, 3);
    p.variation = random.uniform(0.5f, 1.5f);
    p.born = clock.millis();
    p.offset = random.range(0, 5);
    p.stopTime = random.range(4000, 12000);
    return p;
}

void DParticle::Update(const std::vector<Vec2>& forces, std::int64_t now) {
    // Each force turns the leaf too: with gravity and wind, an autoRotation of 2 adds 4 a step.
    // CheckAll runs for a stopped leaf as well, or it would never be let go.
    for (const Vec2& f : forces) {
        if (stop == 0) {
            position.x += f.x * variation;
            position.y += f.y * variation;
            rotation += autoRotation;
        }
        CheckAll(now);
    }
}

void DParticle::CheckBounds() {
    if (position.x < 0 || position.x > 1200 || position.y < 0 || position.y > 750) toDestroy = 1;
}

void DParticle::CheckAll(std::int64_t now) {
    CheckBounds();
    // t1 is not set when a leaf lands, so stopTime is a repeating period and not the length of a
    // rest: a leaf that lands late in the period is soon released.
    if (now - t1 > stopTime) {
        t1 = now;
        stop = 0;
    }
    if (now - born > kLeafLifeMs) toDestroy = 1;
}

std::shared_ptr<DWind> EffectMenager::CreateWind(float maxSpeed, float maxFreq, float turb, int dir) {
    auto wind = std::make_shared<DWind>(clock_, random_);
    wind->maxSpeed = maxSpeed;
    wind->maxFreq = maxFreq;
    wind->turb = turb;
    wind->dir = dir;
    wind->freq = maxFreq / 2;
    wind_ = wind;
    return wind;
}

std::vector<Vec2> EffectMenager::getForcesArr() const {
    std::vector<Vec2> out;
    out.reserve(forces.size());
    for (const auto& f : forces) out.push_back(f->get());
    return out;
}

void EffectMenager::Spwan() {
    const std::int64_t now = clock_.millis();
    if (wind_ && wind_->speed < minSWSpeed) return;
    // The limit is tested before a batch, so 100 leaves can still become 103 with the default
    // counts.
    if (static_cast<int>(EffList.size()) > max_particles || spwanAreas.empty() || now <= sp_time) return;
    sp_time = now + random_.range(sp_min, sp_max);
    const SpwanArea& a =
        spwanAreas[static_cast<std::size_t>(random_.range(0, static_cast<int>(spwanAreas.size()) - 1))];
    const int n = random_.range(sp_min_cnt, sp_max_cnt);
    for (int i = 0; i < n; ++i) {
        DParticle p = DParticle::Create(clock_, random_);
        p.position = {static_cast<float>(random_.range(a.x, a.x + a.w)),
                      static_cast<float>(random_.range(a.y, a.y + a.h))};
        EffList.push_back(p);
    }
}

void EffectMenager::Update() {
    const std::int64_t now = clock_.millis();
    // One step at most per call, and lost time is not made up: long frames slow the leaves down.
    if (now - t1 < kStepMs) return;
    t1 = now;
    for (const auto& f : forces) f->Update();
    const std::vector<Vec2> arr = getForcesArr();
    std::erase_if(EffList, [](const DParticle& p) { return p.toDestroy == 1; });
    for (DParticle& p : EffList) {
        p.Update(arr, now);
        for (const Deflector& d : deflectors) {
            if (!d.collide(std::trunc(p.position.x), std::trunc(p.position.y), 6) || p.col2 != 1) continue;
            if (p.activ == 1 && now > p.colTimer) {
                p.colTimer = now + random_.range(3000, 8000);
                p.col2 = 0;
                p.stop = 0;
                p.activ = 0;
            }
            // While activ is 1 and colTimer has not run out, the ledge does not stop the leaf
            // again, so once CheckAll clears stop the leaf can slip through.
            if (d.class_ == Deflector::Resting && p.activ == 0) {
                p.stop = 1;
                p.colTimer = now + random_.range(3000, 8000);
                p.activ = 1;
            } else if (d.class_ == Deflector::Sticky) {
                // Set again at each step of contact while col2 is 1, which undoes the release
                // CheckAll gives.
                p.stop = 1;
            }
        }
    }
    Spwan();
}

void EffectMenager::Render(Graphics& g) {
    g.setBlend(BlendMode::Alpha);
    if (EffList.empty()) return;  // the strip is loaded when the first leaf falls
    const ImageRef& strip = leaves.get();
    if (!strip || strip->cellWidth <= 0) return;
    const float size = static_cast<float>(particleSize_);
    const float scaleX = size / static_cast<float>(strip->cellWidth);
    const float scaleY = size / static_cast<float>(strip->cellHeight);
    g.setColour(255, 255, 255);
    for (const DParticle& p : EffList) {
        // The leaf turns about a point a little off its centre, so it flutters.
        const float handle = static_cast<float>(particleSize_ / 2 + p.offset);
        // The handle is given in the strip's own pixels, hence the division: size 30 on a 100
        // pixel cell scales by 0.3, and an offset of 5 makes 20 / 0.3, about 67.
        Graphics::setHandle(*strip, handle / scaleX, handle / scaleY);
        g.setRotation(p.rotation);
        g.setScale(scaleX, scaleY);
        g.drawImage(*strip, p.position.x, p.position.y, p.frm);
    }
    g.setRotation(0);
    g.setScale(1, 1);
}

// With the forces gone nothing here updates the wind that stays, so its speed holds its last
// value.
void EffectMenager::Clear() {
    EffList.clear();
    forces.clear();
    deflectors.clear();
    spwanAreas.clear();
}

}  // namespace qm
