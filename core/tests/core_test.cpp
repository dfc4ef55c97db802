/*
 * Checks the debug settings, log, played time, frame rate, text helpers and input scripts by their
 * visible results. Time comes from a VirtualClock that the test advances, or from the millisecond
 * value handed to update, so nothing sleeps and a limit can be hit to the millisecond. The script
 * tests parse a short text, give the commands to a player and call update once per simulated
 * frame; the same InputState and ScriptRequests are carried through, so a check depends on the
 * updates and reads before it. Tests that touch the disk work in a directory of their own and
 * remove it at the end.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "core/debug_settings.h"
#include "core/game_clock.h"
#include "base/log.h"
#include "core/script.h"
#include "base/text.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qm {
namespace {

namespace fs = std::filesystem;

// The process id keeps parallel runs apart, and clearing the directory first drops what an aborted
// run with the same id may have left. Two tests in one process need different names, or the second
// would wipe the files of the first.
fs::path tempDir(const char* name) {
    fs::path d = fs::temp_directory_path() / ("qm_core_" + std::string(name) + "_" + std::to_string(::getpid()));
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

TEST(DebugSettingsTest, KeysAreExactAndValuesLenient) {
    // Expected values for the whole struct, so a line that sets the wrong field fails as well as
    // one that sets nothing.
    struct Case {
        const char* line;
        int DebugMode, ShowNames, Intro, WriteLog;
    };
    const Case cases[] = {
        {"DebugMode=1", 1, 0, 0, 0},
        {"  DebugMode = 1  ", 1, 0, 0, 0},
        {"debugmode=1", 0, 0, 0, 0},    // keys are case-sensitive
        {"ShowNames=abc", 0, 0, 0, 0},  // not a number is 0
        {"Intro=1junk", 0, 0, 1, 0},
        {"WriteLog", 0, 0, 0, 0},  // no "=": absent
        {"WriteLog=99999999999999", 0, 0, 0, 2147483647},
        {"\x01\x02WriteLog\x7f=3", 0, 0, 0, 3},  // control characters are trimmed
        {"Unknown=5", 0, 0, 0, 0},
        {"=7", 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        DebugSettings s = parseDebugSettings({c.line});
        EXPECT_EQ(s.DebugMode, c.DebugMode) << c.line;
        EXPECT_EQ(s.ShowNames, c.ShowNames) << c.line;
        EXPECT_EQ(s.Intro, c.Intro) << c.line;
        EXPECT_EQ(s.WriteLog, c.WriteLog) << c.line;
    }
}

TEST(DebugSettingsTest, MissingFileWritesNoLogAndBinaryJunkIsSurvived) {
    fs::path d = tempDir("settings");
    Log log;
    log.setQuiet(true);
    // With no file to read the settings stay at zero, and a zero WriteLog must not even create the
    // log.
    DebugSettings s = ReadDebugSettings(d / "debug.dbg", d / "log.txt", log);
    EXPECT_EQ(s.WriteLog, 0);
    EXPECT_FALSE(fs::exists(d / "log.txt"));
    EXPECT_FALSE(log.debugOutput()) << "debug lines reach the terminal only in the debug mode";

    // The explicit length of 27 covers the literal up to its last newline. Without it the string
    // would end at the zero byte after the first two characters, and WriteLog=1 would never reach
    // the file.
    std::string junk("\xff\xfe\x00garbage\n=\n==\nWriteLog=1\n", 27);
    // One line of 5000 control characters stands between the two valid settings; DebugMode after
    // it must still be found, with its carriage return not spoiling the value.
    junk.append(5000, '\x01');
    junk += "\nDebugMode=2\r\n";
    // Binary mode and an explicit size put the zero byte and the line ends on disk exactly as
    // built above.
    std::ofstream(d / "debug.dbg", std::ios::binary).write(junk.data(), static_cast<std::streamsize>(junk.size()));
    s = ReadDebugSettings(d / "debug.dbg", d / "log.txt", log);
    EXPECT_EQ(s.WriteLog, 1);
    EXPECT_EQ(s.DebugMode, 2);
    EXPECT_TRUE(log.debugOutput());
    EXPECT_TRUE(fs::exists(d / "log.txt"));
    fs::remove_all(d);
}

TEST(LogTest, BannerCrLfAndNoRepeatedLine) {
    fs::path d = tempDir("log");
    {
        // The inner scope destroys the log before the file is read back, so that nothing is still
        // waiting in a buffer.
        Log log;
        log.setQuiet(true);
        ASSERT_TRUE(log.open(d / "log.txt"));
        log.line("same");
        log.line("same");
        log.line("other");
        // A line is dropped only when it equals the one just before it: the second "same"
        // vanishes, but this one follows "other" and is written.
        log.line("same");
    }
    auto text = files::readFile(d / "log.txt");
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, ">> Morvish Framework - Start up\r\n>> Morvish Games\r\n"
                     "-----------------------------------------------------\r\n>> Game Initialized\r\n"
                     "same\r\nother\r\nsame\r\n");
    fs::remove_all(d);
}

TEST(MFTimeTest, FormatsPlayedTimeAndExcludesPauses) {
    // The clock does not start at zero, so a timer that showed the clock itself instead of the
    // time since its construction would be 10 s ahead.
    VirtualClock clock(10'000);
    MFTime t(clock);
    // 3725 s is 1 h (3600) + 2 min (120) + 5 s.
    clock.advance(3'725'000);
    EXPECT_EQ(t.Update(), "01:02:05");

    // A new timer on the same clock starts from nothing. The hours neither wrap at 24 nor stop at
    // two digits.
    MFTime hundred(clock);
    clock.advance(100LL * 3600 * 1000);
    EXPECT_EQ(hundred.Update(), "100:00:00");

    MFTime p(clock);
    clock.advance(5000);
    p.setPouseOn();
    clock.advance(60'000);
    // This call comes at the end of the 60 s pause. If it moved the start of the pause, those 60 s
    // would count as played and the result would be 00:01:05.
    p.setPouseOn();  // a second call does not restart the pause
    p.setPouseOff();
    EXPECT_EQ(p.Update(), "00:00:05");
}

TEST(MFTimeTest, PenaltiesAddTheirAmountAtMostOnceWithinFiveSeconds) {
    // A level switch costs 15 s and a skipped puzzle 15 min; two penalties
    // within 5 s of each other count once, whichever kind they are.
    struct Step {
        std::int64_t advanceMs;
        bool skip;
        const char* played;
    };
    // The gap runs from the last penalty that counted, not from the last call: the third step is
    // only 1.001 s after the guarded second one, yet it counts. There the time is 15 + 4 + 1.001 +
    // 15 = 35.001 s, and the fraction is not shown.
    const Step steps[] = {
        {0, false, "00:00:15"},     // the first level switch
        {4000, false, "00:00:19"},  // 4 s later: guarded
        {1001, false, "00:00:35"},  // 5.001 s after the first: counted
        {5000, false, "00:00:40"},  // exactly 5 s: still guarded
        {1, true, "00:15:40"},      // a skip just past the gap
        {3000, true, "00:15:43"},   // a skip within 5 s: guarded
        {3000, false, "00:16:01"},  // a switch 6 s after the skip: counted
    };
    // One clock and one timer serve all the steps, so a row's expected time includes the rows
    // above it. The first step advances by nothing: a fresh timer must take a penalty at once.
    VirtualClock clock(100'000);
    MFTime t(clock);
    for (const Step& s : steps) {
        clock.advance(s.advanceMs);
        if (s.skip) t.SkipPenalty();
        else t.LevelPenalty();
        EXPECT_EQ(t.Update(), s.played) << "after +" << s.advanceMs << " ms";
    }
}

TEST(MFTimeTest, LongPlayedTimesFitAndOutOfRangeSavesAreClamped) {
    struct Case {
        std::int64_t seconds;
        bool inRange;
        const char* played;
    };
    // loadTime reports a value out of range by returning false but still sets the timer, to the
    // nearest limit. 2'147'484 s is 596 * 3600 + 31 * 60 + 24, and in milliseconds it is just
    // above 2'147'483'647.
    const Case cases[] = {
        {60, true, "00:01:00"},
        {2'147'484, true, "596:31:24"},         // times 1000 passes the 32-bit range
        {2'147'483'647, false, "99999:00:00"},  // the largest a save's int holds
        {-5, false, "00:00:00"},
    };
    for (const Case& c : cases) {
        VirtualClock clock(1000);
        MFTime t(clock);
        EXPECT_EQ(t.loadTime(c.seconds), c.inRange) << c.seconds;
        EXPECT_EQ(t.Update(), c.played) << c.seconds;
    }
    // A long game keeps counting: penalties on top of a loaded time.
    VirtualClock clock(1000);
    MFTime t(clock);
    t.loadTime(2'147'484);
    clock.advance(10'000);
    t.SkipPenalty();
    t.Update();
    // The field holds whole seconds: the loaded time, the 10 s since then and the 15 min of the
    // skip.
    EXPECT_EQ(t.timer, 2'147'484 + 10 + 900);
}

TEST(FPSTest, FirstCallClosesAWindowAtOnce) {
    VirtualClock clock(0);
    FPS fps(clock);
    EXPECT_EQ(fps.Calc(), 1);
    // 29 steps of 34 ms make 986 ms and 30 make 1020, so only the last one passes a full second.
    for (int i = 0; i < 30; ++i) {  // the 30th frame passes the window's end
        clock.advance(34);
        fps.Calc();
    }
    EXPECT_EQ(fps.fps(), 30);
    // Searching backwards from position 0 can match only at the start, so this tests the prefix
    // and leaves the minimum unchecked.
    EXPECT_EQ(fps.GetString().rfind("Fps: 30 Min Fps: ", 0), 0u);
}

TEST(ScriptTest, ParsesEveryCommandAndReportsBadLines) {
    std::string error;
    auto ok = parseScript("# comment\n\nwait 100\nmove 10 20\nclick 600 540\nrclick 1 2\nkey Escape\n"
                          "hold Left Alt 200\ntype anna\nscreenshot shot.png\nquit\n",
                          &error);
    ASSERT_TRUE(ok) << error;
    // The comment and the blank line give no command, which leaves nine; the hold is number 5, and
    // its key name contains a space before the milliseconds.
    ASSERT_EQ(ok->size(), 9u);
    EXPECT_EQ((*ok)[5].key, Key::LeftAlt);
    EXPECT_EQ((*ok)[5].ms, 200);
    EXPECT_EQ((*ok)[6].text, "anna");

    const char* bad[] = {
        "wait",   "wait -5",    "move 1",      "click a b",     "click @",     "key NoSuchKey",          "hold Escape",
        "jump 1", "screenshot", "press 1",     "key Left Alt+", "key +Return", "key Left Alt+NoSuchKey", "pad",
        "pad z",  "stick 0.5",  "stick right", "stick 2 0",     "stick up 1 0"};
    for (const char* b : bad) {
        EXPECT_FALSE(parseScript(std::string("wait 1\n") + b, &error)) << b;
        EXPECT_EQ(error.rfind("line 2:", 0), 0u) << error;
    }
}

TEST(ScriptTest, ClickPressesThenReleasesAndWaitsUseTheClock) {
    // "Left Alt+A": the held key goes down and comes up with A.
    auto cmds = parseScript("click 100 200\nwait 50\nkey Left Alt+A\nquit\n", nullptr);
    ASSERT_TRUE(cmds);
    ScriptPlayer p(*cmds);
    InputState in;
    ScriptRequests req;
    p.update(0, in, req);
    EXPECT_TRUE(in.mouseDown(MouseButton::Left));
    EXPECT_FLOAT_EQ(in.mouseX(), 100);
    p.update(33, in, req);  // release
    EXPECT_FALSE(in.mouseDown(MouseButton::Left));
    // The press is still counted a frame later, although the button is already up: a game that
    // looks only once per frame does not miss the click.
    EXPECT_EQ(in.mouseHit(MouseButton::Left), 1);
    // The 50 ms count from this frame, not from the click, and end at 116: the update at 99 still
    // waits, and the one at 120 presses the keys.
    p.update(66, in, req);  // starts the wait
    p.update(99, in, req);
    EXPECT_FALSE(in.keyDown(Key::A));
    p.update(120, in, req);
    EXPECT_TRUE(in.keyDown(Key::A));
    EXPECT_TRUE(in.keyDown(Key::LeftAlt));
    p.update(150, in, req);
    EXPECT_FALSE(in.keyDown(Key::A));
    EXPECT_FALSE(in.keyDown(Key::LeftAlt));
    EXPECT_EQ(in.keyHit(Key::LeftAlt), 1);
    EXPECT_FALSE(req.quit);
    p.update(180, in, req);
    EXPECT_TRUE(req.quit);
    EXPECT_TRUE(p.finished());
}

TEST(ScriptTest, AScreenshotIsOfTheFrameBeforeTheNextCommandActs) {
    auto cmds = parseScript("screenshot a.png\nclick 100 200\nscreenshot b.png\nscreenshot c.png\nquit\n", nullptr);
    ASSERT_TRUE(cmds);
    ScriptPlayer p(*cmds);
    InputState in;
    ScriptRequests req;
    p.update(0, in, req);
    EXPECT_EQ(req.screenshots, std::vector<std::string>{"a.png"});
    EXPECT_FALSE(in.mouseDown(MouseButton::Left)) << "the click waits for the next frame";
    // The player only appends to the requests, and the caller empties them. Further down they are
    // not emptied between two frames, which is why b.png and c.png are found together.
    req.screenshots.clear();
    p.update(33, in, req);
    EXPECT_TRUE(in.mouseDown(MouseButton::Left));
    EXPECT_TRUE(req.screenshots.empty());
    p.update(66, in, req);  // release
    p.update(99, in, req);
    p.update(132, in, req);
    EXPECT_EQ(req.screenshots, (std::vector<std::string>{"b.png", "c.png"})) << "one frame each";
    EXPECT_FALSE(req.quit);
}

// A drag: the button goes down at the press, stays down while the pointer
// moves, and comes up at the release, each in a frame of its own.
TEST(ScriptTest, PressHoldsTheButtonThroughMovesUntilTheRelease) {
    auto cmds = parseScript("press 100 200\nmove 300 400\nwait 50\nrelease 500 600\nquit\n", nullptr);
    ASSERT_TRUE(cmds);
    ScriptPlayer p(*cmds);
    InputState in;
    ScriptRequests req;
    p.update(0, in, req);
    EXPECT_TRUE(in.mouseDown(MouseButton::Left));
    EXPECT_FLOAT_EQ(in.mouseX(), 100);
    EXPECT_EQ(in.mouseHit(MouseButton::Left), 1);
    p.update(33, in, req);  // the move, then the wait
    EXPECT_TRUE(in.mouseDown(MouseButton::Left)) << "held while the pointer moves";
    EXPECT_FLOAT_EQ(in.mouseX(), 300);
    EXPECT_FLOAT_EQ(in.mouseY(), 400);
    // The check after the press has already taken that hit, so zero here means that the move added
    // none.
    EXPECT_EQ(in.mouseHit(MouseButton::Left), 0) << "a move is not a second press";
    // The wait began at 33 and ends at 83, so this frame falls inside it and the next one is past
    // it.
    p.update(66, in, req);
    EXPECT_TRUE(in.mouseDown(MouseButton::Left));
    p.update(99, in, req);  // the release
    EXPECT_FALSE(in.mouseDown(MouseButton::Left));
    EXPECT_FLOAT_EQ(in.mouseX(), 500);
    EXPECT_FLOAT_EQ(in.mouseY(), 600);
    EXPECT_FALSE(req.quit) << "the release has a frame of its own";
    p.update(132, in, req);
    EXPECT_TRUE(req.quit);
}

// "click @NAME" asks the game where NAME lies when the command runs; a point
// the game does not have skips the command.
TEST(ScriptTest, NamedPointsAreAskedForWhenTheCommandRuns) {
    auto cmds = parseScript("click @hint\nmove @item\nclick @hint\nquit\n", nullptr);
    ASSERT_TRUE(cmds);
    EXPECT_EQ((*cmds)[0].anchor, "hint");
    std::vector<std::string> asked;
    int hints = 1;
    // Gives the hint's point once and then no more, as if the hint had gone between the two
    // clicks. The names are noted in order, which shows that the player asks when a command runs
    // and not beforehand.
    ScriptPlayer p(*cmds, [&](const std::string& name) -> std::optional<Vec2> {
        asked.push_back(name);
        if (name == "hint" && hints-- > 0) return Vec2{320, 240};
        return std::nullopt;
    });
    InputState in;
    ScriptRequests req;
    p.update(0, in, req);
    EXPECT_TRUE(in.mouseDown(MouseButton::Left));
    EXPECT_FLOAT_EQ(in.mouseX(), 320);
    EXPECT_FLOAT_EQ(in.mouseY(), 240);
    EXPECT_TRUE(asked == std::vector<std::string>{"hint"});
    p.update(33, in, req);  // release
    // A skipped command does not end the frame, so the move, the second click and the quit are all
    // handled in this one update.
    p.update(66, in, req);  // neither point is there: both skipped, then quit
    EXPECT_EQ(asked, (std::vector<std::string>{"hint", "item", "hint"}));
    EXPECT_EQ(in.mouseHit(MouseButton::Left), 1);
    EXPECT_TRUE(req.quit);
}

TEST(TextTest, LenientAndStrictNumbers) {
    EXPECT_EQ(toInt("12abc"), 12);
    EXPECT_EQ(toInt("abc"), 0);
    EXPECT_EQ(toInt(" -7 "), -7);
    // The strict form refuses text after the number but allows spaces around it; the lenient form
    // takes the leading number, or 0 when there is none.
    EXPECT_FALSE(parseInt("12abc"));
    EXPECT_EQ(parseInt(" 42 "), 42);
    EXPECT_FLOAT_EQ(toFloat("0.5x"), 0.5f);
    EXPECT_FALSE(parseFloat("nan"));
    EXPECT_EQ(split("a:b::c", ':'), (std::vector<std::string>{"a", "b", "", "c"}));
}

TEST(ScriptTest, PadButtonsPressForAFrameAndSticksHoldTillTheNextStick) {
    // The button name is written in upper case here: its case does not matter.
    auto cmds = parseScript("pad A\nstick 0.5 -1\nstick right -1 0\npad rightshoulder\nstick 0 0\n", nullptr);
    ASSERT_TRUE(cmds);
    ScriptPlayer p(*cmds);
    InputState in;
    ScriptRequests req;
    p.update(0, in, req);
    EXPECT_TRUE(in.padDown(PadButton::A));
    p.update(33, in, req);  // release
    EXPECT_FALSE(in.padDown(PadButton::A));
    EXPECT_EQ(in.padHit(PadButton::A), 1);
    // Stick commands do not end the frame, so both take effect together with the press that
    // follows; a button press does end it.
    p.update(66, in, req);  // both sticks, then the shoulder
    EXPECT_FLOAT_EQ(in.stick(PadStick::Left).x, 0.5f);
    EXPECT_FLOAT_EQ(in.stick(PadStick::Left).y, -1);
    EXPECT_FLOAT_EQ(in.stick(PadStick::Right).x, -1);
    EXPECT_TRUE(in.padDown(PadButton::RightShoulder));
    // The shoulder's release takes this frame, so the last stick command is not read until the
    // next.
    p.update(99, in, req);
    p.update(132, in, req);
    EXPECT_FLOAT_EQ(in.stick(PadStick::Left).x, 0);
    EXPECT_FLOAT_EQ(in.stick(PadStick::Right).x, -1);  // untouched by a left stick command
    EXPECT_TRUE(p.finished());
}

}  // namespace
}  // namespace qm
