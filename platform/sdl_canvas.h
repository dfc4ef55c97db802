// The drawing code shared by the window and the headless backends: turns the
// Graphics calls into SDL_Renderer calls on whichever renderer is attached
// (OpenGL for the window, the software renderer for an off-screen surface),
// so the two backends draw identically.
#pragma once

#include <SDL.h>

#include <array>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"

namespace qm {

class Log;

// Where a kept call draws, in output pixels, so that a call a later opaque
// copy wholly hides can be left out when the calls are rasterised.
struct DrawFootprint {
    float left = 0, top = 0, right = 0, bottom = 0;
    bool draws = false;   // false: a change of the renderer's state, always run
    bool covers = false;  // an unturned copy that replaces every pixel under it
    float pixels = 0;     // output pixels it covers: its shape's area on the output
    // Whether `other` lies wholly under this copy, with a pixel to spare on
    // each side for how the renderers round edges.
    bool hides(const DrawFootprint& other) const {
        return other.left >= left + 2 && other.right <= right - 2 && other.top >= top + 2 && other.bottom <= bottom - 2;
    }
};

// Draw calls not yet rasterised (a deferred canvas keeps a frame's calls here
// until its pixels are read, a canvas keeping its frame until it is
// presented), shared with the textures so that a texture released while a
// kept call still uses it goes only after the call.
struct PendingDraws {
    SDL_Renderer* renderer = nullptr;
    std::vector<std::function<void(SDL_Renderer*)>> draws;
    std::vector<DrawFootprint> footprints;  // one per kept call
    std::vector<SDL_Texture*> retired;
    std::uint64_t hiddenCalls = 0;           // kept calls left out, hidden by a later opaque copy
    Graphics::DrawCounts* counts = nullptr;  // the canvas's: what was rasterised

    // Rasterises the kept calls but those a later opaque copy wholly hides,
    // then frees the retired textures.
    void run();
    // Forgets the kept calls (a clear covers them), then frees the retired textures.
    void drop();
    void release(SDL_Texture* texture);
};

class SdlRendererCanvas {
public:
    explicit SdlRendererCanvas(Log& log) : log_(log) {}
    ~SdlRendererCanvas() { detach(); }
    SdlRendererCanvas(const SdlRendererCanvas&) = delete;
    SdlRendererCanvas& operator=(const SdlRendererCanvas&) = delete;

    // The renderer is owned by the backend; detach before destroying it
    // (textures made for it are then re-made on the next attached renderer).
    void attach(SDL_Renderer* renderer);
    void detach();
    SDL_Renderer* renderer() const { return renderer_; }
    PixelSize outputSize() const;

    // A deferred canvas runs every draw call up to the renderer's door and
    // keeps it there: the pixels are filled only when they are read (a grab,
    // a pixel test), and a clear drops the calls it covers. The headless
    // backend defers, so frames nobody looks at cost no rasterising; what is
    // decided while drawing (text measured, textures made) is the same either way.
    void setDeferred(bool deferred);
    // A canvas keeping its frame runs the frame's calls when it is presented
    // (and when its pixels are read), leaving out what a later opaque copy
    // hides: the window's canvas does, with the same pixels on the screen.
    void setKeepFrame(bool keep);
    // Rasterises the kept calls; call before reading the output's pixels.
    void flush() const;
    // Calls kept now, and kept calls left out so far as hidden by a later
    // opaque copy (what the frames asked of the rasteriser).
    std::size_t keptCalls() const { return generation_ ? generation_->draws.size() : 0; }
    std::uint64_t hiddenCalls() const { return generation_ ? generation_->hiddenCalls : 0; }

    // Whether pictures and particle quads are drawn only over their frames'
    // visible parts (the pixels with any alpha, a texel to spare on each
    // side). On by default where the renderer places corners and samples
    // between texels to a fraction of a pixel (the window's GL renderer):
    // there the trimmed copies give the same pixels. The software renderer
    // rounds corners and texels to whole ones, so a trimmed copy could move
    // by a pixel: it draws whole frames unless told otherwise.
    void setTrimToVisible(bool trim) { trimToVisible_ = trim; }
    bool trimsToVisible() const { return trimToVisible_; }

    // The outline of the part of a frame a particle quad of this alpha must
    // cover, in the cell's texel coordinates: up to 8 corners of a convex
    // polygon, in order (the whole cell when not trimming).
    static constexpr int kMaxOutline = 8;
    using Outline = std::array<std::array<float, 2>, kMaxOutline>;
    int shownOutline(const Image& img, int frame, std::uint8_t alpha, Outline& out) const;

    // Stretches the virtual canvas over the whole output, x and y apart.
    void setVirtualSize(float width, float height);

    void upload(Image& img);
    // Video pictures: a streaming YUV texture the renderer converts.
    void uploadYuv(Image& img, const YuvPlanes& frame);
    void cls(const Colour& colour);
    void drawImage(const DrawState& state, const Image& img, float x, float y, int frame);
    void drawImageRect(const DrawState& state, const Image& img, float x, float y, float w, float h, int frame);
    void drawImageBatch(const DrawState& state, const Image& img, const BatchQuad* quads, std::size_t count);
    void drawRect(const DrawState& state, float x, float y, float w, float h, bool filled);
    void drawOval(const DrawState& state, float x, float y, float w, float h, bool filled);
    void drawLine(const DrawState& state, float x1, float y1, float x2, float y2);
    void drawText(const DrawState& state, std::string_view utf8, float x, float y, bool centreX, bool centreY);
    void present();
    // Back-buffer pixels of the rectangle (clipped), alpha forced opaque.
    bool grabToPng(const std::string& path, int x, int y, int w, int h);
    Graphics::TextCacheCounts textCacheCounts() const { return textCounts_; }
    Graphics::DrawCounts drawCounts() const { return drawCounts_; }

private:
    struct CachedText {
        FontRef font;  // keeps the key's font alive while cached
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0, originX = 0, advance = 0;
    };
    using TextList = std::list<std::pair<std::string, CachedText>>;

    SDL_Texture* textureFor(const Image& img);
    // The part of the frame to draw: its visible box with a texel to spare
    // (filtering reaches half a texel beyond a pixel), or the whole cell
    // when not trimming.
    FrameBox shownBox(const Image& img, int frame) const;
    SDL_Texture* createTexture(const std::uint8_t* rgba, int width, int height);
    const CachedText* cachedText(const FontRef& font, std::string_view utf8);
    void clearTextCache();
    // Whether a copy of w x h virtual units, turned by angle degrees, can be
    // rasterised; the first refusal for each picture is logged.
    bool copyFits(const std::string& what, float w, float h, double angle);
    // Runs the call now, or keeps it on a deferred canvas.
    void submit(std::function<void(SDL_Renderer*)> draw, const DrawFootprint& where = {});
    // The footprint of a draw within the virtual bounds given, covering
    // shapeArea virtual units (the whole bounds when negative) of which the
    // part on the output counts; false when it lies wholly outside the
    // output (nothing of it would show).
    bool footprintOf(float left, float top, float right, float bottom, DrawFootprint& out, float shapeArea = -1) const;
    // The part (0..1) of a box in virtual units that lies on the output (1 when its size is not known).
    float outputShare(float left, float top, float right, float bottom) const;

    Log& log_;
    SDL_Renderer* renderer_ = nullptr;
    std::shared_ptr<PendingDraws> generation_;  // textures check it to know their renderer is alive
    bool deferred_ = false;
    bool keepFrame_ = false;
    bool trimToVisible_ = false;
    float scaleX_ = 0, scaleY_ = 0;
    float outW_ = 0, outH_ = 0;  // the output's size in pixels, as of the last setVirtualSize
    TextList textLru_;
    std::unordered_map<std::string, TextList::iterator> textIndex_;
    Graphics::TextCacheCounts textCounts_;
    Graphics::DrawCounts drawCounts_;
    std::unordered_set<std::string> refusedCopies_;
};

// Implements the drawing part of a backend on a canvas. Base is the backend
// interface (VideoBackend or HeadlessVideo).
template <class Base>
class SdlCanvasGraphics : public Base {
public:
    void cls() override {
        prepare();
        canvas_.cls(this->cls_);
    }
    void drawImage(const Image& img, float x, float y, int frame = 0) override {
        prepare();
        canvas_.drawImage(this->state_, img, x, y, frame);
    }
    void drawImageRect(const Image& img, float x, float y, float w, float h, int frame = 0) override {
        prepare();
        canvas_.drawImageRect(this->state_, img, x, y, w, h, frame);
    }
    void drawImageBatch(const Image& img, const BatchQuad* quads, std::size_t count) override {
        prepare();
        canvas_.drawImageBatch(this->state_, img, quads, count);
    }
    void drawRect(float x, float y, float w, float h, bool filled = true) override {
        prepare();
        canvas_.drawRect(this->state_, x, y, w, h, filled);
    }
    void drawOval(float x, float y, float w, float h, bool filled = true) override {
        prepare();
        canvas_.drawOval(this->state_, x, y, w, h, filled);
    }
    void drawLine(float x1, float y1, float x2, float y2) override {
        prepare();
        canvas_.drawLine(this->state_, x1, y1, x2, y2);
    }
    void drawText(std::string_view utf8, float x, float y, bool centreX = false, bool centreY = false) override {
        prepare();
        canvas_.drawText(this->state_, utf8, x, y, centreX, centreY);
    }
    void present() override { canvas_.present(); }
    bool grabToPng(const std::string& path, int x, int y, int w, int h) override {
        return canvas_.grabToPng(path, x, y, w, h);
    }
    Graphics::TextCacheCounts textCacheCounts() const override { return canvas_.textCacheCounts(); }
    Graphics::DrawCounts drawCounts() const override { return canvas_.drawCounts(); }

protected:
    explicit SdlCanvasGraphics(Log& log) : canvas_(log) { this->setLog(&log); }
    void uploadTexture(Image& img) override { canvas_.upload(img); }
    void uploadVideoFrame(Image& img, const YuvPlanes& frame) override { canvas_.uploadYuv(img, frame); }
    void prepare() { canvas_.setVirtualSize(this->virtualWidth(), this->virtualHeight()); }

    SdlRendererCanvas canvas_;
};

}  // namespace qm
