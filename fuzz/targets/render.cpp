// Level files drawn for real: the level target's set-up (the bytes as a
// level of a scratch game folder, loaded by the scene switch), with its
// frames going through the headless backend's canvas (SDL's software
// renderer) to pixels: three frames presented, then the whole frame grabbed
// to a PNG as a screenshot is. The level target draws into a recording; this
// one reaches the rasteriser, where sizes, scales and turns become memory.
#include "fuzz/level_world.h"
#include "platform/video.h"

#include <cstdint>
#include <cstdlib>

namespace {

// A small output keeps each input cheap; the virtual canvas is the game's.
constexpr int kOutputWidth = 480, kOutputHeight = 300;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto gameDir = qm::fuzz::levelFolder("render", qm::fuzz::asText(data, size));
    qm::Log log;
    log.setQuiet(true);
    std::unique_ptr<qm::HeadlessVideo> video = qm::createHeadlessVideo(log);
    if (!video->openMode(kOutputWidth, kOutputHeight, 0, 0)) std::abort();
    video->setVirtualResolution(1200, 750);
    qm::fuzz::LevelWorld world(*video, log, gameDir);
    world.enter();
    for (int i = 0; i < 3; ++i) {
        video->cls();
        world.step();
        video->present();
    }
    // The last frame is rasterised only when its pixels are read.
    video->cls();
    world.step();
    video->grabToPng((gameDir / "shot.png").string(), 0, 0, kOutputWidth, kOutputHeight);
    return 0;
}
