/*
 * Animates three kinds of scene decoration, each attached to a sprite by class name through the
 * registry at the end. The curtain picks its sequence from the current wind. The lightning objects
 * share one list, through which the one named "light" sets off all the others and runs its own
 * brightness curve. The beetle manager turns waypoint text into beetles when the level loads, then
 * moves, separates and draws them in its Update. Flash and beetles advance in clock-paced ticks,
 * while deadlines are compared with the clock in milliseconds.
 */
#include "ambient/ambient_behaviours.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "behaviours/class_registry.h"
#include "fx/leaf_simulation.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/sprite.h"

namespace qm {

namespace {

constexpr double kTickMs = 1000.0 / 60;
constexpr int kMaxCatchUpTicks = 4;
// Whether it rains, stored with every flash for the rules that ask.
constexpr const char* kRainingVar = "raining";

// How many 60-a-second ticks are due: work paced by the clock, so a slow
// frame rate does not slow the animation down.
int dueTicks(const Clock& clock, std::int64_t& last, double& owed) {
    // A last of 0 means no earlier call, which yields one tick. Later calls bank the elapsed time:
    // 40 ms gives two ticks of about 16.7 ms and leaves about 6.7 ms owed for the next call.
    const std::int64_t now = clock.millis();
    if (last == 0) {
        last = now;
        return 1;
    }
    owed += static_cast<double>(now - last);
    last = now;
    int n = 0;
    while (owed >= kTickMs && n < kMaxCatchUpTicks) {
        owed -= kTickMs;
        ++n;
    }
    // At the cap the rest is dropped, so a long pause costs four ticks and is not replayed over
    // the next frames.
    if (n == kMaxCatchUpTicks) owed = 0;
    return n;
}

std::string alphaText(float a) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "255 255 255 %g", static_cast<double>(a));
    return buf;
}

}  // namespace

// Gives null when the parent is missing or is no Sprite, so callers test the result.
Sprite* AmbientBehaviour::owner() const { return dynamic_cast<Sprite*>(parent); }

// ---------------------------------------------------------------- curtains

const char* CurtainClass::sequenceFor(float s) {
    if (s < 0) return "root";
    if (s > 0 && s < 3) return "weak";
    // Reached by exactly 0 as well as by 3 and above, so a curtain without wind plays "strong".
    return "strong";
}

int CurtainClass::OnLevelLoaded() {
    if (Sprite* s = owner()) {
        s->visible = 1;
        s->NameEvents = 1;
    }
    return 0;
}

int CurtainClass::Update() {
    float s = 0;
    if (DWind* wind = sv_.leaves.currentWind()) {
        wind->Update();
        s = wind->speed;
    }
    Sprite* o = owner();
    const char* wanted = sequenceFor(s);
    // Asks for a sequence only when it changes; otherwise the running one would be requested again
    // every frame.
    if (o && o->imageMap.currAnim != wanted) o->PlayAnim(wanted);
    return 0;
}

// ---------------------------------------------------------------- lightning

Lighting::Lighting(AmbientServices& sv) : sv_(sv), list_(sv.lightingList) { list_->push_back(this); }

// Leaving the list keeps start() from calling through a pointer to a destroyed object.
Lighting::~Lighting() { std::erase(*list_, this); }

void Lighting::applyAlpha() {
    if (Sprite* o = owner()) o->imageMap.blendColor = alphaText(curAlpha);
}

int Lighting::OnLevelLoaded() {
    if (Sprite* o = owner()) o->NameEvents = 1;
    // Only this name becomes the manager. The others keep manager at 0, so their Update does
    // nothing and they act only when start() reaches them.
    if (name == "light") {
        // "rain:1" in the flash's dynamic fields: the scene opens in rain.
        for (const std::string& token : extraFields)
            if (token == "rain:1" && sv_.SetRain) sv_.SetRain(1);
        applyAlpha();
        manager = 1;
        // With scene cues the timer stays 0, already past, so the first Update in rain strikes at
        // once.
        if (!sv_.flashesOnCue()) timer = sv_.clock.millis() + sv_.random.range(5000, 15000);
    }
    return 0;
}

int Lighting::Update() {
    // While it is dry the flash freezes at its brightness and t1 stands still; the tick cap
    // absorbs the gap when rain returns.
    if (manager != 1 || !sv_.rainOn()) return 0;
    const int ticks = dueTicks(sv_.clock, t1, owedMs_);
    for (int i = 0; i < ticks; ++i) {
        const float t = kFlash[cnt];
        if (curAlpha > t) curAlpha -= 0.02f;
        else if (curAlpha < t) curAlpha += 0.02f;
        curAlpha = std::clamp(curAlpha, 0.0f, 1.0f);
        // Steps of 0.02 may never equal the target exactly, so a near value snaps to it. Rising
        // towards 1, the flash jumps there from about 0.9, and the equality test below can then
        // move on to 0.5.
        if (std::fabs(curAlpha - t) < 0.1f) curAlpha = t;
        // The index rests on the last entry, 0, so the flash stays dark until start() resets it.
        if (curAlpha == t) cnt = std::min(cnt + 1, 6);
    }
    if (ticks > 0) applyAlpha();
    if (timer <= sv_.clock.millis()) start();
    return 0;
}

void Lighting::start() {
    if (!sv_.rainOn()) return;
    // Loops over a copy, so a Lighting joining the shared list meanwhile cannot invalidate the
    // iteration.
    const std::vector<Lighting*> all = *list_;
    for (Lighting* l : all) {
        if (l->name == "lighting") {
            if (Sprite* o = l->owner()) o->PlayAnim("lighting" + std::to_string(sv_.random.range(1, 4)));
        } else {
            const std::string thunder = "Thunder" + std::to_string(sv_.random.range(1, 2));
            sv_.sound.PlaySnd(thunder, 1.0f, 0);
            sv_.sound.setRate(thunder, static_cast<float>(sv_.random.range(0, 1)));
            sv_.sound.setPan(thunder, 0);
            curAlpha = 0;
            cnt = 0;
        }
    }
    sv_.SaveInt(kRainingVar, sv_.rainOn());
    timer = sv_.clock.millis() + sv_.random.range(20000, 60000);
}

// ---------------------------------------------------------------- beetles

Beetle::Beetle(const Clock& clock, Random& random) : clock_(&clock), random_(&random) {
    nextStateTime = clock.millis() + random.range(1000, 4000);
}

Beetle Beetle::Create(const std::string& name, const Clock& clock, Random& random) {
    Beetle b(clock, random);
    // Names matter beyond display: isClearWay ignores a neighbour with the same name.
    b.name = name.empty() ? std::to_string(random.range(1000, 9999)) : name;
    return b;
}

void Beetle::newTarget(int x, int y) {
    targets.push_back(Target::Create(static_cast<float>(x), static_cast<float>(y)));
    curTarget = targets.back();
}

// Leaves the beetle standing on the last point added while cur is still 0, so its first trip leads
// to the first point. Targets lose their fraction: 100.7 is stored as 100.
void Beetle::AddTarget(float x, float y) {
    newTarget(static_cast<int>(x), static_cast<int>(y));
    pos.Set(x, y);
}

void Beetle::NextTarget() {
    if (targets.empty()) return;
    prewCnt = 0;
    state = "run";
    if (cur < 0 || cur >= static_cast<int>(targets.size())) cur = 0;
    curTarget = targets[static_cast<std::size_t>(cur)];
    vec.Set(curTarget.pos.GetX() - pos.GetX(), curTarget.pos.GetY() - pos.GetY());
    ang = vec.GetAngle() + 90.0;
    const float k = 0.5f + random_->uniform(0, 1);
    // A zero vector has no direction, so the speed becomes zero and tick() ends the trip at once.
    const TVector unit = vec.GetLength() > 0 ? vec.GetUnit() : TVector(0, 0);
    speed.Set(unit.GetX() * speedMult * k, unit.GetY() * speedMult * k);
    if (++cur >= static_cast<int>(targets.size())) cur = 0;
}

void Beetle::PrewTarget() {
    const int n = static_cast<int>(targets.size());
    if (n < 2) return;  // nowhere to step back to
    prewCnt = 1;
    state = "run";
    // NextTarget leaves cur one past the present target, so the previous one lies two back. With
    // three points, heading for 0 means cur is 1, giving -1 and so index 2; heading for 2 means
    // cur is 0, giving -2 and so index 1.
    cur -= 2;
    if (cur < -1) cur = n - 2;
    else if (cur == -1) cur = n - 1;
    curTarget = targets[static_cast<std::size_t>(cur)];
    vec.Set(curTarget.pos.GetX() - pos.GetX(), curTarget.pos.GetY() - pos.GetY());
    ang = vec.GetAngle() + 90.0;
    const float k = 0.5f + random_->uniform(0, 1);
    const TVector unit = vec.GetLength() > 0 ? vec.GetUnit() : TVector(0, 0);
    speed.Set(unit.GetX() * speedMult * k, unit.GetY() * speedMult * k);
}

void Beetle::tick(std::int64_t now) {
    if (state == "idle") {
        if (now > nextStateTime) {
            nextStateTime = now + random_->range(1000, 4000);
            NextTarget();
        }
    } else if (state == "run") {
        const float dx = pos.GetX() - curTarget.pos.GetX(), dy = pos.GetY() - curTarget.pos.GetY();
        // A trip of no length (a path of one point) ends at once rather than
        // never: no speed is ever "below" a distance of zero.
        if (std::sqrt(dx * dx + dy * dy) < 2 * speed.GetLength() || speed.GetLength() <= 0) {
            nextStateTime = now + random_->range(2000, 4000);
            state = "idle";
            speed.Set(0, 0);
            colCnt = 0;
        }
        if (++frm > frameCnt - 1) frm = 0;
    } else if (state == "stop") {
        // A stop lasts one tick and becomes an idle rest of 2 to 4 seconds. Unlike arrival, it
        // keeps colCnt, which isClearWay compares.
        nextStateTime = now + random_->range(2000, 4000);
        state = "idle";
        speed.Set(0, 0);
    }
    pos.AddVector(speed);
}

void Beetle::Update() {
    const int ticks = dueTicks(*clock_, timer, owedMs_);
    for (int i = 0; i < ticks; ++i) tick(clock_->millis());
}

void Beetle::Render(Graphics& g) const {
    // Also guards the divisions by the cell size below.
    if (!img || img->cellWidth <= 0 || img->cellHeight <= 0) return;
    g.setBlend(BlendMode::Alpha);
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    g.setVirtualResolution(1200, 750);
    const float sx = size.GetX() / static_cast<float>(img->cellWidth),
                sy = size.GetY() / static_cast<float>(img->cellHeight);
    Graphics::midHandle(*img);
    g.setRotation(static_cast<float>(ang));
    g.setScale(sx, sy);
    g.drawImage(*img, pos.GetX(), pos.GetY(), std::clamp(frm, 0, std::max(0, img->frames - 1)));
    // Scale and rotation are put back so that they do not carry over to whatever is drawn next.
    g.setScale(1, 1);
    g.setRotation(0);
}

int BeetleManager::OnLevelLoaded() {
    for (const std::string& token : extraFields) {
        const std::size_t colon = token.find(':');
        if (colon == std::string::npos) continue;
        const std::string key = token.substr(0, colon), value = token.substr(colon + 1);
        if (key == "wp") {
            std::vector<std::pair<float, float>> path;
            std::size_t start = 0;
            // An empty value still gets one pass, whose point has no comma and is skipped.
            while (start <= value.size()) {
                std::size_t end = value.find(';', start);
                if (end == std::string::npos) end = value.size();
                const std::string point = value.substr(start, end - start);
                const std::size_t comma = point.find(',');
                if (comma != std::string::npos) {
                    char* e1 = nullptr;
                    char* e2 = nullptr;
                    const std::string xs = point.substr(0, comma), ys = point.substr(comma + 1);
                    const float x = std::strtof(xs.c_str(), &e1), y = std::strtof(ys.c_str(), &e2);
                    // Both numbers must use up their text: "1,2,3" splits into "1" and "2,3", and
                    // the second is refused.
                    const bool whole = !xs.empty() && !ys.empty() && *e1 == '\0' && *e2 == '\0';
                    // The limits reach 2000 beyond each side of the 1200 by 750 screen and keep
                    // the later cast to int in range.
                    if (whole && std::isfinite(x) && std::isfinite(y))
                        path.emplace_back(std::clamp(x, -2000.0f, 3200.0f), std::clamp(y, -2000.0f, 2750.0f));
                }
                start = end + 1;
            }
            toCreate.push_back(std::move(path));
        } else if (key == "speed") {
            const float v = std::strtof(value.c_str(), nullptr);
            if (std::isfinite(v)) spdMult = std::clamp(v, 0.0f, 50.0f);
        }
    }
    // Created after all tokens are read, so "speed" applies wherever it stands among them.
    for (const auto& path : toCreate) Create(path);
    return 0;
}

void BeetleManager::Create(const std::vector<std::pair<float, float>>& points) {
    if (points.empty()) return;
    Beetle b = Beetle::Create("", sv_.clock, sv_.random);
    if (Sprite* o = owner()) {
        b.img = o->image;
        b.size.Set(o->size.x, o->size.y);
        b.frameCnt = std::max(1, o->imageMap.frameCount);
    }
    b.speedMult = spdMult;
    for (const auto& [x, y] : points) b.AddTarget(x, y);
    AddBeetle(std::move(b));
}

void BeetleManager::isClearWay(Beetle& b) {
    // A beetle already stepping back starts no new check until NextTarget clears prewCnt.
    if (b.prewCnt != 0) return;
    for (Beetle& o : list) {
        if (&o == &b || o.name == b.name) continue;
        const float dx = o.pos.GetX() - b.pos.GetX(), dy = o.pos.GetY() - b.pos.GetY();
        if (std::sqrt(dx * dx + dy * dy) > b.colRadius / 2) continue;
        ++b.colCnt;
        // Raising b's count first settles a first meeting: from 0 and 0, b has 1, so o steps back
        // and b waits. If o is already stepping back, b does so instead; if o's count is no lower,
        // both wait.
        if (o.colCnt < b.colCnt && o.prewCnt == 0) {
            o.PrewTarget();
            b.Stop();
        } else if (o.colCnt < b.colCnt) {
            b.PrewTarget();
            o.Stop();
        } else {
            b.Stop();
            o.Stop();
        }
    }
}

int BeetleManager::Update() {
    for (Beetle& b : list) {
        b.Update();
        isClearWay(b);
        b.Render(sv_.graphics);
    }
    return 0;
}

int BeetleManager::OnLevelEnded() {
    list.clear();
    return 0;
}

void RegisterAmbientBehaviours(BehaviourRegistry& registry, AmbientServices& sv) {
    registry.add("CurtainClass", [&sv] { return std::make_unique<CurtainClass>(sv); });
    // The factories hold sv by reference, so it must outlive their use. The declared variable is
    // the one start() saves, which lets the content check know that something stores it.
    registry.add("Lighting", [&sv] { return std::make_unique<Lighting>(sv); }, {.sets = {kRainingVar}});
    registry.add("Beetle", [&sv] { return std::make_unique<BeetleManager>(sv); });
}

}  // namespace qm
