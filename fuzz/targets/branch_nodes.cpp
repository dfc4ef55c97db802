// Branch node files ("data/effects/lvl/<scene>.eff"): the bytes become the
// node file of a scene, the branch loads it and sways in the wind for a few
// frames, then the editor (debug mode) goes through its three modes with the
// mouse over the branch (Tab to change mode, clicks, a Backspace undo, a wheel
// turn), and the file is saved again. What the editor saves must load back as
// the same nodes with the same links.
#include "base/log.h"
#include "fuzz/scratch.h"
#include "fx/branches.h"
#include "fx/leaf_simulation.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path game = qm::fuzz::freshFolder("branch");
    qm::Log log;
    log.setQuiet(true);
    qm::RecordingGraphics graphics(&log);
    qm::VirtualClock clock(1000);
    qm::Random random(5);
    qm::DWind wind(clock, random);
    wind.maxSpeed = 4;
    qm::BranchSet branches(clock, random, log, game);
    branches.setScene("F");
    qm::fuzz::NoFlushFileOps fileOps;
    branches.setFileOps(fileOps);
    qm::fuzz::writeBytes(branches.nodeFile(), qm::fuzz::asText(data, size));
    branches.Load();

    qm::BranchFrame frame;
    qm::InputState input;
    for (int i = 0; i < 12; ++i) {
        frame.debugMode = i >= 6 ? 1 : 0;  // the editor in the second half
        frame.mouseX = 300.0f + 40.0f * static_cast<float>(i);
        frame.mouseY = 100.0f + 20.0f * static_cast<float>(i);
        frame.mouseHit = i % 3 == 0 || i == 7;
        frame.mouseDown = i != 11;
        frame.backspaceHit = i == 9;
        // Create, edit and leaf modes, two frames each.
        if (i == 6 || i == 8 || i == 10) {
            input.pushKey(qm::Key::Tab, true);
            input.pushKey(qm::Key::Tab, false);
        }
        if (i == 11) input.pushWheel(3);
        wind.Update();
        graphics.calls.clear();
        branches.Update(graphics, &wind, frame, &input);
        input.clearHits();
        clock.advance(33);
    }
    if (!branches.curBrunch) return 0;
    const std::vector<qm::BrunchNode> saved = branches.curBrunch->Nodes;
    if (!branches.Save(*branches.curBrunch)) __builtin_trap();
    branches.LoadBrunch(*branches.curBrunch);
    const std::vector<qm::BrunchNode>& read = branches.curBrunch->Nodes;
    if (read.size() != saved.size()) __builtin_trap();
    for (std::size_t i = 0; i < read.size(); ++i) {
        if (read[i].parent != saved[i].parent || read[i].frm != saved[i].frm) __builtin_trap();
    }
    return 0;
}
