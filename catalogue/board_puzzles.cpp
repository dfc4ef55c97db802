/*
 * Runs four board puzzles: linking stars in order, turning up pairs of cards, setting levers, and
 * dragging pieces into a machine. On level load a behaviour enters its puzzle through a gate,
 * takes its board from the solution table and restores a finished board as solved. Update then
 * consumes the click left in mState and changes the board. A solved board ends in the same static
 * Skip that is registered for skipping, so both ways finish alike. What has to outlast or be
 * shared between behaviour objects lives in the context's puzzle states, while levers and pieces
 * find one another through the scene's object list.
 */
#include "catalogue/board_puzzles.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalogue.h"
#include "catalogue/puzzle_common.h"
#include "catalogue/solution_tables.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "platform/random.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- P5, the constellation -----------------------------------------------------------
const PuzzleGate kP5Gate{nullptr, "P5_Completed", nullptr};
using Star = P5Star;
// The built-in stars 1..24 in the order they are linked; the game's come
// from data/managed/solutions.xml ("P5": one row of 24 x y pairs).
constexpr std::array<Star, 24> kP5BuiltInStars = {
    {{300, 200}, {360, 240}, {420, 220}, {470, 280}, {540, 260}, {600, 300}, {660, 270}, {720, 310},
     {780, 260}, {840, 300}, {900, 250}, {880, 350}, {820, 400}, {760, 430}, {700, 470}, {640, 440},
     {580, 480}, {520, 450}, {460, 500}, {400, 460}, {340, 490}, {300, 420}, {330, 350}, {280, 300}}};
constexpr std::size_t kP5StarCount = kP5BuiltInStars.size();
constexpr float kP5Radius = 20;
const Completion kP5Done{{"sucess"}, {{"P5_Completed", 1}}, {{"P5-Lock", "Finish", 0}}, {}, {{"CloseWin", 2500}}, {},
                         0};

// 24 stars on the canvas, no two so close that one click could take both.
std::string starChartFits(const SolutionRow& row) {
    // The length is checked first because the loops below read the numbers two at a time.
    if (row.size() != 2 * kP5StarCount) return "it holds " + std::to_string(row.size()) + " numbers, not 48";
    for (std::size_t k = 0; k < row.size(); k += 2) {
        if (row[k] < 0 || row[k] > 1200 || row[k + 1] < 0 || row[k + 1] > 750)
            return "star " + std::to_string(k / 2 + 1) + " is off the canvas";
        // Comparing with the earlier stars alone measures each pair once. A distance of exactly 40
        // is refused too: with stars at (300, 200) and (340, 200), a click at (320, 200) would be
        // 20 from both, and StarAt accepts 20.
        for (std::size_t j = 0; j < k; j += 2)
            if (std::hypot(row[k] - row[j], row[k + 1] - row[j + 1]) <= 2 * kP5Radius)
                return "stars " + std::to_string(j / 2 + 1) + " and " + std::to_string(k / 2 + 1) + " are too close";
    }
    return {};
}

std::vector<Star> starChart(BehaviourContext& ctx) {
    SolutionRow builtIn;
    for (const Star& s : kP5BuiltInStars) builtIn.insert(builtIn.end(), {static_cast<int>(s.x), static_cast<int>(s.y)});
    // front() needs at least one row, which is why the built-in chart is handed over as the
    // fallback.
    const SolutionRow row = LoadSolution(ctx, "P5", starChartFits, {builtIn}).front();
    std::vector<Star> stars;
    for (std::size_t k = 0; k < row.size(); k += 2)
        stars.push_back({static_cast<float>(row[k]), static_cast<float>(row[k + 1])});
    return stars;
}

// --- P9, the memory pairs -------------------------------------------------------------
const PuzzleGate kP9Gate{nullptr, "P9_Completed", nullptr};
constexpr float kP9X0 = 360, kP9Y0 = 135, kP9Step = 120, kP9Half = 50;  // 5 x 5 grid centres
// Fifteen misses with no pair found set off the alarm: fourteen bring the needle from -120 to 20,
// and the next to 30, above 25.
constexpr float kP9NeedleMin = -120, kP9NeedleAlarm = 25;
constexpr float kP9PairDrop = 15, kP9MissRise = 10;
constexpr int kP9TurnBackMs = 1500;
constexpr const char* kP9Needle = "P9_needle";
constexpr std::array<const char*, 2> kP9Gears = {"P9_gear1", "P9_gear2"};
// The deals come from data/managed/solutions.xml ("P9": rows of 24 pair
// numbers, dealt in turn); without a usable row the chance source shuffles.
constexpr std::size_t kP9Places = 24;
constexpr int kP9Pairs = 12;
const Completion kP9Done{{"sucess"},
                         {{"P9_Completed", 1}},
                         {{"P9-Lock", "Finish", 0}},
                         {{"P9_smoke:move:0,0.3,0,600", 0}, {"P9_done:show", 400}},
                         {{"CloseWin", 3000}},
                         {},
                         0};

// A deal: the pair (0..11) on each of the 24 places, every pair on two.
std::string dealFits(const SolutionRow& row) {
    if (row.size() != kP9Places) return "it deals " + std::to_string(row.size()) + " cards, not 24";
    std::array<int, kP9Pairs> count{};
    for (int p : row) {
        // The range has to be checked before the number is used as an index into count.
        if (p < 0 || p >= kP9Pairs) return "card " + std::to_string(p) + " is not one of the pairs 0..11";
        ++count[static_cast<std::size_t>(p)];
    }
    for (int p = 0; p < kP9Pairs; ++p)
        if (const int n = count[static_cast<std::size_t>(p)]; n != 2)
            return "pair " + std::to_string(p) + " lies on " + std::to_string(n) + " places, not 2";
    return {};
}

// --- P6, the levers ------------------------------------------------------------------------
const PuzzleGate kP6Gate{"P6_Unlocked", "P6_Completed", "P6_Locked"};
constexpr const char* kP6Flash = "P6_flash";
constexpr const char* kP6LeverPrefix = "P6_lever";  // + 1..3
// The built-in start of levers 1..3; the game's comes from
// data/managed/solutions.xml ("P6": one row of three positions 0..2).
constexpr std::array<int, 3> kP6BuiltInStart = {2, 1, 2};
constexpr int kP6FlashMinMs = 3000, kP6FlashMaxMs = 10000;
const Completion kP6Done{
    {"sucess"}, {{"P6_Completed", 1}}, {{"P6-Lock", "Finish", 0}}, {{"P6_end:show", 500}}, {{"CloseWin", 3000}}, {}, 0};

// Three positions 0..2, not all up (a board that starts solved is no puzzle).
std::string leverStartFits(const SolutionRow& row) {
    if (row.size() != kP6BuiltInStart.size()) return "it holds " + std::to_string(row.size()) + " levers, not 3";
    for (int p : row)
        if (p < 0 || p > 2) return "position " + std::to_string(p) + " is not one of 0..2";
    if (std::all_of(row.begin(), row.end(), [](int p) { return p == 0; })) return "every lever starts up";
    return {};
}

// --- P1, the machine ----------------------------------------------------------------------
const PuzzleGate kP1Gate{nullptr, "P1_Completed", nullptr};
constexpr const char* kP1PlacedVar = "P1_placed_";  // + the piece's name
constexpr float kP1Snap = 40;
constexpr float kP1ReturnSpeed = 12;         // pixels per 16 ms when flying back
constexpr float kP1SocketGap = 2 * kP1Snap;  // one drop never lands near two sockets
// What a placed piece sets off, by its "class"; the order of the sockets'
// table row.
struct P1Chain {
    const char* pieceClass;
    const char* command;
};
// The position in this table also finds the socket: "key" is entry 3, so its x and y are numbers 6
// and 7 of the row. Reordering the entries means reordering the socket rows as well.
constexpr std::array<P1Chain, 5> kP1Chains = {{{"cupid", "P1_cupid:playAnim:play"},
                                               {"windmill", "P1_windmill:rotate:INF:3"},
                                               {"balloon", "P1_balloon:move:0,-1,0,-200"},
                                               {"key", "P1_keyhole:playAnim:play"},
                                               {"ball", "P1_cannon:playAnim:fire"}}};
// The built-in sockets (x y per class above); the game's come from
// data/managed/solutions.xml ("P1": one row of five x y pairs). A piece with
// its own "targ" keeps it.
constexpr std::array<int, 10> kP1BuiltInSockets = {240, 440, 420, 440, 600, 440, 780, 440, 960, 440};
const Completion kP1Done{
    {"sucess"}, {{"P1_Completed", 1}}, {{"P1-Lock", "Finish", 0}}, {{"P1_reward:show", 1000}}, {{"CloseWin", 4500}}, {},
    0};

// Returns a pointer into the table itself, from which OnLevelLoaded works out the entry's index,
// or null for an unknown class.
const P1Chain* chainOf(const std::string& pieceClass) {
    for (const P1Chain& c : kP1Chains)
        if (pieceClass == c.pieceClass) return &c;
    return nullptr;
}

// Five sockets on the canvas above the item bar, none within reach of another.
std::string socketsFit(const SolutionRow& row) {
    if (row.size() != 2 * kP1Chains.size()) return "it holds " + std::to_string(row.size()) + " numbers, not 10";
    for (std::size_t k = 0; k < row.size(); k += 2) {
        if (row[k] < 0 || row[k] > 1200 || row[k + 1] < 0 || row[k + 1] > 620)
            return "the " + std::string(kP1Chains[k / 2].pieceClass) + " socket is off the machine";
        for (std::size_t j = 0; j < k; j += 2)
            if (std::hypot(row[k] - row[j], row[k + 1] - row[j + 1]) < kP1SocketGap)
                return "the " + std::string(kP1Chains[j / 2].pieceClass) + " and " + kP1Chains[k / 2].pieceClass +
                       " sockets are too close";
    }
    return {};
}

// The sockets for this visit: read once, by whichever piece loads first.
const SolutionRow& machineSockets(BehaviourContext& ctx) {
    P1State& s = ctx.states.of<P1State>();
    // The frame counter stands for the visit: pieces that load in the same frame share one read,
    // and a load in a later frame reads again. The empty test covers a first load whose counter
    // happens to equal the stored one.
    if (s.socketsRead != ctx.core.frame.frameCounter || s.sockets.empty()) {
        s.sockets =
            LoadSolution(ctx, "P1", socketsFit, {SolutionRow(kP1BuiltInSockets.begin(), kP1BuiltInSockets.end())})
                .front();
        s.socketsRead = ctx.core.frame.frameCounter;
    }
    return s.sockets;
}

// Places a piece in its socket and lets it set off its part of the machine.
void placePiece(BehaviourContext& ctx, Sprite& piece, P1_Class& p, int delay) {
    piece.position = {p.targX, p.targY};
    // Clearing dragable is what marks the piece as placed: Skip passes over it, and Update's
    // search for pieces still to place no longer counts it.
    p.dragable = p.drag = p.moving = 0;
    p.mDown = 0;
    // The variable lets a later visit find the piece placed even when the puzzle is not finished.
    script::setInt(ctx, kP1PlacedVar + p.parentName, 1);
    // A piece with its own target may have a class outside the table; it is placed but sets
    // nothing off.
    if (const P1Chain* c = chainOf(p.class_)) script::object(ctx, c->command, delay);
}
// ---------------------------------------------------------------------------------

}  // namespace

// --- P5_Class ------------------------------------------------------------------------------

void P5_Class::Skip(BehaviourContext& ctx) {
    P5State& s = ctx.states.of<P5State>();
    // With next at the end, LateUpdate draws the whole figure.
    s.next = static_cast<int>(s.stars.size());
    Complete(ctx, kP5Done);
}

int P5_Class::StarAt(const P5State& s, float x, float y) {
    // Returns the index of the star within 20 pixels of the point, or -1 for the sky. The chart
    // check keeps stars more than 40 apart, so the first match is the sole one.
    for (std::size_t i = 0; i < s.stars.size(); ++i)
        if (std::hypot(x - s.stars[i].x, y - s.stars[i].y) <= kP5Radius) return static_cast<int>(i);
    return -1;
}

int P5_Class::OnLevelLoaded() {
    mDown = 1;
    P5State& s = ctx_.states.of<P5State>();
    s.stars = starChart(ctx_);
    // next counts the linked stars and is also the index of the star wanted now. It starts at 1
    // because the first star counts as linked from the outset.
    s.next = EnterPuzzle(ctx_, kP5Gate) == PuzzleStage::Completed ? static_cast<int>(s.stars.size()) : 1;
    return 0;
}

int P5_Class::Update() {
    if (!mState) return 0;
    // The click is used up before the stage is tested, so one made at the wrong stage does not act
    // later.
    mState = 0;
    if (PuzzleStageOf(ctx_, kP5Gate) != PuzzleStage::Started) return 0;
    P5State& s = ctx_.states.of<P5State>();
    const int star = StarAt(s, ctx_.core.frame.mouseX, ctx_.core.frame.mouseY);
    if (star < 0 || star < s.next) return 0;  // the sky, or a star already linked
    // With next at 3, stars 0 to 2 are linked. A click on star 3 makes it 4, a click on star 7
    // drops the chain back to the first star, and a click on star 1 changes nothing.
    if (star == s.next) {
        script::play(ctx_, "starOn");
        if (++s.next == static_cast<int>(s.stars.size())) Skip(ctx_);
    } else {
        script::play(ctx_, "starOff");
        s.next = 1;
    }
    return 0;
}

int P5_Class::LateUpdate() {
    const P5State& s = ctx_.states.of<P5State>();
    Graphics& g = ctx_.show.graphics;
    g.setAlpha(0.8f * ctx_.core.frame.globalAlpha);
    g.setColour(255, 230, 160);
    // n linked stars give n - 1 lines and n dots: with next at 3, two lines and three dots. The
    // min keeps the index inside the chart.
    const int linked = std::min(s.next, static_cast<int>(s.stars.size()));
    for (int i = 1; i < linked; ++i) {
        const Star& a = s.stars[static_cast<std::size_t>(i - 1)];
        const Star& b = s.stars[static_cast<std::size_t>(i)];
        g.drawLine(a.x, a.y, b.x, b.y);
    }
    for (int i = 0; i < linked; ++i)
        g.drawOval(s.stars[static_cast<std::size_t>(i)].x - 6, s.stars[static_cast<std::size_t>(i)].y - 6, 12, 12);
    // Colour and alpha are put back so that later drawing does not inherit them.
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    return 0;
}

// --- P9_Class ------------------------------------------------------------------------------------

int P9_Class::PlaceAt(float x, float y) {
    // Adding half a step makes floor pick the nearest centre: x = 500 gives 200 / 120, so column
    // 1, whose centre is 480. Floor also yields -1 just left of the grid, where a plain cast would
    // round towards column 0.
    const int col = static_cast<int>(std::floor((x - kP9X0 + kP9Step / 2) / kP9Step));
    const int row = static_cast<int>(std::floor((y - kP9Y0 + kP9Step / 2) / kP9Step));
    if (col < 0 || col > 4 || row < 0 || row > 4 || (col == 2 && row == 2)) return -1;
    // The cells are 120 apart but a card takes clicks only within 50 of its centre, so the gaps
    // between cards count as no place: x = 415 falls in column 0 but lies 55 from its centre.
    if (std::abs(x - (kP9X0 + col * kP9Step)) > kP9Half || std::abs(y - (kP9Y0 + row * kP9Step)) > kP9Half) return -1;
    const int cell = row * 5 + col;
    // The middle cell, 12, holds no card, so later cells move down by one: cell 13 is place 12 and
    // cell 24 is place 23.
    return cell > 12 ? cell - 1 : cell;
}

Vec2 P9_Class::PlaceCentre(int place) {
    // The reverse of PlaceAt: place 12 becomes cell 13, which is column 3 of row 2, centred at
    // (720, 375).
    const int cell = place >= 12 ? place + 1 : place;
    return {kP9X0 + static_cast<float>(cell % 5) * kP9Step, kP9Y0 + static_cast<float>(cell / 5) * kP9Step};
}

void P9_Class::Deal(BehaviourContext& ctx) {
    P9State& s = ctx.states.of<P9State>();
    if (!s.deals.empty()) {
        // The counter runs on across deals and the remainder wraps it: three rows are dealt as 0,
        // 1, 2, 0 and so on.
        const std::vector<int>& row = s.deals[s.nextDeal++ % s.deals.size()];
        std::copy(row.begin(), row.end(), s.cards.begin());
    } else {
        // Halving the index puts each pair number on two places, 0 and 1 holding pair 0, up to 22
        // and 23 holding pair 11. The loop after it swaps from the end downwards, so the pairs
        // stay complete.
        for (int i = 0; i < 24; ++i) s.cards[static_cast<std::size_t>(i)] = i / 2;
        for (int i = 23; i > 0; --i)
            std::swap(s.cards[static_cast<std::size_t>(i)],
                      s.cards[static_cast<std::size_t>(ctx.core.random.range(0, i))]);
    }
    s.found.fill(false);
    s.first = s.second = -1;
    s.needle = kP9NeedleMin;
    s.dealt = true;
}

void P9_Class::Skip(BehaviourContext& ctx) {
    ctx.states.of<P9State>().found.fill(true);
    Complete(ctx, kP9Done);
}

int P9_Class::OnLevelLoaded() {
    mDown = 1;
    // Thirteen frames: the back at 0, then one face for each of the 12 pairs, which is why
    // LateUpdate adds 1 to the card's number.
    cardsImage_ = script::loadStrip(ctx_, "data/images/P9/P9_cards.png", 90, 90, 13);
    P9State& s = ctx_.states.of<P9State>();
    s.deals = LoadSolution(ctx_, "P9", dealFits, {});
    if (EnterPuzzle(ctx_, kP9Gate) == PuzzleStage::Completed) {
        s.found.fill(true);
    } else if (!s.dealt) {
        Deal(ctx_);
    }
    if (Sprite* n = find(kP9Needle)) n->rotation = s.needle;
    return 0;
}

int P9_Class::Update() {
    P9State& s = ctx_.states.of<P9State>();
    // Stands before the click test so that two unequal cards turn back by time alone, with no
    // click needed.
    if (s.second >= 0 && now() >= s.turnBackAt) s.first = s.second = -1;
    if (!mState) return 0;
    mState = 0;
    if (PuzzleStageOf(ctx_, kP9Gate) != PuzzleStage::Started || s.second >= 0) return 0;
    const int place = PlaceAt(ctx_.core.frame.mouseX, ctx_.core.frame.mouseY);
    // Without the last test a second click on the open card would match it with itself.
    if (place < 0 || s.found[static_cast<std::size_t>(place)] || place == s.first) return 0;
    script::play(ctx_, "click3");
    if (s.first < 0) {
        s.first = place;
        return 0;
    }
    if (s.cards[static_cast<std::size_t>(place)] == s.cards[static_cast<std::size_t>(s.first)]) {
        s.found[static_cast<std::size_t>(place)] = s.found[static_cast<std::size_t>(s.first)] = true;
        s.first = -1;
        // A pair lowers the needle by 15 but not below its rest: -100 becomes -115, and the next
        // pair stops at -120.
        s.needle = std::max(kP9NeedleMin, s.needle - kP9PairDrop);
        for (const char* gear : kP9Gears) script::object(ctx_, std::string(gear) + ":rotate:45:2");
        if (std::all_of(s.found.begin(), s.found.end(), [](bool f) { return f; })) Skip(ctx_);
    } else {
        s.second = place;
        s.turnBackAt = now() + kP9TurnBackMs;
        s.needle += kP9MissRise;
        if (s.needle > kP9NeedleAlarm) {
            script::play(ctx_, "alarm");
            // The new deal also clears first and second and puts the needle back, so the pending
            // turn-back no longer matters and the line below shows the reset needle.
            Deal(ctx_);
        }
    }
    if (Sprite* n = find(kP9Needle)) n->rotation = s.needle;
    return 0;
}

int P9_Class::LateUpdate() {
    const P9State& s = ctx_.states.of<P9State>();
    Graphics& g = ctx_.show.graphics;
    g.setAlpha(ctx_.core.frame.globalAlpha);
    g.setColour(255, 255, 255);
    for (int place = 0; place < 24; ++place) {
        const auto [x, y] = PlaceCentre(place);
        const bool up = s.found[static_cast<std::size_t>(place)] || place == s.first || place == s.second;
        const int face = up ? s.cards[static_cast<std::size_t>(place)] + 1 : 0;
        if (cardsImage_) g.drawImageRect(*cardsImage_, x - 45, y - 45, 90, 90, face);
        else g.drawRect(x - 45, y - 45, 90, 90, up);
    }
    g.setAlpha(1);
    return 0;
}

HintAnswer P9_Class::hint() {
    const P9State& s = ctx_.states.of<P9State>();
    if (PuzzleStageOf(ctx_, kP9Gate) != PuzzleStage::Started || s.second >= 0)
        return {HintAnswer::Kind::NothingNow, {}};
    for (int place = 0; place < static_cast<int>(kP9Places); ++place) {
        const auto p = static_cast<std::size_t>(place);
        // With one card open the search goes on to its partner; with none open it answers with the
        // first place not yet found.
        if (s.found[p] || place == s.first) continue;
        if (s.first < 0 || s.cards[p] == s.cards[static_cast<std::size_t>(s.first)])
            return {HintAnswer::Kind::At, PlaceCentre(place)};
    }
    return {HintAnswer::Kind::NothingNow, {}};
}

// --- P6_Class ----------------------------------------------------------------------------------------

void P6_Class::Skip(BehaviourContext& ctx) {
    // Sets the sprites alone. The levers' own frame members keep their values, which Update no
    // longer acts on once the stage is not Started.
    for (const auto& s : ctx.core.lists.sceneObjects)
        if (s->name.rfind(kP6LeverPrefix, 0) == 0) s->frame = 0;
    Complete(ctx, kP6Done);
}

bool P6_Class::ShowsFirstFrame(BehaviourContext& ctx) { return PuzzleStageOf(ctx, kP6Gate) == PuzzleStage::Completed; }

int P6_Class::OnLevelLoaded() {
    // The same class serves the levers and the flash, told apart by the sprite's name; the flash
    // takes no clicks and just gets the time of its first spark.
    flash_ = parentName == kP6Flash;
    const PuzzleStage stage = EnterPuzzle(ctx_, kP6Gate);
    Sprite* o = owner();
    if (!o) return 0;
    if (flash_) {
        ctx_.states.of<P6State>().nextFlash = now() + ctx_.core.random.range(kP6FlashMinMs, kP6FlashMaxMs);
        return 0;
    }
    mDown = 1;
    // The min keeps the pointer inside a name shorter than the prefix. "P6_lever2" gives 2, and a
    // name with no digits there gives 0, which the next line refuses.
    const int n = std::atoi(parentName.c_str() + std::min(parentName.size(), std::string(kP6LeverPrefix).size()));
    if (parentName.rfind(kP6LeverPrefix, 0) != 0 || n < 1 || n > 3) {
        ctx_.core.log.line("P6_Class - " + parentName + " is neither a lever nor the flash");
        return 0;
    }
    // Lever 1 reads the table for the visit; the others take its row.
    P6State& st = ctx_.states.of<P6State>();
    if (n == 1 || st.start.empty())
        st.start =
            LoadSolution(ctx_, "P6", leverStartFits, {SolutionRow(kP6BuiltInStart.begin(), kP6BuiltInStart.end())})
                .front();
    // The position is held twice: this object's frame, which Update counts and compares, and the
    // sprite's, which shows it. Both have to change together.
    frame = static_cast<std::int16_t>(stage == PuzzleStage::Completed ? 0 : st.start[static_cast<std::size_t>(n - 1)]);
    o->frame = frame;
    return 0;
}

int P6_Class::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    if (flash_) {
        P6State& s = ctx_.states.of<P6State>();
        if (now() >= s.nextFlash) {
            // One number picks both the animation and the sound, so that they belong together.
            const int d = ctx_.core.random.range(1, 3);
            o->PlayAnim("flash" + std::to_string(d));
            script::play(ctx_, "spark" + std::to_string(d));
            s.nextFlash = now() + ctx_.core.random.range(kP6FlashMinMs, kP6FlashMaxMs);
        }
        return 0;
    }
    if (!mState) return 0;
    mState = 0;
    const PuzzleStage stage = PuzzleStageOf(ctx_, kP6Gate);
    if (stage == PuzzleStage::Locked) script::note(ctx_, kP6Gate.lockedNote);
    if (stage != PuzzleStage::Started) return 0;
    // The lever goes round 0, 1, 2, 0. From the built-in start 2, 1, 2 the shortest solution is
    // four clicks: one, two and one.
    frame = static_cast<std::int16_t>((frame + 1) % 3);
    o->frame = frame;
    script::play(ctx_, "clanck");
    bool allUp = true;
    for (const auto& s : ctx_.core.lists.sceneObjects) {
        auto* lever = dynamic_cast<P6_Class*>(s->customClass.get());
        // The flash shares the levers' class and must be left out, as its frame says nothing about
        // the board.
        if (lever && !lever->flash_) allUp = allUp && lever->frame == 0;
    }
    if (allUp) Skip(ctx_);
    return 0;
}

// --- P1_Class ------------------------------------------------------------------------------------------

void P1_Class::Skip(BehaviourContext& ctx) {
    for (const auto& s : ctx.core.lists.sceneObjects) {
        auto* piece = dynamic_cast<P1_Class*>(s->customClass.get());
        // Pieces still dragable are the ones left to place. Those already in their sockets are
        // passed over, so their part of the machine is not set off again; after the last piece has
        // been placed by hand there is nothing to do here.
        if (piece && piece->dragable) placePiece(ctx, *s, *piece, 300);
    }
    Complete(ctx, kP1Done);
}

int P1_Class::OnLevelLoaded() {
    Sprite* o = owner();
    if (!o) return 0;
    class_ = field("class");
    startX = o->position.x;
    startY = o->position.y;
    const P1Chain* chain = chainOf(class_);
    if (!chain)
        ctx_.core.log.line("Error - P1_Class - " + parentName + ": class \"" + class_ +
                           "\" is none of cupid, windmill, balloon, key, ball");
    const std::string targ = field("targ");
    const std::vector<std::string> xy = split(targ, ',');
    std::optional<int> tx, ty;
    if (xy.size() == 2) {
        tx = parseInt(xy[0]);
        ty = parseInt(xy[1]);
    }
    if (!targ.empty() && (!tx || !ty)) {
        ctx_.core.log.line("Error - P1_Class - " + parentName + ": targ needs two integers x,y, got \"" + targ + "\"" +
                           (chain ? "; its socket is the machine's" : ""));
        // Both are dropped together, since one may have parsed: "300,abc" gives an x without a y.
        tx = ty = std::nullopt;
    }
    if ((!tx || !ty) && chain) {  // the machine's socket for its class
        const SolutionRow& sockets = machineSockets(ctx_);
        // The distance from the table's start is the entry's index, and a socket takes two
        // numbers: "balloon" is entry 2, so k is 4 and the built-in socket is (600, 440).
        const auto k = 2 * static_cast<std::size_t>(chain - kP1Chains.data());
        tx = sockets[k];
        ty = sockets[k + 1];
    }
    const bool done =
        EnterPuzzle(ctx_, kP1Gate) == PuzzleStage::Completed || script::getInt(ctx_, kP1PlacedVar + parentName) != 0;
    dragable = 0;
    mDown = 0;
    if (!tx || !ty) return 0;  // no socket: it stays where it lies
    targX = static_cast<float>(*tx);
    targY = static_cast<float>(*ty);
    if (done) {
        placePiece(ctx_, *o, *this, 0);  // the machine runs again as it was left
        return 0;
    }
    dragable = 1;
    mDown = 1;
    return 0;
}

int P1_Class::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    const FrameState& f = ctx_.core.frame;
    if (mState) {
        mState = 0;
        // A piece flying back cannot be caught until it has arrived.
        if (dragable && !moving && !drag) {
            drag = 1;
            // A piece at (300, 200) taken at (310, 195) keeps the offset (-10, 5), so it does not
            // jump under the pointer.
            grabX = o->position.x - f.mouseX;  // held where it was taken, not by its centre
            grabY = o->position.y - f.mouseY;
            script::play(ctx_, "click3");
        }
    }
    if (drag) {
        if (f.mouseDown) {
            o->position = {f.mouseX + grabX, f.mouseY + grabY};
            return 0;
        }
        drag = 0;
        // The piece's own socket is the one that counts, measured from the piece's position and
        // not from the pointer. A drop 24 across and 32 down from it is exactly 40 away and still
        // snaps.
        if (std::hypot(o->position.x - targX, o->position.y - targY) <= kP1Snap) {
            placePiece(ctx_, *o, *this, 300);
            script::play(ctx_, "clanck");
            P1State& s = ctx_.states.of<P1State>();
            ++s.placed;
            // Has to follow placePiece, which clears dragable on this piece; otherwise it would
            // count itself as still missing. Pieces without a socket are not dragable and do not
            // hold up the end.
            bool all = true;
            for (const auto& sp : ctx_.core.lists.sceneObjects) {
                auto* piece = dynamic_cast<P1_Class*>(sp->customClass.get());
                if (piece && piece->dragable) all = false;
            }
            if (all) Skip(ctx_);
        } else {
            moving = 1;  // flies back to where it was taken
            t1 = now();
        }
    }
    // At most one step is taken per call, so frames longer than 16 ms make the flight slower, not
    // its steps larger.
    if (moving && now() - t1 >= 16) {
        t1 = now();
        const float dx = startX - o->position.x, dy = startY - o->position.y;
        const float d = std::hypot(dx, dy);
        // The last stretch is covered in one go, which prevents overshooting and also keeps a
        // distance of 0 away from the division below.
        if (d <= kP1ReturnSpeed) {
            o->position = {startX, startY};
            moving = 0;
        } else {
            // With 30 and 40 left to go the distance is 50, and the step is 7.2 by 9.6, which is
            // 12 pixels long.
            xSpeed = dx / d * kP1ReturnSpeed;
            ySpeed = dy / d * kP1ReturnSpeed;
            o->position = {o->position.x + xSpeed, o->position.y + ySpeed};
        }
    }
    return 0;
}

void RegisterBoardPuzzles(Catalogue& c) {
    c.add<P5_Class>("P5_Class", PuzzleUses(kP5Gate, kP5Done));
    c.addSkip("P5", P5_Class::Skip);
    c.add<P9_Class>("P9_Class", PuzzleUses(kP9Gate, kP9Done));
    c.addSkip("P9", P9_Class::Skip);
    c.add<P6_Class>("P6_Class", PuzzleUses(kP6Gate, kP6Done));
    c.addSkip("P6", P6_Class::Skip);
    // The extra pattern declares the variables placePiece writes, one per piece, which neither the
    // gate nor the completion names.
    c.add<P1_Class>("P1_Class", PuzzleUses(kP1Gate, kP1Done, {.sets = {std::string(kP1PlacedVar) + "*"}}));
    c.addSkip("P1", P1_Class::Skip);
}

}  // namespace qm
