// Falling leaves: the game's own small particle simulation. Leaves appear in
// spawn areas, fall under the forces (gravity, a gusting wind), rest a while
// on ledges (deflectors) and leave the screen. The scene's entry rule fills
// the EffectMenager; leaving the scene clears it. The current wind lives here
// too, and curtains and branches follow it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "math/math.h"
#include "platform/graphics.h"
#include "platform/picture_on_demand.h"

namespace qm {

class Clock;
class Random;

struct DVec2 {
    float x = 0, y = 0;
};

class Force {
public:
    virtual ~Force() = default;
    Vec2 get() const { return val; }
    virtual void Update() = 0;

    Vec2 val;  // displacement added per simulation step
};

class Gravity final : public Force {
public:
    static std::shared_ptr<Gravity> Create(float g);
    void Update() override {}
};

// The gusting wind: a strength that swings on a slow sine whose height is
// redrawn every second.
class DWind final : public Force {
public:
    DWind(const Clock& clock, Random& random) : clock_(clock), random_(random) {}
    void Update() override;

    float maxSpeed = 0;
    float speed = 0;  // the current strength, never below 0
    float maxFreq = 0;
    float freq = 0;
    float turb = 0;
    int dir = 1;  // -1 blows to the left
    int cnt = 0;  // phase, degrees
    std::int64_t t1 = 0, t3 = 0;
    int pouse = 0;

private:
    const Clock& clock_;
    Random& random_;
};

class Deflector {
public:
    enum Class { Resting = 0, Sticky = 1, Inert = 2 };
    static Deflector Create(int x, int y, int w, int h, int cls) { return Deflector{cls, x, y, w, h}; }
    bool collide(float px, float py, float r) const;
    void Update() {}

    int class_ = Resting;
    int x = 0, y = 0, w = 0, h = 0;
};

struct SpwanArea {
    int x = 0, y = 0, w = 0, h = 0;
};

struct CollRect {
    int x = 0, y = 0, w = 0, h = 0;
};

// One leaf.
struct DParticle {
    int offset = 5;
    Vec2 position;
    float rotation = 0;
    float autoRotation = 0;
    float variation = 1;
    int col = 1;
    int frm = 0;
    int stop = 0;
    int toDestroy = 0;
    int cnt = 0;
    std::int64_t born = 0, t1 = 0, stopTime = 0;
    int col2 = 1;
    std::int64_t colTimer = 0;
    int activ = 0;
    int onTheGround = 0;

    static DParticle Create(const Clock& clock, Random& random);
    void Update(const std::vector<Vec2>& forces, std::int64_t now);
    void CheckAll(std::int64_t now);
    void CheckBounds();
    bool CheckCol() const { return false; }
};

class EffectMenager {
public:
    EffectMenager(const Clock& clock, Random& random) : clock_(clock), random_(random) {}

    // The strip of leaves ("data/effects/leaves.png", 4 cells of 100 x 100).
    void setLeavesImage(PictureOnDemand image) { leaves = std::move(image); }

    void SetParticleSize(int n) { particleSize_ = n; }
    int particleSize() const { return particleSize_; }
    void addForce(std::shared_ptr<Force> force) { forces.push_back(std::move(force)); }
    // A new wind, made the current one (and returned to be added as a force).
    std::shared_ptr<DWind> CreateWind(float maxSpeed, float maxFreq, float turb, int dir);
    DWind* currentWind() const { return wind_.get(); }
    void minSpwanWindSpeed(float v) { minSWSpeed = v; }
    void addDeflector(const Deflector& d) { deflectors.push_back(d); }
    void addSpwanArea(int x, int y, int w, int h) { spwanAreas.push_back({x, y, w, h}); }
    std::vector<Vec2> getForcesArr() const;

    void Spwan();
    // At most once every 12 ms: forces, leaves, ledges, spawning.
    void Update();
    void Render(Graphics& g);
    // Leaves, forces, ledges and spawn areas go; the leaf size and the
    // current wind stay.
    void Clear();

    std::vector<DParticle> EffList;
    std::vector<std::shared_ptr<Force>> forces;
    std::vector<Deflector> deflectors;
    std::vector<SpwanArea> spwanAreas;
    float minSWSpeed = 1.0f;
    int sp_min = 2000, sp_max = 5000;
    int sp_min_cnt = 1, sp_max_cnt = 3;
    std::int64_t t1 = 0;
    PictureOnDemand leaves;
    int max_particles = 100;
    std::int64_t sp_time = 0;

private:
    const Clock& clock_;
    Random& random_;
    int particleSize_ = 30;
    std::shared_ptr<DWind> wind_;
};

}  // namespace qm
