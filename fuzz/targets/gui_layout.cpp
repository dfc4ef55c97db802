// GUI layout files: the bytes become "data/gui/F.mfg" beside stand-ins of
// the pictures it names, the GUI reads it into its tree as the game
// does, and a few GUI passes run over the tree with the mouse moving and
// clicking, so every built object also updates, hit-tests and draws.
#include "fuzz/gui_world.h"
#include "fuzz/scratch.h"
#include "fuzz/stand_in_pictures.h"
#include "gui/gui_system.h"

#include <cstdint>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes = qm::fuzz::asText(data, size);
    const fs::path root = qm::fuzz::freshFolder("gui");
    qm::fuzz::writeBytes(root / "data" / "gui" / "F.mfg", bytes);
    qm::fuzz::writeStandInPictures(bytes,
                                   [&](const std::string& name) { return root / "data" / "gui" / "images" / name; });

    qm::fuzz::GuiWorld world(1000);
    qm::GuiContext& ctx = world.ctx;
    qm::FrameState& frame = world.frame;
    int hud = 1;
    ctx.guiFolder = root / "data" / "gui";
    ctx.hudVisible = &hud;
    qm::GuiSystem gui(ctx);
    gui.LoadGui("F");
    // A sweep of the mouse across the canvas with a click on every pass.
    for (int i = 0; i < 6; ++i) {
        frame.mouseX = 100.0f + 200.0f * static_cast<float>(i);
        frame.mouseY = 60.0f + 120.0f * static_cast<float>(i);
        frame.mouseHit = i % 2;
        frame.mouseDown = 1;
        world.graphics.calls.clear();
        gui.DrawGui();
        world.clock.advance(40);
    }
    return 0;
}
