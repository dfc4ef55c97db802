// Level files: the bytes become "data/levels/F.mfl" of a scratch game folder,
// the scene switch loads it as the game does (records read, typed and
// clamped, sprites sorted, saved state applied) and a few frames of the scene
// pass run over what it built (image maps, sequences, animation, drawing).
// Every picture the file names gets a small real picture, so the image-map
// arithmetic runs on real sizes.
#include "fuzz/level_world.h"
#include "platform/recording_graphics.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto gameDir = qm::fuzz::levelFolder("level", qm::fuzz::asText(data, size));
    qm::Log log;
    log.setQuiet(true);
    qm::RecordingGraphics graphics(&log);
    qm::fuzz::LevelWorld world(graphics, log, gameDir);
    world.enter();
    for (int i = 0; i < 4; ++i) {
        graphics.calls.clear();
        world.step();
    }
    return 0;
}
