// The content check on the demo game and on copies of it broken once per kind
// of fault: each fault is found, at its file and line, and nothing else is.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <sstream>
#include <unistd.h>

#include "app/content_check.h"
#include "app/tests/demo_copy.h"
#include "platform/files.h"
#include "platform/image_codec.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// A copy of the demo made of links, broken once per case.
struct BrokenDemo : ::testing::Test, qm::testing::DemoCopy {
    // The tag ends up in the folder's name, qm_check_ and the process id under the temp directory,
    // so test processes running side by side do not share a copy. The DemoCopy destructor removes
    // it.
    BrokenDemo() : DemoCopy("check") {}
    void SetUp() override {
        // GTEST_SKIP returns from SetUp at once, so fresh() does not walk a demo folder that is
        // not there, and the test body is not run either.
        if (!demoThere()) GTEST_SKIP() << "no demo game at " << demo;
        fresh();
    }
    // Joins the findings one to a line. The text serves both as the failure message and, in the
    // later tests, as the report that is searched for an expected "file:line: message".
    static std::string all(const std::vector<CheckFinding>& found) {
        std::string out;
        for (const auto& f : found) out += f.text() + "\n";
        return out;
    }
};

// The baseline for the cases below: they treat each finding outside the expected files as an
// error, which works only if the unbroken demo gives none.
TEST_F(BrokenDemo, TheDemoIsClean) {
    const auto found = checkGame(dir);
    EXPECT_TRUE(found.empty()) << all(found);
}

// One row of the fault table. The text in atText is looked up after breakIt has run, so it must be
// the text as it stands in the broken file, not as the demo has it.
struct FaultCase {
    const char* what;
    // Gets the fixture itself, so a case can edit, write, copy or remove files, but only in the
    // linked copy under dir.
    std::function<void(BrokenDemo&)> breakIt;
    std::string file;                   // where the finding must point
    std::string atText;                 // the text on the line it must point at ("" for the file)
    std::string says;                   // a part of its message
    std::vector<std::string> alsoIn{};  // files the same fault also shows in
};

// Each row is run on a copy of its own: break it, find the line the fault now sits on, run the
// check, then compare in two ways. Each finding must lie in the row's file or in one listed in
// alsoIn, and at least one must have both the expected line and the expected words. To add a kind
// of fault, add a row; the loop needs no change.
TEST_F(BrokenDemo, EachKindOfFaultIsFoundAtItsLine) {
    const std::string h0 = "data/levels/H0.mfl", tasks = "data/managed/tasks.xml";
    // The opening of an extra hotspot, cut off right after the class tag opens. A case that uses
    // it must add the class name, the closing tags and whatever fields its fault needs. Those
    // cases capture by reference to reach this string, which outlives them in the same function.
    const std::string aHotspot = "  <SceneObject name=\"H0_stray\">\n    <position0>300 300</position0>\n"
                                 "    <position1>340 340</position1>\n    <class>";
    const std::vector<FaultCase> cases = {
        {"a layout that does not parse",
         [](BrokenDemo& d) { d.edit("data/gui/options.mfg", "</gui>", "<stray a=>\n</gui>"); }, "data/gui/options.mfg",
         "<stray", "does not parse"},
        {"a number out of its field's range",
         [](BrokenDemo& d) { d.edit("data/levels/H0.mfl", "<cellWidth>1200", "<cellWidth>99999"); }, h0,
         "<Sprite name=\"H0_bg\">", "cellWidth 99999 out of range; 16384 is used"},
        {"a picture named and missing", [](BrokenDemo& d) { fs::remove(d.dir / "data/images/H0/H0_fire-wood.png"); },
         h0, "<Sprite name=\"H0_fire-wood\">", "H0_fire-wood.png (no such file)"},
        {"a picture present and never named",
         [](BrokenDemo& d) {
             // The copy goes to a new name, so the picture that the level uses stays in place and
             // the extra file is the only change.
             fs::copy_file(d.dir / "data/images/H0/H0_fire-wood.png", d.dir / "data/images/H0/H0_ash.png");
         },
         "data/images/H0/H0_ash.png", "", "named by no data file"},
        {"an item code no item has",
         [&](BrokenDemo& d) {
             // The new hotspot is put in front of 1001 by replacing that object's opening tag with
             // the hotspot followed by the same tag. The finding is expected on the hotspot's
             // opening line, five lines above the dynamicFields line that holds the code 1999.
             d.edit("data/levels/H0.mfl", "  <SceneObject name=\"1001\">",
                    aHotspot + "Standard</class>\n    <locked>1</locked>\n    <dynamicFields>Null 1999 H0_stray:hide"
                               "</dynamicFields>\n  </SceneObject>\n  <SceneObject name=\"1001\">");
         },
         h0, "<SceneObject name=\"H0_stray\">", "takes the item code 1999, which no item"},
        {"an item that fits nowhere",
         [](BrokenDemo& d) {
             d.edit("data/managed/Items.xml", "</Items>", "  <Lantern code=\"1777\">Lantern</Lantern>\n</Items>");
         },
         "data/managed/Items.xml", "<Lantern", "the item Lantern (code 1777) fits no hotspot"},
        {"a class no behaviour has",
         [](BrokenDemo& d) { d.edit("data/levels/H0.mfl", "<class>Lighting</class>", "<class>Lightning</class>"); }, h0,
         "<Sprite name=\"H0_bolt\">", "the class \"Lightning\", which no behaviour"},
        {"a hotspot class that is none",
         [&](BrokenDemo& d) {
             d.edit("data/levels/H0.mfl", "  <SceneObject name=\"1001\">",
                    aHotspot + "Door</class>\n    <locked>0</locked>\n  </SceneObject>\n  <SceneObject name=\"1001\">");
         },
         h0, "<SceneObject name=\"H0_stray\">", "has an unknown hotspot class \"Door\""},
        {"a tree scene without a level",
         [](BrokenDemo& d) { d.edit("data/managed/navGraph.xml", "<W2/>", "<W2/>\n    <W3/>"); },
         "data/managed/navGraph.xml", "<W3/>", "the scene W3 has no level file"},
        {"an exit to a level that has no file",
         [](BrokenDemo& d) { d.edit("data/levels/H0.mfl", "Null W2-Lock W2", "Null W2-Lock W20"); },
         h0,
         "<SceneObject name=\"W2-Lock\">",
         "leads to \"W20\", which has no level file",
         // and its exit link lies on an exit that now leads elsewhere, and the fuse box's tasks are out of reach
         {"data/managed/navLinks.xml", tasks}},
        {"an exit link beside its exit",
         [](BrokenDemo& d) {
             // The expected line is found by the new x="20", since the old coordinates are gone
             // from the file by the time it is searched.
             d.edit("data/managed/navLinks.xml", "<W2 x=\"820\" y=\"600\"/>", "<W2 x=\"20\" y=\"20\"/>");
         },
         "data/managed/navLinks.xml", "<W2 x=\"20\"", "the exit link from H0 to W2 at 20 20 is on no exit hotspot"},
        {"a task whose target is not in its scene",
         [](BrokenDemo& d) { d.edit("data/managed/tasks.xml", " target=\"P2_board P2_skip P2_help\"", ""); }, tasks,
         "code=\"H37-Lock\"", "points the hint at \"H37-Lock\", which is not in the scene"},
        {"a task in a scene no way leads to",
         [](BrokenDemo& d) {
             // A second cave room in the scene tree, but no exit and no data of any scene leads to it.
             d.write("data/levels/H40.mfl", d.read("data/levels/H39.mfl"));
             d.edit("data/managed/navGraph.xml", "<H39/>", "<H39/>\n            <H40/>");
             // The target is H39_help although the task is for H40, because H40.mfl is a plain
             // copy of H39's file and keeps the names in it.
             d.edit("data/managed/tasks.xml", "</tasks>",
                    "  <task code=\"H40_rope\" level=\"H40\" class=\"CMP-S\" val=\"1\" var=\"H40_Finished\" "
                    "weight=\"1\" target=\"H39_help\">A second grill.</task>\n</tasks>");
         },
         tasks, "code=\"H40_rope\"", "the task \"H40_rope\" of H40 can never be reached from a new profile"},
        {"a code event to a code the scene has not",
         [](BrokenDemo& d) { d.edit("data/levels/H0.mfl", "1001:Unlock;", "1901:Unlock;"); }, h0,
         "<SceneObject name=\"1000\">", "sends its event to the code 1901, which no hotspot of the scene has"},
        {"a command to an object the scene has not",
         [](BrokenDemo& d) { d.edit("data/levels/H0.mfl", "H0_door_lock:hide", "H0_door_lok:hide"); }, h0,
         "<SceneObject name=\"1000\">", "commands the object H0_door_lok, which is not in the scene"},
        {"a note the notes file has not",
         [](BrokenDemo& d) { d.edit("data/levels/H0.mfl", "txt:H9_Locked", "txt:H9_Lockd"); }, h0,
         "<SceneObject name=\"H9-Lock\">", "shows the note H9_Lockd, which the notes file does not have"},
        {"a note a rule of a hotspot's code shows, which the notes file has not",
         [&](BrokenDemo& d) {
             // The hover rule of code 1136 (a dark room's switch) tells the room is dark.
             d.edit("data/levels/H0.mfl", "  <SceneObject name=\"1001\">",
                    aHotspot + "Standard</class>\n    <locked>0</locked>\n    <dynamicFields>Null 1136"
                               "</dynamicFields>\n  </SceneObject>\n  <SceneObject name=\"1001\">");
         },
         h0, "<SceneObject name=\"H0_stray\">",
         "the rule of its code 1136 shows the note H20_dark, which localised/notes_eng.xml does not have"},
        {"a note every game shows, which the notes file has not",
         [](BrokenDemo& d) {
             // The opening and the closing tag are both renamed so that the file still parses and
             // only the note's name is missing. One edit would not do: it replaces the first match
             // only, and "<NOP>" does not match "</NOP>".
             d.edit("localised/notes_eng.xml", "<NOP>", "<NOPE>");
             d.edit("localised/notes_eng.xml", "</NOP>", "</NOPE>");
         },
         "localised/notes_eng.xml", "", "shows the note NOP, which localised/notes_eng.xml does not have"},
        {"a sound named and missing", [](BrokenDemo& d) { fs::remove(d.dir / "data/audio/fx/hint1.ogg"); },
         "data/managed/sounds.xml", "<Sound name=\"hint1\"", "names data/audio/fx/hint1.ogg, which is not there"},
        {"a sound file present and never named",
         [](BrokenDemo& d) { fs::copy_file(d.dir / "data/audio/fx/hint1.ogg", d.dir / "data/audio/fx/hint2.ogg"); },
         "data/audio/fx/hint2.ogg", "", "named by no sound"},
        {"a note a behaviour of a level shows, which the notes file has not",
         [](BrokenDemo& d) {
             // The notes file is what changes, but the finding is expected in the level, at the
             // sprite whose behaviour asks for the note.
             d.edit("localised/notes_eng.xml", "<H17_pond>", "<H17_pool>");
             d.edit("localised/notes_eng.xml", "</H17_pond>", "</H17_pool>");
         },
         "data/levels/H17.mfl", "<Sprite name=\"H17_tally\">",
         "\"H17_tally\": its behaviour PondGui shows the note H17_pond, which localised/notes_eng.xml does not"},
        {"an effect the game asks for, which the library has not",
         [](BrokenDemo& d) { d.edit("data/effects/qmr.eff", "effect \"GunHit\"", "effect \"GunHits\""); },
         "data/effects/qmr.eff", "", "has no effect \"GunHit\""},
        {"an effect of the library nothing asks for",
         [](BrokenDemo& d) {
             // The new effect is a complete block ending in "end", set before GunHit, whose own
             // header is put back unchanged. GunHit therefore stays in the library and only Sparks
             // is left over.
             d.edit("data/effects/qmr.eff", "effect \"GunHit\"",
                    "effect \"Sparks\"\n  area 20 20\nend\n\neffect \"GunHit\"");
         },
         "data/effects/qmr.eff", "effect \"Sparks\"", "the effect \"Sparks\" is played by no part of the game"},
        {"a branch file no scene reads",
         [](BrokenDemo& d) { d.write("data/effects/lvl/H0.eff", d.read("data/effects/lvl/meni.eff")); },
         "data/effects/lvl/H0.eff", "", "the branch file is read by no scene: the scene H0 has no branch"},
        {"the intro clip missing", [](BrokenDemo& d) { fs::remove(d.dir / "data/video/intro_video_LQ.ogv"); },
         "data/video/intro_video_LQ.ogv", "", "the intro clip is not there"},
        {"a clip present and never played",
         [](BrokenDemo& d) {
             fs::copy_file(d.dir / "data/video/intro_video_LQ.ogv", d.dir / "data/video/intro_video_HQ.ogv");
         },
         "data/video/intro_video_HQ.ogv", "", "the clip is played by no part of the game"},
        {"a task waiting for a variable nothing stores",
         [](BrokenDemo& d) { d.edit("data/managed/tasks.xml", "var=\"P6_Completed\"", "var=\"P6_Complete\""); }, tasks,
         "code=\"P6_board\"", "waits for the variable \"P6_Complete\", which nothing of the game stores"},
        {"a task whose target object draws nothing",
         [](BrokenDemo& d) {
             // Four zero bytes for each of 300 x 66 pixels, 79200 in all. Alpha is zero as well,
             // so the picture is there and can be read but shows nothing.
             const std::vector<std::uint8_t> clear(300 * 66 * 4, 0);
             const auto png = encodePng(clear.data(), 300, 66, 6);
             // In a lambda this assert returns from the lambda only. The picture would then stay
             // as it was and the loop would go on to report the case.
             ASSERT_TRUE(png);
             // The write removes the link before it makes the new file, so the demo's own picture
             // is not written through it. The string is built from the iterators because PNG data
             // holds zero bytes.
             d.write("data/images/Final/Final_gallery.png", std::string(png->begin(), png->end()));
         },
         tasks, "code=\"Final-Gallery\"", "points the hint at \"Final_gallery\", which draws nothing"},
        {"a button under the hint button",
         [](BrokenDemo& d) {
             // Moves the button to within 8 units, on both axes, of the point 1138 688 where the
             // demo game test clicks the hint button.
             d.edit("data/levels/W2.mfl", "<position>1140 55</position>", "<position>1130 680</position>");
         },
         "data/levels/W2.mfl", "<Sprite name=\"W2_x\">", "\"W2_x\" lies under the GUI's \"hint\" button"},
    };
    for (const FaultCase& c : cases) {
        // Adds the fault's name to each failure reported in this round, as all rows share the same
        // checks.
        SCOPED_TRACE(c.what);
        // Starts again from the whole demo, so that edits, added files and removed links of the
        // row before do not carry over.
        fresh();
        c.breakIt(*this);
        const int line = c.atText.empty() ? 0 : lineOf(c.file, c.atText);
        // A text that is not found means the row itself is wrong, and this ends the whole test. A
        // fault that goes unreported, below, fails only its own row.
        ASSERT_NE(line, -1) << c.atText;
        const auto found = checkGame(dir);
        // Handled apart so that the rows after it still run and the same miss is not reported a
        // second time below.
        if (found.empty()) {
            ADD_FAILURE() << "nothing found";
            continue;
        }
        bool seen = false;
        for (const CheckFinding& f : found) {
            // Only the file is compared here, so one fault may give several findings in it. A file
            // in alsoIn is allowed, not required: the exit to W20 passes whether or not
            // navLinks.xml is reported too.
            EXPECT_TRUE(f.file == c.file || std::find(c.alsoIn.begin(), c.alsoIn.end(), f.file) != c.alsoIn.end())
                << "another fault reported: " << f.text();
            // Line and words must match in the same finding; the right message on another line
            // does not count.
            seen = seen || (f.line == line && f.message.find(c.says) != std::string::npos);
        }
        EXPECT_TRUE(seen) << "expected " << c.file << ":" << line << ": ..." << c.says << "\nfound:\n" << all(found);
    }
}

// What a behaviour type declares counts only where a level uses its class:
// a game without the gallery hall's behaviour has no need of its note, and one
// without the pistol's behaviour has nothing that stores the pistol's
// variable, which its task waits for.
TEST_F(BrokenDemo, WhatABehaviourNamesCountsOnlyWhereALevelUsesIt) {
    edit("data/levels/G0.mfl", "<class>GalleryHall</class>", "<class>Decor</class>");
    // The missing note would be a fault if a level still used the behaviour. The new name is the
    // old one less its last letter, so the search for "G0_Welcome" below cannot match it.
    edit("localised/notes_eng.xml", "<G0_Welcome>", "<G0_Welcom>");
    edit("localised/notes_eng.xml", "</G0_Welcome>", "</G0_Welcom>");
    edit("data/levels/Gun.mfl", "<class>Gun_Class</class>", "<class>Decor</class>");
    const auto found = checkGame(dir);
    const std::string report = all(found);
    EXPECT_EQ(report.find("G0_Welcome"), std::string::npos) << report;
    // Looks for file, line and message as one string, so a right message at a wrong line fails as
    // well. The line is counted in the copy, not written down here, and so follows changes to the
    // demo's tasks.
    EXPECT_NE(
        report.find("data/managed/tasks.xml:" + std::to_string(lineOf("data/managed/tasks.xml", "code=\"Gun_stand\"")) +
                    ": the task \"Gun_stand\" of Gun waits for the variable \"Gun_Done\""),
        std::string::npos)
        << report;
}

// The demo as it was before its hints were mended: no target lists (the ring
// board's task names a code no object of P2 has) and the fuse box's close
// box under the hint button.
TEST_F(BrokenDemo, TheDemoBeforeItsHintsWereMendedFails) {
    std::string text = read("data/managed/tasks.xml");
    // Cuts out each target attribute with the space before it. The searched text is 9 characters
    // long, so at + 9 is where the value starts and the next quote ends it. For target="P2_board
    // P2_skip P2_help" the value has 24 characters, the closing quote is at at + 33, and 34
    // characters go. The search starts from the front again each time and ends because each round
    // removes one.
    for (auto at = text.find(" target=\""); at != std::string::npos; at = text.find(" target=\""))
        text.erase(at, text.find('"', at + 9) + 1 - at);
    write("data/managed/tasks.xml", text);
    edit("data/levels/W2.mfl", "<position>1140 55</position>", "<position>1130 680</position>");
    const auto found = checkGame(dir);
    const std::string report = all(found);
    // The line is looked up after the rewritten tasks file is saved, so it is the line in the text
    // that the check read.
    EXPECT_NE(
        report.find("data/managed/tasks.xml:" + std::to_string(lineOf("data/managed/tasks.xml", "code=\"H37-Lock\"")) +
                    ": the task \"H37-Lock\" of P2 points the hint at \"H37-Lock\", which is not in the scene"),
        std::string::npos)
        << report;
    EXPECT_NE(
        report.find("data/levels/W2.mfl:" + std::to_string(lineOf("data/levels/W2.mfl", "<Sprite name=\"W2_x\">")) +
                    ": object \"W2_x\" lies under the GUI's \"hint\" button"),
        std::string::npos)
        << report;
    // The old demo's other two wrong targets are no faults under today's
    // hint, which looks a name up among the hotspots' codes, then their names,
    // then the objects' names: the cabinet's "P3_valve1" is a hotspot's name
    // (its code is "0") and the pond's "H17_tally" an object's. Only the ring
    // board's "H37-Lock" names nothing of P2.
    for (const char* now : {"\"P3_valve1\" of P3 points", "\"H17_tally\" of H17 points"})
        EXPECT_EQ(report.find(now), std::string::npos) << report;
}

// A plain test without the fixture, so it also runs where the demo game is not built. It makes its
// own folder, first empty and then with broken files in it.
TEST(ContentCheck, WhatIsNoGameIsSaidAndNeverCrashes) {
    const fs::path dir = fs::temp_directory_path() / ("qm_check_junk_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::ostringstream out;
    // The result tells the cases apart: 2 for a folder that is no game, 1 further down for one
    // that was checked and had faults.
    EXPECT_EQ(runContentCheck(dir, out), 2);
    EXPECT_NE(out.str().find("not a game folder"), std::string::npos) << out.str();

    // Junk where the data files go.
    fs::create_directories(dir / "data/levels");
    fs::create_directories(dir / "data/managed");
    // The length is given to match the bytes: two that are not text, then the seven of "<Sprite",
    // which make 9. The tag is never closed.
    ASSERT_TRUE(files::writeFileAtomic(dir / "data/levels/H0.mfl", std::string("\x01\xff<Sprite", 9)));
    // Ordinary text this time, but it stops inside the task's opening tag.
    ASSERT_TRUE(files::writeFileAtomic(dir / "data/managed/tasks.xml", "<tasks><task code=\"1\" level=\"H0\""));
    // Empties the stream so that the searches below see the second run's output only.
    out.str("");
    EXPECT_EQ(runContentCheck(dir, out), 1);
    EXPECT_NE(out.str().find("data/levels/H0.mfl:1: does not parse"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("data/managed/tasks.xml:1: does not parse"), std::string::npos) << out.str();
    fs::remove_all(dir);
}

}  // namespace
}  // namespace qm
