#include "catalogue/swinging.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "catalogue/catalogue.h"
#include "platform/random.h"
#include "ports/effects_api.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- content ---------------------------------------------------------------------
// The sound a hanging object makes when it is pushed, by object name.
struct HangingSound {
    const char* object;
    const char* sound;
};
constexpr std::array<HangingSound, 2> kHangingSounds = {{{"H0_lantern", "creak"}, {"H5_chime", "chime"}}};
constexpr float kRestWidth = 6;     // pixels of the resting swing
constexpr float kPushedWidth = 22;  // after a click
constexpr int kPushedMs = 7000;
constexpr float kSwingDegrees = 2.2f;  // tilt per pixel of swing width / 10
constexpr int kStepMs = 16;

// The gun's sway and where its muzzle smoke and its hit land, from its centre.
constexpr float kGunSwayX = 4, kGunSwayY = 2;
const Vec2 kGunMuzzle{-70, -12};
const Vec2 kGunHit{-420, 10};
// A click fires it (at most once per kGunReloadMs): the shot, smoke at the
// muzzle, a burst at the hit, and the owner's target (its name + "_target")
// plays "hit"; the first shot sets kGunDoneVar.
constexpr const char* kGunShot = "shot";
constexpr const char* kGunSmoke = "GunSmoke";
constexpr const char* kGunHitBurst = "GunHit";
constexpr const char* kGunTargetSuffix = "_target";
constexpr const char* kGunDoneVar = "Gun_Done";
constexpr int kGunReloadMs = 1500;

constexpr int kPlantStepMs = 32;
constexpr float kPlantSpeed = 0.15f;  // degrees per step
// ---------------------------------------------------------------------------------

const char* hangingSound(const std::string& object) {
    for (const HangingSound& h : kHangingSounds)
        if (object == h.object) return h.sound;
    return nullptr;
}

}  // namespace

// --- HangingClass ---------------------------------------------------------------------

int HangingClass::OnLevelLoaded() {
    mDown = 1;
    if (Sprite* o = owner()) {
        ox = o->position.x;
        oy = o->position.y;
    }
    st1 = st2 = kRestWidth;
    cnt = ctx_.core.random.uniform(0, 360);
    t1 = now();
    return 0;
}

int HangingClass::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    const std::int64_t t = now();
    if (mState) {
        // Cleared at once, so one push gives one sound; a push during a swing starts the 7 seconds
        // again.
        mState = 0;
        stat = 1;
        t2 = t + kPushedMs;
        if (const char* s = hangingSound(parentName)) script::play(ctx_, s);
    }
    if (stat && t >= t2) stat = 0;
    // A late frame still makes a single step, with no catching up. A full swing is 120 steps of 3
    // degrees, so at least 1920 ms.
    if (t - t1 < kStepMs) return 0;
    t1 = t;
    // The width eases towards its target: harder after a push, then calm.
    const float target = stat ? kPushedWidth : st2;
    // From rest the first pushed step adds (22 - 6) * 0.08 = 1.28 pixels; calming down from 22
    // first takes off only 0.16.
    st1 += (target - st1) * (stat ? 0.08f : 0.01f);
    cnt += 3.0f;
    if (cnt >= 360) cnt -= 360;
    const float r = cnt * 3.14159265f / 180.0f;
    o->position.x = ox + st1 * std::sin(r);
    o->position.y = oy + st1 * 0.12f * (1 - std::cos(2 * r));  // the low point of an ellipse
    o->rotation = -std::sin(r) * st1 * kSwingDegrees / 10.0f;
    return 0;
}

int HangingClass::OnLevelEnded() {
    if (Sprite* o = owner()) {
        // Back to the rest point, because a later OnLevelLoaded on this sprite would take a
        // displaced position as its new centre.
        o->position = {ox, oy};
        o->rotation = 0;
    }
    return 0;
}

// --- Gun_Class ---------------------------------------------------------------------------

int Gun_Class::OnLevelLoaded() {
    mDown = 1;
    if (Sprite* o = owner()) {
        posX = o->position.x;
        posY = o->position.y;
        x = posX;
        y = posY;
    }
    t_ = now();
    return 0;
}

void Gun_Class::fire() {
    const std::int64_t t = now();
    if (t - lastShot_ < kGunReloadMs && lastShot_ != 0) return;
    lastShot_ = t;
    const Vec2 smoke{x + kGunMuzzle.x, y + kGunMuzzle.y}, hit{x + kGunHit.x, y + kGunHit.y};
    script::play(ctx_, kGunShot);
    ctx_.show.effects.CreateEffect(kGunSmoke, smoke.x, smoke.y, 40, 20, 1);
    ctx_.show.effects.CreateEffect(kGunHitBurst, hit.x, hit.y, 30, 30, 1);
    script::object(ctx_, parentName + kGunTargetSuffix + ":playAnim:hit");
    script::setInt(ctx_, kGunDoneVar, 1);
}

int Gun_Class::Update() {
    Sprite* o = owner();
    GunState& s = ctx_.states.of<GunState>();
    s.shown = o && o->visible;
    if (mState) {
        mState = 0;
        if (s.shown) fire();
    }
    if (!s.shown || now() - t_ < kStepMs) return 0;
    t_ = now();
    cnt = (cnt + 2) % 360;
    const float r = static_cast<float>(cnt) * 3.14159265f / 180.0f;
    x = posX + kGunSwayX * std::cos(r);
    y = posY + kGunSwayY * std::sin(r);
    o->position = {x, y};
    s.smoke = {x + kGunMuzzle.x, y + kGunMuzzle.y};
    s.hit = {x + kGunHit.x, y + kGunHit.y};
    return 0;
}

// --- H17_Class ---------------------------------------------------------------------------

void PondHidingPlaces::add(const std::string& name, Vec2 at) {
    // A plant that loads again under the same name updates its entry instead of adding a second
    // one.
    for (auto& p : places) {
        if (p.first == name) {
            p.second = at;
            return;
        }
    }
    places.emplace_back(name, at);
}

int H17_Class::OnLevelLoaded() {
    maxAng = static_cast<float>(ctx_.core.random.range(1, 7));
    dir = 1;
    ang = 0;
    t_ = now();
    if (Sprite* o = owner()) ctx_.states.of<PondHidingPlaces>().add(parentName, o->position);
    return 0;
}

int H17_Class::Update() {
    Sprite* o = owner();
    if (!o || now() - t_ < kPlantStepMs) return 0;
    t_ = now();
    ang += dir * kPlantSpeed;
    if (std::abs(ang) >= maxAng) {
        ang = dir * maxAng;
        dir = -dir;
        maxAng = static_cast<float>(ctx_.core.random.range(1, 7));
    }
    o->rotation = ang;
    return 0;
}

void RegisterSwinging(Catalogue& c) {
    c.add<HangingClass>("HangingClass");
    c.add<Gun_Class>("Gun_Class", {.sets = {kGunDoneVar}, .effects = {kGunSmoke, kGunHitBurst}});
    c.add<H17_Class>("H17_Class");
}

}  // namespace qm
