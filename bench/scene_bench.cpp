// A demo level loaded by the game's level loader on the headless backend,
// and one frame of it drawn through the drawing layer, each against the
// plain use of the libraries:
// - first visit (no decoded picture kept) against parsing the same level
//   file with libxml2 and decoding the same pictures with libpng/libjpeg;
// - second visit against the first (decoded pictures kept in the cache);
// - one frame (every sprite of the level, 5,000 particles in one batch,
//   falling leaves) rasterised headless, against a minimal loop drawing the
//   same textures at the same places with SDL's renderer directly.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <set>

#include "bare_decode.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "base/player_options.h"
#include "events/event_manager.h"
#include "pairs.h"
#include "platform/clock.h"
#include "platform/picture_cache.h"
#include "platform/random.h"
#include "platform/video.h"
#include "scene/level_data.h"
#include "scene/progress_queries.h"
#include "scene/scene_lists.h"
#include "scene/scene_services.h"
#include "scene/scene_vars.h"
#include "scene/sprite.h"

namespace qm::bench {

namespace {

constexpr const char* kLevel = "H0";  // the busiest demo scene
constexpr int kParticles = 5000;
constexpr int kLeaves = 40;

// The level loader's context on the headless backend, as the game builds it
// (without behaviours and hooks, which are not the loader's).
struct LevelContext {
    Log log;
    std::unique_ptr<HeadlessVideo> video;
    VirtualClock clock;
    Random random{1};
    FrameState frame;
    PlayerOptions options;
    SceneLists lists;
    std::unique_ptr<EventManager> events;
    NoProgress progress;  // a first visit: nothing found, nothing finished
    MapSceneVariables vars;
    std::unique_ptr<SceneServices> env;
    std::unique_ptr<LevelData> levels;

    explicit LevelContext(const std::filesystem::path& gameDir) {
        log.setQuiet(true);
        HeadlessConfig config;
        config.desktop = {1200, 750};
        config.modes = {{1200, 750, 32, 60}};
        video = createHeadlessVideo(log, config);
        video->openMode(1200, 750, 32, 60);
        video->setVirtualResolution(1200, 750);
        events = std::make_unique<EventManager>(clock, log, lists.eventObjects);
        env = std::make_unique<SceneServices>(
            SceneServices{*video, log, clock, random, frame, options, *events, progress, lists, gameDir, nullptr, {}, nullptr});
        levels = std::make_unique<LevelData>(*env, vars);
    }
    void load(const std::string& name) {
        levels->UnloadLevelAsync();
        levels->checkLevel(name);
        levels->LoadLevelAsync(name);
    }
    void loadFirstVisit(const std::string& name) {
        levels->UnloadLevelAsync();      // the old scene's pictures go back to the cache ...
        video->setPictureCacheLimit(0);  // ... which then forgets every one
        video->setPictureCacheLimit(DecodedPictureCache::kDefaultLimitBytes);
        load(name);
    }
};

// The frame's content: where each sprite goes, and the particles and leaves.
struct FrameContent {
    struct Placed {
        ImageRef image;
        float x, y, scaleX, scaleY, rotation;
    };
    std::vector<Placed> sprites;
    ImageRef particleImage, leafImage;
    std::vector<BatchQuad> particles;
    std::vector<Placed> leaves;
};

FrameContent frameOf(LevelContext& ctx) {
    FrameContent content;
    for (const auto& s : ctx.lists.sceneObjects) {
        if (!s->image || s->visible != 1) continue;
        const Image& img = *s->image;
        content.sprites.push_back({s->image, s->position.x, s->position.y, s->size.x / img.cellWidth * s->aScale,
                                   s->size.y / img.cellHeight * s->aScale, s->rotation});
    }
    const auto dir = ctx.env->gameDir / "data" / "effects";
    content.particleImage = ctx.video->loadAnimImage((dir / "particles.png").string(), 64, 64, 0, 16);
    content.leafImage = ctx.video->loadAnimImage((dir / "leaves.png").string(), 100, 100, 0, 4);
    Random r(7);
    for (int i = 0; i < kParticles; ++i)
        content.particles.push_back({r.uniform(0, 1200), r.uniform(0, 750), r.uniform(6, 24), r.uniform(6, 24),
                                     r.uniform(0, 360), r.range(0, 7), 255, 250, 240, static_cast<std::uint8_t>(r.range(60, 200))});
    if (content.leafImage)
        for (int i = 0; i < kLeaves; ++i)
            content.leaves.push_back({content.leafImage, r.uniform(0, 1200), r.uniform(0, 750), 0.4f, 0.4f, r.uniform(0, 360)});
    return content;
}

// Ours: the drawing layer, rasterised (a pixel read makes the headless
// backend fill the frame's pixels).
void drawOurs(HeadlessVideo& g, const FrameContent& c) {
    g.cls();
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    g.setBlend(BlendMode::Alpha);
    auto place = [&g](const FrameContent::Placed& p, int frame) {
        Graphics::midHandle(*p.image);
        g.setScale(p.scaleX, p.scaleY);
        g.setRotation(p.rotation);
        g.drawImage(*p.image, p.x, p.y, frame);
    };
    for (const auto& s : c.sprites) place(s, 0);
    for (const auto& l : c.leaves) place(l, 1);
    g.setScale(1, 1);
    g.setRotation(0);
    g.setBlend(BlendMode::Light);
    if (c.particleImage) g.drawImageBatch(*c.particleImage, c.particles.data(), c.particles.size());
    g.setBlend(BlendMode::Alpha);
    g.present();
    (void)g.pixel(0, 0);
}

// The baseline: the same pictures as SDL textures on a software renderer of
// the same size, copied at the same places, the particles as one geometry call.
struct BareFrame {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    struct Copy {
        SDL_Texture* texture;
        SDL_Rect src;
        SDL_FRect dst;
        double angle;
        SDL_RendererFlip flip;
    };
    std::vector<Copy> copies;
    std::vector<SDL_Texture*> textures;
    SDL_Texture* particles = nullptr;
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;

    SDL_Texture* texture(const Image& img) {
        SDL_Texture* t = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
        SDL_UpdateTexture(t, nullptr, img.rgba.data(), img.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
        textures.push_back(t);
        return t;
    }
    void add(const FrameContent::Placed& p, int frame) {
        const Image& img = *p.image;
        SDL_Texture* t = texture(img);
        const float w = img.cellWidth * std::fabs(p.scaleX), h = img.cellHeight * std::fabs(p.scaleY);
        const int flip = (p.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
        copies.push_back({t, {img.frameX(frame), img.frameY(frame), img.cellWidth, img.cellHeight},
                          {p.x - w / 2, p.y - h / 2, w, h}, p.rotation, static_cast<SDL_RendererFlip>(flip)});
    }
    explicit BareFrame(const FrameContent& c) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, 1200, 750, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        for (const auto& s : c.sprites) add(s, 0);
        for (const auto& l : c.leaves) add(l, 1);
        if (!c.particleImage) return;
        const Image& img = *c.particleImage;
        particles = texture(img);
        SDL_SetTextureBlendMode(particles, SDL_BLENDMODE_ADD);
        for (const BatchQuad& q : c.particles) {
            const float u0 = float(img.frameX(q.frame)) / img.width, v0 = float(img.frameY(q.frame)) / img.height;
            const float u1 = u0 + float(img.cellWidth) / img.width, v1 = v0 + float(img.cellHeight) / img.height;
            const float rad = q.rotation * 0.017453292f, cs = std::cos(rad), sn = std::sin(rad);
            const float ax = cs * q.w / 2, ay = sn * q.w / 2, bx = -sn * q.h / 2, by = cs * q.h / 2;
            const SDL_Color col{q.r, q.g, q.b, q.a};
            const int base = static_cast<int>(vertices.size());
            vertices.push_back({{q.x - ax - bx, q.y - ay - by}, col, {u0, v0}});
            vertices.push_back({{q.x + ax - bx, q.y + ay - by}, col, {u1, v0}});
            vertices.push_back({{q.x + ax + bx, q.y + ay + by}, col, {u1, v1}});
            vertices.push_back({{q.x - ax + bx, q.y - ay + by}, col, {u0, v1}});
            for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
        }
    }
    ~BareFrame() {
        for (SDL_Texture* t : textures) SDL_DestroyTexture(t);
        if (renderer) SDL_DestroyRenderer(renderer);
        if (surface) SDL_FreeSurface(surface);
    }
    void draw() {
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        for (const Copy& c : copies) SDL_RenderCopyExF(renderer, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
        if (particles)
            SDL_RenderGeometry(renderer, particles, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        SDL_RenderPresent(renderer);
    }
};

} // namespace

std::vector<Pair> scenePairs(const BenchContext& context) {
    const std::filesystem::path level = context.gameDir / "data" / "levels" / (std::string(kLevel) + ".mfl");
    if (!std::filesystem::is_regular_file(level)) {
        std::printf("(no demo game at %s: the level and frame pairs are skipped)\n", context.gameDir.c_str());
        return {};
    }
    auto ctx = std::make_shared<LevelContext>(context.gameDir);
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
    auto bare = std::make_shared<BareFrame>(*content);
    Pair frame;
    frame.name = std::string("one frame of ") + kLevel + " + 5,000 particles, headless";
    frame.baseline = "minimal SDL renderer loop, same textures and places";
    frame.goal = 1.15;
    frame.ours = [ctx, content] { drawOurs(*ctx->video, *content); };
    frame.base = [bare] { bare->draw(); };
    return {first, second, frame};
}

} // namespace qm::bench
