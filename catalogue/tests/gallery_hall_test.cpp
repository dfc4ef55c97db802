/*
 * Checks how the hall's behaviour sets its doors when the scene is entered. Each test writes the
 * gallery file and the rooms' level files into a scratch game directory, saves any progress, then
 * adds door pictures and exits and runs one frame. What counts afterwards is the picture's frame
 * (0 sealed, 1 open, 2 lit), the exit's lock and the log. Files and saved variables must be in
 * place before that frame.
 */
#include "catalogue/gallery_hall.h"

#include <gtest/gtest.h>

#include "catalogue/tests/catalogue_fixture.h"
#include "scene/scene_object.h"

namespace qm::test {

namespace {

// A game directory with a gallery file and the level files of some rooms.
class GalleryHallTest : public ::testing::Test {
protected:
    GalleryHallTest() {
        s.ctx.core.gameDir = game_.path();
        s.setScene("G0");
    }

    void gallery(const std::string& rows) {
        game_.write("data/managed/gallery.xml", "<gallery>" + rows + "</gallery>");
    }
    void room(const std::string& scene) { game_.write("data/levels/" + scene + ".mfl", "<file/>"); }
    // The hall: a door picture and an exit for each scene, then the hall's
    // behaviour on the background, which looks at them on entry.
    void hall(std::initializer_list<const char*> scenes) {
        for (const char* sc : scenes) {
            s.add(std::string("G0_door_") + sc, "Sprite", "", {600, 375}, 3);
            auto exit = std::make_shared<SceneObject>();
            exit->name = exit->code = std::string("G0-") + sc;
            exit->class_ = HotspotClass::Navigation;
            // Starts unlocked, so a lock of 1 seen later was set by the hall.
            exit->locked = 0;
            s.lists.sceneHotspots.push_back(exit);
        }
        s.add("G0_bg", "GalleryHall");
        s.frame();
    }
    int frameOf(const std::string& sc) { return s.sprite("G0_door_" + sc).frame; }
    // Only for a scene given to hall(): the hotspot found is dereferenced at once.
    int lockedOf(const std::string& sc) { return s.lists.findHotspot("G0-" + sc)->locked; }

    // Declared before s, so it is destroyed after the scene that uses its path.
    ScratchGame game_;
    CatalogueScene s;
};

TEST_F(GalleryHallTest, ADoorIsSealedWithoutItsRoomOpenWithItAndLitOnceSolved) {
    // A row without a value needs 1: P8 holds 1 and is lit. H18 needs 5 but holds 4, so it is
    // merely open.
    gallery(R"(<door scene="P5" solved="P5_Completed"/><door scene="P8" solved="P8_Completed"/>)"
            R"(<door scene="H18" solved="H18_State" value="5"/><door scene="H6" solved="H6_Key"/>)");
    room("P5");
    room("P8");
    room("H18");
    s.vars.SaveInt("P8_Completed", 1);
    s.vars.SaveInt("H18_State", 4);  // not yet at its value
    hall({"P5", "P8", "H18", "H6"});
    EXPECT_EQ(frameOf("P5"), 1);
    EXPECT_EQ(lockedOf("P5"), 0);
    EXPECT_EQ(frameOf("P8"), 2);
    EXPECT_EQ(lockedOf("P8"), 0);
    EXPECT_EQ(frameOf("H18"), 1);
    EXPECT_EQ(frameOf("H6"), 0) << "no level file: the room is not built";
    EXPECT_EQ(lockedOf("H6"), 1);
    EXPECT_EQ(s.vars.LoadInt("G0_Visited"), 1);
    EXPECT_EQ(s.notes.keys, std::vector<std::string>{"G0_Welcome"}) << "the welcome note on the first visit";
}

TEST_F(GalleryHallTest, BadRowsAndAMissingFileAreLoggedAndLeaveTheDoorsSealed) {
    struct Case {
        const char* file;  // nullptr: no gallery file
        const char* logged;
    };
    // A file cut off inside a tag logs the same line as an absent one. The last row is well formed
    // but names Q1, which leaves P5 without a row.
    const Case cases[] = {
        {nullptr, "Gallery - can't read data/managed/gallery.xml"},
        {"<gallery><door scene=", "Gallery - can't read data/managed/gallery.xml"},
        {R"(<gallery><door solved="X"/></gallery>)", "Gallery - a door without a scene; skipped"},
        {R"(<gallery><door scene="Q1" solved="X"/></gallery>)", "Gallery - G0_door_P5 has no row"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        // The directory is shared by all cases, so the previous case's file must go first.
        game_.remove("data/managed/gallery.xml");
        if (c.file) game_.write("data/managed/gallery.xml", c.file);
        // With the room present, only the bad table can seal the door.
        room("P5");
        CatalogueScene hallScene;
        hallScene.ctx.core.gameDir = game_.path();
        // Starts at the open frame, so the 0 expected below has to come from the hall.
        hallScene.add("G0_door_P5", "Sprite", "", {600, 375}, 3).frame = 1;
        auto exit = std::make_shared<SceneObject>();
        exit->name = exit->code = "G0-P5";
        exit->locked = 0;
        hallScene.lists.sceneHotspots.push_back(exit);
        hallScene.add("G0_bg", "GalleryHall");
        hallScene.frame();
        EXPECT_TRUE(hallScene.log.saw(c.logged));
        EXPECT_EQ(hallScene.sprite("G0_door_P5").frame, 0);
        EXPECT_EQ(exit->locked, 1);
    }
}

TEST_F(GalleryHallTest, AValueThatIsNoPositiveNumberCountsAsOne) {
    // The value -3 falls back to 1, which the saved 1 reaches. Other is never saved, so if the
    // second row won, the door would show frame 1 instead of 2.
    gallery(R"(<door scene="P5" solved="P5_Completed" value="-3"/><door scene="P5" solved="Other"/>)");
    room("P5");
    s.vars.SaveInt("P5_Completed", 1);
    hall({"P5"});
    EXPECT_EQ(frameOf("P5"), 2);
    EXPECT_TRUE(s.log.saw("Gallery - the door of P5: value \"-3\" is not a positive number; 1"));
    EXPECT_TRUE(s.log.saw("Gallery - the door of P5 is listed twice; the first row holds"));
}

}  // namespace
}  // namespace qm::test
