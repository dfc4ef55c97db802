#include "catalogue/glass_pipes.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <set>

namespace qm::test {

namespace {

struct Cabinet : CatalogueScene {
    explicit Cabinet(int savedStage = 0, int leaveOut = -1) : CatalogueScene("P3") {
        if (savedStage) vars.SaveInt("P3_State", savedStage);
        build(leaveOut);
    }
    void build(int leaveOut = -1, bool flask = true) {
        if (flask) add("g0", "glassClass", "", {900, 565});
        for (int p = 1; p <= glass::kPieces; ++p) {
            if (p == leaveOut) continue;
            add("g" + std::to_string(p), "glassClass", "",
                {436.0f + 82.0f * static_cast<float>((p - 1) % 5), 230.0f + 82.0f * static_cast<float>((p - 1) / 5)});
        }
        for (int v = 1; v <= glass::kStages; ++v)
            add("valve" + std::to_string(v), "", "", {470.0f + 150.0f * static_cast<float>(v - 1), 88});
        add("P3_skip", "Skip", "", {700, 700});
        frame();
    }
    GlassState& st() { return states.of<GlassState>(); }
    GlassClass& piece(int p) { return *behaviour<GlassClass>("g" + std::to_string(p)); }
    // Clicks the piece until it shows the frame.
    void turnTo(int p, int frame) {
        for (int i = 0; i < 4 && piece(p).frm != frame; ++i) click("g" + std::to_string(p));
        ASSERT_EQ(piece(p).frm, frame) << "g" << p;
    }
    void setFrames(const std::array<int, glass::kPieces + 1>& frames) {
        for (int p = 1; p <= glass::kPieces; ++p) turnTo(p, frames[static_cast<std::size_t>(p)]);
    }
    // Lets the fluid run until it stops (at most the whole grid's time).
    void flow() {
        for (int t = 0; t < 30'000 && st().flowActive; t += 16) frame(16);
    }
    std::array<int, glass::kPieces + 1> frames() {
        std::array<int, glass::kPieces + 1> f{};
        for (int p = 1; p <= glass::kPieces; ++p) f[static_cast<std::size_t>(p)] = piece(p).frm;
        return f;
    }
    std::array<int, glass::kPieces + 1> startFrames(int stage) {
        std::array<int, glass::kPieces + 1> f{};
        for (int p = 1; p <= glass::kPieces; ++p) f[static_cast<std::size_t>(p)] = glass::StartFrame(stage, p);
        return f;
    }
};

TEST(GlassPipes, ASearchFindsARunForEveryStageAndPlayingItSolvesThePuzzle) {
    Cabinet s;
    for (int stage = 1; stage <= glass::kStages; ++stage) {
        ASSERT_EQ(s.st().glassStage, stage);
        EXPECT_EQ(s.frames(), s.startFrames(stage));
        const auto solution = glass::Solve(stage, stage);
        ASSERT_TRUE(solution) << "stage " << stage << " cannot be solved with its own valve";
        s.setFrames(*solution);
        ASSERT_TRUE(GlassClass::StartFluid(s.ctx, stage));
        s.flow();
        if (stage < glass::kStages) {
            EXPECT_EQ(s.vars.LoadInt("P3_State"), stage + 1);
            EXPECT_EQ(s.st().valveOpen[static_cast<std::size_t>(stage)], 1);
            EXPECT_EQ(s.piece(0).flowFrm, stage + 1);  // the flask fills
        }
    }
    EXPECT_EQ(s.vars.LoadInt("P3_State"), 4);
    EXPECT_TRUE(s.played("sucess"));
    EXPECT_TRUE(s.posted("12 P3-Lock Finish"));
    EXPECT_TRUE(s.posted("13 P3_Acid_Icon:show"));
    EXPECT_TRUE(s.posted("13 P3_Acid_Icon:give"));
    EXPECT_TRUE(s.posted("0 CloseWin"));
    EXPECT_EQ(s.sprite("g0").visible, 0);
    EXPECT_EQ(s.penalties, 0);
}

// Pressing the hint and clicking where it points, again and again, solves
// the cabinet: from each stage's start and from pieces a player has turned
// about at random. Each piece the hint shows is clicked; the valve opens the run.
TEST(GlassPipes, FollowingTheHintSolvesEveryStage) {
    Random muddle(5);
    for (bool muddled : {false, true}) {
        Cabinet s;
        int clicks = 0;
        while (s.st().glassStage <= glass::kStages && clicks < 200) {
            const int stage = s.st().glassStage;
            if (muddled && s.st().valveOpen[static_cast<std::size_t>(stage)] == 0 && clicks % 40 == 0)
                for (int i = 0; i < 12; ++i) s.click("g" + std::to_string(muddle.range(1, glass::kPieces)));
            const HintAnswer h = s.piece(0).hint();
            ASSERT_EQ(h.kind, HintAnswer::Kind::At) << "stage " << stage << " after " << clicks << " clicks";
            std::string hit;
            for (const auto& o : s.lists.sceneObjects)
                if (o->position.x == h.at.x && o->position.y == h.at.y) hit = o->name;
            ASSERT_FALSE(hit.empty()) << "the hint points at nothing: " << h.at.x << " " << h.at.y;
            if (hit.rfind("valve", 0) == 0) {
                EXPECT_EQ(hit, "valve" + std::to_string(stage));
                ASSERT_TRUE(GlassClass::StartFluid(s.ctx, stage));
                s.flow();
            } else {
                s.click(hit);
            }
            ++clicks;
        }
        EXPECT_EQ(s.vars.LoadInt("P3_State"), glass::kDone) << (muddled ? "muddled" : "from the start");
        EXPECT_TRUE(s.posted("12 P3-Lock Finish"));
        EXPECT_EQ(s.piece(0).hint().kind, HintAnswer::Kind::NothingNow);
    }
    // Over the help picture the cabinet says nothing.
    Cabinet s;
    s.states.of<HelpState>().shown = true;
    EXPECT_EQ(s.piece(0).hint().kind, HintAnswer::Kind::NothingNow);
}

TEST(GlassPipes, ValvesOpenInTurnAndTheGreenOneServesEveryStage) {
    Cabinet s;
    EXPECT_FALSE(GlassClass::StartFluid(s.ctx, 2));
    EXPECT_FALSE(GlassClass::StartFluid(s.ctx, 3));
    EXPECT_FALSE(s.played("valve"));
    s.vars.SaveInt("P3_State", 2);
    s.endLevel();
    s.build();
    EXPECT_FALSE(GlassClass::StartFluid(s.ctx, 3));
    ASSERT_TRUE(GlassClass::StartFluid(s.ctx, 1));  // green in the blue stage
    EXPECT_EQ(s.st().flowPos, 1);
    // Another valve while the fluid runs is refused.
    EXPECT_FALSE(GlassClass::StartFluid(s.ctx, 2));
    s.run(2100);
    EXPECT_TRUE(s.posted("13 valve1:rotate:INF:6"));
    EXPECT_TRUE(s.posted("13 valve1:rotate:INF:0"));
}

TEST(GlassPipes, EachTurnSoundsAtARateFromPointEightToOnePointTwoInTenths) {
    Cabinet s;
    std::set<std::string> rates;
    for (int i = 0; i < 40; ++i) s.click("g1");
    for (const std::string& call : s.sound_.calls)
        if (call.rfind("setRate clanck4 ", 0) == 0) rates.insert(call.substr(16));
    EXPECT_EQ(rates, (std::set<std::string>{"0.80", "0.90", "1.00", "1.10", "1.20"}));
}

TEST(GlassPipes, ALeakOrTheWrongRowPutsEveryPieceBackAndClicksWaitForTheRun) {
    Cabinet s;
    const auto start = s.startFrames(1);
    // Piece 1 turned to open right and down: the green fluid falls onto a
    // closed side at once, and the turned straight piece 9 goes back too.
    s.turnTo(9, 4);
    s.turnTo(1, 1);
    ASSERT_TRUE(GlassClass::StartFluid(s.ctx, 1));
    s.frame();
    EXPECT_EQ(s.st().flowActive, 0);
    EXPECT_EQ(s.frames(), start);

    // Right into 2, down through 7, right into 8, which stands upright: a
    // leak once the pieces before it have filled, each in about 600 ms.
    s.turnTo(2, 2);
    s.turnTo(8, 4);
    ASSERT_TRUE(GlassClass::StartFluid(s.ctx, 1));
    s.run(400);
    EXPECT_EQ(s.st().flowPos, 1);
    s.click("g9");  // ignored while fluid runs
    EXPECT_EQ(s.piece(9).frm, start[9]);
    s.run(400);
    EXPECT_EQ(s.st().flowPos, 2);
    s.flow();
    EXPECT_EQ(s.frames(), start);

    // Out at the right edge of the second row (g10), not the stage's exit g20: reset.
    s.turnTo(2, 2);
    ASSERT_TRUE(GlassClass::StartFluid(s.ctx, 1));
    s.flow();
    EXPECT_EQ(s.st().glassStage, 1);
    EXPECT_FALSE(s.played("acid"));
    EXPECT_EQ(s.frames(), start);
    EXPECT_TRUE(s.played("bubbles"));
}

TEST(GlassPipes, AMissingPieceOrACircleEndsTheRunAsALeak) {
    for (int missing : {6, 0}) {  // no "g6"; then no flask either
        Cabinet s(0, 6);
        if (missing == 0) {
            s.endLevel();
            s.build(6, false);
        }
        s.turnTo(2, 2);
        s.turnTo(7, 3);  // 1 right, 2 down, 7 left into the missing 6
        ASSERT_TRUE(GlassClass::StartFluid(s.ctx, 1));
        s.flow();
        EXPECT_EQ(s.st().flowActive, 0) << missing;
        EXPECT_TRUE(s.log.saw("GlassClass - piece g6 is missing")) << missing;
    }

    // 1 right, 2 down, 7 left, 6 up: back into 1, which this run has filled.
    Cabinet c;
    for (auto [p, f] : std::vector<std::pair<int, int>>{{2, 2}, {7, 3}, {6, 0}}) c.turnTo(p, f);
    ASSERT_TRUE(GlassClass::StartFluid(c.ctx, 1));
    c.flow();
    EXPECT_EQ(c.st().flowActive, 0);
    EXPECT_TRUE(c.log.saw("GlassClass - the fluid runs in a circle at g1"));
    EXPECT_EQ(c.frames(), c.startFrames(1));
}

TEST(GlassPipes, BadSavedStagesAndNamesAreReportedAndTheSolvedCabinetStaysSolved) {
    Cabinet bad(7);
    EXPECT_EQ(bad.st().glassStage, 1);
    EXPECT_TRUE(bad.log.saw("GlassClass - saved stage 7 is out of range"));
    bad.add("gX", "glassClass");
    bad.frame();
    EXPECT_TRUE(bad.log.saw("GlassClass - gX is not a piece g0..g20"));

    // Skipped: the meter ran full, the acid is given, the cabinet shows the red run.
    Cabinet s;
    s.run(127'000);
    s.clickAt(900, 700);
    EXPECT_EQ(s.penalties, 1);
    EXPECT_EQ(s.vars.LoadInt("P3_State"), 4);
    EXPECT_TRUE(s.posted("13 P3_Acid_Icon:give"));
    const auto solved = glass::Solve(3, 3);
    ASSERT_TRUE(solved);
    EXPECT_EQ(s.frames(), *solved);
    // A later visit: the same look, the flask gone, no valve, no meter, no turning.
    s.endLevel();
    s.build();
    EXPECT_EQ(s.frames(), *solved);
    EXPECT_EQ(s.sprite("g0").visible, 0);
    EXPECT_GT(s.piece(3).flowFrm, 0);
    EXPECT_FALSE(GlassClass::StartFluid(s.ctx, 1));
    s.click("g4");
    EXPECT_EQ(s.frames(), *solved);
    EXPECT_EQ(s.states.of<SkipState>().state, 0);
}

}  // namespace

}  // namespace qm::test
