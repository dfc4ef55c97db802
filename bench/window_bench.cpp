// The frame loop in a window: each frame the window backend pumps the
// system's events, the busiest demo scene's frame (every sprite, 40 leaves,
// 5,000 particles) goes through the drawing layer and is presented; against
// a minimal SDL loop polling the events and drawing the same textures at the
// same places in the same window with the same renderer. Processor time of
// the whole process, as a GL driver rasterises on its own threads.
// Needs a display: scripts/bench starts a virtual X server when none is set;
// the pair's name says which video driver and renderer it measured.
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "pairs.h"
#include "platform/input.h"
#include "scene_frame.h"

namespace qm::bench {

namespace {

// The window the backend opened: the only window of this process.
SDL_Window* backendWindow() {
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    return nullptr;
}

struct WindowFrames {
    std::shared_ptr<LevelContext> ctx;
    FrameContent content;
    InputState input;
    std::unique_ptr<BareFrame> bare;
};

}  // namespace

std::vector<Pair> windowPairs(const BenchContext& context) {
    const std::string level = kBusiestLevel;
    if (!std::filesystem::is_regular_file(context.gameDir / "data" / "levels" / (level + ".mfl"))) return {};
    // Without a display SDL may pick an off-screen driver: no window to measure.
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        std::printf("(no display: the window frame loop pair is skipped)\n");
        return {};
    }
    auto frames = std::make_shared<WindowFrames>();
    frames->ctx = std::make_shared<LevelContext>([](Log& log) { return createSdlVideo(log); }, context.gameDir);
    SDL_Window* window = frames->ctx->usable() ? backendWindow() : nullptr;
    SDL_Renderer* renderer = window ? SDL_GetRenderer(window) : nullptr;
    if (!renderer) {
        std::printf("(no display: the window frame loop pair is skipped)\n");
        return {};
    }
    frames->ctx->loadFirstVisit(level);
    frames->content = frameOf(*frames->ctx);
    frames->bare = std::make_unique<BareFrame>(renderer, frames->content);

    Pair loop;
    const char* system = SDL_GetCurrentVideoDriver();
    loop.name = "frame loop of " + level + " + 5,000 particles, window (" + (system ? system : "?") + ", " +
                frames->ctx->video->driverName() + ")";
    loop.baseline = "minimal SDL loop, same window and textures";
    loop.goal = 1.15;
    loop.callsPerSample = 3;
    loop.processorTime = true;
    loop.ours = [frames] {
        frames->ctx->video->pumpEvents(frames->input);
        drawFrame(*frames->ctx->video, frames->content);
    };
    loop.base = [frames] {
        SDL_Event event;
        while (SDL_PollEvent(&event)) {}
        frames->bare->draw();
    };
    return {loop};
}

}  // namespace qm::bench
