/*
 * Runs six code locks, each as a behaviour class on scene sprites, with a state struct that the
 * sprites of one puzzle share through the context. At level load the solution row is read with
 * LoadSolution, which is given a function to check the row and a built-in row. Update then turns
 * clicks into progress, and the last right step hands the puzzle's Completion record to Complete.
 * Where a skip is registered, it is the same function that this last step calls, so playing and
 * skipping end alike. The letter code and the H41 wheel angles also live in saved variables, so
 * they outlast a visit.
 */
#include "catalogue/lock_puzzles.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalogue.h"
#include "catalogue/puzzle_common.h"
#include "catalogue/solution_tables.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "platform/random.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- P8, the keypad ---------------------------------------------------------------
const PuzzleGate kP8Gate{nullptr, "P8_Completed", nullptr};
// The centre of a key, in the same coordinates as the mouse position that KeyAt compares it with.
// A key's number is its place in kP8Keys, and the solution rows use those numbers, so reordering
// the table changes which keys solve the puzzle.
struct Key {
    float x, y;
};
// Twelve keys, three columns by four rows.
constexpr std::array<Key, 12> kP8Keys = {{{520, 260},
                                          {600, 260},
                                          {680, 260},
                                          {520, 340},
                                          {600, 340},
                                          {680, 340},
                                          {520, 420},
                                          {600, 420},
                                          {680, 420},
                                          {520, 500},
                                          {600, 500},
                                          {680, 500}}};
constexpr float kP8KeyRadius = 20;
// The built-in sequence: keys numbered 0..11 row by row. The game's table
// comes from data/managed/solutions.xml ("P8").
constexpr std::array<int, 9> kP8BuiltInSequence = {4, 0, 8, 2, 11, 6, 1, 9, 5};
// Besides the length of the sequence, this is the frame the green light shows when the puzzle is
// solved.
constexpr std::size_t kP8Symbols = kP8BuiltInSequence.size();
constexpr const char* kP8Green = "P8_GreenLight";  // frame = keys right so far
constexpr const char* kP8Red = "P8_RedLight";
constexpr int kP8RedMs = 1000;
// The keypad opens the way back to the gallery hall.
const Completion kP8Done{{"sucess", "unlock1a"},
                         {{"P8_Completed", 1}},
                         {{"P8-Lock", "Finish", 0}},
                         {{"P8_door_open:show", 400}},
                         {},
                         "G0",
                         2600};

// Returns the reason a row is refused, or an empty string when it fits. The other fits functions
// below follow the same convention. The range check matters because a number outside 0..11 could
// never be returned by KeyAt, and the keypad could then not be solved.
std::string keySequenceFits(const SolutionRow& row) {
    if (row.size() != kP8Symbols) return "it names " + std::to_string(row.size()) + " keys, not 9";
    for (int k : row)
        if (k < 0 || k >= static_cast<int>(kP8Keys.size())) return "key " + std::to_string(k) + " is not one of 0..11";
    return {};
}

// --- P7, the wheel lock --------------------------------------------------------------
const PuzzleGate kP7Gate{"H17_Finished", "P7_Completed", "P7_Locked"};
// The built-in code; the game's comes from data/managed/solutions.xml ("P7").
constexpr std::array<int, 4> kP7BuiltInCode = {4, 0, 7, 1};
// No wheel of the built-in code stands at 9, so the lock starts shut. Going down from 9, the code
// 4 0 7 1 takes 5, 9, 2 and 8 clicks.
constexpr std::array<int, 4> kP7Start = {9, 9, 9, 9};
// The saved state of the coin drawer, which the bars and the lamp show:
// 0 locked (the pond not yet done), 1 the lock is live (lamp lit), 2 the
// coins are out (bars raised).
constexpr const char* kP7CoinVar = "P7_Coin";
constexpr int kP7CoinLive = 1, kP7CoinOut = 2;
constexpr const char* kP7Bars = "P7_bars";  // frame 0 down, 1 raised
constexpr const char* kP7Lamp = "P7_lamp";  // frame 0 dark, 1 lit
const Completion kP7Done{{"sucess", "coins"},
                         {{"P7_Completed", 1}, {kP7CoinVar, kP7CoinOut}},
                         {{"P7-Lock", "Finish", 0}},
                         {{"P7_coin1:show", 500}, {"P7_coin2:show", 700}},
                         {{"CloseWin", 4000}},
                         {},
                         0};

// Only 0..9 can be reached, because the buttons count down from 9 and wrap from 0 back to 9.
std::string wheelCodeFits(const SolutionRow& row) {
    if (row.size() != kP7BuiltInCode.size()) return "it holds " + std::to_string(row.size()) + " digits, not 4";
    for (int d : row)
        if (d < 0 || d > 9) return "digit " + std::to_string(d) + " is not one of 0..9";
    return {};
}

// The bars and the lamp show the saved coin state; a state out of range is
// logged and taken from the puzzle's stage.
void showCoinState(BehaviourContext& ctx) {
    // The stage can raise the saved value. With the puzzle started, a saved 0 becomes 1 and the
    // lamp lights; a saved 3 is logged, set to 0 and then also becomes 1. A completed puzzle shows
    // 2 whatever was saved.
    const PuzzleStage stage = PuzzleStageOf(ctx, kP7Gate);
    int coin = script::getInt(ctx, kP7CoinVar);
    if (coin < 0 || coin > kP7CoinOut) {
        ctx.core.log.line("P7_Class - saved " + std::string(kP7CoinVar) + " " + std::to_string(coin) +
                          " is out of range 0..2");
        coin = 0;
    }
    if (stage == PuzzleStage::Completed) coin = kP7CoinOut;
    else if (stage == PuzzleStage::Started && coin == 0) coin = kP7CoinLive;
    // The variable is written only when the value was corrected, so loading a scene whose state is
    // already right saves nothing.
    if (coin != script::getInt(ctx, kP7CoinVar)) script::setInt(ctx, kP7CoinVar, coin);
    // Either sprite may be absent from the scene, hence the null tests. The lamp stays lit in
    // state 2 as well, while the bars rise only there.
    if (Sprite* bars = ctx.core.lists.findSprite(kP7Bars).get()) bars->frame = coin == kP7CoinOut ? 1 : 0;
    if (Sprite* lamp = ctx.core.lists.findSprite(kP7Lamp).get()) lamp->frame = coin >= kP7CoinLive ? 1 : 0;
}

// --- W5, the safe ---------------------------------------------------------------------
// The built-in combination; the game's comes from data/managed/solutions.xml ("W5").
constexpr std::array<int, 7> kW5BuiltInCode = {3, 1, 4, 1, 5, 9, 2};
constexpr const char* kW5Dial = "W5_dial";
constexpr const char* kW5Handle = "SafeHand";
constexpr const char* kW5OpenVar = "W5_Open";
constexpr const char* kW5DoneVar = "W5_Done";
constexpr const char* kW5Tumbler = "click3";  // a right digit: its tumbler falls
const Completion kW5Done{{"unlock3"},
                         {{kW5DoneVar, 1}},
                         {{"W5-Lock", "Finish", 0}},
                         {{"W5_door_open:show", 300}, {"SafeHand:hide", 0}},
                         {{"CloseWin", 3500}},
                         {},
                         0};

std::string combinationFits(const SolutionRow& row) {
    if (row.size() != kW5BuiltInCode.size()) return "it holds " + std::to_string(row.size()) + " digits, not 7";
    for (int d : row)
        if (d < 0 || d > 9) return "digit " + std::to_string(d) + " is not one of 0..9";
    return {};
}

// --- P10, the arrow panel ------------------------------------------------------------------
const PuzzleGate kP10Gate{nullptr, "P10_Finished", nullptr};
constexpr const char* kP10Left = "P10_arrL";
constexpr const char* kP10Right = "P10_arrR";
// Halfway between the panel's edges: (330 + 880) / 2 = 605. A click at exactly 605 belongs to the
// right arrow.
constexpr float kP10Split = 605;
constexpr float kP10Top = 180, kP10Bottom = 620, kP10Left_X = 330, kP10Right_X = 880;  // the panel
constexpr const char* kP10NoteVar = "H32w2_Note";
constexpr const char* kP10NoNote = "P10_NoNote";
// The built-in sequence of arrows; the game's comes from
// data/managed/solutions.xml ("P10": 0 the left arrow, 1 the right one).
constexpr const char* kP10BuiltInSequence = "LRRLRLLR";
constexpr std::size_t kP10Arrows = 8;
constexpr const char* kP10Wrong = "clanck3";
const Completion kP10Done{{"sucess", "unlock1a"},
                          {{"P10_Finished", 1}},
                          {{"P10-Lock", "Finish", 0}, {"H42-Lock", "Unlock", 1000}},
                          {{"P10_open:show", 400}},
                          {{"CloseWin", 3200}},
                          {},
                          0};

std::string arrowSequenceFits(const SolutionRow& row) {
    if (row.size() != kP10Arrows) return "it names " + std::to_string(row.size()) + " arrows, not 8";
    for (int a : row)
        if (a != 0 && a != 1) return "arrow " + std::to_string(a) + " is neither 0 (left) nor 1 (right)";
    return {};
}

// The built-in string is turned into numbers first, so that it has the same form as a table row:
// LRRLRLLR becomes 0 1 1 0 1 0 0 1. The chosen row is then turned back into letters, which is what
// isValid compares with an arrow's side.
std::string arrowSequence(BehaviourContext& ctx) {
    SolutionRow builtIn;
    for (const char* c = kP10BuiltInSequence; *c; ++c) builtIn.push_back(*c == 'R' ? 1 : 0);
    std::string sequence;
    const SolutionRow row = LoadSolution(ctx, "P10", arrowSequenceFits, {builtIn}).front();
    for (int a : row) sequence += a ? 'R' : 'L';
    return sequence;
}

// --- P11, the letter wheels -----------------------------------------------------------------
const PuzzleGate kP11Gate{nullptr, "P11_Decoded", nullptr};
// The built-in word; the game's comes from data/managed/solutions.xml ("P11":
// sixteen letters by their place in the alphabet, A is 1).
constexpr const char* kP11BuiltInWord = "MOONLIGHTSHADOWS";
// The board is four by four. The number 16 is also written out in P11LetterState, in the position
// arrays and in the loops over the board, so all of them have to change together.
constexpr std::size_t kP11Wheels = 16;
constexpr int kP11Letters = 26;
constexpr const char* kP11CodeVar = "P11_Code";
constexpr const char* kP11LetterStrip = "P11/P11_letters.png";           // under data/images/
constexpr float kP11X0 = 450, kP11Y0 = 220, kP11Dx = 100, kP11Dy = 100;  // wheel centres
// With centres 100 apart, the boxes of neighbours do not touch: the first column ends at 490 and
// the second begins at 510. One click therefore turns at most one wheel.
constexpr float kP11Cell = 40;                                           // half a wheel's hit box
constexpr const char* kP11Open = "P11_open";   // the drawer under the board, with the lock's wheels
constexpr const char* kP11ToLock = "P11-H41";  // the way on to the door whose wheels they are
// The board gives up the two wheels of the H41 lock, which are then in
// place there, and the player is taken to that door.
const Completion kP11Done{{"sucess", "unlock1a"},
                          {{"P11_Decoded", 1}, {"H41_wheel1", 1}, {"H41_wheel2", 1}},
                          {{"P11-Lock", "Finish", 0}, {kP11ToLock, "Unlock", 0}},
                          {{"P11_open:show", 400}},
                          {},
                          "H41",
                          3200};

// Table letters count from 1, while P11LetterState counts from 0. M is 13 in a row but 12 in the
// state.
std::string letterWordFits(const SolutionRow& row) {
    if (row.size() != kP11Wheels) return "it holds " + std::to_string(row.size()) + " letters, not 16";
    for (int l : row)
        if (l < 1 || l > kP11Letters) return "letter " + std::to_string(l) + " is not one of 1..26";
    return {};
}

// The built-in word goes through the table's numbering and back: 'M' - 'A' + 1 is 13, and 'A' + 13
// - 1 is 'M' again. Callers thus get plain capitals whichever row was chosen.
std::string letterWord(BehaviourContext& ctx) {
    SolutionRow builtIn;
    for (const char* c = kP11BuiltInWord; *c; ++c) builtIn.push_back(*c - 'A' + 1);
    const SolutionRow row = LoadSolution(ctx, "P11", letterWordFits, {builtIn}).front();
    std::string word;
    for (int l : row) word += static_cast<char>('A' + l - 1);
    return word;
}

// The word to spell: the board's, or the built-in one for a board that never loaded.
const std::string& wordOf(P11LetterState& s) {
    // The built-in word is stored in the state, not just returned, so later calls see the same
    // word. It also guarantees the 16 characters that Skip indexes.
    if (s.word.size() != kP11Wheels) s.word = kP11BuiltInWord;
    return s.word;
}

// --- P11_Class, the wheels of the H41 door ----------------------------------------------------
constexpr std::array<const char*, 2> kH41Wheels = {"wheel1", "wheel2"};  // outer, inner (name token)
// The inner wheel takes distances up to and including 70, the outer one those above 70 up to 150.
// The two wheels share a centre area, so these limits decide which of them a click turns.
constexpr float kH41InnerRadius = 70, kH41OuterRadius = 150;
constexpr float kH41HintRadius = 110;               // where on the outer ring a hint points
// Solving the letter board sets H41_wheel1 and H41_wheel2 in kP11Done, where the names are spelled
// out in full. A change of this prefix has to be made there too, or the wheels will stay hidden at
// the door.
constexpr const char* kH41PlacedVar = "H41_wheel";  // + 1 or 2: the wheel was put in place
constexpr const char* kH41AngleVar = "H41_ang";     // + 1 or 2: the wheel's saved angle
constexpr const char* kH41OpenVar = "H41_DoorOpen";
constexpr const char* kH41DoorOpen = "H41_door_open";
constexpr const char* kH41Key = "H41_key";
// The door swings open and the wheels go with it.
const Completion kH41Open{{"unlock3"},
                          {{kH41OpenVar, 1}},
                          {{"H41-Lock", "Finish", 0}},
                          {{"H41_key:rotate:90:3", 0},
                           {"H41_door_open:show", 1500},
                           {"H41_outer:hide", 1500},
                           {"H41_inner:hide", 1500},
                           {"H41_key:hide", 1500}},
                          {},
                          {},
                          0};

// Rings count from 0 and the saved names from 1, so ring 0, the outer wheel, is saved as H41_ang1.
std::string angleName(std::size_t ring) { return kH41AngleVar + std::to_string(ring + 1); }

// The angles the game's table names ("H41": the outer wheel's, then the
// inner one's, each a whole number of steps of `step` degrees below 360).
std::array<float, 2> wheelTargets(BehaviourContext& ctx, float step) {
    // The default targets come from a fresh P11WheelsState, which keeps those numbers in one
    // place.
    const std::array<float, 2> builtIn = P11WheelsState{}.targets;
    // A target must be an angle the wheel can stop at, or the door could never open. With steps of
    // 30, 120 passes, 100 leaves a remainder of 10 and is refused, and 360 is refused because a
    // full turn is stored as 0.
    auto fits = [step](const SolutionRow& row) -> std::string {
        if (row.size() != 2) return "it holds " + std::to_string(row.size()) + " angles, not 2";
        for (int a : row)
            if (a < 0 || a >= 360 || std::fmod(static_cast<float>(a), step) != 0)
                return "angle " + std::to_string(a) + " is not a turn of the wheels (steps of " +
                       std::to_string(static_cast<int>(step)) + " below 360)";
        return {};
    };
    const SolutionRow row =
        LoadSolution(ctx, "H41", fits, {{static_cast<int>(builtIn[0]), static_cast<int>(builtIn[1])}}).front();
    return {static_cast<float>(row[0]), static_cast<float>(row[1])};
}

// Does not wrap round, so 359.8 and 0 count as different. That is enough here, since both the
// saved angles and the targets are kept as whole steps from 0 up to, but not including, 360.
bool sameAngle(float a, float b) { return std::abs(a - b) < 0.5f; }
// ---------------------------------------------------------------------------------

std::string tint(bool on) { return on ? "1.0 0.85 0.6 1.0" : "1.0 1.0 1.0 1.0"; }

}  // namespace

// --- P8_Class ----------------------------------------------------------------------------------

void P8_Class::Skip(BehaviourContext& ctx) {
    // Shows the full count for a skip as well; after the ninth right key the light already stands
    // there.
    if (Sprite* g = ctx.core.lists.findSprite(kP8Green).get()) g->frame = static_cast<int>(kP8Symbols);
    Complete(ctx, kP8Done);
}

int P8_Class::KeyAt(float x, float y) {
    // Keys are 80 apart and the radius is 20, so no point lies on two keys and the order of the
    // search does not matter. A click at (535, 270) is about 18 from key 0 and hits it; one at
    // (560, 260) is 40 from both neighbours and gives -1.
    for (std::size_t i = 0; i < kP8Keys.size(); ++i)
        if (std::hypot(x - kP8Keys[i].x, y - kP8Keys[i].y) <= kP8KeyRadius) return static_cast<int>(i);
    return -1;
}

int P8_Class::OnLevelLoaded() {
    mDown = 1;
    P8State& s = ctx_.states.of<P8State>();
    // Progress is not kept between visits: a half-entered sequence starts again from the first
    // key.
    s.index = 0;
    // The result of front() is copied into the state, so the sequence does not depend on the
    // temporary that LoadSolution returns. The call relies on at least one row coming back.
    s.sequence =
        LoadSolution(ctx_, "P8", keySequenceFits, {SolutionRow(kP8BuiltInSequence.begin(), kP8BuiltInSequence.end())})
            .front();
    const PuzzleStage stage = EnterPuzzle(ctx_, kP8Gate);
    if (Sprite* g = find(kP8Green)) g->frame = stage == PuzzleStage::Completed ? static_cast<int>(kP8Symbols) : 0;
    if (Sprite* r = find(kP8Red)) r->visible = 0;
    return 0;
}

int P8_Class::Update() {
    P8State& s = ctx_.states.of<P8State>();
    // Runs before the click test, so the lamp goes out on time even when nobody clicks.
    if (Sprite* r = find(kP8Red); r && r->visible && now() >= s.redUntil) r->visible = 0;
    if (!mState) return 0;
    // The click is used up before the other tests, so one that misses every key or comes at the
    // wrong stage is not seen again in the next frame.
    mState = 0;
    if (PuzzleStageOf(ctx_, kP8Gate) != PuzzleStage::Started) return 0;
    const int key = KeyAt(ctx_.core.frame.mouseX, ctx_.core.frame.mouseY);
    if (key < 0) return 0;
    script::play(ctx_, "click3");
    // The index below is only valid for a full sequence. After the ninth key it equals 9, one past
    // the end, and the stage test above keeps later clicks from reaching it.
    if (s.sequence.size() != kP8Symbols) return 0;  // the level never loaded its table
    if (s.sequence[static_cast<std::size_t>(s.index)] == key) {
        ++s.index;
        if (Sprite* g = find(kP8Green)) g->frame = s.index;
        if (s.index == static_cast<int>(kP8Symbols)) Skip(ctx_);
    } else {
        // A wrong key clears all progress and is not itself taken as a new first key. With 4 0 8
        // as the start, pressing 4, 0, 4 leaves the index at 0, so 4 must be pressed again. The
        // safe and the arrow panel below act differently.
        s.index = 0;
        s.redUntil = now() + kP8RedMs;
        if (Sprite* g = find(kP8Green)) g->frame = 0;
        if (Sprite* r = find(kP8Red)) r->visible = 1;
        script::play(ctx_, "clanck3");
    }
    return 0;
}

// --- P7_Class ------------------------------------------------------------------------------------

void P7_Class::Skip(BehaviourContext& ctx) {
    P7State& s = ctx.states.of<P7State>();
    // The number sprites compare the shared digits with what they show, so they turn to the code
    // on their next Update without being told.
    s.digits = s.code;
    Complete(ctx, kP7Done);
    // Comes after Complete, so that the bars and the lamp are drawn from the finished state in
    // this same visit.
    showCoinState(ctx);
}

int P7_Class::OnLevelLoaded() {
    tp = field("type");
    // atoi gives 0 for text that is not a number, so such a name falls outside 1..4 and leaves the
    // wheel at -1, which makes Update return at once.
    const int n = std::atoi(name.c_str());
    wheel_ = n >= 1 && n <= 4 ? n - 1 : -1;
    if (tp != "btn" && tp != "number") ctx_.core.log.line("P7_Class - " + parentName + ": unknown type \"" + tp + "\"");
    if (wheel_ < 0) ctx_.core.log.line("P7_Class - " + parentName + ": name must be 1 to 4");
    // Only the buttons take clicks; the number sprites merely display.
    mDown = tp == "btn" ? 1 : 0;
    P7State& s = ctx_.states.of<P7State>();
    const PuzzleStage stage = EnterPuzzle(ctx_, kP7Gate);
    // The first wheel's button sets the lock up for the visit.
    if (tp == "btn" && wheel_ == 0) {
        const SolutionRow code =
            LoadSolution(ctx_, "P7", wheelCodeFits, {SolutionRow(kP7BuiltInCode.begin(), kP7BuiltInCode.end())})
                .front();
        std::copy(code.begin(), code.end(), s.code.begin());
        // A solved lock shows its code on every later visit, while an unsolved one goes back to 9
        // 9 9 9.
        s.digits = stage == PuzzleStage::Completed ? s.code : kP7Start;
        showCoinState(ctx_);
    }
    // No digit is -1, so the first Update after loading starts the animation for the current
    // digit.
    shown_ = -1;
    return 0;
}

int P7_Class::Update() {
    if (wheel_ < 0) return 0;
    P7State& s = ctx_.states.of<P7State>();
    if (tp == "number") {
        const int d = s.digits[static_cast<std::size_t>(wheel_)];
        // The animation, named after the digit, is started once per change and not in every frame.
        if (d != shown_) {
            shown_ = d;
            if (Sprite* o = owner()) o->PlayAnim(std::to_string(d));
        }
        return 0;
    }
    if (!mState) return 0;
    mState = 0;
    const PuzzleStage stage = PuzzleStageOf(ctx_, kP7Gate);
    if (stage == PuzzleStage::Locked) {
        script::note(ctx_, kP7Gate.lockedNote);
        return 0;
    }
    if (stage == PuzzleStage::Completed) return 0;
    // A reference into the shared state: changing it is what the number sprite of the same wheel
    // picks up, and what the comparison with the code reads.
    int& d = s.digits[static_cast<std::size_t>(wheel_)];
    d = d == 0 ? 9 : d - 1;
    script::play(ctx_, "click3");
    // The test follows each click on any button, so the wheels can be set in any order and
    // whichever comes right last opens the lock.
    if (s.digits == s.code) Skip(ctx_);
    return 0;
}

// --- W5_Class -------------------------------------------------------------------------------------

int W5_Class::OnLevelLoaded() {
    mDown = 1;
    ang = numberField("ang").value_or(0);
    // The handle reads the combination for the visit.
    if (parentName == kW5Handle) {
        W5State& s = ctx_.states.of<W5State>();
        s.code = LoadSolution(ctx_, "W5", combinationFits, {SolutionRow(kW5BuiltInCode.begin(), kW5BuiltInCode.end())})
                     .front();
        // Reset together with the code, because the index counts digits of that very combination.
        s.index = 0;
    }
    if (parentName != kW5Handle && (name.size() != 1 || !std::isdigit(static_cast<unsigned char>(name[0]))))
        ctx_.core.log.line("W5_Class - " + parentName + ": its name is not a digit");
    return 0;
}

int W5_Class::Update() {
    if (!mState) return 0;
    mState = 0;
    W5State& s = ctx_.states.of<W5State>();
    // Once the safe is done, neither the dial nor the handle reacts. Being unlocked is a separate,
    // earlier state: the seventh right digit sets W5_Open, and only a click on the handle then
    // completes the puzzle.
    if (script::getInt(ctx_, kW5DoneVar)) return 0;
    if (parentName == kW5Handle) {
        if (script::getInt(ctx_, kW5OpenVar)) Complete(ctx_, kW5Done);
        else script::play(ctx_, "clanck3");
        return 0;
    }
    if (name.size() != 1 || !std::isdigit(static_cast<unsigned char>(name[0]))) return 0;
    // The dial turns before the open test, so it still follows the buttons after the safe has been
    // unlocked, though the digits no longer count.
    if (Sprite* dial = find(kW5Dial)) dial->rotation = ang;
    script::play(ctx_, "clanck4");
    if (script::getInt(ctx_, kW5OpenVar)) return 0;
    if (s.code.empty()) s.code.assign(kW5BuiltInCode.begin(), kW5BuiltInCode.end());  // a safe without its handle
    const int digit = name[0] - '0';
    if (s.code[static_cast<std::size_t>(s.index)] == digit) {
        script::play(ctx_, kW5Tumbler);
        if (++s.index == static_cast<int>(s.code.size())) {
            script::setInt(ctx_, kW5OpenVar, 1);
            script::play(ctx_, "unlock3");
            // Keeps the index inside the combination, since it has just reached the number of
            // digits.
            s.index = 0;
        }
    } else {
        // A wrong digit may be the start of a new try. With 3 1 4 1 5 9 2, dialling 3, 1, 3 leaves
        // the index at 1, so the next right digit is 1; dialling 3, 1, 7 puts it back to 0.
        s.index = s.code[0] == digit ? 1 : 0;
    }
    return 0;
}

HintAnswer W5_Class::hint() {
    const Sprite* o = owner();
    // Each button and the handle is asked on its own and answers only for itself, so a sprite that
    // is not the next step reports nothing.
    if (!o || script::getInt(ctx_, kW5DoneVar)) return {HintAnswer::Kind::NothingNow, {}};
    const W5State& s = ctx_.states.of<W5State>();
    const bool open = script::getInt(ctx_, kW5OpenVar) != 0;
    bool mine = false;
    if (parentName == kW5Handle) {
        mine = open;
    } else if (!open && name.size() == 1 && std::isdigit(static_cast<unsigned char>(name[0])) &&
               s.index < static_cast<int>(s.code.size())) {
        mine = s.code[static_cast<std::size_t>(s.index)] == name[0] - '0';
    }
    if (!mine) return {HintAnswer::Kind::NothingNow, {}};
    return {HintAnswer::Kind::At, o->position};
}

// --- P10_Arrow --------------------------------------------------------------------------------------

void P10_Arrow::Skip(BehaviourContext& ctx) { Complete(ctx, kP10Done); }

bool P10_Arrow::isValid(const std::string& sequence, int index, char direction) {
    // An index outside the sequence gives false instead of reading past the end, so an empty
    // sequence matches nothing.
    return index >= 0 && index < static_cast<int>(sequence.size()) &&
           sequence[static_cast<std::size_t>(index)] == direction;
}

int P10_Arrow::OnLevelLoaded() {
    // A side of 0 marks a sprite that is neither arrow; Update then returns without doing
    // anything.
    side_ = parentName == kP10Left ? 'L' : parentName == kP10Right ? 'R' : 0;
    if (!side_) ctx_.core.log.line("P10_Arrow - " + parentName + " is neither arrow");
    P10State& s = ctx_.states.of<P10State>();
    // Each arrow resets the shared index, which does no harm as both load before play starts on
    // the panel, whereas the sequence is read by the left one alone.
    s.index = 0;
    if (side_ == 'L') s.sequence = arrowSequence(ctx_);  // the left arrow reads it for the visit
    EnterPuzzle(ctx_, kP10Gate);
    if (Sprite* o = owner()) o->frame = 0;
    return 0;
}

int P10_Arrow::Update() {
    Sprite* o = owner();
    if (!o || !side_) return 0;
    const FrameState& f = ctx_.core.frame;
    const bool onPanel =
        f.mouseX >= kP10Left_X && f.mouseX <= kP10Right_X && f.mouseY >= kP10Top && f.mouseY <= kP10Bottom;
    const char pointed = f.mouseX < kP10Split ? 'L' : 'R';
    const bool usable = PuzzleStageOf(ctx_, kP10Gate) == PuzzleStage::Started;
    // The arrow on the mouse's half of the panel lights up, but only while the puzzle can be
    // played. This is set in every frame, before the click tests.
    o->frame = usable && onPanel && pointed == side_ ? 1 : 0;
    P10State& s = ctx_.states.of<P10State>();
    // The click comes from mStateScene, which is not cleared here. The frame number stored in the
    // shared state is what stops another sprite from counting the same click again in this frame.
    if (!mStateScene || !onPanel || pointed != side_ || s.lastFrame == f.frameCounter) return 0;
    s.lastFrame = f.frameCounter;
    if (!usable) return 0;
    // Until this variable is set, a click only brings up the note: it neither advances nor resets
    // the sequence.
    if (!script::getInt(ctx_, kP10NoteVar)) {
        script::note(ctx_, kP10NoNote);
        return 0;
    }
    script::play(ctx_, "click3");
    if (s.sequence.empty()) s.sequence = kP10BuiltInSequence;  // a panel without its left arrow
    if (isValid(s.sequence, s.index, side_)) {
        if (++s.index == static_cast<int>(s.sequence.size())) Skip(ctx_);
    } else {
        // Only the present press is looked at, not the ones before it. In LRRLRLLR a second L
        // after the first is wrong but counts as a new start, so the index is 1; a wrong R gives
        // 0.
        s.index = isValid(s.sequence, 0, side_) ? 1 : 0;
        script::play(ctx_, kP10Wrong);
    }
    return 0;
}

// --- P11_Letter ----------------------------------------------------------------------------------------

std::string P11_Letter::Word(const P11LetterState& s) {
    std::string w;
    // Turns the state's numbers into capitals, 0 to A and 25 to Z. The result is both the saved
    // form and what is compared with the solution.
    for (int l : s.letters) w += static_cast<char>('A' + l);
    return w;
}

void P11_Letter::Skip(BehaviourContext& ctx) {
    P11LetterState& s = ctx.states.of<P11LetterState>();
    const std::string& word = wordOf(s);
    // The letters are set and saved before Complete, so the stored code agrees with the solved
    // board. When Update calls this after the last right click, they already have these values.
    for (std::size_t i = 0; i < s.letters.size(); ++i) s.letters[i] = word[i] - 'A';
    ctx.core.vars.SaveString(kP11CodeVar, Word(s));
    Complete(ctx, kP11Done);
}

int P11_Letter::OnLevelLoaded() {
    mDown = 1;
    // The letters' picture: the level may name its own ("letters:"), a
    // picture under data/images/.
    std::string letters = field("letters");
    if (letters.find("..") != std::string::npos) {
        ctx_.core.log.line("P11_Letter - " + parentName + ": the letters' picture " + letters +
                           " is not under data/images/");
        // An empty name makes the line below fall back to the default strip.
        letters.clear();
    }
    // One cell of 60 by 60 for each letter, in alphabetical order, as LateUpdate uses the letter's
    // number to choose the cell.
    letterImage = script::loadStrip(ctx_, "data/images/" + (letters.empty() ? std::string(kP11LetterStrip) : letters),
                                    60, 60, kP11Letters);
    for (int i = 0; i < 16; ++i) {
        // Wheels are numbered row by row. Wheel 5 is in column 5 % 4 = 1 and row 5 / 4 = 1, so its
        // centre is at (550, 320).
        posX[static_cast<std::size_t>(i)] = static_cast<int>(kP11X0 + (i % 4) * kP11Dx);
        posY[static_cast<std::size_t>(i)] = static_cast<int>(kP11Y0 + (i / 4) * kP11Dy);
    }
    P11LetterState& s = ctx_.states.of<P11LetterState>();
    s.word = letterWord(ctx_);
    // The random start is saved, so the wheels read the same on every visit;
    // a saved code that is not 16 letters A to Z is replaced.
    const std::string saved = ctx_.core.vars.LoadString(kP11CodeVar);
    // Both the length and the letters must be right, since the loop below reads 16 characters and
    // each difference from 'A' has to fall within 0..25.
    const bool valid =
        saved.size() == 16 && std::all_of(saved.begin(), saved.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
    if (valid) {
        for (std::size_t i = 0; i < 16; ++i) s.letters[i] = saved[i] - 'A';
    } else {
        if (!saved.empty()) ctx_.core.log.line("P11_Letter - bad saved code \"" + saved + "\", new start");
        for (int& l : s.letters) l = ctx_.core.random.range(0, kP11Letters - 1);
        ctx_.core.vars.SaveString(kP11CodeVar, Word(s));
    }
    // A decoded board reads its word, its drawer stands open and the way
    // on to the door stays open (whatever the saved hotspots say).
    if (EnterPuzzle(ctx_, kP11Gate) == PuzzleStage::Completed) {
        for (std::size_t i = 0; i < s.letters.size(); ++i) s.letters[i] = s.word[i] - 'A';
        if (Sprite* drawer = find(kP11Open)) drawer->visible = 1;
        script::codeEvent(ctx_, kP11ToLock, "Unlock");
    }
    return 0;
}

int P11_Letter::Update() {
    if (!mState) return 0;
    mState = 0;
    if (PuzzleStageOf(ctx_, kP11Gate) != PuzzleStage::Started) return 0;
    P11LetterState& s = ctx_.states.of<P11LetterState>();
    for (std::size_t i = 0; i < 16; ++i) {
        if (std::abs(ctx_.core.frame.mouseX - static_cast<float>(posX[i])) > kP11Cell ||
            std::abs(ctx_.core.frame.mouseY - static_cast<float>(posY[i])) > kP11Cell)
            continue;
        // Wheels turn forward only, and Z (25) is followed by A (0). Going one letter back
        // therefore takes 25 clicks.
        s.letters[i] = (s.letters[i] + 1) % kP11Letters;
        // Saved on every click, so a half-solved board is found as it was left.
        ctx_.core.vars.SaveString(kP11CodeVar, Word(s));
        script::play(ctx_, "click3");
        if (Word(s) == wordOf(s)) Skip(ctx_);
        break;
    }
    return 0;
}

int P11_Letter::LateUpdate() {
    const P11LetterState& s = ctx_.states.of<P11LetterState>();
    Graphics& g = ctx_.show.graphics;
    g.setScale(1, 1);
    g.setRotation(0);
    g.setAlpha(ctx_.core.frame.globalAlpha);
    g.setColour(255, 255, 255);
    if (ctx_.show.font20) g.setFont(ctx_.show.font20);
    for (std::size_t i = 0; i < 16; ++i) {
        const float x = static_cast<float>(posX[i]), y = static_cast<float>(posY[i]);
        // Positions are centres, so the 60 by 60 cell is drawn from 30 left and 30 above. Without
        // a picture the letter is written as text at the same centre, and the puzzle stays
        // playable.
        if (letterImage) g.drawImageRect(*letterImage, x - 30, y - 30, 60, 60, s.letters[i]);
        else g.drawText(std::string(1, static_cast<char>('A' + s.letters[i])), x, y, true, true);
    }
    // Puts the alpha back to full, so that the fade of this board does not carry over into what is
    // drawn next.
    g.setAlpha(1);
    return 0;
}

// --- P11_Class ---------------------------------------------------------------------------------------------

void P11_Class::Unlock(BehaviourContext& ctx) { Complete(ctx, kH41Open); }

int P11_Class::OnLevelLoaded() {
    mDown = 1;
    for (std::size_t i = 0; i < kH41Wheels.size(); ++i)
        if (name == kH41Wheels[i]) ring_ = static_cast<int>(i);
    if (ring_ < 0) {
        ctx_.core.log.line("P11_Class - " + parentName + ": name must be wheel1 or wheel2");
        return 0;
    }
    // The outer wheel reads the targets for both wheels, and the inner one finds them in the
    // shared state. Until then the defaults in P11WheelsState hold.
    if (ring_ == 0) ctx_.states.of<P11WheelsState>().targets = wheelTargets(ctx_, angStep);
    Sprite* o = owner();
    if (!o) return 0;
    o->NameEvents = 1;  // the open lock hides its wheels by name
    const std::size_t ring = static_cast<std::size_t>(ring_);
    // An open door has taken its wheels with it.
    const bool doorOpen = script::getInt(ctx_, kH41OpenVar) != 0;
    // A wheel shows only if it was put in place and the door is still shut. Update and hint ignore
    // a hidden wheel, so this also decides whether it can be turned.
    o->visible = !doorOpen && script::getInt(ctx_, kH41PlacedVar + std::to_string(ring + 1)) ? 1 : 0;
    if (doorOpen && ring_ == 0) {
        if (Sprite* door = find(kH41DoorOpen)) door->visible = 1;
        if (Sprite* key = find(kH41Key)) key->visible = 0;
    }
    // A saved angle the wheel can never stand at (not a whole number of
    // steps below 360) would keep the door shut for good: back to 0.
    ang = ctx_.core.vars.LoadFloat(angleName(ring));
    // With steps of 30, a saved 95 leaves a remainder of 5 and is refused. A value that is not
    // finite is refused too.
    const bool aTurn = std::isfinite(ang) && ang >= 0 && ang < 360 && std::fmod(ang, angStep) == 0;
    if (!aTurn) {
        ctx_.core.log.line("P11_Class - saved " + angleName(ring) + " " + std::to_string(ang) +
                           " is not a turn of the wheel, back to 0");
        ang = 0;
        ctx_.core.vars.SaveFloat(angleName(ring), ang);
    }
    o->rotation = ang;
    return 0;
}

int P11_Class::Update() {
    Sprite* o = owner();
    if (!o || ring_ < 0 || !o->visible) return 0;
    const float d = std::hypot(ctx_.core.frame.mouseX - o->position.x, ctx_.core.frame.mouseY - o->position.y);
    const bool under = ring_ == 1 ? d <= kH41InnerRadius : d > kH41InnerRadius && d <= kH41OuterRadius;
    // The highlight uses the same ring test as the click, so the lit wheel is the one that will
    // turn.
    o->imageMap.blendColor = tint(under);
    if (!mState) return 0;
    mState = 0;
    if (!under || script::getInt(ctx_, kH41OpenVar)) return 0;
    // The remainder keeps the angle below 360: 330 + 30 gives 0, not 360, which is the form the
    // targets have.
    ang = std::fmod(ang + angStep, 360.0f);
    o->rotation = ang;
    // Must come before the check below, which reads both wheels from the saved variables. That way
    // a wheel can judge the whole lock without reaching the other one's object.
    ctx_.core.vars.SaveFloat(angleName(static_cast<std::size_t>(ring_)), ang);
    script::play(ctx_, "stoneWheel");
    const P11WheelsState& s = ctx_.states.of<P11WheelsState>();
    bool open = true;
    for (std::size_t i = 0; i < kH41Wheels.size(); ++i) {
        const bool placed = script::getInt(ctx_, kH41PlacedVar + std::to_string(i + 1)) != 0;
        // Both wheels must be in place and at their angles. With targets 120 and 270 and steps of
        // 30, wheels starting at 0 need 4 clicks on the outer and 9 on the inner, in any order.
        open = open && placed && sameAngle(ctx_.core.vars.LoadFloat(angleName(i)), s.targets[i]);
    }
    if (open) Unlock(ctx_);
    return 0;
}

HintAnswer P11_Class::hint() {
    const Sprite* o = owner();
    if (!o || ring_ < 0 || !o->visible || script::getInt(ctx_, kH41OpenVar)) return {HintAnswer::Kind::NothingNow, {}};
    const std::size_t ring = static_cast<std::size_t>(ring_);
    if (sameAngle(ang, ctx_.states.of<P11WheelsState>().targets[ring])) return {HintAnswer::Kind::NothingNow, {}};
    // The outer wheel's centre is covered by the inner one, so its hint is moved 110 to the right,
    // between the radii 70 and 150. The inner wheel's own centre serves as it is.
    const float dx = ring_ == 0 ? kH41HintRadius : 0;
    return {HintAnswer::Kind::At, {o->position.x + dx, o->position.y}};
}

// The extra lists name variables and notes that the classes use outside their gate and Completion
// record, such as the letter code or the wheel angles, given with a * for both. They need updating
// when a class starts to write another variable.
void RegisterLockPuzzles(Catalogue& c) {
    c.add<P8_Class>("P8_Class", PuzzleUses(kP8Gate, kP8Done));
    c.addSkip("P8", P8_Class::Skip);
    c.add<P7_Class>("P7_Class", PuzzleUses(kP7Gate, kP7Done, {.sets = {kP7CoinVar}}));
    c.addSkip("P7", P7_Class::Skip);
    c.add<W5_Class>("W5_Class", PuzzleUses(kOpenGate, kW5Done, {.sets = {kW5OpenVar}}));
    c.add<P10_Arrow>("P10_Arrow", PuzzleUses(kP10Gate, kP10Done, {.notes = {kP10NoNote}}));
    c.addSkip("P10", P10_Arrow::Skip);
    c.add<P11_Letter>("P11_Letter", PuzzleUses(kP11Gate, kP11Done, {.sets = {kP11CodeVar}}));
    c.addSkip("P11", P11_Letter::Skip);
    c.add<P11_Class>("P11_Class", PuzzleUses(kOpenGate, kH41Open, {.sets = {std::string(kH41AngleVar) + "*"}}));
}

}  // namespace qm
