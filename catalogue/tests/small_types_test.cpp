/*
 * Plays the smaller behaviours and the room machines the way a player meets them. A test builds a
 * CatalogueScene, adds sprites by name, class and parameter string, and runs a frame so that the
 * behaviours start before the first click. Clicks and timed runs then drive them, and the results
 * are read back from the sprites, the shared states, the saved variables and the recorded log,
 * sounds, notes and posted messages. Saved variables and states outlast endLevel, so adding the
 * same sprites again afterwards plays a second visit.
 */
#include "catalogue/scene_machines.h"
#include "catalogue/small_behaviours.h"
#include "catalogue/swinging.h"
#include "catalogue/tests/catalogue_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace qm::test {

namespace {

TEST(Decor, ClickPlaysItsSequence) {
    CatalogueScene s;
    Sprite& d = s.add("H5_candle", "Decor");
    d.imageMap.currAnim = "root";
    s.frame();
    s.click("H5_candle");
    EXPECT_EQ(d.imageMap.currAnim, "play");
}

TEST(Cookie, TheFourthCookieSetsTheKeyAndLaterVisitsHideTheRest) {
    CatalogueScene s("H6");
    for (int i = 1; i <= 5; ++i) s.add("H6_cookie" + std::to_string(i), "Cookie");
    s.frame();
    // Three clicks stop one short of the threshold, so the key must still read 0 here; the fourth
    // click sets it to 1.
    for (int i = 1; i <= 3; ++i) s.click("H6_cookie" + std::to_string(i));
    EXPECT_EQ(s.vars.LoadInt("H6_Key"), 0);
    s.click("H6_cookie4");
    EXPECT_EQ(s.vars.LoadInt("H6_Key"), 1);
    EXPECT_EQ(s.sprite("H6_cookie4").visible, 0);
    EXPECT_TRUE(s.played("eat"));
    s.endLevel();
    // This cookie was never clicked. It starts hidden because H6_Key is still 1 from the visit
    // before.
    s.add("H6_cookie5", "Cookie");
    s.frame();
    EXPECT_EQ(s.sprite("H6_cookie5").visible, 0);
}

TEST(DiaryEntery, ActionsAddTheirEntryAndUnknownActionsAreLogged) {
    CatalogueScene s("H32w2");
    s.add("doorNote", "DiaryEntery", "x#action:doorSymbols");
    s.add("badNote", "DiaryEntery", "x#action:nothing");
    s.frame();
    EXPECT_TRUE(s.log.saw("DiaryEntery - badNote: unknown action \"nothing\""));
    // Making the sprite visible is what opens the note: the behaviour notices it on the next frame
    // and sets noteShown.
    s.sprite("doorNote").visible = 1;
    s.frame();
    EXPECT_EQ(s.states.of<DiaryNoteState>().noteShown, 1);
    EXPECT_TRUE(s.states.of<DiaryNoteState>().coversScene(s.frameState.frameCounter));
    s.click("doorNote");
    // The closing click is the note's through the whole frame (the hotspots come after).
    EXPECT_TRUE(s.states.of<DiaryNoteState>().coversScene(s.frameState.frameCounter - 1));
    s.frame();
    EXPECT_FALSE(s.states.of<DiaryNoteState>().coversScene(s.frameState.frameCounter));
    EXPECT_TRUE(s.posted("12 H32w2-Lock Finish"));
    EXPECT_EQ(s.states.of<DiaryNoteState>().noteShown, 0);
    // The bad note shows and hides without adding anything.
    s.sprite("badNote").visible = 1;
    s.frame();
    s.click("badNote");
    // This also covers doorNote, whose action went out as a posted message and put nothing in
    // unlocked.
    EXPECT_TRUE(s.diary.unlocked.empty());
}

TEST(Sequencer, WithoutItsPicturesItKeepsTheOwnersAndLogs) {
    CatalogueScene s("H14w");
    Sprite& o = s.add("H14w_flip", "Sequencer", "x#frames:3 name:ignored");
    // Taken before the first frame, so the comparison after 500 ms shows whether the behaviour
    // replaced the owner's picture at any point up to then.
    const ImageRef before = o.image;
    s.frame();
    s.run(500);
    EXPECT_EQ(o.image, before);
    // The count from the parameters is kept even though the pictures could not be loaded.
    EXPECT_EQ(s.behaviour<Sequencer>("H14w_flip")->frames_cnt, 3);
    EXPECT_TRUE(s.log.saw("Error - Can't load image data/images/H14w_3.jpg"));
    // A frames value that is not a number keeps the default, with a line.
    s.add("H14w_bad", "Sequencer", "x#frames:many");
    s.frame();
    EXPECT_EQ(s.behaviour<Sequencer>("H14w_bad")->frames_cnt, 16);
    EXPECT_TRUE(s.log.saw("Error - H14w_bad: dynamic field frames is not a number: many"));
}

TEST(Baloon, BurstsOnceAndShowsItsExplosion) {
    CatalogueScene s("H9-2");
    // Hidden at the start, so finding it visible after the click proves that the burst showed it.
    s.add("H9-2_baloon_exp_red", "NEvent").visible = 0;
    s.add("H9-2_baloon", "baloon", "x#name:red");
    // The explosion's name is built from the name parameter: red leads to H9-2_baloon_exp_red,
    // which exists, while blue leads to H9-2_baloon_exp_blue, which was not added and so ends in
    // the log line.
    s.add("H9-2_baloon2", "baloon", "x#name:blue");
    s.frame();
    s.click("H9-2_baloon");
    EXPECT_EQ(s.sprite("H9-2_baloon").visible, 0);
    EXPECT_EQ(s.sprite("H9-2_baloon_exp_red").visible, 1);
    // The whole call list is compared, so a second boom or any other sound would fail here too.
    EXPECT_EQ(s.sound_.calls, std::vector<std::string>{"PlaySnd boom"});
    s.click("H9-2_baloon2");
    EXPECT_TRUE(s.log.saw("Baloon - no explosion object H9-2_baloon_exp_blue"));
}

TEST(SGuide, DisabledWithoutTheGuideFile) {
    CatalogueScene s("meni");
    int opened = 0;
    // Replaced by a counter, so the test can tell that the click reached the host exactly once.
    s.ctx.host.OpenStrategyGuide = [&] { ++opened; };
    s.add("meni_sguide", "SGuide");
    s.frame();
    EXPECT_EQ(s.sprite("meni_sguide").enabled, 0);
    // With the file it opens the guide (and stays enabled once found).
    s.states.of<SGuideState>().found = 1;
    // The found flag sits in the scene's states and not in the sprite, so it is still 1 when the
    // sprite is added again and the button stays enabled.
    s.endLevel();
    s.add("meni_sguide", "SGuide");
    s.frame();
    s.click("meni_sguide");
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(s.played("click5"));
}

TEST(HangingClass, SwingsAndAClickSwingsItHarderForSevenSeconds) {
    CatalogueScene s("H0");
    Sprite& o = s.add("H0_lantern", "HangingClass", "", {300, 200});
    s.frame();
    auto* h = s.behaviour<HangingClass>("H0_lantern");
    float widest = 0;
    // A single frame could catch the lantern near its rest position, so the widest offset over 200
    // frames is what gets measured.
    for (int i = 0; i < 200; ++i) {
        s.frame();
        widest = std::max(widest, std::abs(o.position.x - 300));
    }
    EXPECT_GT(widest, 1.0f);
    EXPECT_LT(widest, 8.0f);
    s.click("H0_lantern");
    EXPECT_TRUE(s.played("creak"));
    s.run(3000);
    EXPECT_EQ(h->stat, 1);
    EXPECT_GT(h->st1, 15.0f);
    // Together with the 3000 ms above this makes 7500 ms since the click, just past the seven
    // seconds, so stat is back to 0.
    s.run(4500);
    EXPECT_EQ(h->stat, 0);
    // The lists release the sprite at the level's end: keep it to look at.
    std::shared_ptr<Sprite> kept;
    for (const auto& p : s.lists.sceneObjects)
        if (p.get() == &o) kept = p;
    ASSERT_TRUE(kept);
    s.endLevel();
    // The swing moves position.x itself; the end of the level must put back exactly the 300 it was
    // added with, wherever the swing happened to be.
    EXPECT_EQ(kept->position.x, 300);
}

TEST(Gun_Class, SwaysWhileShownAndTellsWhereSmokeAndHitAre) {
    CatalogueScene s("H20");
    Sprite& g = s.add("H20_gun", "Gun_Class", "", {800, 400});
    s.frame();
    s.run(500);
    const GunState& st = s.states.of<GunState>();
    EXPECT_TRUE(st.shown);
    // The smoke point follows the swaying gun, 70 to the left of its current position, so it is
    // compared with g.position.x and not with the starting 800.
    EXPECT_NEAR(st.smoke.x, g.position.x - 70, 1e-3);
    EXPECT_LT(st.hit.x, st.smoke.x);
    g.visible = 0;
    s.frame();
    EXPECT_FALSE(s.states.of<GunState>().shown);
}

TEST(Gun_Class, AClickFiresOncePerReloadWithSmokeAtTheMuzzleAndTheTargetHit) {
    CatalogueScene s("Gun");
    Sprite& g = s.add("Gun_gun", "Gun_Class", "", {800, 400});
    s.frame();
    s.run(300);
    s.click("Gun_gun");
    s.frame();
    const GunState& st = s.states.of<GunState>();
    EXPECT_TRUE(s.played("shot"));
    // An ASSERT, because the lines below index both effects.
    ASSERT_EQ(s.effects.created.size(), 2u);
    EXPECT_EQ(s.effects.created[0]->name, "GunSmoke");
    // The gun keeps swaying after the effect is created, so the smoke point read now may have
    // moved a little; hence the tolerance of 5.
    EXPECT_NEAR(s.effects.created[0]->x, st.smoke.x, 5);
    EXPECT_EQ(s.effects.created[1]->name, "GunHit");
    EXPECT_NEAR(s.effects.created[1]->x, st.hit.x, 5);
    EXPECT_TRUE(s.posted("13 Gun_gun_target:playAnim:hit"));
    EXPECT_EQ(s.vars.LoadInt("Gun_Done"), 1);
    s.click("Gun_gun");  // still reloading
    EXPECT_EQ(s.postedCount("13 Gun_gun_target:playAnim:hit"), 1u);
    s.run(1600);
    s.click("Gun_gun");
    s.frame();
    EXPECT_EQ(s.postedCount("13 Gun_gun_target:playAnim:hit"), 2u);
    g.visible = 0;  // a hidden gun does not fire
    // Waits out the reload again, so that being hidden is the only thing left to stop this shot.
    s.run(1600);
    s.click("Gun_gun");
    s.frame();
    EXPECT_EQ(s.postedCount("13 Gun_gun_target:playAnim:hit"), 2u);
}

TEST(H17_Class, PlantsRockWithinSevenDegreesAndRegisterAsHidingPlaces) {
    CatalogueScene s("H17");
    Sprite& p = s.add("H17_lily1", "H17_Class", "", {200, 500});
    s.add("H17_lily2", "H17_Class", "", {700, 520});
    s.frame();
    float most = 0;
    bool bothSides = false;
    float first = 0;
    for (int i = 0; i < 600; ++i) {
        s.frame();
        most = std::max(most, std::abs(p.rotation));
        // Keeps the first rotation that is not zero as the reference side. A later value of the
        // other sign makes the product negative: 0.5 and then -2 give -1.
        if (first == 0) first = p.rotation;
        if (p.rotation * first < 0) bothSides = true;
    }
    EXPECT_LE(most, 7.0f);
    EXPECT_TRUE(bothSides);
    // Still two after some 600 frames: a plant registers once and not again on each frame.
    EXPECT_EQ(s.states.of<PondHidingPlaces>().places.size(), 2u);
}

TEST(H18_Class, TheReelAdvancesItsSavedStateAndState0OnlyShowsANote) {
    CatalogueScene s("H18");
    s.add("H18_reel", "H18_Class");
    s.add("H18_Sack", "Sprite", "", {600, 470});
    s.frame();
    s.click("H18_reel");
    EXPECT_EQ(s.notes.keys, std::vector<std::string>{"H18_Locked"});
    s.vars.SaveInt("H18_State", 1);  // a game action makes the reel usable
    s.endLevel();
    Sprite& reel2 = s.add("H18_reel", "H18_Class");
    Sprite& sack2 = s.add("H18_Sack", "Sprite", "", {600, 470});
    s.frame();
    // Each click plays one sequence and raises the saved state by one, so five clicks take it from
    // 1 to 6.
    for (const char* seq : {"rope", "first", "second", "third", "end"}) {
        s.click("H18_reel");
        EXPECT_EQ(reel2.imageMap.currAnim, seq);
        s.run(1500);
    }
    EXPECT_EQ(s.vars.LoadInt("H18_State"), 6);
    // The sack has risen by 200, from 470 to 270; y grows downwards.
    EXPECT_EQ(sack2.position.y, 270);
    s.run(1000);
    EXPECT_TRUE(s.posted("12 H18-Lock Finish"));
    // A saved state out of range is clamped.
    s.vars.SaveInt("H18_State", 99);
    s.endLevel();
    s.add("H18_reel", "H18_Class");
    s.frame();
    EXPECT_EQ(s.states.of<H18State>().bag_state, 6);
}

TEST(H18_Class, AReelFreedWhileThePlayerIsThereTurnsAtTheNextClick) {
    CatalogueScene s("H18");
    Sprite& reel = s.add("H18_reel", "H18_Class");
    s.frame();
    s.click("H18_reel");
    EXPECT_EQ(s.notes.keys, std::vector<std::string>{"H18_Locked"});
    // There is no endLevel here, so the click has to look at the saved variable again; a state
    // read only when the sprite started would still be 0 and show the note.
    s.vars.SaveInt("H18_State", 1);  // the lashing is cut in this visit
    s.click("H18_reel");
    EXPECT_EQ(reel.imageMap.currAnim, "rope");
    EXPECT_EQ(s.vars.LoadInt("H18_State"), 2);
    EXPECT_EQ(s.notes.keys.size(), 1u);
}

TEST(H5a_Class, TheApparitionRunsOnceAndNeverAgain) {
    CatalogueScene s("H5a");
    Sprite& ghost = s.add("H5a_ghost", "H5a_Class");
    s.frame();
    EXPECT_TRUE(s.played("laugh"));
    s.run(20'000);
    EXPECT_EQ(ghost.visible, 0);
    EXPECT_EQ(s.vars.LoadInt("H5a_Phase"), 5);
    s.endLevel();
    // Forgets the first visit's laugh, which would otherwise still be in the list and fail the
    // last check.
    s.sound_.calls.clear();
    Sprite& again = s.add("H5a_ghost", "H5a_Class");
    s.frame();
    EXPECT_EQ(again.visible, 0);
    EXPECT_FALSE(s.played("laugh"));
}

TEST(H4_Class, TheMirrorTiltsThenFallsAndRevealsWhatItHid) {
    CatalogueScene s("H4");
    Sprite& mirror = s.add("H4_mirror", "H4_Class", "", {600, 300});
    // Same class as the mirror, yet it starts hidden and appears only once the mirror has fallen.
    Sprite& safe = s.add("H4_safe", "H4_Class");
    s.frame();
    EXPECT_EQ(safe.visible, 0);
    // The first click only tilts the mirror; it takes the second to bring it down.
    s.click("H4_mirror");
    EXPECT_GT(mirror.rotation, 0);
    s.click("H4_mirror");
    s.run(2000);
    EXPECT_EQ(mirror.visible, 0);
    EXPECT_EQ(safe.visible, 1);
    EXPECT_TRUE(s.played("boom1"));
    EXPECT_EQ(s.notes.keys, std::vector<std::string>{"H4_Mirror"});
    ASSERT_EQ(s.effects.created.size(), 1u);
    EXPECT_EQ(s.effects.created[0]->name, "dust");
}

TEST(H22_Class, TheHandleMovesTheElevatorAndBadKeysAreLogged) {
    CatalogueScene s("H22");
    // down and up are y positions, so the upper stop has the smaller number: the lift goes from
    // 500 to 200.
    Sprite& lift = s.add("H22_elevator", "H22_Class", "x#class:elevator down:500 up:200", {600, 500});
    s.add("H22_handle", "H22_Class", "x#class:handle");
    Sprite& gear = s.add("H22_gear1", "H22_Class", "x#class:gear");
    s.add("H22_odd", "H22_Class", "x#class:lamp down:low");
    s.frame();
    EXPECT_TRUE(s.log.saw("H22_Class - H22_odd: unknown class \"lamp\""));
    EXPECT_TRUE(s.log.saw("Error - H22_odd: dynamic field down is not a number: low"));
    // This scene has neither door nor bell, and the handle starts the lift without any signal.
    s.click("H22_handle");
    s.frame();
    s.frame();
    EXPECT_NE(gear.autoRotation, 0);
    s.run(3000);
    EXPECT_EQ(lift.position.y, 200);
    EXPECT_EQ(gear.autoRotation, 0);
    // The key is the scene's name, the sprite's full name and "moved", which is why H22 appears
    // twice.
    EXPECT_EQ(s.vars.LoadInt("H22_H22_elevator_moved"), 1);
}

// The machine room as the level lays it out: the lift in its shaft below
// the floor, the gate in front of it, the handle, the bell and a gear; the
// winch's signal from a scratch table.
struct MachineRoom : CatalogueScene {
    explicit MachineRoom(const std::string& table = "<solutions><H22><row>2</row></H22></solutions>")
          : CatalogueScene("H22") {
        game.write("data/managed/solutions.xml", table);
        ctx.core.gameDir = game.path();
    }
    // Kept apart from the constructor so that a test can save variables before the parts read
    // them, and can call it again after endLevel for a second visit.
    void build() {
        add("H22_elevator", "H22_Class", "x#class:elevator down:700 up:400", {790, 700});
        add("H22_door", "H22_Class", "x#class:door", {790, 380}, 2);
        add("H22_handle", "H22_Class", "x#class:handle", {330, 300});
        add("H22_bell", "H22_Class", "x#class:bell", {1010, 250});
        add("H22_gear1", "H22_Class", "x#class:gear", {250, 300});
        frame();
    }
    float lift() { return sprite("H22_elevator").position.y; }
    ScratchGame game;
};

TEST(H22_Class, TheLiftRunsOnlyWithTheGateShutAndTheBellsSignalAndIsSolvedUpWithTheGateOpen) {
    MachineRoom s;
    s.build();
    s.click("H22_door");  // the gate open: the winch will not run, whatever the bell says
    for (int i = 0; i < 2; ++i) s.click("H22_bell");
    s.click("H22_handle");
    s.run(2000);
    EXPECT_EQ(s.lift(), 700);
    EXPECT_EQ(s.notes.keys.back(), "H22_GateOpen");
    s.click("H22_door");
    s.click("H22_bell");  // one ring short of the signal
    s.click("H22_handle");
    s.run(2000);
    EXPECT_EQ(s.lift(), 700);
    EXPECT_EQ(s.notes.keys.back(), "H22_NoSignal");
    for (int i = 0; i < 3; ++i) s.click("H22_bell");  // one too many
    s.click("H22_handle");
    s.run(2000);
    EXPECT_EQ(s.lift(), 700);
    // Rings do not carry over from a refused pull: one, then three, then these two were rung, and
    // the pull now succeeds on two.
    for (int i = 0; i < 2; ++i) s.click("H22_bell");
    s.click("H22_handle");
    s.frame();
    s.frame();
    EXPECT_NE(s.sprite("H22_gear1").autoRotation, 0) << "the gears turn while the lift runs";
    // Frame 0 is the shut gate and frame 1 the open one.
    s.click("H22_door");  // the gate cannot be opened while the cage runs past
    EXPECT_EQ(s.sprite("H22_door").frame, 0);
    s.run(3000);
    EXPECT_EQ(s.lift(), 400);
    EXPECT_EQ(s.sprite("H22_gear1").autoRotation, 0);
    EXPECT_TRUE(s.played("bell"));
    EXPECT_EQ(s.vars.LoadInt("H22_Done"), 0) << "the lift is up, its gate still shut";
    s.click("H22_door");
    EXPECT_EQ(s.vars.LoadInt("H22_Done"), 1);
    EXPECT_TRUE(s.played("sucess"));
    // The next visit finds the lift up and the gate open.
    s.endLevel();
    // The lift is added at 700 again and still ends up at 400, so its place comes from the saved
    // variable.
    s.build();
    EXPECT_EQ(s.lift(), 400);
    EXPECT_EQ(s.sprite("H22_door").frame, 1);
}

TEST(H22_Class, TheLiftRunsAtItsOwnSpeedWhateverTheFramesTake) {
    for (int frameMs : {16, 40}) {
        SCOPED_TRACE(frameMs);
        MachineRoom s;
        s.build();
        // Time spent idle must not count towards the ride, or the lift would jump to the top on
        // its first moving frame.
        s.run(5000);  // a while in the room before the first wind
        for (int i = 0; i < 2; ++i) s.click("H22_bell");
        s.click("H22_handle");
        // Whole frames overshoot slightly: 57 frames of 16 ms make 912 ms and 23 of 40 ms make 920
        // ms, so both rates are checked at nearly the same moment.
        for (int t = 0; t < 900; t += frameMs) s.frame(frameMs);
        EXPECT_LT(s.lift(), 700) << "on its way";
        EXPECT_GT(s.lift(), 400) << "not there at once";
        for (int t = 0; t < 1300; t += frameMs) s.frame(frameMs);
        EXPECT_EQ(s.lift(), 400) << "up within about two seconds";
    }
}

TEST(H22_Class, SavedPositionsOutOfRangeAreLoggedAndStartAtRest) {
    MachineRoom s;
    // Must be saved before build, whose first frame reads and checks them.
    s.vars.SaveInt("H22_H22_door_moved", 7);
    s.vars.SaveInt("H22_H22_elevator_moved", -1);
    s.build();
    EXPECT_TRUE(s.log.saw("H22_Class - H22_door: saved H22_H22_door_moved 7 is out of range 0..1"));
    EXPECT_TRUE(s.log.saw("H22_Class - H22_elevator: saved H22_H22_elevator_moved -1 is out of range 0..1"));
    EXPECT_EQ(s.sprite("H22_door").frame, 0);
    EXPECT_EQ(s.lift(), 700);
    // and the room plays from there
    for (int i = 0; i < 2; ++i) s.click("H22_bell");
    s.click("H22_handle");
    s.run(3000);
    s.click("H22_door");
    EXPECT_EQ(s.vars.LoadInt("H22_Done"), 1);
}

TEST(H22_Class, AStuckPlayerWhoClicksWhereTheHintPointsSolvesTheRoom) {
    MachineRoom s;
    s.build();
    s.click("H22_door");  // a player who opened the gate first
    int clicks = 0;
    // The limit keeps a wrong hint from looping for ever. Passes that only wait for the lift count
    // too, so it has to cover the clicks and the ride together.
    for (; clicks < 12 && !s.vars.LoadInt("H22_Done"); ++clicks) {
        // The handle is asked each time, but its answer is for the whole room and may point at the
        // gate or the bell.
        const HintAnswer h = s.behaviour<H22_Class>("H22_handle")->hint();
        if (h.kind != HintAnswer::Kind::At) {  // the lift is running
            s.run(500);
            continue;
        }
        std::string hit;  // the part whose picture holds the point (the parts lie apart)
        // Position is taken as the middle of the picture, so a point belongs to a part when it
        // lies within half the size on both axes.
        for (const auto& o : s.lists.sceneObjects)
            if (std::abs(o->position.x - h.at.x) <= o->size.x / 2 && std::abs(o->position.y - h.at.y) <= o->size.y / 2)
                hit = o->name;
        ASSERT_FALSE(hit.empty()) << "the hint points at no part";
        s.click(hit);
    }
    EXPECT_EQ(s.vars.LoadInt("H22_Done"), 1);
    EXPECT_EQ(s.behaviour<H22_Class>("H22_bell")->hint().kind, HintAnswer::Kind::NothingNow)
        << "a solved room has nothing to point at";
}

}  // namespace

}  // namespace qm::test
