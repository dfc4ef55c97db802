// Ambient behaviours that bring a scene to life without touching progress:
// curtains that follow the wind (CurtainClass), lightning with its flash and
// thunder while it rains (Lighting), and beetles crawling between waypoints
// (BeetleManager with Beetle and Target). The level file attaches them by the
// class names "CurtainClass", "Lighting" and "Beetle".
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "behaviours/cclass.h"
#include "math/math.h"
#include "platform/graphics.h"

namespace qm {

class BehaviourRegistry;
class Clock;
class EffectMenager;
class Lighting;
class Random;
class Sprite;

// The thunder's sounds, as the audio manager plays them.
class AmbientSound {
public:
    virtual ~AmbientSound() = default;
    virtual void PlaySnd(const std::string& name, float volume, int flag) = 0;
    virtual void setRate(const std::string& name, float rate) = 0;
    virtual void setPan(const std::string& name, float pan) = 0;
};

// What the ambient behaviours use, owned by the game world.
struct AmbientServices {
    const Clock& clock;
    Random& random;
    Graphics& graphics;
    const EffectMenager& leaves;  // the current wind
    AmbientSound& sound;
    std::function<int()> rainOn;         // the rain flag of the level hooks
    std::function<bool()> flashesOnCue;  // the scene on screen starts the flashes itself
    std::function<void(const std::string&, int)> SaveInt;
    std::function<void(int)> SetRain;  // starts or stops the rain of the scene
    // Every live Lighting, in creation order; shared so that a Lighting
    // outliving these services still leaves the list safely.
    std::shared_ptr<std::vector<Lighting*>> lightingList = std::make_shared<std::vector<Lighting*>>();
};

// Adds the three types to the class-name table.
void RegisterAmbientBehaviours(BehaviourRegistry& registry, AmbientServices& services);

// Behaviours with nothing to do in some hooks.
class AmbientBehaviour : public CClass {
public:
    int LateUpdate() override { return 0; }
    int OnLevelEnded() override { return 0; }
    int OnTargetPos() override { return 0; }
    int onEvent(const std::string&) override { return 0; }

protected:
    Sprite* owner() const;
};

class CurtainClass final : public AmbientBehaviour {
public:
    explicit CurtainClass(AmbientServices& sv) : sv_(sv) {}
    int OnLevelLoaded() override;
    int Update() override;
    // The sequence for a wind strength.
    static const char* sequenceFor(float windSpeed);

    std::int32_t timer = 0;

private:
    AmbientServices& sv_;
};

class Lighting final : public AmbientBehaviour {
public:
    explicit Lighting(AmbientServices& sv);
    ~Lighting() override;
    int OnLevelLoaded() override;
    int Update() override;
    void start();

    static constexpr float kFlash[7] = {0, 1, 0.5f, 1, 0.7f, 1, 0};

    std::int64_t timer = 0;
    std::int32_t manager = 0;
    float curAlpha = 0;
    std::int32_t cnt = 0;
    std::int64_t t1 = 0;

private:
    void applyAlpha();
    AmbientServices& sv_;
    std::shared_ptr<std::vector<Lighting*>> list_;
    double owedMs_ = 0;
};

struct Target {
    std::int32_t index = 0;
    TVector pos;
    static Target Create(float x, float y) {
        Target t;
        t.pos.Set(x, y);
        return t;
    }
};

class Beetle {
public:
    Beetle(const Clock& clock, Random& random);
    // A beetle with the name, or with a random name 1000..9999 when empty.
    static Beetle Create(const std::string& name, const Clock& clock, Random& random);
    void AddTarget(float x, float y);
    void Update();
    void Stop() { state = "stop"; }
    void Render(Graphics& g) const;
    void NextTarget();
    void PrewTarget();
    void UpdateDirection() {}
    void newTarget(int x, int y);

    std::string name;
    TVector pos, size;
    double ang = 0;
    TVector speed;
    float speedMult = 1.25f;
    float radius = 20, colRadius = 150;
    std::int32_t colCnt = 0, prewCnt = 0;
    float lastDist = 0;
    std::int64_t timer = 0;
    std::string anim;
    ImageRef img;
    std::int32_t frameCnt = 1;
    Target curTarget;
    std::vector<Target> targets;
    std::int32_t cur = 0;
    std::string state = "idle";
    std::int32_t frm = 0;
    TVector vec;
    std::int64_t nextStateTime = 0;

private:
    void tick(std::int64_t now);
    const Clock* clock_;
    Random* random_;
    double owedMs_ = 0;
};

class BeetleManager final : public AmbientBehaviour {
public:
    explicit BeetleManager(AmbientServices& sv) : sv_(sv) {}
    int OnLevelLoaded() override;
    int Update() override;
    int OnLevelEnded() override;
    void Create(const std::vector<std::pair<float, float>>& points);
    void AddBeetle(Beetle b) { list.push_back(std::move(b)); }
    // Two beetles meeting: one steps back, the other waits (or both wait).
    void isClearWay(Beetle& b);

    std::vector<Beetle> list;
    float spdMult = 1.25f;
    std::vector<std::vector<std::pair<float, float>>> toCreate;

private:
    AmbientServices& sv_;
};

}  // namespace qm
