// A demo level loaded by the game's level loader on the headless backend,
// and one frame of it drawn through the drawing layer, each against the
// plain use of the libraries:
// - first visit (no decoded picture kept) against parsing the same level
//   file with libxml2 and decoding the same pictures with libpng/libjpeg;
// - second visit against the first (decoded pictures kept in the cache);
// - one frame (every sprite of the level, 5,000 particles in one batch,
//   falling leaves) rasterised headless, against a minimal loop drawing the
//   same textures at the same places with SDL's renderer directly.
#include <cstdio>
#include <memory>
#include <set>

#include "bare_decode.h"
#include "pairs.h"
#include "scene/sprite.h"
#include "scene_frame.h"

namespace qm::bench {

namespace {

constexpr const char* kLevel = kBusiestLevel;

// The baseline's software renderer on an off-screen surface of the frame's size.
struct BareSurface {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, kFrameWidth, kFrameHeight, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    ~BareSurface() {
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
};

// The baseline's frame with the renderer it draws on (destroyed after it).
struct BareHeadlessFrame {
    BareSurface output;
    BareFrame frame;
    explicit BareHeadlessFrame(const FrameContent& c) : frame(output.renderer, c) {}
};

} // namespace

std::vector<Pair> scenePairs(const BenchContext& context) {
    const std::filesystem::path level = context.gameDir / "data" / "levels" / (std::string(kLevel) + ".mfl");
    if (!std::filesystem::is_regular_file(level)) {
        std::printf("(no demo game at %s: the level and frame pairs are skipped)\n", context.gameDir.c_str());
        return {};
    }
    HeadlessVideo* headless = nullptr;
    auto ctx = std::make_shared<LevelContext>(
        [&headless](Log& log) {
            HeadlessConfig config;
            config.desktop = {kFrameWidth, kFrameHeight};
            config.modes = {{kFrameWidth, kFrameHeight, 32, 60}};
            auto video = createHeadlessVideo(log, config);
            headless = video.get();
            return std::unique_ptr<VideoBackend>(std::move(video));
        },
        context.gameDir);
    ctx->loadFirstVisit(kLevel);
    // The pictures the level uses, for the baseline.
    auto pictures = std::make_shared<std::vector<std::string>>();
    std::set<std::string> seen;
    for (const auto& s : ctx->lists.sceneObjects)
        if (s->image && seen.insert(s->image->path).second) pictures->push_back(s->image->path);
    auto scratch = std::make_shared<BarePicture>();

    Pair first;
    first.name = std::string("level load ") + kLevel + ", first visit";
    first.baseline = "libxml2 parse + libpng/libjpeg decode of the same files";
    first.goal = 1.3;
    first.ours = [ctx] { ctx->loadFirstVisit(kLevel); };
    first.base = [level, pictures, scratch] {
        bareParseXml(level.string());
        for (const auto& path : *pictures) bareDecodePicture(path, *scratch);
    };

    Pair second;
    second.name = std::string("level load ") + kLevel + ", second visit";
    second.baseline = "the first visit (no decoded picture kept)";
    second.goal = 0.1;
    second.ours = [ctx] { ctx->load(kLevel); };
    second.base = [ctx] { ctx->loadFirstVisit(kLevel); };

    ctx->loadFirstVisit(kLevel);
    auto content = std::make_shared<FrameContent>(frameOf(*ctx));
    auto bare = std::make_shared<BareHeadlessFrame>(*content);
    Pair frame;
    frame.name = std::string("one frame of ") + kLevel + " + 5,000 particles, headless";
    frame.baseline = "minimal SDL renderer loop, same textures and places";
    frame.goal = 1.15;
    // A pixel read makes the headless backend fill the frame's pixels.
    frame.ours = [ctx, content, headless] {
        drawFrame(*headless, *content);
        (void)headless->pixel(0, 0);
    };
    frame.base = [bare] { bare->frame.draw(); };
    return {first, second, frame};
}

} // namespace qm::bench
