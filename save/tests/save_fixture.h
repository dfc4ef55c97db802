// A fresh profile folder and a copy of the fixture game folder per test, and
// a SaveLink that keeps the live options and the inventory in memory.
#pragma once

#include "base/player_options.h"
#include "base/log.h"
#include "platform/clock.h"
#include "save/player_manager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qm::test {

namespace fs = std::filesystem;

// Plays the game's side of saving and loading. What a test puts in live and items is what
// liveParts gives out; options handed back land in applied, apart from live, so the two can be
// compared. loads counts the profileLoaded calls.
class MemoryLink : public SaveLink {
public:
    SavedOptions live;
    SavedOptions applied;
    std::vector<InventoryEntry> items;
    int loads = 0;

    LiveParts liveParts() const override { return {live, items}; }
    void applyOptions(const SavedOptions& o) override { applied = o; }
    void addInventoryItemSilently(const InventoryEntry& item) override { items.push_back(item); }
    void clearInventory() override { items.clear(); }
    void profileLoaded() override { ++loads; }
};

// Turns each call into one string, kept in call order, so a test can compare plain text:
// setListSelection(2) is kept as "sel 2", setGuiText("a", "b") as "a=b" and postEvent(4, "x") as
// "4 x".
class RecordingHooks : public ProfileHooks {
public:
    std::vector<std::string> calls;
    void setListSelection(int slot) override { calls.push_back("sel " + std::to_string(slot)); }
    void setGuiText(std::string_view o, std::string_view t) override {
        calls.push_back(std::string(o) + "=" + std::string(t));
    }
    void postEvent(int kind, std::string_view text) override {
        calls.push_back(std::to_string(kind) + " " + std::string(text));
    }
    void refuseName(std::string_view why) override { calls.push_back("refused: " + std::string(why)); }
};

inline fs::path makeTempFolder() {
    // mkdtemp writes the folder's real name over the six X's in this buffer, so the string has to
    // be writable and is what the function returns.
    std::string pattern = (fs::temp_directory_path() / "qm_save_XXXXXX").string();
    const char* made = ::mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    return fs::path(pattern);
}

// The class of the morphing objects in the fixture's level files.
inline constexpr std::string_view kMorphingClass = "Morphing";

// Everything a PlayerManager needs, made fresh.
struct SaveWorld {
    // Members are initialised in declaration order, so root has to stay above the two paths built
    // from it. profileFolder is just a path here; the constructor creates gameFolder alone.
    fs::path root = makeTempFolder();
    fs::path profileFolder = root / "profile";
    fs::path gameFolder = root / "game";
    Var_Stack vars;
    PlayerOptions options;
    GameStateReset reset;
    MemoryLink link;
    RecordingHooks hooks;
    Log log;
    VirtualClock clock;

    SaveWorld() {
        log.setQuiet(true);
        fs::copy(fs::path(QM_SAVE_TEST_DATA) / "game", gameFolder, fs::copy_options::recursive);
    }
    ~SaveWorld() {
        std::error_code ec;
        // Entries of a folder without write permission cannot be removed, so the rights are added
        // back before remove_all. The error_code overloads report failure without throwing out of
        // the destructor.
        fs::permissions(gameFolder / "data" / "levels", fs::perms::owner_all, fs::perm_options::add, ec);
        fs::remove_all(root, ec);
    }
    PlayerManagerContext context() {
        return PlayerManagerContext{profileFolder, gameFolder, vars, options, reset, link, log, clock, kMorphingClass};
    }
};

// A file that cannot be opened reads as "", the same as an empty one.
inline std::string readText(const fs::path& p) {
    std::FILE* f = std::fopen(p.c_str(), "rb");
    if (!f) return {};
    std::string s;
    char buf[4096];
    for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) s.append(buf, n);
    std::fclose(f);
    return s;
}

inline void writeText(const fs::path& p, std::string_view s) {
    std::FILE* f = std::fopen(p.c_str(), "wb");
    // A failed ASSERT_NE leaves writeText alone; the calling test records the failure and runs on.
    ASSERT_NE(f, nullptr);
    std::fwrite(s.data(), 1, s.size(), f);
    std::fclose(f);
}

}  // namespace qm::test
