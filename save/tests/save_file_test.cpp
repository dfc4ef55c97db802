/*
 * Checks that progress survives being written as XML text and read back. In a round trip
 * WriteSaveFile turns a Player, the live options and inventory, and a Var_Stack into text,
 * XmlDocument::parse makes a document of it, and ReadSaveFile fills a new Player and Var_Stack and
 * returns the live part. sameRecords compares the two players, while fullOptions and
 * randomProgress supply input. Other tests pin narrower rules: how an item's field is rebuilt, how
 * page lists are joined, what absent sections leave alone, and what the default template contains.
 */
#include "save/save_file.h"

#include <gtest/gtest.h>

#include <random>

namespace qm {

namespace {

// Compares in list order and stops at the first difference, so records in another order count as
// different. List sizes are compared before each loop, which keeps the shared index within both
// lists. Player::name is not compared, and a field added to a record is covered only once it is
// added here.
bool sameRecords(const Player& a, const Player& b) {
    if (a.Morph_list != b.Morph_list || a.SO_list.size() != b.SO_list.size() || a.Levels.size() != b.Levels.size())
        return false;
    for (std::size_t i = 0; i < a.SO_list.size(); ++i) {
        const SO_Data &x = a.SO_list[i], &y = b.SO_list[i];
        if (x.name != y.name || x.locked != y.locked || x.finished != y.finished) return false;
    }
    for (std::size_t i = 0; i < a.Levels.size(); ++i) {
        const LvlData &x = a.Levels[i], &y = b.Levels[i];
        if (x.name != y.name || x.lvlType != y.lvlType || x.completed != y.completed) return false;
        if (x.HO_counter != y.HO_counter || x.IO_counter != y.IO_counter) return false;
        if (x.HO_item_list.size() != y.HO_item_list.size() || x.IO_item_list.size() != y.IO_item_list.size() ||
            x.RO_list.size() != y.RO_list.size())
            return false;
        for (std::size_t j = 0; j < x.HO_item_list.size(); ++j) {
            if (x.HO_item_list[j].name != y.HO_item_list[j].name || x.HO_item_list[j].count != y.HO_item_list[j].count)
                return false;
        }
        for (std::size_t j = 0; j < x.IO_item_list.size(); ++j) {
            const IO_Item_Data &p = x.IO_item_list[j], &q = y.IO_item_list[j];
            if (p.name != q.name || p.code != q.code || p.dynamicFields != q.dynamicFields || p.count != q.count)
                return false;
        }
        for (std::size_t j = 0; j < x.RO_list.size(); ++j) {
            const RO_Data &p = x.RO_list[j], &q = y.RO_list[j];
            if (p.name != q.name || p.visible != q.visible || p.position.has_value() != q.position.has_value())
                return false;
            // Both sides agree on has_value by now, so q.position is set whenever p.position is.
            if (p.position && (p.position->x != q.position->x || p.position->y != q.position->y)) return false;
        }
    }
    return true;
}

SavedOptions fullOptions() {
    SavedOptions o;
    o.FullScreen = 0;
    o.LowConfig = 1;
    o.CustomCursor = 0;
    o.Sparkle = 1;
    o.MusicVol = 0.25f;
    // Unlike 0.25f and 1.0f, 0.7f has no exact binary form, so this one exercises the digits of
    // the number text.
    o.EffectVol = 0.7f;
    o.EnvironmentVol = 1.0f;
    o.CurrentPage = 3;
    o.UnlockedPage = 4;
    o.CurrentPoemPage = 2;
    // Deliberately not alphabetical in effect: a reader that sorted the pages would fail the
    // comparison.
    o.PageList = std::vector<std::string>{"poem.2", "garden.0", "attic.1"};
    o.Timer = 3725;
    o.GameMode = 2;
    return o;
}

// A progress as play leaves it, drawn from `rng`: every record kind, picked-up
// items whose field still names the level file's count, unset options,
// empty values, text that needs escaping.
struct RandomProgress {
    Player player;
    Var_Stack vars;
    SaveFileData live;
};

// The generator is taken by reference, so successive calls continue one sequence and give
// different progress. Adding or removing a draw shifts the values drawn after it.
RandomProgress randomProgress(std::mt19937& rng) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // The index keeps names distinct within a list: index 2 with a draw of 57 gives "ho2_57".
    // Equal names would share a record or be ignored by the add calls, and the list would come out
    // shorter than drawn.
    auto word = [&](const char* prefix, int i) {
        return std::string(prefix) + std::to_string(i) + "_" + std::to_string(pick(0, 999));
    };
    // Multiples of 0.25 between -1000 and 1000 are exact as floats and within the six decimals of
    // std::to_string, so a draw of -3 becomes "-0.750000" and loses nothing on the way through
    // text.
    auto quarter = [&] { return static_cast<float>(pick(-4000, 4000)) / 4.0f; };
    RandomProgress r;
    Player& p = r.player;
    p.name = word("P", 0);
    // The bound n is drawn once in the initialiser; drawing it in the condition would pick a new
    // limit on each pass.
    for (int i = 0, n = pick(0, 4); i < n; ++i) p.addSOItem(word("SO", i), pick(0, 1), pick(0, 1));
    for (int i = 0, n = pick(0, 3); i < n; ++i) p.addMorphing(word("M", i));
    for (int l = 0, levels = pick(0, 4); l < levels; ++l) {
        LvlData level;
        level.name = word("L", l);
        level.lvlType = pick(0, 1) ? "HiddenScene" : "InteractiveScene";
        level.completed = pick(0, 1);
        // Counts start at 0, so objects that are already found take part too.
        for (int i = 0, n = pick(0, 4); i < n; ++i) level.addHOItem(word("ho", i), "", pick(0, 3));
        for (int i = 0, n = pick(0, 4); i < n; ++i) {
            // A code-less item's field ";0" is kept as "": that one form
            // reads back as ";" + count, as the level file would give it.
            const std::string code = pick(0, 3) ? std::to_string(pick(1000, 1999)) : "";
            // The count inside the field and the count argument are separate draws. "1016;1" with
            // a count of 0 is thus possible, the state of an item already picked up, and the field
            // must return unchanged. Without a code the inner count starts at 1, which keeps ";0"
            // out.
            level.addIOItem(word("io", i), code + ";" + std::to_string(pick(code.empty() ? 1 : 0, 2)), pick(0, 1));
        }
        for (int i = 0, n = pick(0, 3); i < n; ++i) {
            const std::string position =
                pick(0, 2) ? std::to_string(quarter()) + " " + std::to_string(quarter()) : "Null";
            level.addROItem(word("ro", i), pick(0, 1), position);
        }
        p.AddLevel(std::move(level));
    }
    for (int i = 0, n = pick(0, 4); i < n; ++i) {
        switch (pick(0, 2)) {
        case 0: r.vars.SaveInt(word("i", i), pick(-50, 50)); break;
        case 1: r.vars.SaveFloat(word("f", i), quarter()); break;
        // The text holds a less-than sign, an ampersand and quotes, which need escaping in XML;
        // the other choice is an empty value.
        default: r.vars.SaveString(word("s", i), pick(0, 1) ? "a<b & \"c\"" : ""); break;
        }
    }
    SavedOptions& o = r.live.options;
    // Sets the option in about three draws of four and otherwise leaves it unset, so the reader
    // has to keep "unset" apart from 0.
    auto maybeInt = [&](std::optional<int>& v, int lo, int hi) {
        if (pick(0, 3)) v = pick(lo, hi);
    };
    auto maybeFloat = [&](std::optional<float>& v) {
        // Eighths from 0 to 1 are exact floats, so the comparison after reading needs no
        // tolerance.
        if (pick(0, 3)) v = static_cast<float>(pick(0, 8)) / 8.0f;
    };
    maybeInt(o.FullScreen, 0, 1);
    maybeInt(o.LowConfig, 0, 1);
    maybeInt(o.CustomCursor, 0, 1);
    maybeInt(o.Sparkle, 0, 1);
    maybeFloat(o.MusicVol);
    maybeFloat(o.EffectVol);
    maybeFloat(o.EnvironmentVol);
    maybeInt(o.CurrentPage, 0, 9);
    maybeInt(o.UnlockedPage, 0, 9);
    maybeInt(o.CurrentPoemPage, 0, 9);
    // The first page may be empty, which makes the joined text begin with a space.
    if (pick(0, 1)) o.PageList = std::vector<std::string>{pick(0, 1) ? "" : "poem.1", "garden.0", "attic.2"};
    maybeInt(o.Timer, 0, 100000);
    maybeInt(o.GameMode, 0, 3);
    for (int i = 0, n = pick(0, 3); i < n; ++i)
        r.live.inventory.push_back({word("Item", i), std::to_string(pick(1000, 1999)), pick(1, 5)});
    return r;
}

}  // namespace

TEST(SaveFile, RandomProgressRoundTrips) {
    // The fixed seed repeats the same rounds on a given build. Another standard library may draw
    // other values, since the standard fixes the output of mt19937 but not that of
    // uniform_int_distribution.
    std::mt19937 rng(20261214);
    // The rounds share one generator, so a failing round can't be reproduced alone: the rounds
    // before it must run first.
    for (int round = 0; round < 50; ++round) {
        const RandomProgress r = randomProgress(rng);
        const std::string text = WriteSaveFile(r.player, r.live, r.vars);
        std::optional<XmlDocument> doc = XmlDocument::parse(text);
        // Has to be an ASSERT, because the document is dereferenced below.
        ASSERT_TRUE(doc) << text;
        Player back;
        Var_Stack backVars;
        const SaveFileData read = ReadSaveFile(*doc, back, backVars);
        EXPECT_TRUE(sameRecords(r.player, back)) << "round " << round << "\n" << text;
        EXPECT_EQ(backVars.stack, r.vars.stack) << "round " << round;
        EXPECT_EQ(read.options, r.live.options) << "round " << round;
        EXPECT_EQ(read.inventory, r.live.inventory) << "round " << round;
        // Written again, the same bytes.
        EXPECT_EQ(WriteSaveFile(back, read, backVars), text) << "round " << round;
    }
}

TEST(SaveFile, EveryRecordKindRoundTrips) {
    Player p;
    p.name = "Anna";
    p.addSOItem("H1-Lock", 1, 0);
    p.addSOItem("W2_door", 0, 1);
    p.addMorphing("H1_owl");
    p.addMorphing("W2_cat");
    LvlData h1;
    h1.name = "H1";
    h1.lvlType = "HiddenScene";
    h1.completed = 1;
    h1.addHOItem("cup", "", 1);
    // The two cups merge into one record with a count of 2, and the key is then found, so the file
    // has to carry both a count above 1 and a count of 0.
    h1.addHOItem("cup", "", 1);
    h1.addHOItem("key", "", 1);
    h1.foundHOItem("key", "NAME");
    h1.addIOItem("apple", "1016;1", 1);
    h1.addROItem("box", 1, "10.5 20");
    h1.addROItem("lid", 0, "Null");
    p.AddLevel(h1);
    // A level with a name but no records must still come back as a level, since sameRecords
    // compares the number of levels.
    LvlData empty;
    empty.name = "meni";
    p.AddLevel(empty);
    Var_Stack vars;
    vars.SaveInt("H18_State", 2);
    vars.SaveFloat("H5a_Alpha", 0.75f);
    vars.SaveString("curSceneBack", "H5");
    // An inventory entry is name, code and count; the rope's 3 shows that amounts above 1 survive.
    SaveFileData live{fullOptions(), {{"House_Key", "1000", 1}, {"Rope", "1020", 3}}};

    std::optional<XmlDocument> doc = XmlDocument::parse(WriteSaveFile(p, live, vars));
    ASSERT_TRUE(doc);
    ASSERT_TRUE(IsSaveDocument(*doc));
    Player back;
    Var_Stack backVars;
    SaveFileData read = ReadSaveFile(*doc, back, backVars);
    EXPECT_TRUE(sameRecords(p, back));
    EXPECT_EQ(backVars.stack, vars.stack);
    EXPECT_EQ(read.options, live.options);
    EXPECT_EQ(read.inventory, live.inventory);
}

TEST(SaveFile, ItemFieldsAsTheFilesCarryThem) {
    struct Case {
        const char* attrs;
        const char* field;
        int count;
        const char* code;
    };
    // The count always comes from Count. A dynamicField attribute is taken as the field, so
    // "1000;1" stays beside a count of 0. The spelling dynamicFields has no effect here: with code
    // 7, Count 1 and ";0" the field is built as code, semicolon and count, giving "7;1". With no
    // code at all it becomes ";1".
    const Case cases[] = {
        {R"(code="1000" Count="1")", "1000;1", 1, "1000"},
        // The name the writer uses: a picked-up item keeps the level file's field.
        {R"(code="1000" Count="0" dynamicField="1000;1")", "1000;1", 0, "1000"},
        {R"(code="1000" Count="1" dynamicFields="1000:1")", "1000;1", 1, "1000"},
        {R"(code="7" Count="1" dynamicFields=";0")", "7;1", 1, "7"},
        {R"(Count="1")", ";1", 1, ""},
    };
    for (const Case& c : cases) {
        // The smallest document that carries an item: one level, with no options, inventory or
        // variables, which the reader has to accept.
        std::string text =
            std::string("<PlayerData><Level name=\"H1\" class=\"InteractiveScene\" completed=\"0\"><IO_Item ") +
            c.attrs + ">apple</IO_Item></Level></PlayerData>";
        std::optional<XmlDocument> doc = XmlDocument::parse(text);
        ASSERT_TRUE(doc) << c.attrs;
        Player p;
        Var_Stack vars;
        ReadSaveFile(*doc, p, vars);
        ASSERT_EQ(p.Levels.size(), 1u);
        const IO_Item_Data* item = p.Levels[0].findIO("apple");
        ASSERT_NE(item, nullptr) << c.attrs;
        EXPECT_EQ(item->dynamicFields, c.field) << c.attrs;
        EXPECT_EQ(item->count, c.count) << c.attrs;
        EXPECT_EQ(item->code, c.code) << c.attrs;
    }
}

TEST(SaveFile, PageList) {
    // Pages are joined by one space, so an empty first page shows up as a leading space that must
    // survive parsing. Trimming " garden.0" would lose a page and move garden.0 from second place
    // to first.
    const std::vector<std::vector<std::string>> lists = {{""}, {"", "garden.0"}, {"poem.1", "garden.0"}};
    const char* texts[] = {"", " garden.0", "poem.1 garden.0"};
    for (std::size_t i = 0; i < lists.size(); ++i) {
        EXPECT_EQ(joinPageList(lists[i]), texts[i]);
        SavedOptions o;
        o.PageList = lists[i];
        std::optional<XmlDocument> doc = XmlDocument::parse(WriteSaveFile(Player{}, SaveFileData{o, {}}, Var_Stack{}));
        ASSERT_TRUE(doc);
        Player p;
        Var_Stack v;
        // Comparing the optional with a plain vector also requires it to be set: for {""} the
        // written text is empty, yet one empty page must return, not an unset list.
        EXPECT_EQ(ReadSaveFile(*doc, p, v).options.PageList, lists[i]) << i;
    }
}

TEST(SaveFile, MissingSectionsLeaveWhatWasThereAndEmptyOnesAreNotWritten) {
    // The target already holds a name and a variable before reading, so the test can tell "left
    // alone" from "cleared".
    Player p;
    p.addMorphing("owl");
    Var_Stack vars;
    vars.SaveInt("kept", 1);
    const std::string text = WriteSaveFile(Player{}, SaveFileData{}, Var_Stack{});
    EXPECT_EQ(text.find("MF_VARS"), std::string::npos);
    EXPECT_EQ(text.find("MORPHING"), std::string::npos);
    std::optional<XmlDocument> doc = XmlDocument::parse(text);
    ASSERT_TRUE(doc);
    ReadSaveFile(*doc, p, vars);
    EXPECT_TRUE(p.isMorphing("owl"));
    EXPECT_EQ(vars.LoadInt("kept"), 1);
    // The size shows that reading added nothing beside the kept variable.
    EXPECT_EQ(vars.stack.size(), 1u);
}

TEST(SaveFile, DefaultTemplateAndElementOrder) {
    Player d;
    d.name = "default";
    d.addMorphing("H1_owl");
    d.addMorphing("bad name<");  // could not be an element: left out, never a broken file
    const std::string text = WriteDefaultSaveFile(d);
    std::optional<XmlDocument> doc = XmlDocument::parse(text);
    ASSERT_TRUE(doc);
    std::vector<std::string> order;
    for (const XmlNode& n : doc->root().children()) order.push_back(n.name());
    // The order of the top-level elements is part of the expectation. SceneObjects is present
    // although d holds no scene objects.
    EXPECT_EQ(order, (std::vector<std::string>{"MF_OPTIONS", "Inventory", "MORPHING", "SceneObjects"}));
    // Count covers the names actually written: two were added, but the one that can't be an
    // element isn't counted.
    EXPECT_EQ(doc->root().child("MORPHING").attrOr("Count", ""), "1");
    XmlNode item = doc->root().child("Inventory").child("Item");
    // The key was never given to d; the template brings its own starting inventory.
    EXPECT_EQ(item.attrOr("name", ""), "House_Key");
    EXPECT_EQ(item.attrOr("code", ""), "1000");
    EXPECT_EQ(item.text(), "1");
    XmlNode options = doc->root().child("MF_OPTIONS");
    EXPECT_EQ(options.child("CurrentPage").text(), "");
    // A child that doesn't exist gives a node that tests false, so this demands that PageList is
    // absent, not merely empty.
    EXPECT_FALSE(options.child("PageList"));
    EXPECT_EQ(options.child("MusicVol").text(), "1");
}

}  // namespace qm
