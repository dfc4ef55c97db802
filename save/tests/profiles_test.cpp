#include "base/xml.h"
#include "platform/input.h"
#include "save/default_data.h"
#include "save/name_entry.h"
#include "save/save_file.h"
#include "save_fixture.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>

namespace qm::test {

namespace {

std::vector<std::pair<std::string, std::string>> profilesInFile(const fs::path& file) {
    std::vector<std::pair<std::string, std::string>> out;
    std::optional<XmlDocument> doc = XmlDocument::load(file);
    if (!doc) return out;
    for (const XmlNode& e : doc->root().children("Profile")) out.emplace_back(e.text(), e.attrOr("active", ""));
    return out;
}

}  // namespace

class Profiles : public ::testing::Test {
protected:
    SaveWorld w;
    std::unique_ptr<PlayerManager> pm;

    PlayerManager& start() {
        pm = std::make_unique<PlayerManager>(w.context());
        pm->setProfileHooks(&w.hooks);
        pm->LoadProfiles();
        return *pm;
    }
    void restart() {
        pm.reset();
        w.vars.Clear();
        w.link.items.clear();
        start();
    }
    void makeProgress(PlayerManager& m) {
        m.getLevel("H1");
        m.setHO_Item("cup");
        m.setIO_Item("H1_apple", "1016");
        m.setSO_Finish("W2_door");
        m.getPlayer()->removeMorphing("H1_owl");
        w.vars.SaveInt("H18_State", 5);
        w.link.items.push_back({"Rope", "1020", 2});
    }
    void expectProgress(PlayerManager& m) {
        m.getLevel("H1");
        EXPECT_EQ(m.getHO_Item("cup"), 1);
        EXPECT_EQ(m.getIO_Item("H1_apple", "1016"), 0);
        EXPECT_EQ(m.isSO_Finished("W2_door"), 1);
        EXPECT_FALSE(m.getPlayer()->isMorphing("H1_owl"));
        EXPECT_EQ(w.vars.LoadInt("H18_State"), 5);
        EXPECT_EQ(w.link.items.back(), (InventoryEntry{"Rope", "1020", 2}));
    }
};

TEST_F(Profiles, FirstRunCreatesPlayerAndTheSecondLoadsIt) {
    PlayerManager& m = start();
    const fs::path dir = w.profileFolder;
    EXPECT_EQ(profilesInFile(dir / "profiles.xml"),
              (std::vector<std::pair<std::string, std::string>>{{"Player", "1"}}));
    EXPECT_TRUE(fs::exists(dir / "default.mfdata"));
    EXPECT_TRUE(fs::exists(dir / "data" / "default_tasks.xml"));  // every save makes its task list copy
    EXPECT_TRUE(fs::exists(dir / "Player.mfdata"));
    EXPECT_EQ(m.profiles.curPlayer, "Player");
    ASSERT_NE(m.getPlayer(), nullptr);
    // The default data come from the level files.
    EXPECT_EQ(m.getLevelClass("H1"), "HiddenScene");
    EXPECT_EQ(m.getLevelClass("W2"), "InteractiveScene");
    EXPECT_EQ(m.getLevelClass("Broken"), "");
    EXPECT_TRUE(w.log.saw("Level file skipped"));
    m.getLevel("H1");
    EXPECT_EQ(m.getHO_Item("cup"), 2);
    EXPECT_EQ(m.getHO_Item("key"), 1);
    EXPECT_EQ(m.getHO_Item("absent"), -1);
    EXPECT_EQ(m.getIO_Item("H1_apple", "1016"), 1);
    EXPECT_EQ(m.getRO_Item("H1_box"), 1);
    EXPECT_EQ(m.getRO_Pos("H1_box")->x, 10.5f);
    EXPECT_EQ(m.getSO_Item("H1-Lock"), 1);
    EXPECT_EQ(m.getSO_Item("Null"), -1);
    EXPECT_EQ(m.isSO_Finished("W2_door"), 1);
    EXPECT_TRUE(m.getPlayer()->isMorphing("H1_owl"));
    EXPECT_EQ(w.link.items, (std::vector<InventoryEntry>{{"House_Key", "1000", 1}}));
    // The hidden-object sprites were renamed in the level file.
    const std::string level = readText(w.gameFolder / "data" / "levels" / "H1.mfl");
    EXPECT_EQ(level.find("HidenObject"), std::string::npos);
    EXPECT_NE(level.find("name=\"key\""), std::string::npos);
    EXPECT_NE(level.find("name=\"cup\""), std::string::npos);

    makeProgress(m);
    m.SaveData();
    EXPECT_TRUE(w.log.saw("SaveingData="));
    EXPECT_TRUE(fs::exists(dir / "data" / "Player_tasks.xml"));
    restart();
    expectProgress(*pm);
}

// A later version of the game adds morphing objects: a profile saved before
// (without its list of the found ones, as older versions wrote it) gets the
// new ones to find and keeps the one it found; once it lists the found ones,
// an object found since stays found, though the folder's default data never
// heard of it.
TEST_F(Profiles, MorphingObjectsALaterVersionAddsAreStillToBeFound) {
    PlayerManager& m = start();
    m.getPlayer()->removeMorphing("H1_owl");
    m.SaveData();
    const fs::path save = w.profileFolder / "Player.mfdata";
    {
        std::string old = readText(save);
        const std::size_t at = old.find("<MORPHING_FOUND");
        ASSERT_NE(at, std::string::npos);
        old.erase(at, old.find("</MORPHING_FOUND>", at) + 17 - at);
        writeText(save, old);
    }
    const fs::path level = w.gameFolder / "data" / "levels" / "H1.mfl";
    std::string text = readText(level);
    text.replace(text.find("<Sprite name=\"H1_back\">"), 0,
                 "<Sprite name=\"H1_frog\"><class>Morphing</class></Sprite>");
    writeText(level, text);

    restart();
    EXPECT_TRUE(pm->getPlayer()->isMorphing("H1_frog"));
    EXPECT_FALSE(pm->getPlayer()->isMorphing("H1_owl"));
    EXPECT_TRUE(w.log.saw("the morphing object \"H1_frog\" is new to this save; it is still to be found"));
    EXPECT_EQ(pm->gameMorphs(), (std::vector<std::string>{"H1_owl", "H1_frog"}));
    pm->getPlayer()->removeMorphing("H1_frog");
    pm->SaveData();
    for (int i = 0; i < 2; ++i) {
        restart();
        EXPECT_FALSE(pm->getPlayer()->isMorphing("H1_frog")) << "start " << i + 2;
        EXPECT_FALSE(pm->getPlayer()->isMorphing("H1_owl")) << "start " << i + 2;
    }
}

// The morphing list holds the sprites of the class the game names, whatever
// that name is; with none named, no sprite is a morphing object.
TEST(DefaultData, TheMorphingListHoldsTheSpritesOfTheClassTheGameNames) {
    const fs::path levels = makeTempFolder();
    writeText(levels / "H1.mfl", "<file type=\"level\" class=\"HiddenScene\">"
                                 "<Sprite name=\"H1_owl\"><class>Morphing</class></Sprite>"
                                 "<Sprite name=\"H1_vase\"><class>Shifting</class></Sprite>"
                                 "<Sprite name=\"H1_cup\"><class>Sprite</class></Sprite></file>");
    Log log;
    log.setQuiet(true);
    const struct {
        std::string_view morphingClass;
        std::vector<std::string> listed;
    } cases[] = {{"Morphing", {"H1_owl"}}, {"Shifting", {"H1_vase"}}, {"", {}}};
    for (const auto& c : cases)
        EXPECT_EQ(BuildDefaultData(levels, c.morphingClass, log).Morph_list, c.listed) << c.morphingClass;
    fs::remove_all(levels);
}

// The default data are made on the first run only; the totals counted from
// them (every level's morphing objects) must be there on every later start.
TEST_F(Profiles, EveryStartKnowsTheDefaultData) {
    const std::vector<std::string> morphs = start().defPlayer.Morph_list;
    const std::size_t levels = pm->defPlayer.Levels.size();
    ASSERT_EQ(morphs, (std::vector<std::string>{"H1_owl"}));
    ASSERT_GT(levels, 0u);
    for (int i = 0; i < 2; ++i) {
        restart();
        EXPECT_EQ(pm->defPlayer.Morph_list, morphs) << "start " << i + 2;
        EXPECT_EQ(pm->defPlayer.Levels.size(), levels) << "start " << i + 2;
        EXPECT_EQ(pm->defPlayer.name, "default");
    }
    // A damaged default file is made again from the levels, not read as nothing.
    writeText(w.profileFolder / "default.mfdata", "<PlayerData>");
    restart();
    EXPECT_EQ(pm->defPlayer.Morph_list, morphs);
    EXPECT_TRUE(w.log.saw("Default data damaged"));
}

TEST_F(Profiles, AJunkTaskListIsSetAsideAndCopiedAgainFromTheTemplate) {
    PlayerManager& m = start();
    const fs::path copy = w.profileFolder / "data" / "Player_tasks.xml";
    m.SaveData();
    ASSERT_TRUE(fs::exists(copy));
    const std::string good = readText(copy);
    writeText(copy, "<tasks><task code=");
    m.RecreateTasks("Player");
    EXPECT_EQ(readText(copy), good);
    EXPECT_EQ(readText(w.profileFolder / "data" / "Player_tasks.xml.damaged-1"), "<tasks><task code=");
    m.RecreateTasks("../x");  // never a path outside the folder
    EXPECT_TRUE(w.log.saw("RecreateTasks: refused profile name"));
}

TEST_F(Profiles, ReadOnlyGameFolderStillGivesDefaultData) {
    const fs::path levels = w.gameFolder / "data" / "levels";
    fs::permissions(levels, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(levels.c_str(), W_OK) == 0) GTEST_SKIP() << "running with rights that ignore folder permissions";
    PlayerManager& m = start();
    EXPECT_TRUE(w.log.saw("Level file not written back"));
    m.getLevel("H1");
    EXPECT_EQ(m.getHO_Item("key"), 1);
}

TEST_F(Profiles, OptionsGoToTheFrameStateAndTheLinkAndFullScreenOnlyOnce) {
    PlayerManager& m = start();
    EXPECT_EQ(m.profiles.applyFullScreen, 0);
    w.options.fullscreen = 0;
    w.options.gameMode = HARDCORE_MODE;
    w.link.live.MusicVol = 0.5f;
    w.link.live.Timer = 99;
    m.SaveData();
    w.options.fullscreen = 1;
    restart();
    EXPECT_EQ(w.options.fullscreen, 0);  // restored once at start-up
    EXPECT_EQ(w.options.gameMode, HARDCORE_MODE);
    EXPECT_EQ(w.link.applied.MusicVol, 0.5f);
    EXPECT_EQ(w.link.applied.Timer, 99);
    w.options.fullscreen = 1;
    pm->LoadGameData("Player");  // no profile switch: the flag is clear
    EXPECT_EQ(w.options.fullscreen, 1);
    EXPECT_FALSE(w.link.applied.FullScreen);
}

TEST_F(Profiles, SavingAnotherNameWritesNothing) {
    PlayerManager& m = start();
    EXPECT_EQ(m.SavePlayerData("Anna"), 0);
    EXPECT_EQ(m.SavePlayerData(""), 0);
    EXPECT_FALSE(fs::exists(w.profileFolder / "Anna.mfdata"));
}

TEST_F(Profiles, NameEntry) {
    PlayerManager& m = start();
    InputState input;
    // One frame of typing: the text typed (the platform's character input),
    // Backspace, Enter.
    auto frame = [&](const std::string& text, bool backspace = false, bool enter = false) {
        input.pushText(text);
        TypeProfileName(m, input, backspace, enter);
    };
    m.profiles.nameEntryActive = 1;
    m.profiles.profileHover = 1;
    // Backspace on an empty name types nothing (its key hit is no letter).
    input.pushKey(Key::Backspace, true);
    input.pushKey(Key::B, true);
    frame("", true);
    EXPECT_EQ(m.profiles.typedName, "");
    frame("a");
    frame("nN");  // several letters in one frame, any case
    // Control keys (Ctrl+A, Ctrl+V) give key hits but no text: nothing typed.
    input.pushKey(Key::LeftCtrl, true);
    input.pushKey(Key::A, true);
    input.pushKey(Key::V, true);
    frame("");
    frame("a");
    EXPECT_EQ(m.profiles.typedName, "Anna");
    EXPECT_EQ(m.profiles.curPlayer, "Anna");
    EXPECT_EQ(m.profiles.profileNames[1], "Anna");
    frame("1 c!");  // only letters are kept
    EXPECT_EQ(m.profiles.typedName, "Annac");
    frame("xxxxxxxxxxxx");
    EXPECT_EQ(m.profiles.typedName.size(), 11u);
    for (int i = 0; i < 10; ++i) frame("", true);
    EXPECT_EQ(m.profiles.typedName, "A");

    // Typed at once, a name reads as typed a letter a frame.
    for (int i = 0; i < 10; ++i) frame("", true);
    frame("player", false, true);
    EXPECT_EQ(m.profiles.typedName, "Player");
    EXPECT_EQ(w.hooks.calls, std::vector<std::string>{"refused: There is already a player named Player."});
    w.hooks.calls.clear();
    frame("", true);
    frame("", true);
    frame("", true);
    frame("", true);
    frame("", true);
    EXPECT_EQ(m.profiles.typedName, "P");

    // Enter on an empty name asks for one (an empty row is no player).
    m.profiles.typedName.clear();
    frame("", false, true);
    EXPECT_EQ(w.hooks.calls, std::vector<std::string>{"refused: " + std::string(kNoNameNote)});
    EXPECT_EQ(m.profiles.nameEntryActive, 1);
    w.hooks.calls.clear();

    // A name another slot holds is refused.
    m.profiles.typedName = "Playe";
    frame("r", false, true);
    EXPECT_EQ(m.profiles.typedName, "Player");
    EXPECT_EQ(w.hooks.calls, std::vector<std::string>{"refused: There is already a player named Player."});
    w.hooks.calls.clear();
    frame("s", false, true);
    EXPECT_EQ(m.getPlayer()->name, "Players");
    EXPECT_EQ(m.profiles.curPlayer, "Players");
    EXPECT_EQ(m.profiles.nameEntryActive, 0);
    EXPECT_EQ(w.hooks.calls.back(), "9 LOAD:meni");
    EXPECT_TRUE(fs::exists(w.profileFolder / "Players.mfdata"));
    auto listed = profilesInFile(w.profileFolder / "profiles.xml");
    EXPECT_EQ(listed, (std::vector<std::pair<std::string, std::string>>{{"Player", "0"}, {"Players", "1"}}));
}

// Enter is looked at before a one-letter name is capitalised: a first letter
// typed in the same frame as Enter is not yet a name; the next Enter commits
// it capitalised.
TEST_F(Profiles, EnterWithTheFirstLetterCommitsOnlyOnceItIsCapitalised) {
    PlayerManager& m = start();
    InputState input;
    m.profiles.nameEntryActive = 1;
    m.profiles.profileHover = 1;
    input.pushText("q");
    TypeProfileName(m, input, false, true);
    EXPECT_TRUE(w.hooks.calls.empty());
    EXPECT_EQ(m.profiles.nameEntryActive, 1);
    EXPECT_EQ(m.profiles.typedName, "Q");
    EXPECT_EQ(m.profiles.profileNames[1], "Q");
    TypeProfileName(m, input, false, true);
    EXPECT_EQ(m.getPlayer()->name, "Q");
    EXPECT_EQ(w.hooks.calls.back(), "9 LOAD:meni");
}

TEST_F(Profiles, RenamingPlayerMovesItsFilesAndKeepsItsProgress) {
    PlayerManager& m = start();
    makeProgress(m);
    m.SaveData();
    m.SaveData();  // a backup exists too
    // "Edit" on the Player row, then the typed name and Enter.
    m.profiles.profileNames[0].clear();
    m.profiles.renamePending = 1;
    m.profiles.profileHover = 0;
    m.profiles.profileNames[0] = m.profiles.typedName = m.profiles.curPlayer = "Anna";
    SelectProfile(m);
    EXPECT_EQ(m.profiles.renamePending, 0);
    EXPECT_EQ(m.getPlayer()->name, "Anna");
    const fs::path dir = w.profileFolder;
    EXPECT_FALSE(fs::exists(dir / "Player.mfdata"));
    EXPECT_TRUE(fs::exists(dir / "Anna.mfdata"));
    EXPECT_TRUE(fs::exists(dir / "Anna.mfdata.bak"));
    EXPECT_TRUE(fs::exists(dir / "data" / "Anna_tasks.xml"));
    EXPECT_FALSE(fs::exists(dir / "data" / "Player_tasks.xml"));
    EXPECT_EQ(profilesInFile(dir / "profiles.xml"), (std::vector<std::pair<std::string, std::string>>{{"Anna", "1"}}));
    restart();
    EXPECT_EQ(pm->getPlayer()->name, "Anna");
    expectProgress(*pm);
}

TEST_F(Profiles, DeletingTheActiveProfileActivatesTheHighestSlot) {
    PlayerManager& m = start();
    for (const char* name : {"Bob", "Cid"}) {
        int slot = m.profiles.profileNames[1].empty() ? 1 : 2;
        m.profiles.profileNames[slot] = name;
        m.profiles.profileHover = slot;
        SelectProfile(m);
    }
    m.profiles.profileHover = 1;
    SelectProfile(m);  // Bob, slot 1, is active
    EXPECT_EQ(m.getPlayer()->name, "Bob");
    w.vars.SaveInt("BobOnly", 1);
    // The screen's confirmed delete: selection moves to another slot first.
    m.profiles.profileHover = m.profiles.profileSelectedSaved = 0;
    m.deletePlayer("Bob");
    EXPECT_EQ(m.getPlayer()->name, "Cid");
    EXPECT_EQ(m.profiles.profileHover, 2);
    EXPECT_EQ(w.vars.LoadInt("BobOnly"), 0);  // the reset ran before Cid was loaded
    EXPECT_FALSE(fs::exists(w.profileFolder / "Bob.mfdata"));
    EXPECT_EQ(profilesInFile(w.profileFolder / "profiles.xml"),
              (std::vector<std::pair<std::string, std::string>>{{"Player", "0"}, {"Cid", "1"}}));
}

TEST_F(Profiles, DeletingTheLastProfileGivesAFreshPlayer) {
    PlayerManager& m = start();
    makeProgress(m);
    m.SaveData();
    m.profiles.profileNames = {"", "Zed", ""};
    m.profiles.profileHover = 1;
    m.profiles.profileSelectedSaved = 0;
    SelectProfile(m);
    ASSERT_EQ(m.getPlayer()->name, "Zed");
    m.deletePlayer("Zed");
    EXPECT_EQ(m.profiles.profileNames[0], "Player");
    ASSERT_NE(m.getPlayer(), nullptr);
    EXPECT_EQ(m.getPlayer()->name, "Player");
    EXPECT_EQ(profilesInFile(w.profileFolder / "profiles.xml"),
              (std::vector<std::pair<std::string, std::string>>{{"Player", "1"}}));
}

TEST_F(Profiles, HostileProfilesFiles) {
    start();
    makeProgress(*pm);
    pm->SaveData();
    const fs::path file = w.profileFolder / "profiles.xml";
    struct Case {
        const char* what;
        std::string text;
    };
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE p [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">"
        "<!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\"><!ENTITY d \"&c;&c;&c;&c;&c;&c;&c;&c;&c;&c;\">]>"
        "<PlayerProfiles><Profile active=\"1\">&d;</Profile></PlayerProfiles>";
    const Case cases[] = {
        {"bad xml", "<PlayerProfiles><Profile active=\"1\">Player</Prof"},
        {"entities", laughs},
        {"junk", std::string(10u << 20, '\x01')},
        {"path names", "<PlayerProfiles version=\"1_5_1\"><Profile active=\"1\">../../x</Profile>"
                       "<Profile active=\"0\">a/b</Profile><Profile>Player</Profile><Profile>Ann.x</Profile>"
                       "<Profile>Abcdefghijkl</Profile><Profile>Bo&#10;b</Profile></PlayerProfiles>"},
    };
    for (const Case& c : cases) {
        writeText(file, c.text);
        w.log.clearRecent();
        restart();
        EXPECT_TRUE(w.log.saw("Profiles file") || w.log.saw("refused profile name")) << c.what;
        ASSERT_NE(pm->getPlayer(), nullptr) << c.what;
        EXPECT_EQ(pm->getPlayer()->name, "Player") << c.what;
        expectProgress(*pm);
        EXPECT_EQ(profilesInFile(file), (std::vector<std::pair<std::string, std::string>>{{"Player", "1"}})) << c.what;
        EXPECT_FALSE(fs::exists(w.root / "x.mfdata")) << c.what;
        EXPECT_FALSE(fs::exists(w.profileFolder.parent_path().parent_path() / "x.mfdata")) << c.what;
    }
}

TEST_F(Profiles, DamagedSavesFallBackToTheLastGoodOne) {
    start();
    makeProgress(*pm);
    pm->SaveData();
    pm->SaveData();  // Player.mfdata.bak now holds the same progress
    const fs::path save = w.profileFolder / "Player.mfdata";
    const std::string good = readText(save);
    const std::string cases[] = {
        good.substr(0, good.size() / 2),  // truncated
        "",                               // emptied
        "<?xml version=\"1.0\"?><!DOCTYPE x [<!ENTITY a \"b\">]><PlayerData>&a;</PlayerData>",
        "<profiles/>",  // well formed, not a save
        std::string(10u << 20, 'z'),
    };
    for (const std::string& bad : cases) {
        writeText(save, bad);
        w.log.clearRecent();
        restart();
        EXPECT_TRUE(w.log.saw("Save file damaged"));
        EXPECT_TRUE(w.log.saw("Loading the previous save instead"));
        expectProgress(*pm);
        EXPECT_EQ(readText(save), good);  // the good copy is back in place
    }
    int aside = 0;
    for (const auto& e : fs::directory_iterator(w.profileFolder))
        aside += e.path().string().find(".damaged-") != std::string::npos;
    EXPECT_EQ(aside, 5);  // every damaged file was kept, none overwritten

    // Both copies damaged: the profile starts again from the default data.
    writeText(save, "junk");
    writeText(w.profileFolder / "Player.mfdata.bak", "junk");
    restart();
    EXPECT_TRUE(w.log.saw("starts again from the default data"));
    pm->getLevel("H1");
    EXPECT_EQ(pm->getHO_Item("cup"), 2);
}

TEST_F(Profiles, ADamagedSaveIsSetAsideBeforeANewSaveReplacesIt) {
    start();
    const fs::path save = w.profileFolder / "Player.mfdata";
    pm->SaveData();
    const std::string bak = readText(w.profileFolder / "Player.mfdata.bak");
    writeText(save, "<PlayerData><Level");
    pm->SaveData();
    EXPECT_TRUE(w.log.saw("Save file damaged"));
    EXPECT_TRUE(fs::exists(w.profileFolder / "Player.mfdata.damaged-1"));
    EXPECT_EQ(readText(w.profileFolder / "Player.mfdata.bak"), bak);
}

}  // namespace qm::test

namespace qm::test {

namespace {

// The "Which" variable a save holds, or -1 when the file is not a real save.
int whichIn(const fs::path& file) {
    std::optional<XmlDocument> doc = XmlDocument::parse(readText(file));
    if (!doc || !IsSaveDocument(*doc)) return -1;
    for (const XmlNode& v : doc->root().child("MF_VARS").children("MF_Var"))
        if (v.attrOr("name", "") == "Which") return std::stoi(v.text());
    return 0;
}

}  // namespace

// One rule for every combination: the best of the save and its backup is
// loaded (the save when both are good), the fall-back is logged, and no save
// afterwards rotates a worse copy over a better one.
TEST(SaveRecovery, TheBestOfSaveAndBackupWins) {
    enum Main { MainGood, MainMissing, MainDamaged, MainEmpty };
    enum Backup { BackupGood, BackupMissing, BackupDamaged };
    const char* mainNames[] = {"good", "missing", "damaged", "empty"};
    const char* backupNames[] = {"good", "missing", "damaged"};
    for (Main m : {MainGood, MainMissing, MainDamaged, MainEmpty}) {
        for (Backup b : {BackupGood, BackupMissing, BackupDamaged}) {
            SCOPED_TRACE(std::string("save ") + mainNames[m] + ", backup " + backupNames[b]);
            SaveWorld w;
            const fs::path save = w.profileFolder / "Player.mfdata";
            const fs::path backup = w.profileFolder / "Player.mfdata.bak";
            {
                PlayerManager pm(w.context());
                pm.LoadProfiles();
                w.vars.SaveInt("Which", 1);
                pm.SaveData();
                w.vars.SaveInt("Which", 2);
                pm.SaveData();  // the save holds 2, the backup 1
            }
            ASSERT_EQ(whichIn(save), 2);
            ASSERT_EQ(whichIn(backup), 1);
            if (m == MainMissing) fs::remove(save);
            if (m == MainDamaged) writeText(save, "<PlayerData><MF_OPTIONS><Timer>12</Tim");
            if (m == MainEmpty) writeText(save, "<?xml version=\"1.0\"?>\n<PlayerData/>\n");
            if (b == BackupMissing) fs::remove(backup);
            if (b == BackupDamaged) writeText(backup, std::string("\x01junk", 5));

            w.vars.Clear();
            w.log.clearRecent();
            PlayerManager pm(w.context());
            pm.LoadProfiles();
            const int expected = m == MainGood ? 2 : b == BackupGood ? 1 : 0;
            EXPECT_EQ(w.vars.LoadInt("Which"), expected);
            if (m == MainMissing && b == BackupMissing) {
                // Nothing of the profile is left: it is made again like a new one.
                EXPECT_TRUE(w.log.saw("New save made from the default data"));
            } else {
                EXPECT_EQ(w.log.saw("Save file missing"), m == MainMissing);
                EXPECT_EQ(w.log.saw("Save file damaged"), m == MainDamaged || m == MainEmpty);
                EXPECT_EQ(w.log.saw("Loading the previous save instead"), m != MainGood && b == BackupGood);
                EXPECT_EQ(w.log.saw("starts again from the default data"), m != MainGood && b != BackupGood);
            }
            // Whatever was loaded is a whole game: the level records are there.
            pm.getLevel("H1");
            EXPECT_EQ(pm.getHO_Item("cup"), 2);

            w.vars.SaveInt("Which", 3);
            pm.SaveData();
            EXPECT_EQ(whichIn(save), 3);
            // The backup is the best copy there was before this save (the
            // defaults, 0, when neither was good).
            EXPECT_EQ(whichIn(backup), expected);
            // Nothing was destroyed: a damaged or empty copy was set aside.
            int aside = 0;
            for (const auto& e : fs::directory_iterator(w.profileFolder))
                aside += e.path().filename().string().find(".damaged-") != std::string::npos;
            EXPECT_EQ(aside, (m == MainDamaged || m == MainEmpty) + (b == BackupDamaged && m != MainGood));
        }
    }
}

// A save that is a link loop, a folder, a device or a pipe is no save: the
// backup is loaded, and the odd file is set aside, not followed.
TEST_F(Profiles, HostileSaveFilesFallBackToTheBackup) {
    start();
    w.vars.SaveInt("Which", 1);
    pm->SaveData();
    pm->SaveData();
    const fs::path save = w.profileFolder / "Player.mfdata";
    const struct {
        const char* what;
        std::function<void()> make;
    } cases[] = {
        {"link loop", [&] { fs::create_symlink(save, save); }},
        {"folder", [&] { fs::create_directories(save / "inside"); }},
        {"device", [&] { fs::create_symlink("/dev/zero", save); }},
        {"pipe", [&] { ASSERT_EQ(::mkfifo(save.c_str(), 0600), 0); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(save);
        c.make();
        w.log.clearRecent();
        restart();
        EXPECT_TRUE(w.log.saw("Save file damaged"));
        EXPECT_TRUE(w.log.saw("Loading the previous save instead"));
        EXPECT_EQ(w.vars.LoadInt("Which"), 1);
        EXPECT_EQ(whichIn(save), 1);  // the good copy is back in place
    }
}

// A full disk when the good backup is put back: reported, the progress is
// still the backup's, and the next save (with room again) is the retry; the
// good backup is never replaced by anything worse meanwhile.
TEST_F(Profiles, AFailedRestoreIsReportedAndRetriedAtTheNextSave) {
    start();
    w.vars.SaveInt("Which", 1);
    pm->SaveData();
    pm->SaveData();
    const fs::path save = w.profileFolder / "Player.mfdata";
    const fs::path backup = w.profileFolder / "Player.mfdata.bak";
    fs::remove(save);

    // Writes past a few bytes fail as on a full disk.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    rlimit tiny = old;
    tiny.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tiny), 0);
    w.log.clearRecent();
    restart();
    pm->SaveData();  // fails too: still no room
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &old), 0);

    EXPECT_TRUE(w.log.saw("the previous save could not be put back in place"));
    EXPECT_EQ(w.vars.LoadInt("Which"), 1);
    EXPECT_FALSE(fs::exists(save));
    EXPECT_EQ(whichIn(backup), 1);

    w.vars.SaveInt("Which", 4);
    pm->SaveData();
    EXPECT_TRUE(w.log.saw("The save is in place again"));
    EXPECT_EQ(whichIn(save), 4);
    EXPECT_EQ(whichIn(backup), 1);
}

// More names than slots: the active profile stays active, the extra names
// are left out with a log line and their saves stay on disk.
TEST_F(Profiles, AProfilesFileWithTooManyNamesKeepsTheActiveOne) {
    start();
    pm->profiles.profileNames[1] = "Eve";
    pm->profiles.profileHover = 1;
    SelectProfile(*pm);
    ASSERT_EQ(pm->getPlayer()->name, "Eve");
    w.vars.SaveInt("EveOnly", 7);
    pm->SaveData();
    writeText(
        w.profileFolder / "profiles.xml",
        "<PlayerProfiles version=\"1_5_1\"><Profile active=\"0\">Player</Profile><Profile active=\"0\">Bob</Profile>"
        "<Profile active=\"0\">Cid</Profile><Profile active=\"0\">Dan</Profile><Profile active=\"1\">Eve</Profile>"
        "</PlayerProfiles>");
    w.log.clearRecent();
    restart();
    ASSERT_NE(pm->getPlayer(), nullptr);
    EXPECT_EQ(pm->getPlayer()->name, "Eve");
    EXPECT_EQ(w.vars.LoadInt("EveOnly"), 7);
    EXPECT_EQ(pm->profiles.profileNames, (std::array<std::string, 3>{"Player", "Bob", "Eve"}));
    EXPECT_EQ(pm->profiles.profileSelectedSaved, 2);
    EXPECT_TRUE(w.log.saw("left out: Cid, Dan"));
    EXPECT_EQ(profilesInFile(w.profileFolder / "profiles.xml"),
              (std::vector<std::pair<std::string, std::string>>{{"Player", "0"}, {"Bob", "0"}, {"Eve", "1"}}));
    EXPECT_TRUE(fs::exists(w.profileFolder / "Player.mfdata"));
}

// A level file whose name is not a level name (here not even UTF-8) is left
// out of the default data with a log line; the default data and new saves
// still hold every level.
TEST_F(Profiles, ALevelFileWithAnOddNameIsSkipped) {
    const fs::path levels = w.gameFolder / "data" / "levels";
    fs::copy_file(levels / "W2.mfl", levels / "Caf\xe9.mfl");
    fs::copy_file(levels / "W2.mfl", levels / "a b.mfl");
    PlayerManager& m = start();
    EXPECT_TRUE(w.log.saw("Level file skipped, its name is not a level name"));
    EXPECT_FALSE(w.log.saw("Default data damaged"));
    EXPECT_EQ(m.getLevelClass("H1"), "HiddenScene");
    EXPECT_EQ(m.getLevelClass("W2"), "InteractiveScene");
    makeProgress(m);
    m.SaveData();
    restart();
    EXPECT_FALSE(w.log.saw("Save file damaged"));
    expectProgress(*pm);
}

// A damaged save is mended against the level files where the game could no
// longer be finished, with a line for each record; H1 can then always be
// finished by finding what the level holds.
TEST_F(Profiles, DamagedRecordsOfASaveAreMendedFromTheLevels) {
    struct Case {
        const char* file;
        int cups, keys, apples;  // left to find after the load
        std::vector<const char*> reports;
    };
    const Case cases[] = {
        {"count-at-the-bottom-of-the-int-range.mfdata",
         2,
         0,
         1,
         {"level H1: the hidden object \"cup\" has count -2147483648 where the level holds 2; 2 is used"}},
        {"counts-above-the-level.mfdata",
         2,
         1,
         1,
         {"level H1: the hidden object \"key\" has count 2147483647 where the level holds 1; 1 is used",
          "level H1: the pick-up item \"H1_apple\" has count 5 where the level holds 1; 1 is used"}},
        {"records-dropped.mfdata",
         2,
         1,
         1,
         {"level H1: the hidden object \"key\" was missing; 1 to find is used",
          "level H1: the pick-up item \"H1_apple\" was missing; 1 to find is used",
          "level H1: the remembered object \"H1_box\" was missing; the level's state is used",
          "the scene object \"H1-Lock\" was missing; the level's state is used",
          "level W2 was missing; it starts as new"}},
        {"object-the-level-does-not-have.mfdata",
         2,
         1,
         1,
         {"level H1: the hidden object \"Boot\" is not in the level; it is dropped"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        fs::copy_file(fs::path(QM_SAVE_TEST_DATA) / "saves" / c.file, w.profileFolder / "Player.mfdata",
                      fs::copy_options::overwrite_existing);
        w.log.clearRecent();
        restart();
        EXPECT_FALSE(w.log.saw("Save file damaged"));  // well formed: mended, not set aside
        for (const char* report : c.reports)
            EXPECT_TRUE(w.log.saw(std::string("Save file of Player: ") + report)) << report;
        PlayerManager& m = *pm;
        m.getLevel("H1");
        EXPECT_EQ(m.getHO_Item("cup"), c.cups);
        EXPECT_EQ(m.getHO_Item("key"), c.keys);
        EXPECT_EQ(m.getHO_Item("Boot"), -1);
        EXPECT_EQ(m.getIO_Item("H1_apple", "1016"), c.apples);
        EXPECT_EQ(m.getRO_Item("H1_box"), 1);
        EXPECT_EQ(m.getSO_Item("H1-Lock"), 1);
        ASSERT_NE(m.getPlayer()->findLevel("W2"), nullptr);
        const LvlData& h1 = *m.getPlayer()->findLevel("H1");
        EXPECT_FALSE(h1.isHOFinished());
        for (int i = 0; i < c.cups; ++i) m.setHO_Item("cup");
        for (int i = 0; i < c.keys; ++i) m.setHO_Item("key");
        EXPECT_TRUE(h1.isHOFinished());
    }
    // The mended progress saved, with H1 finished, reads back as it is.
    pm->SaveData();
    w.log.clearRecent();
    restart();
    pm->getLevel("H1");
    EXPECT_EQ(pm->getHO_Item("cup"), 0);
    EXPECT_FALSE(w.log.saw("Save file of Player"));
}

}  // namespace qm::test

namespace qm::test {
namespace {

// Counts the files opened for writing.
class CountingDisk : public files::FileOps {
public:
    int writesOpened = 0;
    int open(const char* path, int flags, mode_t mode) override {
        if (flags & O_CREAT) ++writesOpened;
        return files::FileOps::open(path, flags, mode);
    }
};

// Remembers how many files had been opened for writing when the save asked
// for the live parts.
class WatchingLink final : public MemoryLink {
public:
    explicit WatchingLink(const CountingDisk& disk) : disk_(disk) {}
    LiveParts liveParts() const override {
        askedAfter = disk_.writesOpened;
        return MemoryLink::liveParts();
    }
    mutable int askedAfter = -1;

private:
    const CountingDisk& disk_;
};

// A save asks the running game for its part before it writes anything (the
// task-list copy it makes again when it is gone included): nothing above the
// save code runs in the middle of a write.
TEST(SaveCollection, TheLivePartsAreCollectedBeforeAnyFileIsWritten) {
    SaveWorld w;
    CountingDisk disk;
    WatchingLink link(disk);
    PlayerManagerContext c = w.context();
    PlayerManager pm(PlayerManagerContext{c.profileFolder, c.gameFolder, c.vars, c.options, c.reset, link, c.log,
                                          c.clock, c.morphingClass, disk});
    pm.LoadProfiles();
    fs::remove(pm.tasksFile("Player"));
    const int before = disk.writesOpened;
    pm.SaveData();
    EXPECT_EQ(link.askedAfter, before);
    EXPECT_GT(disk.writesOpened, before + 1) << "the task list and the save were written";
}

}  // namespace
}  // namespace qm::test
