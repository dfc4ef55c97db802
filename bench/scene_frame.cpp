/*
 * Loads a level into a self-contained context, lists what one frame of it shows, and draws that
 * same list in two ways, so that the two costs can be compared. The level has to be loaded before
 * frameOf reads the scene lists. drawFrame walks the list on each call, while BareFrame turns it
 * into textures, rectangles and triangles once, in its constructor, so its draw holds little
 * beyond SDL calls. Both go through sprites, then leaves, then particles, and a change to one path
 * has to be made in the other too.
 */
#include "scene_frame.h"

#include <cmath>

#include "platform/picture_cache.h"
#include "scene/sprite.h"

namespace qm::bench {

namespace {

constexpr int kSceneParticles = 5000;
constexpr int kLeaves = 40;

}  // namespace

LevelContext::LevelContext(const VideoMaker& makeVideo, const std::filesystem::path& gameDir) {
    log.setQuiet(true);
    video = makeVideo(log);
    // Without a backend the rest stays null, and usable() reports that through levels.
    if (!video) return;
    video->openMode(kFrameWidth, kFrameHeight, 0, 60);
    video->setVirtualResolution(kFrameWidth, kFrameHeight);
    // The order matters: the event manager takes the clock, log and lists, the services take the
    // event manager, and the loader takes the services.
    events = std::make_unique<EventManager>(clock, log, lists.eventObjects);
    env = std::make_unique<SceneServices>(SceneServices{
        .base = {.graphics = *video, .log = log, .clock = clock, .random = random, .frame = frame, .options = options},
        .events = *events,
        .progress = progress,
        .lists = lists,
        .gameDir = gameDir});
    levels = std::make_unique<LevelData>(*env, vars);
}

void LevelContext::load(const std::string& name) {
    levels->UnloadLevelAsync();
    levels->checkLevel(name);
    levels->LoadLevelAsync(name);
}

void LevelContext::loadFirstVisit(const std::string& name) {
    levels->UnloadLevelAsync();      // the old scene's pictures go back to the cache ...
    video->setPictureCacheLimit(0);  // ... which then forgets every one
    // The limit goes back up before the load, so the pictures decoded now can be kept for a later
    // plain load().
    video->setPictureCacheLimit(DecodedPictureCache::kDefaultLimitBytes);
    load(name);
}

FrameContent frameOf(LevelContext& ctx) {
    FrameContent content;
    for (const auto& s : ctx.lists.sceneObjects) {
        // What has no picture or is not shown is left out here, so neither drawing path has to
        // test for it.
        if (!s->image || s->visible != 1) continue;
        const Image& img = *s->image;
        // The scale turns the picture's cell into the sprite's size: a size of 200 on a 100-pixel
        // cell with aScale 0.5 gives 1.0.
        content.sprites.push_back({s->image, s->position.x, s->position.y, s->size.x / img.cellWidth * s->aScale,
                                   s->size.y / img.cellHeight * s->aScale, s->rotation});
    }
    const auto dir = ctx.env->gameDir / "data" / "effects";
    content.particleImage = ctx.video->loadAnimImage((dir / "particles.png").string(), 64, 64, 0, 16);
    content.leafImage = ctx.video->loadAnimImage((dir / "leaves.png").string(), 100, 100, 0, 4);
    // A fixed seed gives the same particles and leaves on each call, so runs stay comparable. The
    // particles draw their numbers first, so a missing leaf picture does not change them.
    Random r(7);
    for (int i = 0; i < kSceneParticles; ++i)
        content.particles.push_back({r.uniform(0, kFrameWidth), r.uniform(0, kFrameHeight), r.uniform(6, 24),
                                     r.uniform(6, 24), r.uniform(0, 360), r.range(0, 7), 255, 250, 240,
                                     static_cast<std::uint8_t>(r.range(60, 200))});
    if (content.leafImage)
        for (int i = 0; i < kLeaves; ++i)
            content.leaves.push_back({content.leafImage, r.uniform(0, kFrameWidth), r.uniform(0, kFrameHeight), 0.4f,
                                      0.4f, r.uniform(0, 360)});
    return content;
}

void drawFrame(Graphics& g, const FrameContent& c) {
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
    // The last sprite or leaf placed leaves its own scale and rotation set, so both are put back
    // before the batch.
    g.setScale(1, 1);
    g.setRotation(0);
    g.setBlend(BlendMode::Light);
    if (c.particleImage) g.drawImageBatch(*c.particleImage, c.particles.data(), c.particles.size());
    g.setBlend(BlendMode::Alpha);
    g.present();
}

SDL_Texture* BareFrame::texture(const Image& img) {
    SDL_Texture* t =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, img.width, img.height);
    // The last argument is the row length in bytes, four per pixel: a picture 256 pixels wide has
    // rows of 1024 bytes.
    SDL_UpdateTexture(t, nullptr, img.picture->rgba.data(), img.width * 4);
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
    textures_.push_back(t);
    return t;
}

void BareFrame::add(const FrameContent::Placed& p, int frame) {
    const Image& img = *p.image;
    SDL_Texture* t = texture(img);
    // A negative scale means a mirrored picture. SDL wants a positive size and a flip flag
    // instead: scaleX -0.5 on a 100-pixel cell gives a width of 50, flipped horizontally.
    const float w = img.cellWidth * std::fabs(p.scaleX), h = img.cellHeight * std::fabs(p.scaleY);
    const int flip = (p.scaleX < 0 ? SDL_FLIP_HORIZONTAL : 0) | (p.scaleY < 0 ? SDL_FLIP_VERTICAL : 0);
    copies_.push_back({t,
                       {img.frameX(frame), img.frameY(frame), img.cellWidth, img.cellHeight},
                       {p.x - w / 2, p.y - h / 2, w, h},
                       p.rotation,
                       static_cast<SDL_RendererFlip>(flip)});
}

BareFrame::BareFrame(SDL_Renderer* renderer, const FrameContent& c) : renderer_(renderer) {
    for (const auto& s : c.sprites) add(s, 0);
    for (const auto& l : c.leaves) add(l, 1);
    if (!c.particleImage) return;
    const Image& img = *c.particleImage;
    particles_ = texture(img);
    // texture() has just set ordinary blending, so this has to come after it.
    SDL_SetTextureBlendMode(particles_, SDL_BLENDMODE_ADD);
    for (const BatchQuad& q : c.particles) {
        const float u0 = float(img.frameX(q.frame)) / img.width, v0 = float(img.frameY(q.frame)) / img.height;
        const float u1 = u0 + float(img.cellWidth) / img.width, v1 = v0 + float(img.cellHeight) / img.height;
        const float rad = q.rotation * 0.017453292f, cs = std::cos(rad), sn = std::sin(rad);
        // (ax, ay) is half the width and (bx, by) half the height, both turned by the rotation.
        // For a 10 by 20 quad at 0 degrees they are (5, 0) and (0, 10), so the first corner lies
        // at x - 5, y - 10.
        const float ax = cs * q.w / 2, ay = sn * q.w / 2, bx = -sn * q.h / 2, by = cs * q.h / 2;
        const SDL_Color col{q.r, q.g, q.b, q.a};
        const int base = static_cast<int>(vertices_.size());
        vertices_.push_back({{q.x - ax - bx, q.y - ay - by}, col, {u0, v0}});
        vertices_.push_back({{q.x + ax - bx, q.y + ay - by}, col, {u1, v0}});
        vertices_.push_back({{q.x + ax + bx, q.y + ay + by}, col, {u1, v1}});
        vertices_.push_back({{q.x - ax + bx, q.y - ay + by}, col, {u0, v1}});
        // Two triangles share the diagonal from corner 0 to corner 2. The third particle has base
        // 8 and adds 8, 9, 10, 8, 10, 11.
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
}

BareFrame::~BareFrame() {
    // The renderer must still exist here, because SDL frees a renderer's textures along with it.
    // Owners therefore destroy this object first.
    for (SDL_Texture* t : textures_) SDL_DestroyTexture(t);
}

void BareFrame::draw() {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    for (const Copy& c : copies_) SDL_RenderCopyExF(renderer_, c.texture, &c.src, &c.dst, c.angle, nullptr, c.flip);
    if (particles_)
        SDL_RenderGeometry(renderer_, particles_, vertices_.data(), static_cast<int>(vertices_.size()), indices_.data(),
                           static_cast<int>(indices_.size()));
    SDL_RenderPresent(renderer_);
}

}  // namespace qm::bench
