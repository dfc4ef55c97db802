// The exit links ("data/managed/navLinks.xml"): the bytes are read by the
// task manager as the game reads them when a profile's task list is loaded,
// then the hint button is pressed in every scene of the demo's scene tree
// with the demo's task list, so each hint toward another scene looks up the
// exit from the player's scene (or goes back when the scene has none) and
// the guidance follows into the next scene. Every sparkle must sit on the
// canvas with a finite size, whatever the links say.
#include "fuzz/hint_world.h"

#include <cmath>

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = qm::fuzz::freshFolder("navlinks");
    const fs::path links = dir / "data" / "managed" / "navLinks.xml";
    qm::fuzz::writeBytes(links, qm::fuzz::asText(data, size));
    const fs::path managed = qm::fuzz::demoManaged();
    qm::fuzz::HintWorld world(dir, managed / "navGraph.xml", links, managed / "tasks.xml");

    world.manager.Load();
    world.pressHintEverywhere();
    for (const auto& sparkle : world.effects.created) {
        if (!(sparkle->x >= 0 && sparkle->x <= 1200 && sparkle->y >= 0 && sparkle->y <= 750)) __builtin_trap();
        if (!std::isfinite(sparkle->zoom)) __builtin_trap();
    }
    return 0;
}
