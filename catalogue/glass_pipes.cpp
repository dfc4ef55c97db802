/*
 * Runs the pipe puzzle: fixed stage tables, functions that follow the fluid over the grid, and one
 * GlassClass per piece that turns, fills and draws itself. The instances share a GlassState with
 * the stage, the valves and the running fluid. StartFluid puts the fluid in a first piece; from
 * then on the piece whose id equals flowPos fills in its own Update and hands on through findNext
 * and IsRegular. A leak ends in Reset, a solved stage moves to the next one, and the last ends in
 * Skip. Play, Solve and the hint all step through FlowStep, so they follow the same rules.
 */
#include "catalogue/glass_pipes.h"

#include <algorithm>
#include <functional>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "catalogue/catalogue.h"
#include "logic/interaction_context.h"
#include "platform/random.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace glass {

namespace {

// --- the cabinet's content ---------------------------------------------------------
// Straight pieces per stage (all others are bends) and the piece the fluid
// must leave to the right. Bends start at frame 0, straight pieces lying.
const std::array<StageTable, kStages> kPipesStageTables = {{
    {{3, 8, 9, 10, 11, 14, 15, 17, 18}, 20},
    {{3, 9, 17, 18}, 15},
    {{3, 6, 7, 10, 11, 13, 15, 17, 18, 19}, 5},
}};
// ------------------------------------------------------------------------------------

constexpr std::array<std::array<int, 2>, 6> kOpenings = {
    {{Up, Right}, {Right, Down}, {Down, Left}, {Left, Up}, {Up, Down}, {Right, Left}}};

// Stages count from 1 and the array from 0. Stage 0 and kDone have no table, so callers must cope
// with null; IsStraight then answers false, which makes the piece a bend.
const StageTable* table(int stage) {
    return stage >= 1 && stage <= kStages ? &kPipesStageTables[static_cast<std::size_t>(stage - 1)] : nullptr;
}

}  // namespace

const std::array<StageTable, kStages>& Stages() { return kPipesStageTables; }

int Opposite(int dir) {
    switch (dir) {
    case Up: return Down;
    case Down: return Up;
    case Left: return Right;
    case Right: return Left;
    default: return None;
    }
}

std::array<int, 2> Openings(int frame) {
    return frame >= 0 && frame < 6 ? kOpenings[static_cast<std::size_t>(frame)] : std::array<int, 2>{None, None};
}

bool IsStraight(int stage, int piece) {
    const StageTable* t = table(stage);
    return t && std::find(t->straight.begin(), t->straight.end(), piece) != t->straight.end();
}
int MinFrame(int stage, int piece) { return IsStraight(stage, piece) ? 4 : 0; }
int MaxFrame(int stage, int piece) { return IsStraight(stage, piece) ? 5 : 3; }
int StartFrame(int stage, int piece) { return IsStraight(stage, piece) ? 5 : 0; }

// Turns the fluid's direction into the side it enters by, then looks for that side among the two
// openings; the other one is the way out. Fluid falling Down into piece 1 enters by Up: frame 0
// (Up, Right) sends it Right into piece 2, while frame 5 (Right, Left) has no Up and leaks. The
// result starts as a Leak, so a missing opening or an outer edge needs no case of its own.
Step FlowStep(int stage, int piece, int frame, int flowOut) {
    Step s;
    const int in = Opposite(flowOut);
    const auto o = Openings(frame);
    s.outDir = in == None ? None : in == o[0] ? o[1] : in == o[1] ? o[0] : None;
    const int col = (piece - 1) % kCols;
    switch (s.outDir) {
    case Up:
        if (piece > kCols) s = {Step::Next, piece - kCols, Up};
        break;
    case Down:
        if (piece <= kPieces - kCols) s = {Step::Next, piece + kCols, Down};
        break;
    case Left:
        if (col > 0) s = {Step::Next, piece - 1, Left};
        break;
    case Right:
        // Column 4 is the right edge, where just the stage's exit piece solves. In stage 1 that is
        // piece 20, so leaving to the right from 5, 10 or 15 is a leak.
        if (col < kCols - 1) s = {Step::Next, piece + 1, Right};
        else if (const StageTable* t = table(stage); t && piece == t->exitPiece) s = {Step::Solved, 0, Right};
        break;
    default: break;
    }
    return s;
}

std::optional<std::array<int, kPieces + 1>> Solve(int stage, int valve) {
    if (!table(stage) || valve < 1 || valve > kStages) return std::nullopt;
    std::array<int, kPieces + 1> frames{};
    for (int p = 1; p <= kPieces; ++p) frames[static_cast<std::size_t>(p)] = StartFrame(stage, p);
    std::array<bool, kPieces + 1> used{};
    // Depth first along the run: each piece the fluid enters tries its frames.
    std::function<bool(int, int)> enter = [&](int piece, int flowOut) {
        used[static_cast<std::size_t>(piece)] = true;
        for (int f = MinFrame(stage, piece); f <= MaxFrame(stage, piece); ++f) {
            const Step st = FlowStep(stage, piece, f, flowOut);
            if (st.kind == Step::Leak) continue;
            frames[static_cast<std::size_t>(piece)] = f;
            if (st.kind == Step::Solved) return true;
            // Pieces already on the current run are barred, which keeps the search from circling
            // and bounds its depth at twenty.
            if (!used[static_cast<std::size_t>(st.next)] && enter(st.next, st.outDir)) return true;
        }
        // Dead end: the piece goes back to its start frame and is freed, because another route may
        // still pass through it.
        frames[static_cast<std::size_t>(piece)] = StartFrame(stage, piece);
        used[static_cast<std::size_t>(piece)] = false;
        return false;
    };
    if (!enter(ValvePiece(valve), Down)) return std::nullopt;
    return frames;
}

}  // namespace glass

namespace {

constexpr const char* kPipesStateVar = "P3_State";
constexpr int kFillFrames = 5;  // a piece fills in frames 0..5
constexpr int kRippleFirst = 6, kRippleLast = 8;
constexpr int kFluidStepMs = 100;
constexpr int kValveSpinMs = 2000;
const Completion kP3Done{{"sucess", "acid"},
                         {{kPipesStateVar, glass::kDone}},
                         {{"P3-Lock", "Finish", 0}},
                         {{"P3_Acid_Icon:show", 1000}, {"P3_Acid_Icon:give", 4000}},
                         {{"CloseWin", 6000}},
                         "",
                         0};

GlassClass* pieceAt(BehaviourContext& ctx, int id) {
    for (const auto& s : ctx.core.lists.sceneObjects)
        if (auto* g = dynamic_cast<GlassClass*>(s->customClass.get()); g && g->id == id) return g;
    return nullptr;
}

void forEachPiece(BehaviourContext& ctx, const std::function<void(GlassClass&)>& f) {
    for (const auto& s : ctx.core.lists.sceneObjects)
        if (auto* g = dynamic_cast<GlassClass*>(s->customClass.get()); g && g->id >= 1) f(*g);
}

// Derived from the stage alone, so the flags need no saving. Stage 3 gives 1, 1, 0 for k = 1, 2,
// 3.
void openValvesUpTo(GlassState& s) {
    for (int k = 1; k <= glass::kStages; ++k) s.valveOpen[static_cast<std::size_t>(k)] = s.glassStage > k ? 1 : 0;
}

// The flask shows how many fluids have run.
int containerLevel(int stage) { return stage == 2 ? 2 : stage == 3 ? 3 : stage >= glass::kDone ? 8 : 0; }

}  // namespace

// --- type-level -----------------------------------------------------------------------

bool GlassClass::StartFluid(BehaviourContext& ctx, int valve) {
    GlassState& s = ctx.states.of<GlassState>();
    if (valve < 1 || valve > glass::kStages || s.flowActive || s.glassStage < 1 || s.glassStage >= glass::kDone)
        return false;
    GlassClass* first = pieceAt(ctx, glass::ValvePiece(valve));
    if (!first) return false;  // not in the cabinet's scene
    // Valve 2 needs stage 1 solved and valve 3 needs stage 2 solved. The valve just picks the
    // entry piece; which exit counts depends on glassStage.
    if (valve == 2 && !s.valveOpen[1] && !s.valveOpen[2]) return false;
    if (valve == 3 && !s.valveOpen[2]) return false;
    ctx.show.sound.PlaySnd("bubbles", 1.0f, 0);
    const std::string v = "valve" + std::to_string(valve);
    script::object(ctx, v + ":rotate:INF:6");
    script::object(ctx, v + ":rotate:INF:0", kValveSpinMs);
    ctx.show.sound.PlaySnd("valve", 1.0f, 0);
    s.flowPos = glass::ValvePiece(valve);
    s.flowActive = 1;
    s.flowOut = glass::Down;
    // One bit per piece number, so valve 2 starts with 1 << 2 = 4; IsRegular tests these bits to
    // catch a circle.
    s.filled = 1u << s.flowPos;
    first->flowFrm = 0;
    first->t2 = 0;
    return true;
}

// Ends the run before touching the pieces, then lets Init lay out whatever stage glassStage holds
// now. That serves a leak, where the stage is unchanged, as well as a solved stage, where
// IsRegular has raised it first. The flask is not visited and keeps its level.
void GlassClass::Reset(BehaviourContext& ctx) {
    GlassState& s = ctx.states.of<GlassState>();
    ctx.show.sound.StopSnd("bubbles", 0.01f);
    s.flowActive = 0;
    s.flowPos = 0;
    s.filled = 0;
    forEachPiece(ctx, [](GlassClass& g) {
        g.active = 0;
        g.flowFrm = 0;
        g.frm = g.MinFrm;
        g.Init();
    });
}

// Reached from the skip command and from IsRegular when the last stage is solved, so both ways end
// the same. glassStage must be kDone before the Init calls, since Init picks the solved look by
// it.
void GlassClass::Skip(BehaviourContext& ctx) {
    GlassState& s = ctx.states.of<GlassState>();
    ctx.show.sound.StopSnd("bubbles", 0.01f);
    s.flowActive = 0;
    s.flowPos = 0;
    s.glassStage = glass::kDone;
    openValvesUpTo(s);
    s.valveOpen[3] = 1;
    if (GlassClass* flask = pieceAt(ctx, 0)) {
        flask->flowFrm = 0;
        if (Sprite* o = flask->owner()) o->visible = 0;  // the acid takes its place
    }
    // The cabinet shows the red run through its pieces, in white light.
    forEachPiece(ctx, [](GlassClass& g) { g.Init(); });
    Complete(ctx, kP3Done);
}

// --- one piece --------------------------------------------------------------------------

void GlassClass::Init() {
    GlassState& s = ctx_.states.of<GlassState>();
    if (id < 1) return;
    if (s.glassStage >= 1 && s.glassStage <= glass::kStages) {
        GType = glass::IsStraight(s.glassStage, id) ? 1 : 0;
        MinFrm = glass::MinFrame(s.glassStage, id);
        MaxFrm = glass::MaxFrame(s.glassStage, id);
        frm = glass::StartFrame(s.glassStage, id);
    } else if (s.glassStage >= glass::kDone) {
        // The solved look: the last stage's run, full.
        if (const auto frames = glass::Solve(glass::kStages, glass::kStages)) {
            const int last = glass::kStages;
            GType = glass::IsStraight(last, id) ? 1 : 0;
            MinFrm = glass::MinFrame(last, id);
            MaxFrm = glass::MaxFrame(last, id);
            frm = (*frames)[static_cast<std::size_t>(id)];
            flowFrm = onSolvedRun(*frames) ? kRippleLast : 0;
        }
    }
    if (Sprite* o = owner()) o->frame = frm;
}

// Walks the solved frames from the last valve's piece until it meets this id or the run ends. The
// id is compared before the step, so the exit piece counts too, and the step limit ends the walk
// whatever the frames are.
bool GlassClass::onSolvedRun(const std::array<int, glass::kPieces + 1>& frames) const {
    int piece = glass::ValvePiece(glass::kStages), out = glass::Down;
    for (int steps = 0; steps < glass::kPieces && piece >= 1; ++steps) {
        if (piece == id) return true;
        const glass::Step st = glass::FlowStep(glass::kStages, piece, frames[static_cast<std::size_t>(piece)], out);
        if (st.kind != glass::Step::Next) break;
        piece = st.next;
        out = st.outDir;
    }
    return false;
}

int GlassClass::OnLevelLoaded() {
    GlassState& s = ctx_.states.of<GlassState>();
    if (!s.fluid) s.fluid = script::loadStrip(ctx_, "data/images/P3_fluidSml.png", 82, 82, 9);
    if (s.fluid) Graphics::setHandle(*s.fluid, 40, 41);
    std::string digits = parentName;
    std::erase(digits, 'g');
    const std::optional<float> n = parseFloat(digits);
    // The name "g12" gives 12. Negative numbers, numbers above 20 and fractions are turned down;
    // id -1 then makes Update return at once.
    if (!n || *n < 0 || *n > glass::kPieces || *n != static_cast<float>(static_cast<int>(*n))) {
        ctx_.core.log.line("GlassClass - " + parentName + " is not a piece g0..g20; it stays still");
        id = -1;
        return 0;
    }
    id = static_cast<int>(*n);
    mDown = id > 0 ? 1 : 0;
    const int saved = script::getInt(ctx_, kPipesStateVar);
    if (saved < 0 || saved > glass::kDone) {
        ctx_.core.log.line("GlassClass - saved stage " + std::to_string(saved) + " is out of range; back to stage 1");
        script::setInt(ctx_, kPipesStateVar, 1);
    }
    s.glassStage = saved < 1 || saved > glass::kDone ? 1 : saved;
    openValvesUpTo(s);
    Init();
    if (id == 0) {
        flowFrm = containerLevel(s.glassStage);
        if (s.glassStage >= glass::kDone)
            if (Sprite* o = owner()) o->visible = 0;
    }
    if (s.glassStage < glass::kDone) EnterPuzzle(ctx_, kOpenGate);
    return 0;
}

int GlassClass::OnLevelEnded() {
    // A run does not outlive the visit: the next one starts from the layout.
    GlassState& s = ctx_.states.of<GlassState>();
    if (s.flowActive) ctx_.show.sound.StopSnd("bubbles", 0.01f);
    s.flowActive = 0;
    s.flowPos = 0;
    s.filled = 0;
    return 0;
}

int GlassClass::Update() {
    if (id < 0) return 0;
    GlassState& s = ctx_.states.of<GlassState>();
    Sprite* o = owner();
    if (s.glassStage >= glass::kDone && id == 0 && o) o->visible = 0;
    if (!s.flowActive) active = 0;
    if (mState) {
        // Cleared even when the turn is refused, so a press during a run does not turn the piece
        // later.
        mState = 0;
        if (id > 0 && !s.flowActive && s.glassStage < glass::kDone && !ctx_.states.of<HelpState>().shown) {
            ctx_.show.sound.PlaySnd("clanck4", 1.0f, 1);
            // Each turn sounds a little different: 0.8 to 1.2 in tenths.
            ctx_.show.sound.setRate("clanck4", static_cast<float>(ctx_.core.random.range(8, 12)) / 10.0f);
            // Goes round within the piece's own type: a bend from 3 back to 0, a straight piece
            // from 5 to 4 and back.
            frm = frm >= MaxFrm ? MinFrm : frm + 1;
            if (o) o->frame = frm;
        }
    }
    // Any piece notices (the flask may be missing too); the first resets.
    if (s.flowActive && !pieceAt(ctx_, s.flowPos)) {
        // The run reached a piece the level does not have.
        ctx_.core.log.line("GlassClass - piece g" + std::to_string(s.flowPos) +
                           " is missing; the run counts as a leak");
        Reset(ctx_);
    }
    if (s.flowActive && s.flowPos == id && id > 0) {
        // An entry side with no opening leaks straight away, before any filling. Pieces can't be
        // turned during a run, so the answer holds until this one is full.
        if (findDir() == 0) {
            Reset(ctx_);
        } else {
            if (flowFrm > kFillFrames) findNext();
            // findNext may have ended the run, so the flag is read again. active stays set after
            // the fluid moves on, which keeps filled pieces rippling.
            if (s.flowActive) active = 1;
        }
    }
    if (active && now() > t2) {
        t2 = now() + kFluidStepMs;
        // Counts from 0 up to 6 while filling, then loops through 6, 7 and 8 until the run ends.
        if (++flowFrm > kRippleLast) flowFrm = kRippleFirst;
    }
    Draw();
    return 0;
}

// Solves the stage from its tables, then compares the board with that answer along the run and
// points at the first piece whose frame differs. With all of them right, or while the fluid runs,
// it points at the valve. Pieces off the run are not looked at.
HintAnswer GlassClass::hint() {
    const GlassState& s = ctx_.states.of<GlassState>();
    const int stage = s.glassStage;
    if (stage < 1 || stage > glass::kStages || ctx_.states.of<HelpState>().shown)
        return {HintAnswer::Kind::NothingNow, {}};
    const int valve = stage;  // each stage's own valve; its run is the one the board is set up for
    const Sprite* tap = find("valve" + std::to_string(valve));
    if (s.flowActive) {
        // The run is on its way: nothing to turn until it ends.
        return tap ? HintAnswer{HintAnswer::Kind::At, tap->position} : HintAnswer{HintAnswer::Kind::NothingNow, {}};
    }
    const auto frames = glass::Solve(stage, valve);
    if (!frames) return {HintAnswer::Kind::NothingNow, {}};
    int piece = glass::ValvePiece(valve), out = glass::Down;
    for (int steps = 0; steps < glass::kPieces; ++steps) {
        const GlassClass* g = pieceAt(ctx_, piece);
        const Sprite* o = g ? g->owner() : nullptr;
        if (!o) return {HintAnswer::Kind::NothingNow, {}};
        const int want = (*frames)[static_cast<std::size_t>(piece)];
        if (g->frm != want) return {HintAnswer::Kind::At, o->position};
        const glass::Step st = glass::FlowStep(stage, piece, want, out);
        if (st.kind != glass::Step::Next) break;
        piece = st.next;
        out = st.outDir;
    }
    return tap ? HintAnswer{HintAnswer::Kind::At, tap->position} : HintAnswer{HintAnswer::Kind::NothingNow, {}};
}

// Also stores inDir. Fluid moving Right enters by Left: frame 5 (Right, Left) returns Right, frame
// 0 (Up, Right) returns 0.
int GlassClass::findDir() {
    const GlassState& s = ctx_.states.of<GlassState>();
    inDir = glass::Opposite(s.flowOut);
    const auto o = glass::Openings(frm);
    return inDir == o[0] ? o[1] : inDir == o[1] ? o[0] : 0;
}

void GlassClass::findNext() {
    outDir = findDir();
    if (outDir == 0 || !IsRegular()) {
        // IsRegular also returns 0 after a solved stage, when it has already reset or finished the
        // board; flowActive is then 0 and a second Reset is avoided.
        if (ctx_.states.of<GlassState>().flowActive) Reset(ctx_);
        return;
    }
    // Set after IsRegular, which still needs the direction the fluid came in by.
    ctx_.states.of<GlassState>().flowOut = outDir;
}

int GlassClass::IsRegular() {
    GlassState& s = ctx_.states.of<GlassState>();
    const glass::Step st = glass::FlowStep(s.glassStage, id, frm, s.flowOut);
    if (st.kind == glass::Step::Solved) {
        if (s.glassStage >= glass::kStages) {
            Skip(ctx_);
            return 0;
        }
        const int next = s.glassStage + 1;
        // The new stage is stored at once, so leaving the scene does not lose it. glassStage must
        // rise before Reset, because Init lays out the stage it finds there.
        script::setInt(ctx_, kPipesStateVar, next);
        s.valveOpen[static_cast<std::size_t>(s.glassStage)] = 1;
        s.glassStage = next;
        if (GlassClass* flask = pieceAt(ctx_, 0)) flask->flowFrm = containerLevel(next);
        ctx_.show.sound.PlaySnd("acid", 1.0f, 0);
        Reset(ctx_);
        return 0;
    }
    if (st.kind == glass::Step::Leak) return 0;
    if (s.filled & (1u << st.next)) {
        // Back into a piece this run already filled: it would go round for ever.
        ctx_.core.log.line("GlassClass - the fluid runs in a circle at g" + std::to_string(st.next));
        return 0;
    }
    s.filled |= 1u << st.next;
    s.flowPos = st.next;
    // flowPos has moved even when the level lacks that piece; the next Update finds nobody there
    // and resets.
    if (GlassClass* next = pieceAt(ctx_, st.next)) {
        next->flowFrm = 0;
        next->t2 = 0;
    }
    return 1;
}

void GlassClass::Draw() {
    // Update runs twice for a drawn piece: the fluid is drawn once a frame.
    if (drawnFrame_ == ctx_.core.frame.frameCounter) return;
    drawnFrame_ = ctx_.core.frame.frameCounter;
    Sprite* o = owner();
    GlassState& s = ctx_.states.of<GlassState>();
    if (o) o->frame = frm;
    if (!o || !o->visible || !s.fluid || flowFrm <= 0) return;
    Graphics& g = ctx_.show.graphics;
    const bool flask = id == 0;
    switch (s.glassStage) {
    case 1: g.setColour(0, 255, 0); break;
    // The flask shows the fluid gathered in the stage before, green in stage 2 and blue in stage
    // 3, while the pipes carry the current colour.
    case 2: flask ? g.setColour(0, 255, 0) : g.setColour(0, 0, 255); break;
    case 3: flask ? g.setColour(0, 0, 255) : g.setColour(255, 0, 0); break;
    default: g.setColour(255, 255, 255); break;
    }
    g.setScale(1, 1);
    g.setRotation(0);
    g.setAlpha(ctx_.core.frame.globalAlpha);
    g.drawImage(*s.fluid, o->position.x, o->position.y, std::clamp(flowFrm, 0, kRippleLast));
    // Alpha and colour go back to plain so that this piece's tint does not carry over to whatever
    // is drawn next.
    g.setAlpha(1);
    g.setColour(255, 255, 255);
}

void RegisterGlassPipes(Catalogue& c) {
    c.add<GlassClass>("glassClass", PuzzleUses(kOpenGate, kP3Done, {.sets = {kPipesStateVar}}));
    c.addSkip("P3", GlassClass::Skip);
}

}  // namespace qm
