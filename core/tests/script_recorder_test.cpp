#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/script.h"
#include "core/script_recorder.h"

namespace qm {
namespace {

// What a frame sees of the input and what the script asks of it.
std::string frameView(const InputState& in, const ScriptRequests& req) {
    std::string v = std::to_string(in.mouseX()) + "," + std::to_string(in.mouseY());
    v += in.mouseDown(MouseButton::Left) ? " L" : "";
    v += in.mouseDown(MouseButton::Right) ? " R" : "";
    for (int k = 1; k < static_cast<int>(Key::Count); ++k)
        if (in.keyDown(static_cast<Key>(k))) v += " " + std::string(keyName(static_cast<Key>(k)));
    for (int p = 0; p < static_cast<int>(PadButton::Count); ++p)
        if (in.padDown(static_cast<PadButton>(p))) v += " pad" + std::to_string(p);
    v += " stick " + std::to_string(in.stick(PadStick::Left).x) + " " + std::to_string(in.stick(PadStick::Right).y);
    v += " typed " + std::to_string(in.charsTyped());
    for (const auto& shot : req.screenshots) v += " shot " + shot;
    for (const auto& item : req.give) v += " give " + item.code;
    if (req.quit) v += " quit";
    return v;
}

struct Played {
    std::vector<std::string> frames;
    std::string recorded;
};

// Plays a script on frames of an uneven length, recording it as it goes.
Played play(const std::string& script) {
    std::string error;
    auto commands = parseScript(script, &error);
    EXPECT_TRUE(commands) << error;
    ScriptPlayer player(commands ? *commands : std::vector<ScriptCommand>{});
    InputState input;
    ScriptRecorder recorder;
    Played run;
    std::int64_t now = 100;
    for (int frame = 0; frame < 2000 && !player.finished(); ++frame, now += 16 + frame % 3) {
        ScriptRequests req;
        player.update(now, input, req);
        recorder.observe(now, input, req);
        run.frames.push_back(frameView(input, req));
        while (input.nextChar()) {}
    }
    run.recorded = recorder.text();
    return run;
}

TEST(ScriptRecorder, ReplayingARecordingGivesEveryFrameTheSameInput) {
    const char* scripts[] = {
        "wait 500\nclick 900.5 290\nwait 300\nrclick 10 20\nwait 1000\nscreenshot a.png\nquit\n",
        // commands that do not end the player's frame, then one that does, in one frame
        "wait 40\nmove 3 4\ntype hé llo\nstick 0.5 -0.25\nstick right 0 1\ngive 1000 House_Key\nkey Escape\n",
        // keys together, back to back, a held key, the pad
        "key Left Alt+Return\nkey A\nkey B\nwait 70\nhold Space 200\npad a\nwait 1\npad start\nscreenshot b.png\n",
        "click 1 1\nclick 2 2\nclick 3 3\nwait 0\nscreenshot c.png\nscreenshot d.png\n",
    };
    for (const char* script : scripts) {
        const Played original = play(script);
        const Played replay = play(original.recorded);
        EXPECT_EQ(replay.frames, original.frames) << script << "\nrecorded:\n" << original.recorded;
        EXPECT_EQ(replay.recorded, original.recorded) << script;
    }
}

TEST(ScriptRecorder, PressesBetweenFramesAreKept) {
    // A window delivers a press and its release in one pump: the press must
    // not be lost, and a key already held goes with the next one.
    InputState input;
    ScriptRecorder recorder("# header\n");
    recorder.observe(0, input, {});
    input.pushMouseMove(10, 20);
    input.pushMouseButton(MouseButton::Left, true);
    input.pushMouseButton(MouseButton::Left, false);
    recorder.observe(40, input, {});
    input.pushKey(Key::LeftCtrl, true);
    recorder.observe(80, input, {});
    recorder.observe(100, input, {});
    recorder.observe(120, input, {});
    input.pushKey(Key::S, true);
    input.pushKey(Key::S, false);
    recorder.observe(150, input, {});
    EXPECT_EQ(recorder.text(), "# header\nwait 40\nclick 10 20\nkey Left Ctrl\nwait 30\nkey Left Ctrl+S\n");
    std::string error;
    EXPECT_TRUE(parseScript(recorder.text(), &error)) << error;
}

}  // namespace
}  // namespace qm
