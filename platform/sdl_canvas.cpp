// Drawing with SDL_Renderer. Pictures become static RGBA textures attached to
// their Image; text is rasterised once per (font, string) and kept in a small
// LRU of textures so steady labels cost one copy per frame.
#include "platform/sdl_canvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "base/log.h"
#include "platform/draw_transform.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image_codec.h"

namespace qm {

namespace {

constexpr std::size_t kTextCacheEntries = 256;

// Owns an image's texture for as long as its renderer lives. The generation also tells which
// renderer made the texture, so one left from an earlier renderer is recognised and replaced.
struct SdlImageTexture final : ImageTexture {
    SDL_Texture* texture = nullptr;
    std::weak_ptr<PendingDraws> generation;  // expires when the renderer goes (it frees its textures)
    ~SdlImageTexture() override {
        if (!texture) return;
        // An expired generation means the texture went with its renderer and must not be destroyed
        // a second time. Otherwise PendingDraws decides when, since a kept call may still use it.
        if (auto pending = generation.lock()) pending->release(texture);
    }
};

Uint8 channel(float v) { return static_cast<Uint8>(std::clamp(v, 0.0f, 255.0f) + 0.5f); }
Uint8 alphaByte(float a) { return channel(a * 255.0f); }

SDL_BlendMode textureBlend(BlendMode mode) {
    switch (mode) {
    case BlendMode::Solid: return SDL_BLENDMODE_NONE;
    case BlendMode::Light: return SDL_BLENDMODE_ADD;
    case BlendMode::Shade: return SDL_BLENDMODE_MOD;
    case BlendMode::Mask:
    case BlendMode::Alpha: break;
    }
    return SDL_BLENDMODE_BLEND;
}

// An opaque picture copied at full alpha without a turn covers what is under
// it: copied without blending (far cheaper on the software renderer; the
// corners a turn leaves around the picture still need the blend).
SDL_BlendMode imageBlend(const DrawState& state, const Image& img, bool turned) {
    const SDL_BlendMode mode = textureBlend(state.blend);
    if (mode == SDL_BLENDMODE_BLEND && img.picture->opaque && !turned && alphaByte(state.alpha) == 255)
        return SDL_BLENDMODE_NONE;
    return mode;
}

// Shapes and text have no picture to copy solidly: Solid blends as well.
SDL_BlendMode shapeBlend(BlendMode mode) { return mode == BlendMode::Solid ? SDL_BLENDMODE_BLEND : textureBlend(mode); }

// The colour, alpha and blend a copy of a texture is drawn with.
struct CopyState {
    SDL_Color mod;
    SDL_BlendMode blend;
    CopyState(const DrawState& state, SDL_BlendMode mode)
          : mod{channel(state.colour.r), channel(state.colour.g), channel(state.colour.b), alphaByte(state.alpha)},
            blend(mode) {}
    void applyTo(SDL_Texture* texture) const {
        SDL_SetTextureColorMod(texture, mod.r, mod.g, mod.b);
        SDL_SetTextureAlphaMod(texture, mod.a);
        SDL_SetTextureBlendMode(texture, blend);
    }
};

// The draw colour and blend of a shape.
struct ShapeState {
    SDL_Color colour;
    SDL_BlendMode blend;
    explicit ShapeState(const DrawState& state)
          : colour{channel(state.colour.r), channel(state.colour.g), channel(state.colour.b), alphaByte(state.alpha)},
            blend(shapeBlend(state.blend)) {}
    void applyTo(SDL_Renderer* renderer) const {
        SDL_SetRenderDrawBlendMode(renderer, blend);
        SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
    }
};

// Kept calls beyond this are rasterised, so a run that never clears still
// keeps its memory bounded.
constexpr std::size_t kMaxPendingDraws = 50000;

// The software renderer scales a copy that crosses the edge of the output
// through a picture the size of its whole destination (a turned copy through
// one the size of its bounds as well), so a destination far beyond any
// screen asks for gigabytes. Limits in output pixels, generous for any frame
// a player can see.
constexpr double kMaxCopySide = 16384;
constexpr double kMaxCopyArea = 16.0 * 1024 * 1024;
constexpr double kSmallCopySide = 4096;  // squared, within kMaxCopyArea
constexpr std::size_t kMaxRefusalsLogged = 64;

bool copyRasterisable(double w, double h) {
    w = std::fabs(w), h = std::fabs(h);
    return std::isfinite(w) && std::isfinite(h) && w <= kMaxCopySide && h <= kMaxCopySide && w * h <= kMaxCopyArea;
}

// Whether a draw with this colour and alpha changes no pixel: at alpha 0 a
// blend leaves the output as it was, and an added colour of 0 adds nothing.
// (A solid copy replaces pixels and a shade darkens them, whatever the alpha.)
bool showsNothing(const SDL_Color& mod, SDL_BlendMode blend) {
    if (blend == SDL_BLENDMODE_BLEND) return mod.a == 0;
    if (blend == SDL_BLENDMODE_ADD) return mod.a == 0 || (mod.r == 0 && mod.g == 0 && mod.b == 0);
    return false;
}

// The virtual bounds of a copy (left, top, right, bottom): its rectangle,
// or for a turned copy the square around the circle its corners turn on.
std::array<float, 4> copyBounds(const SDL_FRect& dst, const SDL_FPoint& center, bool turned) {
    if (!turned) return {dst.x, dst.y, dst.x + dst.w, dst.y + dst.h};
    const float dx = std::max(std::fabs(center.x), std::fabs(dst.w - center.x));
    const float dy = std::max(std::fabs(center.y), std::fabs(dst.h - center.y));
    const float r = std::sqrt(dx * dx + dy * dy), cx = dst.x + center.x, cy = dst.y + center.y;
    return {cx - r, cy - r, cx + r, cy + r};
}

// Narrows a copy of a frame to the part of it in `box` (cell pixels): the
// source to the box, the destination (and the turn's centre within it) to
// where those texels landed, so every texel stays where it was drawn.
// `cell` is the frame's size; a mirrored axis finds the box at the far side.
void narrowCopy(const FrameBox& box, int cellW, int cellH, bool flipX, bool flipY, SDL_Rect& src, SDL_FRect& dst,
                SDL_FPoint& center) {
    const float kx = dst.w / static_cast<float>(cellW), ky = dst.h / static_cast<float>(cellH);
    const float offX = static_cast<float>(flipX ? cellW - box.right : box.left) * kx;
    const float offY = static_cast<float>(flipY ? cellH - box.bottom : box.top) * ky;
    src = {src.x + box.left, src.y + box.top, box.right - box.left, box.bottom - box.top};
    dst = {dst.x + offX, dst.y + offY, static_cast<float>(box.right - box.left) * kx,
           static_cast<float>(box.bottom - box.top) * ky};
    center = {center.x - offX, center.y - offY};
}

}  // namespace

void PendingDraws::run() {
    auto kept = std::move(draws);
    auto where = std::move(footprints);
    draws.clear();
    footprints.clear();
    // From the last call back: a call wholly under a later cover is left out
    // (the cover replaces every one of its pixels). A few covers are enough:
    // a frame has one or two pictures that hide much.
    constexpr std::size_t kMaxCovers = 16;
    const DrawFootprint* covers[kMaxCovers];
    std::size_t coverCount = 0;
    std::vector<char> hidden(kept.size(), 0);
    for (std::size_t i = std::min(kept.size(), where.size()); i-- > 0;) {
        const DrawFootprint& f = where[i];
        if (!f.draws) continue;
        for (std::size_t k = 0; k < coverCount && !hidden[i]; ++k) hidden[i] = covers[k]->hides(f);
        if (hidden[i]) ++hiddenCalls;
        else if (f.covers && coverCount < kMaxCovers) covers[coverCount++] = &f;
    }
    for (std::size_t i = 0; i < kept.size(); ++i) {
        if (hidden[i]) continue;
        kept[i](renderer);
        if (counts && i < where.size() && where[i].draws) {
            ++counts->calls;
            counts->pixels += where[i].pixels;
        }
    }
    drop();
}

void PendingDraws::drop() {
    draws.clear();
    footprints.clear();
    for (SDL_Texture* texture : retired) SDL_DestroyTexture(texture);
    retired.clear();
}

void PendingDraws::release(SDL_Texture* texture) {
    if (draws.empty()) SDL_DestroyTexture(texture);
    else retired.push_back(texture);
}

void SdlRendererCanvas::attach(SDL_Renderer* renderer) {
    detach();
    renderer_ = renderer;
    generation_ = std::make_shared<PendingDraws>();
    generation_->renderer = renderer;
    generation_->counts = &drawCounts_;
    SDL_RendererInfo info{};
    trimToVisible_ = SDL_GetRendererInfo(renderer, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE) &&
                     std::string_view(info.name ? info.name : "") != "software";
    scaleX_ = scaleY_ = 0;
}

void SdlRendererCanvas::detach() {
    // The kept calls were for this renderer's output, which goes with it.
    if (generation_) generation_->drop();
    // Must run while renderer_ is still set, as it destroys nothing without one, and after the
    // kept calls are dropped, as they may use these textures.
    clearTextCache();
    // Letting go of the generation expires the weak pointers in the image textures, which then
    // leave the freeing to the renderer.
    generation_.reset();
    renderer_ = nullptr;
}

void SdlRendererCanvas::setDeferred(bool deferred) {
    // The kept calls must be drawn before later ones go straight to the renderer, or the order
    // would be reversed.
    if (!deferred) flush();
    deferred_ = deferred;
}

void SdlRendererCanvas::setKeepFrame(bool keep) {
    if (!keep) flush();
    keepFrame_ = keep;
}

void SdlRendererCanvas::flush() const {
    if (generation_) generation_->run();
}

void SdlRendererCanvas::submit(std::function<void(SDL_Renderer*)> draw, const DrawFootprint& where) {
    if (!renderer_) return;
    if (!deferred_ && !keepFrame_) {
        draw(renderer_);
        if (where.draws) {
            ++drawCounts_.calls;
            drawCounts_.pixels += where.pixels;
        }
        return;
    }
    generation_->draws.push_back(std::move(draw));
    generation_->footprints.push_back(where);
    if (generation_->draws.size() > kMaxPendingDraws) generation_->run();
}

bool SdlRendererCanvas::copyFits(const std::string& what, float w, float h, double angle) {
    const double sx = scaleX_ > 0 ? scaleX_ : 1, sy = scaleY_ > 0 ? scaleY_ : 1;
    const double pw = w * sx, ph = h * sy;
    // Small enough that no turn can take it past the limits (its turned
    // bounds are at most pw + ph a side): the usual case, without trigonometry.
    if (std::fabs(pw) + std::fabs(ph) <= kSmallCopySide && std::isfinite(angle)) return true;
    const double rad = angle * 0.017453292519943295;
    const double c = std::fabs(std::cos(rad)), s = std::fabs(std::sin(rad));
    if (copyRasterisable(pw, ph) && (angle == 0 || copyRasterisable(pw * c + ph * s, pw * s + ph * c))) return true;
    if (refusedCopies_.size() < kMaxRefusalsLogged && refusedCopies_.insert(what).second) {
        const std::string msg = "Not drawn: " + what + " would cover " +
                                std::to_string(static_cast<long long>(std::fmin(std::fabs(pw), 1e18))) + " x " +
                                std::to_string(static_cast<long long>(std::fmin(std::fabs(ph), 1e18))) +
                                " pixels, more than can be rasterised";
        log_.line(msg);
        log_.console(msg);
    }
    return false;
}

float SdlRendererCanvas::outputShare(float left, float top, float right, float bottom) const {
    const float sx = scaleX_ > 0 ? scaleX_ : 1, sy = scaleY_ > 0 ? scaleY_ : 1;
    const float area = (right - left) * (bottom - top);
    if (!(outW_ > 0 && outH_ > 0 && area > 0)) return 1;
    const float w = std::min(right, outW_ / sx) - std::max(left, 0.0f),
                h = std::min(bottom, outH_ / sy) - std::max(top, 0.0f);
    return w > 0 && h > 0 ? std::min(w * h / area, 1.0f) : 0.0f;
}

bool SdlRendererCanvas::footprintOf(float left, float top, float right, float bottom, DrawFootprint& out,
                                    float shapeArea) const {
    const float sx = scaleX_ > 0 ? scaleX_ : 1, sy = scaleY_ > 0 ? scaleY_ : 1;
    out.left = left * sx;
    out.right = right * sx;
    out.top = top * sy;
    out.bottom = bottom * sy;
    out.draws = true;
    const float bounds = (right - left) * (bottom - top);
    out.pixels = (shapeArea >= 0 ? shapeArea : bounds) * outputShare(left, top, right, bottom) * sx * sy;
    // A pixel to spare for rounding; NaN compares false and keeps the draw.
    return !(outW_ > 0 && (out.right < -1 || out.bottom < -1 || out.left > outW_ + 1 || out.top > outH_ + 1));
}

PixelSize SdlRendererCanvas::outputSize() const {
    PixelSize size;
    if (renderer_) SDL_GetRendererOutputSize(renderer_, &size.width, &size.height);
    return size;
}

void SdlRendererCanvas::setVirtualSize(float width, float height) {
    if (!renderer_ || width <= 0 || height <= 0) return;
    const PixelSize out = outputSize();
    outW_ = static_cast<float>(out.width);
    outH_ = static_cast<float>(out.height);
    const float sx = static_cast<float>(out.width) / width, sy = static_cast<float>(out.height) / height;
    if (sx == scaleX_ && sy == scaleY_) return;
    scaleX_ = sx;
    scaleY_ = sy;
    submit([sx, sy](SDL_Renderer* r) { SDL_RenderSetScale(r, sx, sy); });
}

SDL_Texture* SdlRendererCanvas::createTexture(const std::uint8_t* rgba, int width, int height) {
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, width, height);
    if (!texture) return nullptr;
    if (SDL_UpdateTexture(texture, nullptr, rgba, width * 4) != 0) {
        SDL_DestroyTexture(texture);
        return nullptr;
    }
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
}

void SdlRendererCanvas::upload(Image& img) {
    auto holder = std::make_unique<SdlImageTexture>();
    img.picture->texture = std::move(holder);
    textureFor(img);
}

void SdlRendererCanvas::uploadYuv(Image& img, const YuvPlanes& frame) {
    auto* holder = dynamic_cast<SdlImageTexture*>(img.picture->texture.get());
    if (!holder || !renderer_) return;
    if (!holder->texture || holder->generation.lock() != generation_) {
        // Theora pictures use the BT.601 matrix; the automatic choice would
        // switch to BT.709 for larger pictures.
        SDL_SetYUVConversionMode(SDL_YUV_CONVERSION_BT601);
        holder->texture =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_IYUV, SDL_TEXTUREACCESS_STREAMING, img.width, img.height);
        holder->generation = generation_;
        if (!holder->texture) {
            log_.console("Cannot make a video texture for " + img.path + ": " + SDL_GetError());
            return;
        }
        SDL_SetTextureScaleMode(holder->texture, SDL_ScaleModeLinear);
    }
    SDL_UpdateYUVTexture(holder->texture, nullptr, frame.y, frame.yPitch, frame.u, frame.uPitch, frame.v, frame.vPitch);
}

FrameBox SdlRendererCanvas::shownBox(const Image& img, int frame) const {
    if (!trimToVisible_) return {0, 0, img.cellWidth, img.cellHeight};
    FrameBox box = img.visibleBox(frame);
    if (box.empty()) return box;
    box.left = std::max(box.left - 1, 0), box.top = std::max(box.top - 1, 0);
    box.right = std::min(box.right + 1, img.cellWidth), box.bottom = std::min(box.bottom + 1, img.cellHeight);
    return box;
}

namespace {

// Cuts a convex outline by the half-plane where a * u + b * v <= limit.
int cutOutline(const SdlRendererCanvas::Outline& in, int n, float a, float b, float limit,
               SdlRendererCanvas::Outline& out) {
    int m = 0;
    for (int k = 0; k < n; ++k) {
        const auto& p = in[k];
        const auto& q = in[(k + 1) % n];
        const float dp = a * p[0] + b * p[1] - limit, dq = a * q[0] + b * q[1] - limit;
        if (dp <= 0) out[m++] = p;
        if ((dp < 0 && dq > 0) || (dp > 0 && dq < 0)) {
            const float t = dp / (dp - dq);
            out[m++] = {p[0] + (q[0] - p[0]) * t, p[1] + (q[1] - p[1]) * t};
        }
    }
    return m;
}

}  // namespace

int SdlRendererCanvas::shownOutline(const Image& img, int frame, std::uint8_t alpha, Outline& out) const {
    const float w = static_cast<float>(img.cellWidth), h = static_cast<float>(img.cellHeight);
    if (!trimToVisible_) {
        out[0] = {0, 0}, out[1] = {w, 0}, out[2] = {w, h}, out[3] = {0, h};
        return 4;
    }
    // A texel whose alpha times the quad's stays under half a step of the
    // output's 8 bits changes no pixel, blended or added.
    const std::uint8_t below = alpha > 0 ? static_cast<std::uint8_t>(std::min(254 / (2 * alpha), 255)) : 255;
    const FrameBox box = img.visibleBox(frame, below);
    if (box.empty()) return 0;
    // The box with a texel to spare on each side (filtering reads the four
    // texels around a point: a point within a texel of a shown texel's
    // centre may take from it) ...
    const float l = static_cast<float>(std::max(box.left - 1, 0)), r = std::min(static_cast<float>(box.right + 1), w);
    const float t = static_cast<float>(std::max(box.top - 1, 0)), b = std::min(static_cast<float>(box.bottom + 1), h);
    Outline a{}, c{};
    a[0] = {l, t}, a[1] = {r, t}, a[2] = {r, b}, a[3] = {l, b};
    // ... and its corners cut where no shown texel is near: a centre's u + v
    // is its indices' sum + 1, and a point within a texel of it either way
    // is within 2 of that; the cuts are taken half a texel further still,
    // onto whole texels, so that the corners they make lie on whole texels
    // as the box's do.
    int n = cutOutline(a, 4, -1, -1, -(static_cast<float>(box.sumMin) - 2), c);
    n = cutOutline(c, n, 1, 1, static_cast<float>(box.sumMax) + 4, a);
    n = cutOutline(a, n, -1, 1, -(static_cast<float>(box.diffMin) - 3), c);
    n = cutOutline(c, n, 1, -1, static_cast<float>(box.diffMax) + 3, out);
    return n >= 3 ? n : 0;
}

SDL_Texture* SdlRendererCanvas::textureFor(const Image& img) {
    auto* holder = dynamic_cast<SdlImageTexture*>(img.picture->texture.get());
    if (!holder || !renderer_) return nullptr;
    if (holder->texture && holder->generation.lock() == generation_) return holder->texture;
    // A video picture waits for its next frame on a new renderer.
    if (img.video) return nullptr;
    // First use on this renderer (or the previous renderer is gone).
    holder->texture = nullptr;
    if (img.width <= 0 || img.height <= 0 ||
        img.picture->rgba.size() < static_cast<std::size_t>(img.width) * static_cast<std::size_t>(img.height) * 4)
        return nullptr;
    holder->texture = createTexture(img.picture->rgba.data(), img.width, img.height);
    holder->generation = generation_;
    if (!holder->texture) log_.console("Cannot make a texture for image " + img.path + ": " + SDL_GetError());
    return holder->texture;
}

void SdlRendererCanvas::cls(const Colour& colour) {
    if (!renderer_) return;
    // A clear covers the whole output: the calls before it need never be drawn.
    if (deferred_ || keepFrame_) generation_->drop();
    const SDL_Color c{channel(colour.r), channel(colour.g), channel(colour.b), 255};
    const float sx = scaleX_, sy = scaleY_;
    submit([c, sx, sy](SDL_Renderer* r) {
        if (sx > 0 && sy > 0) SDL_RenderSetScale(r, sx, sy);  // the scale set by the calls dropped
        SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
        SDL_RenderClear(r);
    });
}

void SdlRendererCanvas::drawImage(const DrawState& state, const Image& img, float x, float y, int frame) {
    if (!img.hasFrame(frame)) return;
    const FramePlacement placement{
        x, y, img.handleX, img.handleY, state.scaleX, state.scaleY, state.rotation, img.cellWidth, img.cellHeight};
    if (!placement.visible()) return;
    const CopyGeometry g = copyGeometry(placement);
    if (!copyFits(img.path, g.dstW, g.dstH, g.angle)) return;
    SDL_Texture* texture = textureFor(img);
    if (!texture) return;
    SDL_Rect src{img.frameX(frame), img.frameY(frame), img.cellWidth, img.cellHeight};
    SDL_FRect dst{g.dstX, g.dstY, g.dstW, g.dstH};
    SDL_FPoint center{g.centerX, g.centerY};
    // Only the frame's visible part is copied: the rest would change no pixel.
    const FrameBox box = shownBox(img, frame);
    if (box.empty()) return;
    narrowCopy(box, img.cellWidth, img.cellHeight, g.flipX, g.flipY, src, dst, center);
    const auto flip =
        static_cast<SDL_RendererFlip>((g.flipX ? SDL_FLIP_HORIZONTAL : 0) | (g.flipY ? SDL_FLIP_VERTICAL : 0));
    const double angle = g.angle;
    const bool turned = std::fmod(angle, 360.0) != 0;
    const CopyState copy(state, imageBlend(state, img, turned));
    if (showsNothing(copy.mod, copy.blend)) return;
    const auto bounds = copyBounds(dst, center, turned);
    DrawFootprint where;
    if (!footprintOf(bounds[0], bounds[1], bounds[2], bounds[3], where, std::fabs(dst.w * dst.h))) return;
    where.covers = copy.blend == SDL_BLENDMODE_NONE && !turned;
    submit(
        [=](SDL_Renderer* r) {
            copy.applyTo(texture);
            SDL_RenderCopyExF(r, texture, &src, &dst, angle, &center, flip);
        },
        where);
}

void SdlRendererCanvas::drawImageRect(const DrawState& state, const Image& img, float x, float y, float w, float h,
                                      int frame) {
    if (!img.hasFrame(frame) || w == 0 || h == 0 || !copyFits(img.path, w, h, 0)) return;
    SDL_Texture* texture = textureFor(img);
    if (!texture) return;
    int flip = SDL_FLIP_NONE;
    if (w < 0) {
        x += w;
        w = -w;
        flip |= SDL_FLIP_HORIZONTAL;
    }
    if (h < 0) {
        y += h;
        h = -h;
        flip |= SDL_FLIP_VERTICAL;
    }
    SDL_Rect src{img.frameX(frame), img.frameY(frame), img.cellWidth, img.cellHeight};
    SDL_FRect dst{x, y, w, h};
    SDL_FPoint unused{0, 0};
    const FrameBox box = shownBox(img, frame);
    if (box.empty()) return;
    narrowCopy(box, img.cellWidth, img.cellHeight, flip & SDL_FLIP_HORIZONTAL, flip & SDL_FLIP_VERTICAL, src, dst,
               unused);
    const CopyState copy(state, imageBlend(state, img, false));
    if (showsNothing(copy.mod, copy.blend)) return;
    DrawFootprint where;
    if (!footprintOf(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, where)) return;
    where.covers = copy.blend == SDL_BLENDMODE_NONE;
    submit(
        [=](SDL_Renderer* r) {
            copy.applyTo(texture);
            SDL_RenderCopyExF(r, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
        },
        where);
}

void SdlRendererCanvas::drawImageBatch(const DrawState& state, const Image& img, const BatchQuad* quads,
                                       std::size_t count) {
    if (count == 0 || img.width <= 0 || img.height <= 0) return;
    SDL_Texture* texture = textureFor(img);
    if (!texture) return;
    // The vertices travel with the call: a deferred canvas runs it later.
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    vertices.reserve(count * 4);
    indices.reserve(count * 6);
    const float invW = 1.0f / static_cast<float>(img.width), invH = 1.0f / static_cast<float>(img.height);
    const float alpha = std::clamp(state.alpha, 0.0f, 1.0f);
    const SDL_BlendMode blend = textureBlend(state.blend);
    // Quads that show nothing (no alpha, nothing added, wholly off the
    // output) are left out; the batch's footprint is the rest's bounds.
    const float sx = scaleX_ > 0 ? scaleX_ : 1, sy = scaleY_ > 0 ? scaleY_ : 1;
    const float minX = -1 / sx, minY = -1 / sy;
    const float maxX = outW_ > 0 ? (outW_ + 1) / sx : INFINITY, maxY = outH_ > 0 ? (outH_ + 1) / sy : INFINITY;
    float left = INFINITY, top = INFINITY, right = -INFINITY, bottom = -INFINITY;
    const float cellW = static_cast<float>(img.cellWidth), cellH = static_cast<float>(img.cellHeight);
    double covered = 0;  // the quads' area, in virtual units
    for (std::size_t i = 0; i < count; ++i) {
        const BatchQuad& q = quads[i];
        if (!img.hasFrame(q.frame) || !copyFits(img.path, q.w, q.h, q.rotation)) continue;
        const SDL_Color colour{q.r, q.g, q.b, static_cast<Uint8>(q.a * alpha + 0.5f)};
        if (showsNothing(colour, blend)) continue;
        // Only the part of the quad over the frame's pixels that change the
        // output is drawn: the rest would change no pixel.
        Outline outline;
        const int corners = shownOutline(img, q.frame, colour.a, outline);
        if (corners == 0) continue;
        const float u0 = static_cast<float>(img.frameX(q.frame)) * invW,
                    v0 = static_cast<float>(img.frameY(q.frame)) * invH;
        const float rad = q.rotation * 0.017453292519943295f;
        const float c = std::cos(rad), s = std::sin(rad);
        // Each corner from the quad's centre (the whole cell is -w/2 .. w/2), turned about it.
        SDL_Vertex corner[kMaxOutline];
        float l = INFINITY, r = -INFINITY, t = INFINITY, b = -INFINITY, area = 0;
        for (int k = 0; k < corners; ++k) {
            const float u = outline[k][0], v = outline[k][1];
            const float x = q.w * (u / cellW - 0.5f), y = q.h * (v / cellH - 0.5f);
            corner[k] = {{q.x + c * x - s * y, q.y + s * x + c * y}, colour, {u0 + u * invW, v0 + v * invH}};
            l = std::min(l, corner[k].position.x), r = std::max(r, corner[k].position.x);
            t = std::min(t, corner[k].position.y), b = std::max(b, corner[k].position.y);
            const auto& next = outline[(k + 1) % corners];
            area += u * next[1] - next[0] * v;
        }
        if (r < minX || b < minY || l > maxX || t > maxY) continue;
        left = std::min(left, l), right = std::max(right, r);
        top = std::min(top, t), bottom = std::max(bottom, b);
        covered += std::fabs(area / 2 * q.w / cellW * q.h / cellH) * outputShare(l, t, r, b);
        // A fan of triangles from the first corner.
        const int first = static_cast<int>(vertices.size());
        vertices.insert(vertices.end(), corner, corner + corners);
        for (int k = 1; k + 1 < corners; ++k) {
            indices.push_back(first);
            indices.push_back(first + k);
            indices.push_back(first + k + 1);
        }
    }
    if (indices.empty()) return;
    DrawFootprint where;
    footprintOf(left, top, right, bottom, where);
    where.pixels = static_cast<float>(covered) * (scaleX_ > 0 ? scaleX_ : 1) * (scaleY_ > 0 ? scaleY_ : 1);
    submit(
        [texture, blend, vertices = std::move(vertices), indices = std::move(indices)](SDL_Renderer* r) {
            SDL_SetTextureColorMod(texture, 255, 255, 255);
            SDL_SetTextureAlphaMod(texture, 255);
            SDL_SetTextureBlendMode(texture, blend);
            SDL_RenderGeometry(r, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        },
        where);
}

void SdlRendererCanvas::drawRect(const DrawState& state, float x, float y, float w, float h, bool filled) {
    if (!renderer_ || !normalRect(x, y, w, h)) return;
    const ShapeState shape(state);
    if (showsNothing(shape.colour, shape.blend)) return;
    DrawFootprint where;
    if (!footprintOf(x, y, x + w, y + h, where, filled ? w * h : 2 * (w + h))) return;
    // A filled rectangle at full alpha replaces what is under it.
    where.covers = filled && shape.blend == SDL_BLENDMODE_BLEND && shape.colour.a == 255;
    const SDL_FRect rect{x, y, w, h};
    submit(
        [=](SDL_Renderer* r) {
            shape.applyTo(r);
            if (filled) SDL_RenderFillRectF(r, &rect);
            else SDL_RenderDrawRectF(r, &rect);
        },
        where);
}

void SdlRendererCanvas::drawOval(const DrawState& state, float x, float y, float w, float h, bool filled) {
    if (!renderer_ || w == 0 || h == 0) return;
    const float rx = std::fabs(w) / 2, ry = std::fabs(h) / 2;
    const float cx = x + w / 2, cy = y + h / 2;
    const int segments = std::clamp(static_cast<int>(std::ceil((rx + ry) * 1.5f)), 16, 256);
    std::vector<SDL_FPoint> ring(static_cast<std::size_t>(segments) + 1);
    for (int i = 0; i <= segments; ++i) {
        const double t = 2.0 * 3.14159265358979323846 * i / segments;
        ring[static_cast<std::size_t>(i)] = {cx + rx * static_cast<float>(std::cos(t)),
                                             cy + ry * static_cast<float>(std::sin(t))};
    }
    const ShapeState shape(state);
    if (showsNothing(shape.colour, shape.blend)) return;
    DrawFootprint where;
    constexpr float kPi = 3.14159265f;
    if (!footprintOf(cx - rx, cy - ry, cx + rx, cy + ry, where, filled ? kPi * rx * ry : kPi * (rx + ry))) return;
    if (!filled) {
        submit(
            [shape, ring = std::move(ring)](SDL_Renderer* r) {
                shape.applyTo(r);
                SDL_RenderDrawLinesF(r, ring.data(), static_cast<int>(ring.size()));
            },
            where);
        return;
    }
    const SDL_Color colour{channel(state.colour.r), channel(state.colour.g), channel(state.colour.b),
                           alphaByte(state.alpha)};
    std::vector<SDL_Vertex> vertices;
    vertices.reserve(static_cast<std::size_t>(segments) + 1);
    vertices.push_back({{cx, cy}, colour, {0, 0}});
    for (int i = 0; i < segments; ++i) vertices.push_back({ring[static_cast<std::size_t>(i)], colour, {0, 0}});
    std::vector<int> indices;  // a fan around the centre, as a triangle list
    indices.reserve(static_cast<std::size_t>(segments) * 3);
    for (int i = 0; i < segments; ++i) {
        indices.push_back(0);
        indices.push_back(1 + i);
        indices.push_back(1 + (i + 1) % segments);
    }
    submit(
        [shape, vertices = std::move(vertices), indices = std::move(indices)](SDL_Renderer* r) {
            shape.applyTo(r);
            SDL_RenderGeometry(r, nullptr, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                               static_cast<int>(indices.size()));
        },
        where);
}

void SdlRendererCanvas::drawLine(const DrawState& state, float x1, float y1, float x2, float y2) {
    if (!renderer_) return;
    const ShapeState shape(state);
    if (showsNothing(shape.colour, shape.blend)) return;
    DrawFootprint where;
    if (!footprintOf(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), where,
                     std::hypot(x2 - x1, y2 - y1)))
        return;
    submit(
        [=](SDL_Renderer* r) {
            shape.applyTo(r);
            SDL_RenderDrawLineF(r, x1, y1, x2, y2);
        },
        where);
}

const SdlRendererCanvas::CachedText* SdlRendererCanvas::cachedText(const FontRef& font, std::string_view utf8) {
    // The font's address is written in digits, so the first newline ends it and two different
    // pairs cannot share a key, even when the text has newlines.
    std::string key = std::to_string(reinterpret_cast<std::uintptr_t>(font.get()));
    key += '\n';
    key += utf8;
    if (auto it = textIndex_.find(key); it != textIndex_.end()) {
        // Splicing moves the node to the front without invalidating iterators, so the index needs
        // no update.
        textLru_.splice(textLru_.begin(), textLru_, it->second);
        ++textCounts_.hits;
        return &it->second->second;
    }
    ++textCounts_.misses;
    TextRaster raster = font->render(utf8);
    CachedText entry;
    // Holding the font keeps its address from being reused by another font while the key still
    // names it.
    entry.font = font;
    entry.width = raster.width;
    entry.height = raster.height;
    entry.originX = raster.originX;
    entry.advance = font->width(utf8);
    // Text without pixels, such as spaces, is cached with a null texture, so it is not rasterised
    // again.
    if (raster.width > 0 && raster.height > 0) {
        entry.texture = createTexture(raster.rgba.data(), raster.width, raster.height);
        // A failure is not cached: the next draw of the text tries again.
        if (!entry.texture) return nullptr;
    }
    // The key is copied here, because the index takes the original by move on the next line.
    textLru_.emplace_front(key, std::move(entry));
    textIndex_.emplace(std::move(key), textLru_.begin());
    while (textLru_.size() > kTextCacheEntries) {
        // Released rather than destroyed, since a kept call may still draw this text.
        if (textLru_.back().second.texture) generation_->release(textLru_.back().second.texture);
        // The key lives in the list node, so the index entry goes first.
        textIndex_.erase(textLru_.back().first);
        textLru_.pop_back();
    }
    return &textLru_.front().second;
}

// Destroys the textures at once, so the kept calls must have been dropped before, as detach does.
void SdlRendererCanvas::clearTextCache() {
    if (renderer_)
        for (auto& [key, entry] : textLru_)
            if (entry.texture) SDL_DestroyTexture(entry.texture);
    textLru_.clear();
    textIndex_.clear();
}

void SdlRendererCanvas::drawText(const DrawState& state, std::string_view utf8, float x, float y, bool centreX,
                                 bool centreY) {
    if (!renderer_ || !state.font || utf8.empty()) return;
    const CachedText* text = cachedText(state.font, utf8);
    if (!text || !text->texture) return;
    const float ax = std::fabs(state.scaleX), ay = std::fabs(state.scaleY);
    if (centreX) x -= text->advance * ax / 2;
    if (centreY) y -= text->height * ay / 2;
    const SDL_FRect dst{x - text->originX * ax, y, text->width * ax, text->height * ay};
    if (!copyFits("the text \"" + std::string(utf8.substr(0, 40)) + "\"", dst.w, dst.h, 0)) return;
    const CopyState copy(state, shapeBlend(state.blend));
    if (showsNothing(copy.mod, copy.blend)) return;
    DrawFootprint where;
    if (!footprintOf(dst.x, dst.y, dst.x + dst.w, dst.y + dst.h, where)) return;
    SDL_Texture* texture = text->texture;
    submit(
        [=](SDL_Renderer* r) {
            copy.applyTo(texture);
            SDL_RenderCopyF(r, texture, nullptr, &dst);
        },
        where);
}

void SdlRendererCanvas::present() {
    // A deferred frame has nothing on the output to show yet; a kept frame
    // is rasterised now.
    if (!renderer_ || deferred_) return;
    if (keepFrame_) flush();
    SDL_RenderPresent(renderer_);
    ++drawCounts_.frames;
}

bool SdlRendererCanvas::grabToPng(const std::string& path, int x, int y, int w, int h) {
    if (!renderer_) return false;
    // Kept calls have to be drawn first, or their output would be missing from the picture.
    flush();
    const PixelSize out = outputSize();
    const SDL_Rect wanted{x, y, w, h}, whole{0, 0, out.width, out.height};
    SDL_Rect area;
    // Only the part on the output is read: x -10 with width 100 leaves 90 columns from 0. With no
    // overlap there is nothing to write.
    if (!SDL_IntersectRect(&wanted, &whole, &area)) return false;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4);
    // The rectangle is in back-buffer pixels, whatever the drawing scale.
    float sx = 1, sy = 1;
    SDL_RenderGetScale(renderer_, &sx, &sy);
    SDL_RenderSetScale(renderer_, 1, 1);
    const int read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, pixels.data(), area.w * 4);
    // Restored before the result is looked at, so a failed read leaves the drawing scale as it
    // was.
    SDL_RenderSetScale(renderer_, sx, sy);
    if (read != 0) {
        log_.console(std::string("Cannot read the back buffer: ") + SDL_GetError());
        return false;
    }
    // Alpha left in the back buffer would make the screenshot see-through, so each fourth byte is
    // made opaque.
    for (std::size_t i = 3; i < pixels.size(); i += 4) pixels[i] = 255;
    // A fast compression: a screenshot is taken while the game runs (and a
    // scripted run takes many), and level 9 costs many times the frame.
    auto png = encodePng(pixels.data(), area.w, area.h, 2);
    if (!png) return false;
    return files::writeFileAtomic(path, std::string_view(reinterpret_cast<const char*>(png->data()), png->size()));
}

}  // namespace qm
