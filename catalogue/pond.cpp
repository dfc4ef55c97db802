/*
 * Steers the pond's fish, judges the clicks on them and draws the tally of the catch. Every few
 * hundred milliseconds a fish picks a goal and turns or spurts toward it, while the rim check and
 * the speed are worked out on each update. Clicks go into the queue in PondState and are judged in
 * a later frame, by whichever fish updates first then. The judgement moves catchIndex, which the
 * tally and the hint read to know the colour wanted next. PondGui resets that shared state on
 * loading, and the last right catch and the skip button both end in Fish::Skip.
 */
#include "catalogue/pond.h"

#include <cmath>
#include <map>
#include <vector>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/catalogue.h"
#include "catalogue/swinging.h"
#include "logic/interaction_context.h"
#include "platform/random.h"
#include "ports/diary_api.h"
#include "ports/effects_api.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace pond {

namespace {

// --- the pond's content ------------------------------------------------------------
const std::array<std::string, kCatches> kCatchOrder = {"red",  "red",   "red",   "red",   "red",
                                                       "red",  "gold",  "gold",  "gold",  "blue",
                                                       "blue", "white", "white", "white", "white"};
// The goals a fish picks from ("hide2" twice: picked twice as often).
const std::array<std::string, 6> kFishStates = {"mouse", "hide", "rand", "rest", "hide2", "hide2"};
constexpr const char* kButterfly = "butterfly";
constexpr const char* kPondFinishedVar = "H17_Finished";
constexpr const char* kIndexVar = "H17_idx";
constexpr const char* kDiaryPage = "page6";
constexpr const char* kPondNote = "H17_pond";  // on entering the pond while it is unsolved
constexpr const char* kCatchEffect = "ho1";    // a fish caught in its turn
// The gate names only the finished variable, so the pond is either Completed or Started and has no
// locked stage.
const PuzzleGate kPondGate{nullptr, kPondFinishedVar, nullptr};
const Completion kPondDone{{"sucess"},
                           {{kPondFinishedVar, 1}},
                           {{"H17-Lock", "Finish", 0}},
                           {{"H17_RiddleMessageNumbers:show", 1000}, {"H17_MessageStone:show", 1000}},
                           {},
                           "",
                           0};
// The tally: full counts of red, gold, blue and white.
constexpr std::array<int, 4> kFull = {6, 3, 2, 4};
constexpr float kTallyScale = 1.5f;
// ------------------------------------------------------------------------------------

constexpr float kTurnDegrees = 30;
constexpr float kTurnRate = 60.0f * 30.0f / 500.0f;  // 3.6 degrees a step
constexpr int kTurnGapMs = 2000;
constexpr std::size_t kWaitingClicks = 8;  // clicks kept while a catch plays

// Converts degrees, the unit of the sprite's rotation, to the radians that std::cos and std::sin
// take.
float heading(float degrees) { return degrees * 3.14159265f / 180.0f; }

}  // namespace

const std::array<std::string, kCatches>& CatchOrder() { return kCatchOrder; }

}  // namespace pond

using namespace pond;

// --- Fish ---------------------------------------------------------------------------------

void Fish::Skip(BehaviourContext& ctx) {
    // After the last catch the index stored is 15; from the skip button it is whatever count the
    // player had reached. The finished flag makes the tally show the full catch in both cases.
    script::setInt(ctx, kIndexVar, ctx.states.of<PondState>().catchIndex);
    ctx.states.of<PondState>().finished = true;
    Complete(ctx, kPondDone);
    ctx.show.diary.Unlock(kDiaryPage, 0);
}

int Fish::OnLevelLoaded() {
    Sprite* o = owner();
    if (o) o->useMouseEvents = 1;
    // A finished pond lets its fish swim in peace.
    mDown = script::getInt(ctx_, kPondFinishedVar) ? 0 : 1;
    if (o) {
        o->imageMap.currAnim = "root";
        o->useTarget = 0;
    }
    interval = now() + ctx_.core.random.range(1000, 2000);
    const std::string w = field("water");
    if (!w.empty()) {
        // The field must hold exactly four numbers with both radii above 0, such as
        // "600,375,500,300". The radii are divisors in the rim check and in the hint, so a zero
        // must not get through. With an empty field water stays unset and nothing is logged.
        const std::vector<std::string> parts = split(w, ',');
        std::array<float, 4> v{};
        bool ok = parts.size() == 4;
        for (std::size_t i = 0; ok && i < 4; ++i) {
            const std::optional<float> f = parseFloat(parts[i]);
            ok = f.has_value();
            if (ok) v[i] = *f;
        }
        if (ok && v[2] > 0 && v[3] > 0) water = Water{v[0], v[1], v[2], v[3]};
        else
            ctx_.core.log.line("Fish - " + parentName + ": water needs cx,cy,rx,ry, not " + w +
                               "; the whole scene is water");
    }
    // A butterfly passes without a log line, although its name is not in the catch order: a click
    // on it is judged as a wrong catch.
    if (name != "red" && name != "gold" && name != "blue" && name != "white" && name != kButterfly)
        ctx_.core.log.line("Fish - " + parentName + " has no colour (name:" + name + "); it is never the right catch");
    return 0;
}

int Fish::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    PondState& pondState = ctx_.states.of<PondState>();
    // The catch animation: the fish grows by 0.05 per update until it reaches 1.3, then sizeDir
    // turns and it shrinks by 0.1 until it is no larger than 0.1. Only then is it hidden and
    // catchLock released, which lets the next waiting click be judged. Scale and direction are put
    // back so that a scatter can show the fish at normal size and a new catch can start over.
    if (hide == 1) {
        float s = o->aScale;
        if (s > 0.1f && sizeDir == 0) {
            s -= 0.1f;
        } else if (s > 0.1f) {
            if (s < 1.3f) s += 0.05f;
            else sizeDir = 0;
        } else {
            o->visible = 0;
            pondState.catchLock = 0;
            hide = 0;
            sizeDir = 1;
            s = 1.0f;
        }
        o->aScale = s;
    }
    const std::int64_t t = now();
    timer = t;
    // "root" is played again about every 2.2 s. A turn sets timer2 to the present, so its own
    // sequence gives way to "root" a little over 200 ms later.
    if (t > timer2 + 200) {
        o->PlayAnim("root");
        timer2 = t + 2000;
    }
    if (t > interval) {
        interval = t + ctx_.core.random.range(250, 500);
        const Vec2 goal = decideWhatToDo();
        float d = PointAngle(o->position.x, o->position.y, goal.x, goal.y);
        if (d < 0) d += 360;
        const float dist = PointDistance(o->position.x, o->position.y, goal.x, goal.y);
        const float r = o->rotation;
        // The fish turns toward the smaller gap, and only if that gap is over 30 degrees, the size
        // of one turn. With a smaller gap, or with both gaps equal, it swims forward, where the
        // random wobble can break the tie.
        const float L = AngleGapLeft(r, d), R = AngleGapRight(r, d);
        if (L > R && R > 30) {
            moveRight();
            timer2 = t;
        } else if (L < R && L > 30) {
            moveLeft();
            timer2 = t;
        } else {
            moveForward(dist);
        }
    }
    // The rim check comes after the steering so that it can overrule a turn just chosen, and
    // before UpdateSpeed, which derives the direction of movement from the rotation.
    keepToWater();
    speed = UpdateSpeed();
    if (!ctx_.states.of<HelpState>().shown) clickCheck();
    else mState = 0;  // a click on the help picture is not a click on a fish
    return 0;
}

Vec2 Fish::decideWhatToDo() {
    Sprite* o = owner();
    Vec2 t{0, 0};
    if (o->position.y < 1) {
        o->position.y = 1500;
        state = "rand";
    }
    if (o->position.x < 1) {
        o->position.x = 1700;
        state = "rand";
    }
    // A goal kind lasts 2 to 4 s. Indexes 1 and 3 of kFishStates, "hide" and "rest", get 2 s more,
    // so reordering that table would give the extra time to other goals.
    if (now() > state_timer) {
        state_timer = now() + ctx_.core.random.range(2000, 4000);
        const int i = ctx_.core.random.range(0, static_cast<int>(kFishStates.size()) - 1);
        state = kFishStates[static_cast<std::size_t>(i)];
        if (i == 1 || i == 3) state_timer += 2000;
    }
    const bool butterfly = name == kButterfly;
    // The replacement comes after the draw, so a butterfly still gets the longer time. It is left
    // with goals whose limit is 160, which the halving below turns into 80.
    if (butterfly && state == "rest") state = "hide2";
    if (butterfly && state == "hide") state = "mouse";
    const auto& places = ctx_.states.of<PondHidingPlaces>().places;
    if (state == "hide" && places.empty()) state = "rand";  // a pond without plants
    if (state == "mouse") {
        t = {ctx_.core.frame.mouseX, ctx_.core.frame.mouseY};
        max_speed = 160;
    } else if (state == "hide") {
        // A new place is drawn at each decision, not once per goal, so a hiding fish may change
        // plants on its way.
        t = places[static_cast<std::size_t>(ctx_.core.random.range(0, static_cast<int>(places.size()) - 1))].second;
        max_speed = 40;
    } else if (state == "hide2") {
        if (water) {
            // Out of sight in a walled pond: the far reaches of the water.
            const float side = ctx_.core.random.range(0, 1) ? 0.8f : -0.8f;
            // The point stays inside the ellipse: 0.8 of one radius and at most 0.3 of the other
            // give 0.64 + 0.09 = 0.73, below the limit of 1.
            t = {water->cx + side * water->rx, water->cy + ctx_.core.random.uniform(-0.3f, 0.3f) * water->ry};
        } else {
            t = {static_cast<float>(ctx_.core.random.range(1600, 2600)),
                 static_cast<float>(ctx_.core.random.range(100, 1500))};
        }
        max_speed = 160;
    } else if (state == "rand") {
        t = {static_cast<float>(ctx_.core.random.range(300, 1000)),
             static_cast<float>(ctx_.core.random.range(300, 600))};
        max_speed = 160;
    } else {  // "rest"
        max_speed = 40;
    }
    if (butterfly) max_speed /= 2;
    lastGoal_ = t;
    return t;
}

// Starts a turn unless the last one began 2 s ago or less; timer3 is also set at the rim, so a
// fish sent back from there keeps its course for that time. The sign of rate has to match that of
// degrees. A turn also sets the speed floor to 80, which can raise a slow fish or lower the floor
// of a fast one.
void Fish::turn(float degrees, float rate, const char* sequence) {
    Sprite* o = owner();
    if (now() <= timer3 + kTurnGapMs) return;
    o->rotTarget = static_cast<float>(WrapAngle(o->rotation + degrees, 360));
    o->rotSpeed = rate;
    if (stop == 0) new_speed = 80;
    o->PlayAnim(sequence);
    timer3 = now();
}

void Fish::moveRight() { turn(kTurnDegrees, kTurnRate, "right"); }
void Fish::moveLeft() { turn(-kTurnDegrees, -kTurnRate, "left"); }

void Fish::moveForward(float distance) {
    Sprite* o = owner();
    // A random drift of -10 to 10 degrees keeps the path from being straight. The rate takes its
    // sign from k, so both point the same way: k = 10 gives 0.6 and k = 0 gives no rotation.
    const int k = ctx_.core.random.range(0, 20) - 10;
    o->rotTarget = static_cast<float>(WrapAngle(o->rotation + static_cast<float>(k), 360));
    o->rotSpeed = 60.0f * static_cast<float>(k) / 1000.0f;
    const std::string& seq = o->imageMap.currAnim;
    // max_speed only decides whether another spurt may start; it does not cap the speed. A fish at
    // 150 with a limit of 160 still gets a floor of 200.
    if ((seq == "fast" || seq == "root") && distance > 200 && distance < 1000 && swimSpeed < max_speed) speedUp();
}

void Fish::speedUp() {
    if (state == "rest") return;
    Sprite* o = owner();
    new_speed = swimSpeed + 50;
    const char* seq = swimSpeed <= 60 ? "root" : "fast";
    if (o->imageMap.currAnim != seq) o->PlayAnim(seq);
}

// Applies the speed floor, takes off friction and returns the velocity. The floor stays in force
// until a turn or spurt changes it: at 80 the friction is 80 / 100 = 0.8, the speed drops to 79.2,
// and the next update lifts it to 80 again. When a turn lowers the floor, a faster fish slows down
// step by step.
Vec2 Fish::UpdateSpeed() {
    Sprite* o = owner();
    if (new_speed != -1 && swimSpeed < new_speed) swimSpeed = new_speed;
    straightFriction = swimSpeed <= 40 ? 0.2f : swimSpeed < 100 ? swimSpeed / 100 : 1.0f;
    // Friction is taken off only while it is smaller than the speed, so the speed stays above 0
    // and the fish does not start to swim backwards.
    if (straightFriction < swimSpeed) swimSpeed -= straightFriction;
    const float r = heading(o->rotation + 180);
    // The vector first points against the rotation because of the added 180 degrees. With target
    // to the left of and above the fish, both parts are flipped, which cancels the 180 and moves
    // the fish along its rotation.
    Vec2 v{swimSpeed * std::cos(r) / 1000, swimSpeed * std::sin(r) / 1000};
    if (target.x < o->position.x) v.x = -v.x;
    if (target.y < o->position.y) v.y = -v.y;
    return v;
}

void Fish::keepToWater() {
    if (!water) return;
    Sprite* o = owner();
    const float dx = o->position.x - water->cx, dy = o->position.y - water->cy;
    if ((dx * dx) / (water->rx * water->rx) + (dy * dy) / (water->ry * water->ry) <= 1) return;
    const float r = heading(o->rotation);
    // The sum is the dot product of the heading and the offset from the centre: above 0 the fish
    // is moving outward. Without this exit a fish already on its way in would be given a new
    // course on every update outside the rim.
    if (std::cos(r) * dx + std::sin(r) * dy <= 0) return;  // already heading back in
    // At the rim: the fish turns back toward the middle of the pond.
    float back = PointAngle(o->position.x, o->position.y, water->cx, water->cy);
    if (back < 0) back += 360;
    back = static_cast<float>(WrapAngle(back + static_cast<float>(ctx_.core.random.range(-25, 25)), 360));
    // The rotation is set at once instead of through turn, which might refuse because of its gap.
    // The equal target and zero rate cancel a turn in progress.
    o->rotation = back;
    o->rotTarget = back;
    o->rotSpeed = 0;
    timer3 = now();
}

int Fish::clickCheck() {
    PondState& s = ctx_.states.of<PondState>();
    Sprite* o = owner();
    if (mState && o && o->visible && s.catchIndex < kCatches) {
        // Fish later in the scene list are drawn over this one: within a
        // frame the last to take the click is the topmost, and it keeps it.
        mState = 0;
        const int f = ctx_.core.frame.frameCounter;
        // A second fish hit in the same frame overwrites the entry of the first, so the queue
        // grows by one per frame at most. When eight clicks are waiting, a click from a new frame
        // is dropped.
        if (!s.waiting.empty() && s.waiting.back().frame == f) s.waiting.back().fishId = o->uID;
        else if (s.waiting.size() < kWaitingClicks) s.waiting.push_back({f, o->uID});
    }
    // A click is judged once every fish of its frame has had it, and not
    // while a caught fish still plays its catch.
    if (s.catchIndex >= kCatches || s.catchLock == 1 || s.waiting.empty() ||
        s.waiting.front().frame >= ctx_.core.frame.frameCounter)
        return 0;
    // The entry is copied and removed before the judgement, because the last catch clears the
    // whole queue. A click from frame 100 is judged in frame 101 at the earliest, and after a
    // right catch the rest wait for catchLock.
    const std::int32_t id = s.waiting.front().fishId;
    s.waiting.erase(s.waiting.begin());
    for (const auto& obj : ctx_.core.lists.sceneObjects)
        if (auto* fish = dynamic_cast<Fish*>(obj->customClass.get()); fish && obj->uID == id && obj->visible)
            return fish->judgeCatch();
    return 0;  // the fish went under meanwhile
}

// Compares this fish with the colour at catchIndex, so after six right catches index 6 asks for
// gold. clickCheck has already made sure that the index is below kCatches and that no catch is
// playing.
int Fish::judgeCatch() {
    PondState& s = ctx_.states.of<PondState>();
    Sprite* o = owner();
    if (kCatchOrder[static_cast<std::size_t>(s.catchIndex)] == name) {
        hide = 1;
        ctx_.show.sound.PlaySnd("pick_3", 0.1f, 1);
        s.catchLock = 1;
        // The index moves on before the check for the end, since Skip stores it and must see 15.
        ++s.catchIndex;
        morphEff = ctx_.show.effects.CreateEffect(kCatchEffect, o->position.x, o->position.y, 100, 100, 1);
        if (s.catchIndex > kCatches - 1) {
            s.waiting.clear();
            Skip(ctx_);
        }
        return 1;
    }
    // The scatter: every fish is back and the count starts again.
    for (const auto& obj : ctx_.core.lists.sceneObjects)
        if (obj->class_ == "Fish") obj->visible = 1;
    s.catchIndex = 0;
    ctx_.show.sound.PlaySnd("splash1", 0.1f, 1);
    return 0;
}

// --- PondGui ------------------------------------------------------------------------------

void PondGui::Reset(BehaviourContext& ctx) {
    PondState& s = ctx.states.of<PondState>();
    s.catchIndex = 0;
    s.catchLock = 0;
    s.waiting.clear();
    s.finished = false;
}

int PondGui::OnLevelLoaded() {
    auto img = [this](const char* file) { return script::loadImage(ctx_, std::string("data/images/") + file); };
    _sucess = img("Sucess.png");
    _frRed = img("redCircle.png");
    _frGold = img("goldCircle.png");
    _frBlue = img("blueCircle.png");
    _frWhite = img("whiteCircle.png");
    _red = img("redFish.png");
    _gold = img("goldFish.png");
    _blue = img("blueFish.png");
    _white = img("whiteFish.png");
    mDown = 0;
    // Entering the pond: the count starts at 0.
    Reset(ctx_);
    reportMissingFish();
    // This has to follow Reset, which clears the finished flag. For a pond not yet solved,
    // EnterPuzzle also starts the skip meter.
    if (EnterPuzzle(ctx_, kPondGate) == PuzzleStage::Completed) {
        ctx_.states.of<PondState>().finished = true;
        // The message the fish revealed stays on the stone.
        for (const char* shown : {"H17_RiddleMessageNumbers", "H17_MessageStone"})
            if (Sprite* s = find(shown)) s->visible = 1;
    } else {
        script::note(ctx_, kPondNote);
    }
    ctx_.show.sound.PlaySnd("pond", 1.0f, 0);
    return 0;
}

// Picks a visible fish of the wanted colour that is not playing its catch. A fish with water
// counts as inside by the ellipse, one without by the 1200 by 750 canvas. The answer carries the
// sprite's uID besides its position.
HintAnswer PondGui::hint() {
    const PondState& s = ctx_.states.of<PondState>();
    if (s.finished || s.catchIndex >= kCatches || ctx_.states.of<HelpState>().shown)
        return {HintAnswer::Kind::NothingNow, {}};
    const std::string& wanted = kCatchOrder[static_cast<std::size_t>(s.catchIndex)];
    // Back to front: the last one found is drawn over the others. One in
    // the water is best; one at its edge will do.
    const Sprite* best = nullptr;
    const Sprite* edge = nullptr;
    for (const auto& obj : ctx_.core.lists.sceneObjects) {
        const auto* f = dynamic_cast<const Fish*>(obj->customClass.get());
        if (!f || f->name != wanted || !obj->visible || f->hide) continue;
        const Vec2 p = obj->position;
        const bool inWater = f->water ? std::pow((p.x - f->water->cx) / f->water->rx, 2.0f) +
                                                std::pow((p.y - f->water->cy) / f->water->ry, 2.0f) <=
                                            1.0f
                                      : p.x >= 0 && p.x <= 1200 && p.y >= 0 && p.y <= 750;
        (inWater ? best : edge) = obj.get();
    }
    if (!best) best = edge;
    if (!best) return {HintAnswer::Kind::NothingNow, {}};
    return {HintAnswer::Kind::At, best->position, best->uID};
}

// Compares the fish in the scene, grouped by name, with the count each colour has in the catch
// order, and logs each shortage. A colour with no fish reads as 0 from the map.
void PondGui::reportMissingFish() {
    // Caught fish stay away until a scatter: each colour needs as many fish
    // as it has catches, or only the skip button can end the puzzle.
    std::map<std::string, int> needed, present;
    for (const std::string& colour : kCatchOrder) ++needed[colour];
    for (const auto& obj : ctx_.core.lists.sceneObjects)
        if (auto* f = dynamic_cast<Fish*>(obj->customClass.get())) ++present[f->name];
    for (const auto& [colour, n] : needed)
        if (present[colour] < n)
            ctx_.core.log.line("PondGui - the pond has " + std::to_string(present[colour]) + " " + colour +
                               " fish; the catch needs " + std::to_string(n));
}

int PondGui::LateUpdate() {
    const PondState& pondState = ctx_.states.of<PondState>();
    const int n = pondState.catchIndex;
    // The limits 6, 9 and 11 are the running sums of kFull and must change along with it and the
    // catch order. At n = 7 gold gets 7 - 6 = 1, and blue and white stay at -1, which means not
    // reached. A scatter brings n back to 0 and clears the later colours.
    if (n == 0) arr = {0, -1, -1, -1};
    if (n < 6) arr[0] = n;
    else if (n <= 8) arr[1] = n - 6;
    else if (n <= 10) arr[2] = n - 9;
    else arr[3] = n - 11;
    if (pondState.finished) arr = kFull;  // solved or skipped: the whole catch

    Graphics& g = ctx_.show.graphics;
    const float scaleX = g.scaleX(), scaleY = g.scaleY();
    g.setRotation(0);
    g.setAlpha(0.8f * ctx_.core.frame.globalAlpha);
    if (ctx_.show.font20) g.setFont(ctx_.show.font20);
    const std::array<const ImageRef*, 4> rings = {&_frRed, &_frGold, &_frBlue, &_frWhite};
    const std::array<const ImageRef*, 4> fish = {&_red, &_gold, &_blue, &_white};
    const float k = kTallyScale;
    // The colour wanted next shows from its first fish on, count 0 and
    // all, so the plaque always tells the player what to catch.
    std::size_t wanted = 0;
    for (std::size_t i = 0; i < 4; ++i)
        if (arr[i] >= 0) wanted = i;
    for (std::size_t i = 0; i < 4; ++i) {
        g.setColour(255, 255, 255);
        g.setScale(1, 1);
        // A colour is complete once the one after it has been reached. At n = 6 red still holds 5
        // from the last catch, and this line lifts it to 6.
        if (i + 1 < 4 && arr[i + 1] >= 0) arr[i] = kFull[i];
        if (arr[i] < 1 && !(i == wanted && arr[i] == 0)) continue;
        const float ox = 100.0f * static_cast<float>(i);
        if (*rings[i]) g.drawImageRect(**rings[i], (30 + ox) * k, 50 * k, 40 * k, 45 * k);
        if (arr[i] >= kFull[i] && _sucess) g.drawImageRect(*_sucess, (30 + ox) * k, 50 * k, 40 * k, 45 * k);
        if (*fish[i]) g.drawImageRect(**fish[i], (5 + ox) * k, 5 * k, 75 * k, 66 * k);
        // The count in the plaque's scale: the font grows with it.
        g.setColour(0, 0, 0);
        // The pictures get sizes already multiplied by k, so the scale is raised for the text
        // alone and set back to 1 at the top of the loop. The caller's scale is restored after it.
        g.setScale(k, k);
        g.drawText(std::to_string(arr[i]), (53 + ox) * k, 72 * k);
    }
    g.setScale(scaleX, scaleY);
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    return 0;
}

void RegisterPond(Catalogue& c) {
    c.add<Fish>("Fish", PuzzleUses(kPondGate, kPondDone, {.sets = {kIndexVar}, .effects = {kCatchEffect}}));
    c.add<PondGui>("PondGui", {.notes = {kPondNote}});
    // The key must be the scene's name, because MFSkip looks up the completion by the current
    // scene.
    c.addSkip("H17", Fish::Skip);
}

}  // namespace qm
