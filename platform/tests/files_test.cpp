/*
 * Checks the files:: helpers against real files and folders: atomic writes and the sweep of their
 * leftovers, bounded reads, line splitting, folder operations and the choice of data folder. Tests
 * that need the disk work in a TempDir and mostly plant their starting files with writeRaw, so
 * that the code under test does not also set the scene. Failures in the middle of an atomic write
 * come from a FaultyFileOps passed as the third argument. The last test changes environment
 * variables of the whole process and has to put them back.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "platform/files.h"
#include "platform/tests/faulty_file_ops.h"
#include "platform/tests/test_support.h"

namespace qm {
namespace {

using test::FaultyFileOps;
using test::TempDir;

// The stream is a temporary, so it is flushed and closed by the end of the statement and the next
// line already sees the bytes. A failed open goes unreported.
void writeRaw(const std::filesystem::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

TEST(Files, AtomicWriteReplacesContentAndLeavesNoTemporaryFile) {
    TempDir dir;
    const auto target = dir / "save.xml";
    ASSERT_TRUE(files::writeFileAtomic(target, "first"));
    ASSERT_TRUE(files::writeFileAtomic(target, std::string(100000, 'x')));
    EXPECT_EQ(files::readFile(target), std::string(100000, 'x'));
    // Going from 100000 bytes to none shows that the content is replaced whole, with no tail of
    // the longer text left behind.
    ASSERT_TRUE(files::writeFileAtomic(target, ""));
    EXPECT_EQ(files::readFile(target), "");
    EXPECT_EQ(files::list(dir.path()), std::vector<std::string>{"save.xml"});
}

TEST(Files, AtomicWriteFailureKeepsOldContent) {
    TempDir dir;
    // A name so long that the temporary name beside it cannot be created.
    const auto longTarget = dir / std::string(250, 'p');
    writeRaw(longTarget, "old");
    // The temporary name adds a dot, ".tmp.", a process id, a dot and 16 hex digits: at least 250
    // + 24 = 274 bytes, over the usual limit of 255 for one name, while the target's own 250 still
    // fit.
    EXPECT_FALSE(files::writeFileAtomic(longTarget, "new"));
    EXPECT_EQ(files::readFile(longTarget), "old");

    // The rename cannot replace a folder: the temporary file is removed again.
    const auto folderTarget = dir / "taken";
    files::createFolders(folderTarget / "inside");
    EXPECT_FALSE(files::writeFileAtomic(folderTarget, "new"));
    EXPECT_TRUE(files::isFolder(folderTarget));

    EXPECT_FALSE(files::writeFileAtomic(dir / "missing" / "file.txt", "new"));
    // "missing" is not in the list: a failed write does not create the parent folder either.
    EXPECT_EQ(files::list(dir.path()), (std::vector<std::string>{longTarget.filename().string(), "taken"}));
}

TEST(Files, AtomicWriteFailingAtAnyStepKeepsOldContentAndNoTemporaryFile) {
    // A run without a failure finds the number of steps, which then bounds the loop below.
    FaultyFileOps counting(0, 0);
    TempDir probe;
    ASSERT_TRUE(files::writeFileAtomic(probe / "save.xml", "new", counting));
    const int steps = counting.steps();
    ASSERT_EQ(steps, 6);  // open, write, fsync, close, rename, folder sync
    for (int error : {ENOSPC, EIO, EACCES}) {
        // With k = 1 to 5 (open to rename) the old content must survive; with k = 6 the rename is
        // already done. Only the k-th step fails, so cleanup calls after it go through.
        for (int k = 1; k <= steps; ++k) {
            SCOPED_TRACE("step " + std::to_string(k) + ": " + FaultyFileOps::errorName(error));
            // A fresh folder each round, so a leftover of one step cannot be mistaken for that of
            // another.
            TempDir dir;
            const auto target = dir / "save.xml";
            writeRaw(target, "old");
            FaultyFileOps ops(k, error);
            const bool written = files::writeFileAtomic(target, "new", ops);
            // Only a failed folder sync comes after the rename: the new content is in place.
            EXPECT_EQ(written, k == steps);
            EXPECT_EQ(files::readFile(target), written ? "new" : "old");
            EXPECT_EQ(files::list(dir.path()), std::vector<std::string>{"save.xml"});
        }
    }
}

TEST(Files, AtomicWriteInReadOnlyFolderKeepsOldContent) {
    if (::geteuid() == 0) GTEST_SKIP() << "root ignores folder permissions";
    TempDir dir;
    const auto target = dir / "profiles.xml";
    writeRaw(target, "old");
    // Read and search permission still let the old file be found, but no new entry can be made, so
    // the temporary file cannot be created.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
    EXPECT_FALSE(files::writeFileAtomic(target, "new"));
    // Nothing can be deleted from the folder without write permission, so it is given back before
    // the test ends. The check above is an EXPECT so that this line is reached even when it fails.
    std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(files::readFile(target), "old");
}

// A process id that no running process has (a child that has already ended).
pid_t endedProcess() {
    const pid_t child = ::fork();
    // _exit skips the exit handlers and the flushing of buffers that the child copied from the
    // test program.
    if (child == 0) ::_exit(0);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Once waited for, the child is not even a zombie, whose id would still count as existing. The
    // id stays free only until the system hands it out again.
    return child;
}

TEST(Files, SweepRemovesOnlyTheTemporaryFilesOfEndedWrites) {
    TempDir dir;
    const std::string dead = std::to_string(endedProcess());
    // The parent is a running process other than the test itself.
    const std::string alive = std::to_string(::getppid());
    const std::string hex = "0123456789abcdef";
    // The full shape is a dot, the target name, ".tmp.", the process id, a dot and 16 hex digits,
    // in either case.
    const std::vector<std::string> removed = {".Anna.mfdata.tmp." + dead + "." + hex,
                                              ".profiles.xml.tmp." + dead + ".FEDCBA9876543210"};
    // Each of these misses the shape or the ended process in one respect, so a loosened rule shows
    // up as a named file that has gone.
    const std::vector<std::string> kept = {
        "Anna.mfdata",
        ".Anna.mfdata.tmp." + alive + "." + hex,       // a write still going on
        "Anna.mfdata.tmp." + dead + "." + hex,         // no leading dot
        ".tmp." + dead + "." + hex,                    // no target name
        ".Anna.mfdata.tmp." + dead + "." + hex + "0",  // 17 digits
        ".Anna.mfdata.tmp." + dead + ".0123456789abcdeg",
        ".Anna.mfdata.tmp.." + hex,  // no process id
        ".Anna.mfdata.tmp.x1." + hex,
        ".Anna.mfdata.bak." + dead + "." + hex,
    };
    for (const auto& name : removed) writeRaw(dir / name, "half");
    for (const auto& name : kept) writeRaw(dir / name, "keep");
    // The name fits in full, but it belongs to a folder, and only files may be swept.
    const std::string folderLike = ".tasks.xml.tmp." + dead + "." + hex;
    ASSERT_TRUE(files::createFolders(dir / folderLike));
    ASSERT_TRUE(files::createFolders(dir / "data"));
    writeRaw(dir / "data" / removed[0], "in a subfolder");

    std::vector<std::string> swept = files::sweepAtomicWriteLeftovers(dir.path());
    // Both lists are sorted because the order of the swept names does not matter here.
    std::sort(swept.begin(), swept.end());
    std::vector<std::string> expected = removed;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(swept, expected);
    for (const auto& name : kept) EXPECT_TRUE(files::isFile(dir / name)) << name;
    for (const auto& name : removed) EXPECT_FALSE(files::exists(dir / name)) << name;
    EXPECT_TRUE(files::isFolder(dir / folderLike));
    EXPECT_TRUE(files::isFile(dir / "data" / removed[0]));
    EXPECT_TRUE(files::sweepAtomicWriteLeftovers(dir / "nowhere").empty());
}

TEST(Files, ReadRefusesMissingFoldersAndOversizedFiles) {
    TempDir dir;
    writeRaw(dir / "hundred", std::string(100, 'a'));
    // The limit is inclusive: 100 bytes are refused at 99 and read at 100.
    EXPECT_FALSE(files::readFile(dir / "hundred", 99));
    EXPECT_EQ(files::readFile(dir / "hundred", 100)->size(), 100u);
    EXPECT_FALSE(files::readFile(dir / "absent"));
    EXPECT_FALSE(files::readFile(dir.path()));
    EXPECT_FALSE(files::readLines(dir / "absent"));
}

// What a hostile or clumsy user can put under a data file's name: each is
// refused at once with a reason, never read for ever or waited on.
TEST(Files, ReadRefusesWhatIsNotAPlainFile) {
    TempDir dir;
    writeRaw(dir / "real.xml", "<a/>");
    std::filesystem::create_directory(dir / "folder.xml");
    // /dev/zero never reaches an end, so it has to be refused by its type and not by reading it.
    std::filesystem::create_symlink("/dev/zero", dir / "zero.xml");
    std::filesystem::create_symlink(dir / "real.xml", dir / "link.xml");
    // A link to itself can never be resolved, so opening it fails.
    std::filesystem::create_symlink(dir / "loop.xml", dir / "loop.xml");
    // A plain blocking open of a pipe for reading waits for a writer, and none ever comes here.
    ASSERT_EQ(::mkfifo((dir / "pipe.xml").c_str(), 0600), 0);
    const struct {
        const char* name;
        const char* reason;
    } refused[] = {
        {"folder.xml", "folder"},         {"zero.xml", "device"},         {"pipe.xml", "pipe"},
        {"loop.xml", "cannot be opened"}, {"absent.xml", "no such file"},
    };
    for (const auto& c : refused) {
        std::string why;
        EXPECT_FALSE(files::readFile(dir / c.name, 1u << 20, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
    // A link to a plain file is a plain file.
    EXPECT_EQ(files::readFile(dir / "link.xml"), "<a/>");
    std::string why;
    // "<a/>" is 4 bytes, one more than allowed.
    EXPECT_FALSE(files::readFile(dir / "real.xml", 3, &why));
    EXPECT_NE(why.find("too large"), std::string::npos) << why;
}

TEST(Files, ReadLinesStripsLineEndings) {
    TempDir dir;
    writeRaw(dir / "a.txt", "one\r\ntwo\n\nthree\r\n");
    writeRaw(dir / "b.txt", "last line without end");
    // The blank line in the middle is kept as "", but the final line ending does not add an empty
    // line after "three".
    EXPECT_EQ(*files::readLines(dir / "a.txt"), (std::vector<std::string>{"one", "two", "", "three"}));
    EXPECT_EQ(*files::readLines(dir / "b.txt"), std::vector<std::string>{"last line without end"});
    writeRaw(dir / "empty.txt", "");
    // An empty file is a successful read of no lines, unlike an absent one, which gives no result.
    EXPECT_TRUE(files::readLines(dir / "empty.txt")->empty());
}

TEST(Files, FolderOperations) {
    TempDir dir;
    EXPECT_TRUE(files::createFolders(dir / "a" / "b" / "c"));
    EXPECT_TRUE(files::createFolders(dir / "a"));  // already there
    writeRaw(dir / "zeta.txt", "z");
    writeRaw(dir / "alpha.txt", "a");
    // zeta.txt was made before alpha.txt, so this order comes from sorting.
    EXPECT_EQ(files::list(dir.path()), (std::vector<std::string>{"a", "alpha.txt", "zeta.txt"}));
    EXPECT_TRUE(files::list(dir / "nowhere").empty());
    EXPECT_TRUE(files::renameFile(dir / "zeta.txt", dir / "omega.txt"));
    EXPECT_FALSE(files::renameFile(dir / "zeta.txt", dir / "again.txt"));
    EXPECT_TRUE(files::isFile(dir / "omega.txt"));
    EXPECT_TRUE(files::removeFile(dir / "omega.txt"));
    EXPECT_FALSE(files::removeFile(dir / "omega.txt"));
    EXPECT_FALSE(files::exists(dir / "omega.txt"));
    writeRaw(dir / "blocker", "");
    // A plain file stands where the parent folder would have to be.
    EXPECT_FALSE(files::createFolders(dir / "blocker" / "sub"));
}

TEST(Files, AppDataFolderFollowsTheEnvironment) {
    const char* oldXdg = std::getenv("XDG_DATA_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied because setenv may invalidate what getenv returned. The old pointers
    // serve afterwards only to tell whether a variable was set.
    const std::string savedXdg = oldXdg ? oldXdg : "", savedHome = oldHome ? oldHome : "";

    ::setenv("XDG_DATA_HOME", "/tmp/xdg-data", 1);
    EXPECT_EQ(files::appDataFolder(), std::filesystem::path("/tmp/xdg-data"));
    ::setenv("XDG_DATA_HOME", "", 1);
    ::setenv("HOME", "/home/player", 1);
    EXPECT_EQ(files::appDataFolder(), std::filesystem::path("/home/player/.local/share"));
    // A relative XDG_DATA_HOME is invalid: ignored, and said so.
    ::setenv("XDG_DATA_HOME", "saves", 1);
    std::string note;
    EXPECT_EQ(files::appDataFolder(&note), std::filesystem::path("/home/player/.local/share"));
    EXPECT_NE(note.find("XDG_DATA_HOME=\"saves\""), std::string::npos) << note;
    ::setenv("HOME", "relative/home", 1);
    // With both variables relative, neither may be used as the base.
    EXPECT_TRUE(files::appDataFolder().is_absolute());
    ::unsetenv("XDG_DATA_HOME");
    ::unsetenv("HOME");
    EXPECT_FALSE(files::appDataFolder().empty());
    EXPECT_TRUE(files::appDataFolder().is_absolute());

    // A variable that was not set before stays unset, as the unsetenv calls left it.
    if (oldXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    if (oldHome) ::setenv("HOME", savedHome.c_str(), 1);
}

}  // namespace
}  // namespace qm
