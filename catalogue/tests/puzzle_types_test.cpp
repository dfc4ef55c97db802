#include "catalogue/board_puzzles.h"
#include "catalogue/cave_puzzles.h"
#include "catalogue/lock_puzzles.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

namespace qm::test {

namespace {

// Clicks the owner at a point (the puzzles read the pointer position).
void clickAtOn(CatalogueScene& s, const std::string& name, float x, float y) {
    // The position has to be in place before the click is sent, since a puzzle with one sprite for
    // many keys or stars can tell them apart only by it.
    s.frameState.mouseX = x;
    s.frameState.mouseY = y;
    s.click(name);
}

// Where the hint points among the named sprites: the one whose box holds
// the point, or "" when none of them answers.
std::string pointedSprite(CatalogueScene& s, const std::vector<std::string>& names) {
    for (const std::string& n : names) {
        const HintAnswer h = s.behaviour<SceneBehaviour>(n)->hint();
        if (h.kind != HintAnswer::Kind::At) continue;
        const Sprite& o = s.sprite(n);
        EXPECT_LE(std::abs(h.at.x - o.position.x), o.size.x / 2) << n;
        EXPECT_LE(std::abs(h.at.y - o.position.y), o.size.y / 2) << n;
        return n;
    }
    return {};
}

// --- P8, the keypad: solving and skipping end the same way ------------------------------

constexpr float kKeyX[12] = {520, 600, 680, 520, 600, 680, 520, 600, 680, 520, 600, 680};
// Read together with kKeyX, the index runs left to right and then down, three keys to a row and 80
// units apart: key 7 is at 600, 420, the middle of the third row.
constexpr float kKeyY[12] = {260, 260, 260, 340, 340, 340, 420, 420, 420, 500, 500, 500};

// Starts with the pad already running, because the constructor ends with a frame. Two fresh
// instances can therefore be compared, one solved and one skipped.
struct Keypad : CatalogueScene {
    Keypad() : CatalogueScene("P8") {
        add("P8_pad", "P8_Class");
        add("P8_GreenLight", "Sprite");
        add("P8_RedLight", "Sprite");
        add("P8_skip", "Skip", "", {700, 700});
        frame();
    }
    void key(int k) { clickAtOn(*this, "P8_pad", kKeyX[k], kKeyY[k]); }
    // Everything the completion left behind (the events in order, the variables, the sounds).
    std::vector<std::string> outcome() {
        // The events come first, then the variable, then the sounds. Comparing two results checks
        // the order inside the events and inside the sounds, but not how the two were interleaved.
        std::vector<std::string> out = postedEvents();
        out.push_back("P8_Completed=" + std::to_string(vars.LoadInt("P8_Completed")));
        // Other sounds are dropped, so that what is heard while keys are pressed cannot make a
        // solved run differ from a skipped one.
        for (const std::string& c : sound_.calls)
            if (c == "PlaySnd sucess" || c == "PlaySnd unlock1a") out.push_back(c);
        return out;
    }
};

TEST(P8Keypad, WrongKeyLightsRedAndRestartsTheRightSequenceSolvesIt) {
    Keypad s;
    s.key(4);
    s.key(0);
    EXPECT_EQ(s.sprite("P8_GreenLight").frame, 2);
    s.key(7);  // wrong
    EXPECT_EQ(s.sprite("P8_RedLight").visible, 1);
    EXPECT_EQ(s.sprite("P8_GreenLight").frame, 0);
    s.run(1100);
    EXPECT_EQ(s.sprite("P8_RedLight").visible, 0);
    // A click between the keys is nothing.
    clickAtOn(s, "P8_pad", 560, 300);
    EXPECT_EQ(s.states.of<P8State>().index, 0);
    for (int k : {4, 0, 8, 2, 11, 6, 1, 9, 5}) s.key(k);
    EXPECT_EQ(s.vars.LoadInt("P8_Completed"), 1);
    EXPECT_TRUE(s.posted("12 P8-Lock Finish"));
    EXPECT_TRUE(s.posted("9 LOAD:G0"));
    EXPECT_EQ(s.penalties, 0);
}

TEST(P8Keypad, TheSkipButtonCompletesItExactlyAsSolvingDoesWithThePenalty) {
    Keypad solved;
    solved.log.clearRecent();
    for (int k : {4, 0, 8, 2, 11, 6, 1, 9, 5}) solved.key(k);

    Keypad skipped;
    // The skip button works only once its meter has filled, so just over two minutes are let pass
    // before the click.
    skipped.run(127'000);
    skipped.clickAt(900, 700);
    EXPECT_EQ(skipped.penalties, 1);
    EXPECT_EQ(skipped.outcome(), solved.outcome());
    // Frame 9 is what nine right keys would give, so skipping leaves the lamp as a solved pad has
    // it.
    EXPECT_EQ(skipped.sprite("P8_GreenLight").frame, 9);
    // Completed: a later visit keeps the lamp lit and the meter does not start.
    skipped.endLevel();
    // The pad finds P8_Completed still saved from before endLevel and shows itself as finished
    // from its first frame.
    skipped.add("P8_pad", "P8_Class");
    skipped.add("P8_GreenLight", "Sprite");
    skipped.frame();
    EXPECT_EQ(skipped.sprite("P8_GreenLight").frame, 9);
    EXPECT_EQ(skipped.states.of<SkipState>().state, 0);
}

TEST(P5Constellation, StarsInOrderAndAWrongStarRestartsAtTwo) {
    CatalogueScene s("P5");
    s.add("P5_sky", "P5_Class");
    s.frame();
    clickAtOn(s, "P5_sky", 360, 240);  // star 2
    clickAtOn(s, "P5_sky", 420, 220);  // star 3
    EXPECT_EQ(s.states.of<P5State>().next, 3);
    clickAtOn(s, "P5_sky", 600, 300);  // star 6: wrong
    EXPECT_TRUE(s.played("starOff"));
    EXPECT_EQ(s.states.of<P5State>().next, 1);
    const float stars[][2] = {{360, 240}, {420, 220}, {470, 280}, {540, 260}, {600, 300}, {660, 270},
                              {720, 310}, {780, 260}, {840, 300}, {900, 250}, {880, 350}, {820, 400},
                              {760, 430}, {700, 470}, {640, 440}, {580, 480}, {520, 450}, {460, 500},
                              {400, 460}, {340, 490}, {300, 420}, {330, 350}, {280, 300}};
    for (const auto& st : stars) clickAtOn(s, "P5_sky", st[0] + 5, st[1] - 5);
    EXPECT_EQ(s.vars.LoadInt("P5_Completed"), 1);
    EXPECT_TRUE(s.posted("12 P5-Lock Finish"));
    s.graphics.calls.clear();
    s.frame();
    EXPECT_EQ(s.graphics.callsOf(DrawCall::Kind::Line).size(), 23u);
}

TEST(P7WheelLock, LockedUntilThePondIsDoneThenTheCodeReleasesTheCoins) {
    CatalogueScene s("P7");
    for (int i = 1; i <= 4; ++i) {
        s.add("P7_btn" + std::to_string(i), "P7_Class", "x#type:btn name:" + std::to_string(i));
        s.add("P7_num" + std::to_string(i), "P7_Class", "x#type:number name:" + std::to_string(i));
    }
    // Both fields are bad here, and each gets its own log line; the first problem does not hide
    // the second.
    s.add("P7_odd", "P7_Class", "x#type:lever name:7");
    s.frame();
    EXPECT_TRUE(s.log.saw("P7_Class - P7_odd: unknown type \"lever\""));
    EXPECT_TRUE(s.log.saw("P7_Class - P7_odd: name must be 1 to 4"));
    s.click("P7_btn1");
    EXPECT_EQ(s.notes.keys, std::vector<std::string>{"P7_Locked"});
    EXPECT_EQ(s.states.of<SkipState>().state, 0);  // a locked puzzle does not start the meter

    // Saved before the level is ended, so that the wheels added below find the pond finished when
    // they start.
    s.vars.SaveInt("H17_Finished", 1);
    s.endLevel();
    for (int i = 1; i <= 4; ++i) {
        s.add("P7_btn" + std::to_string(i), "P7_Class", "x#type:btn name:" + std::to_string(i));
        s.add("P7_num" + std::to_string(i), "P7_Class", "x#type:number name:" + std::to_string(i));
    }
    s.frame();
    EXPECT_EQ(s.states.of<SkipState>().state, 1);
    // 9 9 9 9 -> 4 0 7 1: below 0 the wheel turns to 9.
    const int presses[4] = {5, 9, 2, 8};
    // Each click lowers a wheel by one. Wheel 3 gets two clicks, 9 to 8 to 7, which is the 7
    // checked below; wheel 2 needs nine to reach 0.
    for (int w = 0; w < 4; ++w)
        for (int p = 0; p < presses[w]; ++p) s.click("P7_btn" + std::to_string(w + 1));
    s.frame();
    EXPECT_EQ(s.sprite("P7_num3").imageMap.currAnim, "7");
    EXPECT_EQ(s.vars.LoadInt("P7_Completed"), 1);
    EXPECT_TRUE(s.posted("13 P7_coin1:show"));
    EXPECT_TRUE(s.posted("12 P7-Lock Finish"));
}

// The lock with its bars and lamp, entered with a saved coin state.
struct WheelLock : CatalogueScene {
    WheelLock(int savedCoin, bool pondDone) : CatalogueScene("P7") {
        vars.SaveInt("P7_Coin", savedCoin);
        vars.SaveInt("H17_Finished", pondDone ? 1 : 0);
        enter();
    }
    void enter() {
        add("P7_bars", "Sprite", "", {600, 560}, 2);
        add("P7_lamp", "Sprite", "", {600, 190}, 2);
        for (int i = 1; i <= 4; ++i) {
            add("P7_btn" + std::to_string(i), "P7_Class", "x#type:btn name:" + std::to_string(i));
            add("P7_num" + std::to_string(i), "P7_Class", "x#type:number name:" + std::to_string(i));
        }
        frame();
    }
    std::pair<int, int> look() { return {sprite("P7_bars").frame, sprite("P7_lamp").frame}; }
};

TEST(P7WheelLock, TheBarsAndTheLampFollowTheSavedCoinStateUntilTheLockIsSolved) {
    struct Case {
        int saved;
        bool pondDone;
        std::pair<int, int> look;  // bars, lamp
        int savedAfter;
    };
    const Case cases[] = {
        {0, false, {0, 0}, 0},                        // locked: bars down, lamp dark
        {0, true, {0, 1}, 1},                         // the pond is done: the lock is live, the lamp lit
        {1, true, {0, 1}, 1},  {2, true, {1, 1}, 2},  // coins out: the bars stay raised
        {2, false, {1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.saved) + (c.pondDone ? " pond done" : " pond not done"));
        WheelLock s(c.saved, c.pondDone);
        EXPECT_EQ(s.look(), c.look);
        EXPECT_EQ(s.vars.LoadInt("P7_Coin"), c.savedAfter);
    }
    // A saved state out of range is logged and read as the stage says.
    for (int bad : {-1, 3, 70}) {
        WheelLock s(bad, true);
        EXPECT_TRUE(s.log.saw("P7_Class - saved P7_Coin " + std::to_string(bad) + " is out of range 0..2"));
        EXPECT_EQ(s.look(), (std::pair<int, int>{0, 1}));
        EXPECT_EQ(s.vars.LoadInt("P7_Coin"), 1);
    }
    // Solving it raises the bars and stores the coins as out; a later visit
    // shows the same whatever state was saved since.
    WheelLock s(1, true);
    const int presses[4] = {5, 9, 2, 8};
    for (int w = 0; w < 4; ++w)
        for (int p = 0; p < presses[w]; ++p) s.click("P7_btn" + std::to_string(w + 1));
    EXPECT_EQ(s.look(), (std::pair<int, int>{1, 1}));
    EXPECT_EQ(s.vars.LoadInt("P7_Coin"), 2);
    s.vars.SaveInt("P7_Coin", 0);
    s.endLevel();
    s.enter();
    EXPECT_EQ(s.look(), (std::pair<int, int>{1, 1}));
}

TEST(W5Safe, SevenDigitsOpenItThenTheHandle) {
    CatalogueScene s("W5");
    Sprite& dial = s.add("W5_dial", "Sprite");
    for (int d = 0; d <= 9; ++d)
        s.add("W5_btn" + std::to_string(d), "W5_Class",
              "x#name:" + std::to_string(d) + " ang:" + std::to_string(d * 36));
    s.add("SafeHand", "W5_Class");
    s.add("W5_bad", "W5_Class", "x#name:7 ang:north");
    s.frame();
    EXPECT_TRUE(s.log.saw("Error - W5_bad: dynamic field ang is not a number: north"));
    s.click("SafeHand");  // still locked
    EXPECT_EQ(s.vars.LoadInt("W5_Done"), 0);
    for (int d : {3, 1, 4, 1, 5, 9, 2}) s.click("W5_btn" + std::to_string(d));
    EXPECT_EQ(dial.rotation, 72);
    EXPECT_EQ(s.vars.LoadInt("W5_Open"), 1);
    s.click("SafeHand");
    EXPECT_EQ(s.vars.LoadInt("W5_Done"), 1);
    EXPECT_TRUE(s.posted("13 W5_door_open:show"));
}

// Clicking only where the hint points dials the combination (after a wrong
// digit too) and then turns the handle; an open safe points at nothing.
TEST(W5Safe, TheHintDialsTheCombinationThenPointsAtTheHandle) {
    CatalogueScene s("W5");
    s.add("W5_dial", "Sprite");
    std::vector<std::string> parts = {"SafeHand"};
    for (int d = 0; d <= 9; ++d) {
        parts.push_back("W5_btn" + std::to_string(d));
        s.add(parts.back(), "W5_Class", "x#name:" + std::to_string(d) + " ang:" + std::to_string(d * 36),
              {440.0f + 80 * static_cast<float>(d % 5), 470.0f + 80 * static_cast<float>(d / 5)}, 1, 60, 60);
    }
    s.add("SafeHand", "W5_Class", "x#name:hand", {780, 280}, 1, 120, 120);
    s.frame();
    s.click("W5_btn8");  // a wrong digit first
    int clicks = 0;
    while (s.vars.LoadInt("W5_Done") == 0 && clicks < 20) {
        const std::string part = pointedSprite(s, parts);
        ASSERT_FALSE(part.empty()) << "nothing pointed at after " << clicks << " clicks";
        s.click(part);
        ++clicks;
    }
    EXPECT_EQ(clicks, 8);  // seven digits and the handle
    EXPECT_EQ(pointedSprite(s, parts), "");
}

TEST(P10Arrows, PointerSideLightsAnArrowAndTheSequenceOpensTheDoor) {
    CatalogueScene s("P10");
    Sprite& left = s.add("P10_arrL", "P10_Arrow");
    Sprite& right = s.add("P10_arrR", "P10_Arrow");
    s.frame();
    s.frameState.mouseX = 500;
    s.frameState.mouseY = 400;
    s.frame();
    EXPECT_EQ(left.frame, 1);
    EXPECT_EQ(right.frame, 0);
    s.clickAt(500, 400);  // without the note: a note instead
    EXPECT_EQ(s.notes.keys, std::vector<std::string>{"P10_NoNote"});
    s.vars.SaveInt("H32w2_Note", 1);
    for (char d : std::string("LRRLRLLR")) s.clickAt(d == 'L' ? 500 : 700, 400);
    EXPECT_EQ(s.vars.LoadInt("P10_Finished"), 1);
    EXPECT_TRUE(s.posted("12 H42-Lock Unlock"));
    EXPECT_TRUE(P10_Arrow::isValid("LR", 0, 'L'));
    EXPECT_FALSE(P10_Arrow::isValid("LR", 0, 'R'));
    EXPECT_FALSE(P10_Arrow::isValid("LR", 2, 'L'));
}

TEST(P11Letters, TheSavedStartIsKeptABadOneReplacedAndTheWordSolves) {
    CatalogueScene s("P11");
    s.vars.SaveString("P11_Code", "NOT-LETTERS");
    s.add("P11_board", "P11_Letter");
    s.frame();
    EXPECT_TRUE(s.log.saw("P11_Letter - bad saved code \"NOT-LETTERS\", new start"));
    const std::string start = s.vars.LoadString("P11_Code");
    // Stops the test here if the length is wrong, because the loop below reads start at indexes 0
    // to 15.
    ASSERT_EQ(start.size(), 16u);
    s.endLevel();
    s.add("P11_board", "P11_Letter");
    s.frame();
    // The second visit has to take up the code saved by the first and not draw another one.
    EXPECT_EQ(P11_Letter::Word(s.states.of<P11LetterState>()), start);
    const std::string word = "MOONLIGHTSHADOWS";
    for (int i = 0; i < 16; ++i) {
        // The letters stand four to a row, 100 units apart: i = 5 is column 1, row 1, at 550, 320.
        const float x = 450 + static_cast<float>(i % 4) * 100, y = 220 + static_cast<float>(i / 4) * 100;
        // A click moves a letter one step forward and Z goes on to A, so the distance is taken
        // modulo 26. From Y to M it is 12 - 24 + 26 = 14 clicks; a letter already right needs
        // none.
        const int turns = (word[static_cast<std::size_t>(i)] - start[static_cast<std::size_t>(i)] + 26) % 26;
        for (int t = 0; t < turns; ++t) clickAtOn(s, "P11_board", x, y);
    }
    EXPECT_EQ(s.vars.LoadInt("P11_Decoded"), 1);
    EXPECT_TRUE(s.posted("9 LOAD:H41"));
}

TEST(P11Wheels, TurnedToTheirAnglesTheyOpenTheDoor) {
    CatalogueScene s("H41");
    s.vars.SaveInt("H41_wheel1", 1);
    s.vars.SaveInt("H41_wheel2", 1);
    Sprite& outer = s.add("H41_outer", "P11_Class", "x#name:wheel1", {600, 375});
    s.add("H41_inner", "P11_Class", "x#name:wheel2", {600, 375});
    s.add("H41_odd", "P11_Class", "x#name:wheel3");
    s.frame();
    EXPECT_TRUE(s.log.saw("P11_Class - H41_odd: name must be wheel1 or wheel2"));
    // The wheels share the centre 600, 375, so the distance from it tells them apart: 100 units
    // out is the outer wheel, and 20 units, used below, is the inner one.
    s.frameState.mouseX = 600 + 100;
    s.frameState.mouseY = 375;
    s.frame();
    EXPECT_EQ(outer.imageMap.blendColor, "1.0 0.85 0.6 1.0");
    // One click is 30 degrees, and both wheels must stand at their angles before the door opens.
    for (int i = 0; i < 4; ++i) clickAtOn(s, "H41_outer", 700, 375);  // 120 degrees
    for (int i = 0; i < 9; ++i) clickAtOn(s, "H41_inner", 620, 375);  // 270 degrees
    EXPECT_EQ(s.vars.LoadInt("H41_DoorOpen"), 1);
    EXPECT_TRUE(s.posted("13 H41_door_open:show"));
}

// A saved angle that is no whole turn of the wheel would keep the door shut
// for good; the wheel starts at 0 again and the usual turns open the door.
TEST(P11Wheels, ASavedAngleTheWheelCannotStandAtIsLoggedAndTheWheelStartsAtZero) {
    for (const float saved : {45.0f, 400.0f, -30.0f, 1e9f}) {
        SCOPED_TRACE(saved);
        CatalogueScene s("H41");
        s.vars.SaveInt("H41_wheel1", 1);
        s.vars.SaveInt("H41_wheel2", 1);
        s.vars.SaveFloat("H41_ang1", saved);
        Sprite& outer = s.add("H41_outer", "P11_Class", "x#name:wheel1", {600, 375});
        s.add("H41_inner", "P11_Class", "x#name:wheel2", {600, 375});
        s.frame();
        EXPECT_TRUE(s.log.saw("P11_Class - saved H41_ang1 ")) << "no log line";
        EXPECT_FALSE(s.log.saw("P11_Class - saved H41_ang2 ")) << "the good angle was refused";
        EXPECT_EQ(outer.rotation, 0);
        for (int i = 0; i < 4; ++i) clickAtOn(s, "H41_outer", 700, 375);
        for (int i = 0; i < 9; ++i) clickAtOn(s, "H41_inner", 620, 375);
        EXPECT_EQ(s.vars.LoadInt("H41_DoorOpen"), 1);
    }
}

// The hint points at a wheel still to be turned: the outer ring first, then
// the inner disc; once the door is open, at neither.
TEST(P11Wheels, TheHintPointsAtTheWheelNotYetAtItsAngle) {
    CatalogueScene s("H41");
    s.vars.SaveInt("H41_wheel1", 1);
    s.vars.SaveInt("H41_wheel2", 1);
    s.add("H41_outer", "P11_Class", "x#name:wheel1", {600, 375});
    s.add("H41_inner", "P11_Class", "x#name:wheel2", {600, 375});
    s.frame();
    auto hintOf = [&](const char* wheel) { return s.behaviour<P11_Class>(wheel)->hint(); };
    auto clickHint = [&](const char* wheel) {
        const HintAnswer h = hintOf(wheel);
        ASSERT_EQ(h.kind, HintAnswer::Kind::At) << wheel;
        clickAtOn(s, "H41_outer,H41_inner", h.at.x, h.at.y);
    };
    // A player who only clicks where the hint points opens the door.
    for (int i = 0; i < 4; ++i) clickHint("H41_outer");
    EXPECT_EQ(hintOf("H41_outer").kind, HintAnswer::Kind::NothingNow);
    for (int i = 0; i < 9; ++i) clickHint("H41_inner");
    EXPECT_EQ(s.vars.LoadInt("H41_DoorOpen"), 1);
    EXPECT_EQ(hintOf("H41_outer").kind, HintAnswer::Kind::NothingNow);
    EXPECT_EQ(hintOf("H41_inner").kind, HintAnswer::Kind::NothingNow);
}

TEST(P9Memory, PairsLowerTheNeedleMissesRaiseItAndTheAlarmRedeals) {
    CatalogueScene s("P9");
    s.add("P9_board", "P9_Class");
    Sprite& needle = s.add("P9_needle", "Sprite");
    s.frame();
    P9State& st = s.states.of<P9State>();
    auto placeXY = [](int place) {
        const int cell = place >= 12 ? place + 1 : place;
        return std::pair<float, float>{360.0f + static_cast<float>(cell % 5) * 120,
                                       135.0f + static_cast<float>(cell / 5) * 120};
    };
    EXPECT_EQ(P9_Class::PlaceAt(600, 375), -1);  // the centre holds no card
    // Find a pair and a miss.
    int a = 0, b = 1;
    while (st.cards[static_cast<std::size_t>(b)] != st.cards[0]) ++b;
    int miss = 1;
    while (st.cards[static_cast<std::size_t>(miss)] == st.cards[0]) ++miss;
    auto [mx, my] = placeXY(a);
    auto [nx, ny] = placeXY(miss);
    clickAtOn(s, "P9_board", mx, my);
    clickAtOn(s, "P9_board", nx, ny);
    EXPECT_EQ(st.needle, -110);
    s.run(1600);
    EXPECT_EQ(st.first, -1);
    auto [bx, by] = placeXY(b);
    clickAtOn(s, "P9_board", mx, my);
    clickAtOn(s, "P9_board", bx, by);
    EXPECT_EQ(st.needle, -120);  // not below -120
    EXPECT_EQ(needle.rotation, -120);
    EXPECT_TRUE(st.found[0]);
    // Miss until the alarm.
    st.needle = 20;
    int c = 2;
    while (st.found[static_cast<std::size_t>(c)]) ++c;
    int d = c + 1;
    while (st.found[static_cast<std::size_t>(d)] ||
           st.cards[static_cast<std::size_t>(d)] == st.cards[static_cast<std::size_t>(c)])
        ++d;
    clickAtOn(s, "P9_board", placeXY(c).first, placeXY(c).second);
    clickAtOn(s, "P9_board", placeXY(d).first, placeXY(d).second);
    EXPECT_TRUE(s.played("alarm"));
    EXPECT_EQ(st.needle, -120);
    EXPECT_FALSE(st.found[0]);
    // Skipping turns every card.
    P9_Class::Skip(s.ctx);
    EXPECT_EQ(s.vars.LoadInt("P9_Completed"), 1);
}

TEST(P6Levers, AllLeversUpSolveItAndTheFlashSparks) {
    CatalogueScene s("P6");
    s.vars.SaveInt("P6_Unlocked", 1);
    for (int i = 1; i <= 3; ++i) s.add("P6_lever" + std::to_string(i), "P6_Class");
    Sprite& flash = s.add("P6_flash", "P6_Class");
    s.add("P6_other", "P6_Class");
    s.frame();
    EXPECT_TRUE(s.log.saw("P6_Class - P6_other is neither a lever nor the flash"));
    s.run(10'100);
    EXPECT_EQ(flash.imageMap.currAnim.rfind("flash", 0), 0u);
    // 2 1 2 -> 0 0 0: one click moves a lever one position (0 1 2 0).
    s.click("P6_lever1");
    s.click("P6_lever2");
    s.click("P6_lever2");
    EXPECT_EQ(s.vars.LoadInt("P6_Completed"), 0);
    EXPECT_FALSE(P6_Class::ShowsFirstFrame(s.ctx));
    s.click("P6_lever3");
    EXPECT_EQ(s.vars.LoadInt("P6_Completed"), 1);
    EXPECT_TRUE(s.posted("13 P6_end:show"));
    EXPECT_TRUE(P6_Class::ShowsFirstFrame(s.ctx)) << "the solved board rests";
}

TEST(H43Floor, TheScareFromH42StartsItOnce) {
    CatalogueScene s("H42");
    EXPECT_FALSE(H43_Class::Started(s.ctx));
    H43_Class::Start(s.ctx);
    s.frame();
    EXPECT_TRUE(H43_Class::Started(s.ctx));
    EXPECT_EQ(s.vars.LoadInt("H43_Unlocked"), 1);
    EXPECT_TRUE(s.posted("0 ShakeOn"));
    EXPECT_TRUE(s.posted("0 ShakeOff"));
}

// Takes the piece at (fromX, fromY), carries it with the button held to
// (toX, toY) and lets go there.
void dragPiece(CatalogueScene& s, const std::string& name, float fromX, float fromY, float toX, float toY) {
    s.frameState.mouseDown = 1;
    clickAtOn(s, name, fromX, fromY);
    s.frameState.mouseX = toX;
    s.frameState.mouseY = toY;
    s.frame();
    s.frameState.mouseDown = 0;
    s.frame();
}

TEST(P1Machine, DropsNearTheTargetSnapAndOthersFlyBack) {
    CatalogueScene s("P1");
    Sprite& cupid = s.add("P1_piece1", "P1_Class", "x#targ:300,200 class:cupid", {800, 600});
    Sprite& ball = s.add("P1_piece2", "P1_Class", "x#targ:500,400 class:ball", {900, 600});
    Sprite& broken = s.add("P1_broken", "P1_Class", "x#targ:300 class:key", {100, 100});
    s.frame();
    EXPECT_TRUE(s.log.saw("Error - P1_Class - P1_broken: targ needs two integers x,y, got \"300\""));
    // Dragged far away and let go: flies back.
    s.frameState.mouseDown = 1;
    clickAtOn(s, "P1_piece1", 800, 600);
    s.frameState.mouseX = 600;
    s.frameState.mouseY = 300;
    s.frame();
    EXPECT_EQ(cupid.position.x, 600);
    s.frameState.mouseDown = 0;
    s.run(1000);
    EXPECT_EQ(cupid.position.x, 800);
    // Dropped within 40 pixels: snaps and sets off its chain.
    s.frameState.mouseDown = 1;
    clickAtOn(s, "P1_piece1", 800, 600);
    s.frameState.mouseX = 320;
    s.frameState.mouseY = 215;
    s.frame();
    s.frameState.mouseDown = 0;
    s.run(500);
    EXPECT_EQ(cupid.position.x, 300);
    EXPECT_TRUE(s.posted("13 P1_cupid:playAnim:play"));
    s.frameState.mouseDown = 1;
    clickAtOn(s, "P1_piece2", 900, 600);
    s.frameState.mouseX = 505;
    s.frameState.mouseY = 395;
    s.frame();
    s.frameState.mouseDown = 0;
    s.frame();
    EXPECT_EQ(ball.position.y, 400);
    // The piece with the broken target fits the machine's key socket
    // (the built-in table: no solutions file here), so the machine is whole.
    EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 0);
    dragPiece(s, "P1_broken", 100, 100, 770, 430);
    EXPECT_EQ(broken.position.x, 780);
    EXPECT_TRUE(s.posted("13 P1_keyhole:playAnim:play"));
    EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 1);
}

// A piece is held where the hand took it: it does not jump to the pointer,
// and what snaps is the piece, not the pointer.
TEST(P1Machine, APieceTakenOffCentreIsCarriedByThatPoint) {
    CatalogueScene s("P1");
    Sprite& gear = s.add("P1_gear", "P1_Class", "x#targ:300,200 class:windmill", {800, 600}, 1, 120, 120);
    s.add("P1_other", "P1_Class", "x#targ:700,200 class:cupid", {100, 600});
    s.frame();
    s.frameState.mouseDown = 1;
    clickAtOn(s, "P1_gear", 850, 600);  // 50 to the right of its centre
    EXPECT_EQ(gear.position.x, 800);
    s.frameState.mouseX = 350;  // the centre over the socket
    s.frameState.mouseY = 200;
    s.frame();
    EXPECT_EQ(gear.position.x, 300);
    s.frameState.mouseDown = 0;
    s.frame();
    EXPECT_EQ(gear.position.x, 300);
    EXPECT_TRUE(s.posted("13 P1_windmill:rotate:INF:3"));
}

// The skip finishes the machine as a player would: every piece still lying
// about goes into its socket and sets its part going.
TEST(P1Machine, TheSkipSetsOffEveryPieceItPlaces) {
    CatalogueScene s("P1");
    Sprite& windmill = s.add("P1_sails", "P1_Class", "x#class:windmill", {200, 600});
    s.add("P1_burner", "P1_Class", "x#class:balloon", {400, 600});
    s.frame();
    dragPiece(s, "P1_sails", 200, 600, 450, 430);
    P1_Class::Skip(s.ctx);
    s.run(500);
    EXPECT_EQ(windmill.position.x, 420);
    EXPECT_EQ(s.sprite("P1_burner").position.x, 600);
    EXPECT_TRUE(s.posted("13 P1_balloon:move:0,-1,0,-200"));
    EXPECT_EQ(s.vars.LoadInt("P1_placed_P1_burner"), 1);
    EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 1);
    s.run(5000);
    EXPECT_TRUE(s.posted("13 P1_reward:show"));
    EXPECT_TRUE(s.posted("0 CloseWin"));
}

// Coming back: a piece placed before sits in its socket and its part runs
// again; a piece of a class the machine does not know is logged and lies
// still, and the others still finish the machine.
TEST(P1Machine, PlacedPiecesStayPlacedAndAnUnknownPieceLiesStill) {
    CatalogueScene s("P1");
    s.vars.SaveInt("P1_placed_P1_bow", 1);
    Sprite& bow = s.add("P1_bow", "P1_Class", "x#class:cupid", {200, 600});
    Sprite& odd = s.add("P1_odd", "P1_Class", "x#class:gear", {500, 600});
    s.add("P1_key", "P1_Class", "x#class:key", {800, 600});
    s.run(500);
    EXPECT_EQ(bow.position.x, 240);
    EXPECT_TRUE(s.posted("13 P1_cupid:playAnim:play"));
    EXPECT_TRUE(s.log.saw("Error - P1_Class - P1_odd: class \"gear\" is none of"));
    dragPiece(s, "P1_odd", 500, 600, 600, 430);
    EXPECT_EQ(odd.position.x, 500);
    EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 0);
    dragPiece(s, "P1_key", 800, 600, 760, 420);
    EXPECT_EQ(s.vars.LoadInt("P1_Completed"), 1);
}

TEST(H39Ropes, RightPullsRaiseTheGrillAWrongOneDropsItAndSevenSolve) {
    CatalogueScene s("H39");
    for (int r = 1; r <= 7; ++r) s.add("H39_rope" + std::to_string(r), "H39_Class", "", {200.0f + 100 * r, 200});
    Sprite& grill = s.add("H39_grill", "CaveGrill", "", {600, 288});
    s.frame();
    s.click("H39_rope4");
    // A pulled rope hangs 40 units lower, 200 to 240, until a mistake releases it.
    EXPECT_EQ(s.sprite("H39_rope4").position.y, 240);
    s.run(1000);
    // One right pull lifts the grill by 30, from 288 to 258; smaller y is higher up.
    EXPECT_EQ(grill.position.y, 258);
    s.click("H39_rope2");  // wrong: the grill falls, the ropes are released
    s.run(1000);
    EXPECT_EQ(grill.position.y, 288);
    EXPECT_EQ(s.sprite("H39_rope4").position.y, 200);
    // Rope 4 comes first again, because the wrong pull undid the earlier one.
    for (int r : {4, 1, 6, 3, 7, 2, 5}) s.click("H39_rope" + std::to_string(r));
    EXPECT_EQ(s.vars.LoadInt("H39_Finished"), 1);
    s.run(3000);
    // Seven pulls of 30 would only reach 288 - 210 = 78, so solving it lifts the grill the rest of
    // the way to 40.
    EXPECT_EQ(grill.position.y, 40);
    EXPECT_TRUE(s.posted("12 H39-Lock Finish"));
}

// A stuck player who clicks only where the hint points pulls the ropes in
// the chalked order, also after a wrong pull, at their wooden pulls (the
// lower part of the rope); once the grill is up no rope is pointed at.
TEST(H39Ropes, TheHintLeadsThroughTheRopesAtTheirPulls) {
    CatalogueScene s("H39");
    std::vector<std::string> ropes;
    for (int r = 1; r <= 7; ++r) {
        ropes.push_back("H39_rope" + std::to_string(r));
        s.add(ropes.back(), "H39_Class", "", {150.0f * static_cast<float>(r), 190}, 1, 60, 420);
    }
    s.add("H39_grill", "CaveGrill", "", {600, 288});
    s.frame();
    s.click("H39_rope2");  // a wrong pull first
    s.run(1000);
    int pulls = 0;
    while (s.vars.LoadInt("H39_Finished") == 0 && pulls < 20) {
        const std::string rope = pointedSprite(s, ropes);
        ASSERT_FALSE(rope.empty()) << "no rope pointed at after " << pulls << " pulls";
        const HintAnswer h = s.behaviour<SceneBehaviour>(rope)->hint();
        EXPECT_GT(h.at.y, s.sprite(rope).position.y + 420 / 4) << "not at the pull";
        s.click(rope);
        s.run(700);
        ++pulls;
    }
    EXPECT_EQ(pulls, 7);
    EXPECT_EQ(pointedSprite(s, ropes), "");
}

TEST(H43Stones, ThePathInOrderCrossesTheFloorAWrongStoneShakesAndRestarts) {
    CatalogueScene s("H43");
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 5; ++c)
            s.add("H43_b_" + std::to_string(r) + "_" + std::to_string(c), "H43_Block", "",
                  {100.0f + c * 100, 700.0f - r * 80});
    s.add("H43_floor", "H43_Class");
    s.add("H43_bad", "H43_Block");
    s.frame();
    EXPECT_TRUE(s.log.saw("H43_Block - H43_bad is not named by row and column"));
    const int path = s.states.of<H43State>().path;
    ASSERT_GE(path, 0);
    auto stone = [&](int step) {
        const int i = H43_Class::PathStone(s.ctx, path, step);
        return "H43_b_" + std::to_string(i / 5) + "_" + std::to_string(i % 5);
    };
    s.click(stone(0));
    s.frame();
    // A stone off the path.
    for (int i = 0; i < 40; ++i) {
        bool onPath = false;
        for (int k = 0; k < 8; ++k) onPath = onPath || H43_Class::PathStone(s.ctx, path, k) == i;
        if (onPath) continue;
        s.click("H43_b_" + std::to_string(i / 5) + "_" + std::to_string(i % 5));
        s.frame();
        break;
    }
    EXPECT_TRUE(s.posted("0 ShakeOn"));
    EXPECT_EQ(s.states.of<H43State>().step, 0);
    s.run(1500);
    for (int k = 0; k < 8; ++k) {
        s.click(stone(k));
        s.frame();
    }
    EXPECT_EQ(s.vars.LoadInt("H43_Finished"), 1);
}

}  // namespace

}  // namespace qm::test
