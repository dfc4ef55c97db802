// A demo level loaded by the game's level loader on the headless backend,
// and one frame of it drawn through the drawing layer, each against the
// plain use of the libraries:
// - first visit (no decoded picture kept) against parsing the same level
//   file with libxml2 and decoding the same pictures with libpng/libjpeg;
// - second visit against the first (decoded pictures kept in the cache);
// - one frame (every sprite of the level, 5,000 particles in one batch,
//   falling leaves) rasterised headless, against a minimal loop drawing the
//   same textures at the same places with SDL's renderer directly;
// - the level with each sprite copied 16 times (256 sprites naming its 16
//   pictures) against parsing that file and decoding each distinct picture
//   once; the same level with 1,024 sprites is loaded once to count the
//   sprites left without their picture.
#include <cstdio>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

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

// The level loader's context on the headless backend at the frame's size.
std::shared_ptr<LevelContext> headlessLevelContext(const std::filesystem::path& gameDir,
                                                   HeadlessVideo** headless = nullptr) {
    return std::make_shared<LevelContext>(
        [headless](Log& log) {
            HeadlessConfig config;
            config.desktop = {kFrameWidth, kFrameHeight};
            config.modes = {{kFrameWidth, kFrameHeight, 32, 60}};
            auto video = createHeadlessVideo(log, config);
            if (headless) *headless = video.get();
            return std::unique_ptr<VideoBackend>(std::move(video));
        },
        gameDir);
}

// A game folder in the scratch space that shows the demo's data through
// links, with one more level: the level's sprites each copied `copies`
// times (renamed, the same pictures named). Returns the new level's name,
// or an empty name when the level cannot be read.
std::string writeCopiedLevel(const std::filesystem::path& gameDir, const std::filesystem::path& scratchGame,
                             const std::string& level, int copies) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::create_directories(scratchGame / "data" / "levels", ec);
    for (const auto& entry : fs::directory_iterator(gameDir / "data", ec))
        if (entry.path().filename() != "levels" && !fs::exists(scratchGame / "data" / entry.path().filename()))
            fs::create_directory_symlink(entry.path(), scratchGame / "data" / entry.path().filename(), ec);
    std::ifstream in(gameDir / "data" / "levels" / (level + ".mfl"), std::ios::binary);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    const std::string open = "<Sprite name=\"", close = "</Sprite>";
    std::string out, copied;
    std::size_t at = 0;
    for (std::size_t start; (start = text.find(open, at)) != std::string::npos;) {
        const std::size_t end = text.find(close, start);
        if (end == std::string::npos) break;
        out += text.substr(at, start - at);
        const std::string record = text.substr(start, end + close.size() - start);
        out += record;
        const std::size_t nameEnd = record.find('"', open.size());
        for (int k = 1; k < copies; ++k)
            copied += "\n  " + record.substr(0, nameEnd) + "_copy" + std::to_string(k) + record.substr(nameEnd);
        at = end + close.size();
    }
    if (copied.empty()) return {};
    const std::size_t fileEnd = text.rfind("</file>");
    if (fileEnd == std::string::npos || fileEnd < at) return {};
    out += text.substr(at, fileEnd - at) + copied + "\n" + text.substr(fileEnd);
    const std::string name = level + "x" + std::to_string(copies);
    std::ofstream(scratchGame / "data" / "levels" / (name + ".mfl"), std::ios::binary) << out;
    return name;
}

}  // namespace

std::vector<Pair> scenePairs(const BenchContext& context) {
    const std::filesystem::path level = context.gameDir / "data" / "levels" / (std::string(kLevel) + ".mfl");
    if (!std::filesystem::is_regular_file(level)) {
        std::printf("(no demo game at %s: the level and frame pairs are skipped)\n", context.gameDir.c_str());
        return {};
    }
    auto ctx = headlessLevelContext(context.gameDir);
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

    // The frame's pictures are shown by images of their own context: images
    // alive in the loads' context would share their pictures with the loads.
    HeadlessVideo* headless = nullptr;
    auto frameCtx = headlessLevelContext(context.gameDir, &headless);
    frameCtx->loadFirstVisit(kLevel);
    auto content = std::make_shared<FrameContent>(frameOf(*frameCtx));
    auto bare = std::make_shared<BareHeadlessFrame>(*content);
    Pair frame;
    frame.name = std::string("one frame of ") + kLevel + " + 5,000 particles, headless";
    frame.baseline = "minimal SDL renderer loop, same textures and places";
    frame.goal = 1.15;
    // A pixel read makes the headless backend fill the frame's pixels.
    frame.ours = [frameCtx, content, headless] {
        drawFrame(*headless, *content);
        (void)headless->pixel(0, 0);
    };
    frame.base = [bare] { bare->frame.draw(); };

    // Many sprites sharing the level's pictures.
    const std::filesystem::path copiedGame = context.scratch / "copied_game";
    const std::string level16 = writeCopiedLevel(context.gameDir, copiedGame, kLevel, 16);
    const std::string level64 = writeCopiedLevel(context.gameDir, copiedGame, kLevel, 64);
    if (level16.empty() || level64.empty()) return {first, second, frame};
    auto many = headlessLevelContext(copiedGame);
    auto countShown = [many](std::size_t& sprites) {
        sprites = many->lists.sceneObjects.size();
        std::size_t shown = 0;
        for (const auto& s : many->lists.sceneObjects) shown += s->image != nullptr;
        return shown;
    };
    std::size_t sprites = 0;
    many->loadFirstVisit(level64);
    const std::size_t shown64 = countShown(sprites);
    std::printf("level %s: %zu of %zu sprites loaded with their picture, %zu MB of pictures in use\n", level64.c_str(),
                shown64, sprites, many->video->pictureBytesInUse() >> 20);
    many->loadFirstVisit(level16);
    const std::size_t shown16 = countShown(sprites);
    std::printf("level %s: %zu of %zu sprites loaded with their picture\n", level16.c_str(), shown16, sprites);
    const std::filesystem::path file16 = copiedGame / "data" / "levels" / (level16 + ".mfl");
    Pair copiedLoad;
    copiedLoad.name = "level load " + level16 + " (" + std::to_string(sprites) + " sprites, " +
                      std::to_string(pictures->size()) + " pictures), first visit";
    copiedLoad.baseline = "libxml2 parse of the file + libpng/libjpeg decode of each distinct picture once";
    copiedLoad.goal = 2.0;
    copiedLoad.ours = [many, level16] { many->loadFirstVisit(level16); };
    copiedLoad.base = [file16, pictures, scratch] {
        bareParseXml(file16.string());
        for (const auto& path : *pictures) bareDecodePicture(path, *scratch);
    };
    return {first, second, frame, copiedLoad};
}

}  // namespace qm::bench
