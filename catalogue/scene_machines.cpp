#include "catalogue/scene_machines.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalogue.h"
#include "catalogue/solution_tables.h"
#include "base/log.h"
#include "ports/effects_api.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- H18, the hose reel ------------------------------------------------------
constexpr const char* kH18StateVar = "H18_State";
constexpr const char* kH18LockedNote = "H18_Locked";
constexpr std::array<const char*, 5> kH18Sequences = {"rope", "first", "second", "third", "end"};
constexpr const char* kH18Sack = "H18_Sack";
constexpr std::array<float, 5> kH18SackHeights = {430, 390, 350, 310, 270};  // the sack's y after each turn
constexpr float kH18SackSpeed = 2.0f;                                        // pixels per 16 ms
constexpr const char* kH18Sound = "reel";
constexpr const char* kH18EndCommand = "H18_Sack3:playAnim:play";
constexpr const char* kH18Lock = "H18-Lock";

// --- H5a, the apparition -------------------------------------------------------
constexpr const char* kH5aPhaseVar = "H5a_Phase";
constexpr const char* kH5aAlphaVar = "H5a_Alpha";  // also read by the object command "alpha"
constexpr const char* kH5aLaugh = "laugh";
struct AlphaPhase {
    float target;  // alpha to reach
    float step;    // per 32 ms
    int holdMs;    // then wait this long
};
constexpr std::array<AlphaPhase, 5> kH5aPhases = {
    {{0.7f, 0.01f, 600}, {0.2f, 0.02f, 300}, {0.9f, 0.03f, 1200}, {0.4f, 0.02f, 200}, {0.0f, 0.01f, 0}}};

// --- H4, the mirror ---------------------------------------------------------------
constexpr const char* kH4Mirror = "H4_mirror";
constexpr const char* kH4DownVar = "H4_MirrorDown";
constexpr float kH4Tilt = 9;        // degrees after the first click
constexpr float kH4Floor = 640;     // where the mirror lands
constexpr float kH4Gravity = 0.6f;  // per 16 ms
constexpr const char* kH4Note = "H4_Mirror";
constexpr const char* kH4Dust = "dust";  // where the mirror lands

// --- H22, the machine room: what each part's "class" does ------------------------
constexpr const char* kH22Elevator = "H22_elevator";
constexpr const char* kH22Gear = "H22_gear";  // gears: every object whose name starts so
// Whether a part was moved: kH22MovedVar + its name + kH22MovedSuffix.
constexpr const char* kH22MovedVar = "H22_";
constexpr const char* kH22MovedSuffix = "_moved";
constexpr float kH22Speed = 3;     // pixels per 16 ms
constexpr float kH22GearTurn = 2;  // degrees per movement tick while the lift runs
constexpr std::array<const char*, 7> kH22Parts = {"poster", "gear", "screwdriver", "elevator",
                                                  "handle", "bell", "door"};
constexpr const char* kH22DoneVar = "H22_Done";
constexpr const char* kH22GateOpenNote = "H22_GateOpen";  // the handle tried with the gate open
constexpr const char* kH22NoSignalNote = "H22_NoSignal";  // ... without the bell's signal
constexpr const char* kH22DoneNote = "H22_Done";
constexpr const char* kH22Jammed = "clanck3";
// Folded back, the gate stands this far from its picture's left edge: where
// the hint points once it is open.
constexpr float kH22FoldedGateX = 34;
// The rings the winch waits for before it runs; the game's number comes from
// data/managed/solutions.xml ("H22": one number, 1 to kH22MostRings).
constexpr int kH22BuiltInSignal = 3;
constexpr int kH22MostRings = 6;

std::string ringSignalFits(const SolutionRow& row) {
    if (row.size() != 1) return "it holds " + std::to_string(row.size()) + " numbers, not 1";
    if (row[0] < 1 || row[0] > kH22MostRings)
        return "a signal of " + std::to_string(row[0]) + " rings is not one of 1.." + std::to_string(kH22MostRings);
    return {};
}
// ---------------------------------------------------------------------------------

}  // namespace

// --- H18_Class -----------------------------------------------------------------------

int H18_Class::OnLevelLoaded() {
    mDown = 1;
    H18State& s = ctx_.states.of<H18State>();
    // The saved state is the truth (a game action unlocks the reel by setting it).
    s.bag_state = std::clamp(script::getInt(ctx_, kH18StateVar), 0, 6);
    bag_state = static_cast<std::int16_t>(s.bag_state);
    // State 2 means one turn has been made, so it uses entry 0 (430), and state 6 uses entry 4
    // (270). Below 2 the sack stays where the scene put it.
    std::copy(kH18SackHeights.begin(), kH18SackHeights.end(), bag_target.begin());
    // The sack hangs where the turns so far have left it.
    if (Sprite* sack = find(kH18Sack); sack && bag_state >= 2)
        sack->position.y = bag_target[static_cast<std::size_t>(std::min(bag_state - 2, 4))];
    return 0;
}

int H18_Class::Update() {
    H18State& s = ctx_.states.of<H18State>();
    if (bag_move) {
        Sprite* sack = find(kH18Sack);
        const float goal = bag_target[static_cast<std::size_t>(std::clamp(s.bag_state - 2, 0, 4))];
        if (!sack) {
            bag_move = 0;
        } else if (std::abs(sack->position.y - goal) <= kH18SackSpeed) {
            sack->position.y = goal;
            bag_move = 0;
        } else {
            sack->position.y += sack->position.y < goal ? kH18SackSpeed : -kH18SackSpeed;
        }
    }
    if (!mState) return 0;
    mState = 0;
    // A game action may have freed the reel while the player is here.
    if (s.bag_state == 0) s.bag_state = std::clamp(script::getInt(ctx_, kH18StateVar), 0, 6);
    if (s.bag_state == 0) {
        script::note(ctx_, kH18LockedNote);
        return 0;
    }
    if (s.bag_state > 5 || bag_move) return 0;
    if (Sprite* o = owner()) o->PlayAnim(kH18Sequences[static_cast<std::size_t>(s.bag_state - 1)]);
    script::play(ctx_, kH18Sound);
    ++s.bag_state;
    bag_state = static_cast<std::int16_t>(s.bag_state);
    bag_move = 1;
    script::setInt(ctx_, kH18StateVar, s.bag_state);
    if (s.bag_state == 6) {
        script::object(ctx_, kH18EndCommand, 800);
        script::codeEvent(ctx_, kH18Lock, "Finish", 1000);
    }
    return 0;
}

// --- H5a_Class -----------------------------------------------------------------------------

int H5a_Class::OnLevelLoaded() {
    phase_ = std::clamp(script::getInt(ctx_, kH5aPhaseVar), 0, static_cast<int>(kH5aPhases.size()));
    alpha = std::clamp(ctx_.core.vars.LoadFloat(kH5aAlphaVar), 0.0f, 1.0f);
    Sprite* o = owner();
    if (!o) return 0;
    if (phase_ >= static_cast<int>(kH5aPhases.size())) {
        o->visible = 0;  // it has been seen: never again
        return 0;
    }
    o->imageMap.blendColor = "1.0 1.0 1.0 " + std::to_string(alpha);
    script::play(ctx_, kH5aLaugh);
    ctx_.states.of<H5aState>().running = 1;
    timer = now();
    return 0;
}

int H5a_Class::Update() {
    Sprite* o = owner();
    if (!o || phase_ >= static_cast<int>(kH5aPhases.size())) return 0;
    const std::int64_t t = now();
    if (t < holdUntil_ || t - timer < 32) return 0;
    timer = t;
    const AlphaPhase& p = kH5aPhases[static_cast<std::size_t>(phase_)];
    alpha = alpha < p.target ? std::min(p.target, alpha + p.step) : std::max(p.target, alpha - p.step);
    if (alpha == p.target) {
        ++phase_;
        holdUntil_ = t + p.holdMs;
        script::setInt(ctx_, kH5aPhaseVar, phase_);
        if (phase_ >= static_cast<int>(kH5aPhases.size())) {
            o->visible = 0;
            ctx_.states.of<H5aState>().running = 0;
        }
    }
    ctx_.core.vars.SaveFloat(kH5aAlphaVar, alpha);
    o->imageMap.blendColor = "1.0 1.0 1.0 " + std::to_string(alpha);
    return 0;
}

// --- H4_Class ------------------------------------------------------------------------------

int H4_Class::OnLevelLoaded() {
    // One class serves two roles: the object with this name is the mirror, and the others are what
    // it covers.
    mirror_ = parentName == kH4Mirror;
    Sprite* o = owner();
    if (!o) return 0;
    const bool down = script::getInt(ctx_, kH4DownVar) != 0;
    if (mirror_) {
        mDown = 1;
        posY = o->position.y;
        if (down) o->visible = 0;
        // The count starts afresh on each visit, so a mirror that was tilted but not dropped needs
        // two clicks again.
        ctx_.states.of<H4State>().clicks = 0;
    } else {
        o->visible = down ? 1 : 0;  // what the mirror hid
    }
    t_ = now();
    return 0;
}

int H4_Class::Update() {
    Sprite* o = owner();
    if (!o || !mirror_) return 0;
    if (falling_ && now() - t_ >= 16) {
        t_ = now();
        fallSpeed_ += kH4Gravity;
        posY += fallSpeed_;
        o->position.y = posY;
        if (posY >= kH4Floor) {
            falling_ = false;
            o->visible = 0;
            ctx_.show.effects.CreateEffect(kH4Dust, o->position.x, kH4Floor, 200, 40, 1);
            script::play(ctx_, "boom1");
            script::note(ctx_, kH4Note);
            script::setInt(ctx_, kH4DownVar, 1);
            for (const auto& s : ctx_.core.lists.sceneObjects) {
                auto* other = dynamic_cast<H4_Class*>(s->customClass.get());
                if (other && !other->mirror_) s->visible = 1;
            }
        }
    }
    if (!mState) return 0;
    mState = 0;
    H4State& st = ctx_.states.of<H4State>();
    if (falling_ || !o->visible) return 0;
    if (++st.clicks == 1) {
        o->rotation = kH4Tilt;
        script::play(ctx_, "clanck3");
    } else {
        falling_ = true;
        fallSpeed_ = 0;
        t_ = now();
    }
    return 0;
}

// --- H22_Class ---------------------------------------------------------------------------------

int H22_Class::OnLevelLoaded() {
    mDown = mouseDownField(1);
    subClass = field("class");
    Sprite* o = owner();
    const float y = o ? o->position.y : 0;
    posDown = numberField("down").value_or(y);
    posUp = numberField("up").value_or(y);
    if (std::find(kH22Parts.begin(), kH22Parts.end(), subClass) == kH22Parts.end())
        ctx_.core.log.line("H22_Class - " + parentName + ": unknown class \"" + subClass + "\"");
    const std::string movedVar = kH22MovedVar + parentName + kH22MovedSuffix;
    moved = script::getInt(ctx_, movedVar);
    if (moved != 0 && moved != 1) {
        ctx_.core.log.line("H22_Class - " + parentName + ": saved " + movedVar + " " + std::to_string(moved) +
                           " is out of range 0..1");
        moved = 0;
        script::setInt(ctx_, movedVar, 0);
    }
    if (subClass == "elevator") {
        H22State& s = ctx_.states.of<H22State>();
        s.rings = 0;
        s.signal = LoadSolution(ctx_, "H22", ringSignalFits, {{kH22BuiltInSignal}}).front().front();
    }
    if (o && (subClass == "poster" || subClass == "elevator")) o->position.y = moved ? posUp : posDown;
    if (o && subClass == "door") o->frame = moved;
    t_ = now();
    return 0;
}

H22_Class* H22_Class::part(const std::string& role) const {
    for (const auto& s : ctx_.core.lists.sceneObjects) {
        auto* p = dynamic_cast<H22_Class*>(s->customClass.get());
        if (p && !p->first_call && p->subClass == role) return p;
    }
    return nullptr;
}

void H22_Class::toggle() {
    moved = moved ? 0 : 1;
    script::setInt(ctx_, kH22MovedVar + parentName + kH22MovedSuffix, moved);
}

// The handle: the winch runs only with the gate shut and once the bell has
// rung its signal (a room without a gate or a bell asks for neither). Every
// try starts the count of rings again.
void H22_Class::wind() {
    H22State& s = ctx_.states.of<H22State>();
    const int rings = s.rings;
    s.rings = 0;
    const H22_Class* gate = part("door");
    if (gate && gate->moved) {
        script::play(ctx_, kH22Jammed);
        script::note(ctx_, kH22GateOpenNote);
        return;
    }
    const int signal = s.signal ? s.signal : kH22BuiltInSignal;
    if (part("bell") && rings != signal) {
        script::play(ctx_, kH22Jammed);
        script::note(ctx_, kH22NoSignalNote);
        return;
    }
    if (Sprite* o = owner()) o->PlayAnim("play");
    script::play(ctx_, "clanck");
    script::classEvent(ctx_, std::string(kH22Elevator) + ":toggle");
}

// Solved: the lift stands up in the room with its gate open.
void H22_Class::checkSolved() {
    if (script::getInt(ctx_, kH22DoneVar)) return;
    const H22_Class* lift = part("elevator");
    const H22_Class* gate = part("door");
    if (!lift || !lift->moved || lift->travelling_ || (gate && !gate->moved)) return;
    script::setInt(ctx_, kH22DoneVar, 1);
    script::play(ctx_, "sucess");
    script::note(ctx_, kH22DoneNote);
}

void H22_Class::arrive(Sprite& o) {
    o.position.y = moved ? posUp : posDown;
    travelling_ = false;
    if (subClass != "elevator") return;
    for (const auto& s : ctx_.core.lists.sceneObjects)
        if (s->name.rfind(kH22Gear, 0) == 0) s->autoRotation = 0;
    if (H22_Class* bell = part("bell"))
        if (Sprite* b = bell->owner()) b->PlayAnim("play");
    script::play(ctx_, "bell");
    checkSolved();
}

int H22_Class::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    if (travelling_ && now() - t_ >= 16) {
        // The way made since the last step, however long the frames take.
        const float step = kH22Speed * static_cast<float>(now() - t_) / 16;
        t_ = now();
        const float goal = moved ? posUp : posDown;
        if (std::abs(o->position.y - goal) <= step) arrive(*o);
        else o->position.y += o->position.y < goal ? step : -step;
    }
    // The click flag is taken once: a ring or a turn counts once per click.
    if (!mState) return 0;
    mState = 0;
    if (subClass == "poster") {
        toggle();
        travelling_ = true;
        t_ = now();
        script::play(ctx_, "paper1");
    } else if (subClass == "handle") {
        wind();
    } else if (subClass == "bell") {
        o->PlayAnim("play");
        script::play(ctx_, "bell");
        ++ctx_.states.of<H22State>().rings;
    } else if (subClass == "door") {
        const H22_Class* lift = part("elevator");
        if (lift && lift->travelling_) {  // the gate stays as it is while the cage runs past
            script::play(ctx_, kH22Jammed);
            return 0;
        }
        toggle();
        o->frame = moved;
        script::play(ctx_, moved ? "WinOpen" : "WinClose");
        checkSolved();
    } else if (subClass == "screwdriver" || subClass == "gear") {
        o->PlayAnim("play");
        script::play(ctx_, "clanck4");
    }
    return 0;
}

int H22_Class::onEvent(const std::string& text) {
    if (text != "toggle" || subClass != "elevator" || travelling_) return 0;
    toggle();
    travelling_ = true;
    t_ = now();
    for (const auto& s : ctx_.core.lists.sceneObjects)
        if (s->name.rfind(kH22Gear, 0) == 0) s->autoRotation = moved ? kH22GearTurn : -kH22GearTurn;
    return 0;
}

// The next useful move of the machine, whichever part is asked: the gate
// while it stands open (or once the lift is up), the bell until the signal
// is rung, then the handle.
HintAnswer H22_Class::hint() {
    const H22_Class* lift = part("elevator");
    if (script::getInt(ctx_, kH22DoneVar) || !lift || lift->travelling_) return {HintAnswer::Kind::NothingNow, {}};
    const H22_Class* gate = part("door");
    const H22_Class* bell = part("bell");
    const H22_Class* handle = part("handle");
    const H22State& s = ctx_.states.of<H22State>();
    const int signal = s.signal ? s.signal : kH22BuiltInSignal;
    const H22_Class* next = nullptr;
    if (gate && (gate->moved || lift->moved)) next = gate;
    else if (bell && s.rings < signal) next = bell;
    else next = handle;
    const Sprite* at = next ? next->owner() : nullptr;
    if (!at) return {HintAnswer::Kind::NothingNow, {}};
    Vec2 point = at->position;
    if (next == gate && gate->moved) point.x += kH22FoldedGateX - at->size.x / 2;
    return {HintAnswer::Kind::At, point};
}

void RegisterSceneMachines(Catalogue& c) {
    c.add<H18_Class>("H18_Class", {.notes = {kH18LockedNote}, .sets = {kH18StateVar}});
    c.add<H5a_Class>("H5a_Class", {.sets = {kH5aPhaseVar, kH5aAlphaVar}});
    c.add<H4_Class>("H4_Class", {.notes = {kH4Note}, .sets = {kH4DownVar}, .effects = {kH4Dust}});
    c.add<H22_Class>("H22_Class", {.notes = {kH22GateOpenNote, kH22NoSignalNote, kH22DoneNote},
                                   .sets = {kH22DoneVar, std::string(kH22MovedVar) + "*" + kH22MovedSuffix}});
}

}  // namespace qm
