// A per-user folder that turns read-only or fills up while the game runs:
// saves fail, the game plays on with its progress in memory, the log says so
// once (and once more when saving works again), and the last good save on
// disk stays intact for the next start.
#include "save_fixture.h"

#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>

namespace qm::test {
namespace {

// As written to the log file (the console gets the first one too).
constexpr const char* kTrouble = "log: Player files cannot be written";
constexpr const char* kBackAgain = "log: Player files can be written again";

// The real calls, or every open (or every write) failing with one error,
// switched while the game runs.
class SwitchableDisk : public files::FileOps {
public:
    int openError = 0;
    int writeError = 0;
    int open(const char* path, int flags, mode_t mode) override {
        if (openError && (flags & O_CREAT)) return errno = openError, -1;
        return files::FileOps::open(path, flags, mode);
    }
    ssize_t write(int fd, const void* data, std::size_t size) override {
        if (writeError) return errno = writeError, -1;
        return files::FileOps::write(fd, data, size);
    }
};

PlayerManagerContext withFileOps(SaveWorld& w, files::FileOps& ops) {
    PlayerManagerContext c = w.context();
    return PlayerManagerContext{c.profileFolder, c.gameFolder, c.vars,  c.options,       c.reset,
                                c.link,          c.log,        c.clock, c.morphingClass, ops};
}

// The round a fresh start of the game finds in Player's save, or -1 when it
// complained about the save.
int roundAtNextStart(SaveWorld& w) {
    Var_Stack vars;
    PlayerOptions options;
    Log log;
    log.setQuiet(true);
    PlayerManagerContext c = w.context();
    PlayerManager pm(PlayerManagerContext{c.profileFolder, c.gameFolder, vars, options, c.reset, c.link, log, c.clock,
                                          c.morphingClass});
    pm.LoadProfiles();
    if (log.saw("damaged") || log.saw("starts again from the default data") || log.saw("Save file missing")) return -1;
    return vars.LoadInt("Round");
}

// Saves round 1, lets `trouble` start, plays three level switches with
// rounds 2..4 (each saves), checks, then lets `cure` end the trouble and
// saves round 5.
void playThroughTrouble(SaveWorld& w, files::FileOps& ops, const std::function<void()>& trouble,
                        const std::function<void()>& cure) {
    PlayerManager pm(withFileOps(w, ops));
    pm.LoadProfiles();
    w.vars.SaveInt("Round", 1);
    pm.SaveData();
    ASSERT_EQ(roundAtNextStart(w), 1);

    w.log.clearRecent();
    trouble();
    for (int round = 2; round <= 4; ++round) {
        w.vars.SaveInt("Round", round);
        pm.SaveData();
    }
    EXPECT_EQ(w.log.count(kTrouble), 1u);  // said once, not at every save
    EXPECT_TRUE(w.log.saw("Error File Not Saved >> "));
    EXPECT_EQ(w.vars.LoadInt("Round"), 4);  // the game played on
    EXPECT_EQ(roundAtNextStart(w), 1);      // the last good save is whole

    cure();
    w.vars.SaveInt("Round", 5);
    pm.SaveData();
    EXPECT_EQ(w.log.count(kBackAgain), 1u);
    EXPECT_EQ(w.log.count(kTrouble), 1u);
    EXPECT_EQ(roundAtNextStart(w), 5);
}

TEST(DiskTrouble, ThroughTheFileSeamSavesFailQuietlyAndTheOldSaveStays) {
    struct Case {
        const char* name;
        int openError, writeError;
    } cases[] = {{"read-only folder", EROFS, 0},
                 {"permission refused", EACCES, 0},
                 {"full disk", 0, ENOSPC},
                 {"failing disk", 0, EIO}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveWorld w;
        SwitchableDisk disk;
        playThroughTrouble(
            w, disk, [&] { disk.openError = c.openError, disk.writeError = c.writeError; },
            [&] { disk.openError = disk.writeError = 0; });
        EXPECT_TRUE(w.log.saw(std::strerror(c.openError ? c.openError : c.writeError)));
    }
}

// The same on a real file system: a tiny tmpfs as the per-user folder, filled
// up and then made read-only. Needs the right to mount (root, outside a
// locked-down container); skipped otherwise.
class TinyFileSystem {
public:
    explicit TinyFileSystem(const fs::path& at) : at_(at) {
        fs::create_directories(at);
        mounted_ = ::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=512k") == 0;
    }
    ~TinyFileSystem() {
        if (mounted_) ::umount2(at_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    bool setReadOnly(bool on) {
        return ::mount("tmpfs", at_.c_str(), "tmpfs", MS_REMOUNT | (on ? MS_RDONLY : 0), "size=512k") == 0;
    }
    // Fills the file system up to the last byte.
    void fill() {
        std::FILE* f = std::fopen((at_ / "filler").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::vector<char> block(4096, 'x');
        while (std::fwrite(block.data(), 1, block.size(), f) == block.size() && std::fflush(f) == 0) {}
        std::fclose(f);
        // Small writes may still fit in the last partial block: take it too.
        f = std::fopen((at_ / "filler2").c_str(), "wb");
        if (f) {
            while (std::fputc('x', f) != EOF && std::fflush(f) == 0) {}
            std::fclose(f);
        }
    }
    void empty() {
        fs::remove(at_ / "filler");
        fs::remove(at_ / "filler2");
    }

private:
    fs::path at_;
    bool mounted_ = false;
};

TEST(DiskTrouble, OnARealTinyFileSystemFullThenReadOnly) {
    SaveWorld w;
    TinyFileSystem tiny(w.profileFolder);
    if (!tiny.mounted()) GTEST_SKIP() << "mounting a tmpfs is not allowed here";
    {
        SCOPED_TRACE("full");
        playThroughTrouble(
            w, files::FileOps::system(), [&] { tiny.fill(); }, [&] { tiny.empty(); });
    }
    {
        SCOPED_TRACE("read-only");
        w.log.clearRecent();
        playThroughTrouble(
            w, files::FileOps::system(), [&] { ASSERT_TRUE(tiny.setReadOnly(true)); },
            [&] { ASSERT_TRUE(tiny.setReadOnly(false)); });
    }
}

}  // namespace
}  // namespace qm::test
