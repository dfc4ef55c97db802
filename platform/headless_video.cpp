// The headless backend: the same SDL renderer drawing code as the window, on
// SDL's software renderer over an off-screen RGBA surface. Needs no display
// and no SDL video subsystem. Modes, desktop, focus and audio devices are
// scripted through HeadlessConfig.
#include <SDL.h>

#include <cstring>
#include <span>

#include "base/log.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/sdl_canvas.h"
#include "platform/video.h"

namespace qm {

namespace {

// Owns an off-screen surface and the software renderer that draws into it, and lends the renderer
// to the inherited canvas. Both are replaced together when a mode of another size opens. Mode
// requests are judged against the config, which callers can change while the object lives. Drawing
// is deferred, so reading a pixel first pushes the waiting work down to the surface. The pointer,
// suspend and terminate calls only change fields that the getters report.
class HeadlessSdlVideo final : public SdlCanvasGraphics<HeadlessVideo> {
public:
    HeadlessSdlVideo(Log& log, HeadlessConfig config) : SdlCanvasGraphics(log), log_(log), config_(std::move(config)) {
        // Drawing works before the first mode is opened, on the default size.
        makeSurface(1024, 640);
    }

    // The canvas belongs to the base class and outlives this body, so it can still be detached
    // before the renderer goes.
    ~HeadlessSdlVideo() override { releaseSurface(); }

    // --- Display ---
    std::vector<DisplayMode> modes() const override { return config_.modes; }
    PixelSize desktopSize() const override { return config_.desktop; }

    bool openMode(int width, int height, int depth, int hertz) override {
        // Recorded ahead of the checks, so refused requests appear in openedModes() too.
        opened_.push_back({width, height, depth, hertz});
        if (width <= 0 || height <= 0 || !imageSizeAcceptable(width, height)) return false;
        if (config_.failingModes.count({width, height, depth, hertz})) return false;
        // Depth 0 asks for a window, which may have any acceptable size. Any other depth means
        // fullscreen and needs a listed width and height; depth and hertz take no part in this
        // check.
        if (depth != 0 && !modeListed(width, height)) return false;
        const PixelSize current = backBufferSize();
        // An unchanged size keeps the surface and its pixels: going from 1024 x 640 windowed to
        // 1024 x 640 at depth 32 only sets fullscreen_. If makeSurface fails, the old surface and
        // flag both stay.
        if ((current.width != width || current.height != height) && !makeSurface(width, height)) return false;
        fullscreen_ = depth != 0;
        return true;
    }

    PixelSize backBufferSize() const override { return surface_ ? PixelSize{surface_->w, surface_->h} : PixelSize{}; }
    bool isFullscreen() const override { return fullscreen_; }
    std::string driverName() const override { return "software"; }
    void setTitle(std::string_view title) override { title_ = title; }

    bool setIcon(const std::string& pngPath) override {
        auto bytes = files::readFile(pngPath, 16u << 20);
        // The decoded picture is dropped; only whether the file could be read and decoded counts.
        return bytes && decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
    }

    void pumpEvents(InputState&) override {}
    bool suspended() const override { return suspended_; }
    bool terminateRequested() const override { return terminate_; }
    void requestTerminate() override { terminate_ = true; }
    void showPointer(bool visible) override { pointerVisible_ = visible; }
    void movePointer(int realX, int realY) override { pointer_ = {realX, realY}; }
    int audioOutputDevices() const override { return config_.audioDevices; }

    // --- Graphics ---
    void present() override {
        canvas_.present();
        ++frames_;
    }

    // --- HeadlessVideo ---
    void setSuspended(bool suspended) override { suspended_ = suspended; }
    void setDesktopSize(PixelSize size) override { config_.desktop = size; }
    HeadlessConfig& config() override { return config_; }
    // A live reference: later openMode calls append to the vector, which can invalidate iterators
    // into it.
    const std::vector<DisplayMode>& openedModes() const override { return opened_; }

    std::uint32_t pixel(int x, int y) const override {
        // Outside the surface the answer is 0, the same as for a black pixel.
        if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) return 0;
        // The order matters: the canvas hands its pending drawing to the renderer, then the
        // renderer runs its queue into the surface memory read below.
        canvas_.flush();
        SDL_RenderFlush(renderer_);
        const auto* row =
            static_cast<const std::uint8_t*>(surface_->pixels) + static_cast<std::ptrdiff_t>(y) * surface_->pitch;
        Uint32 value;
        std::memcpy(&value, row + static_cast<std::ptrdiff_t>(x) * 4, sizeof value);
        Uint8 r, g, b;
        SDL_GetRGB(value, surface_->format, &r, &g, &b);
        // Packed as 0xRRGGBB without alpha: red 255, green 128, blue 0 gives 0xFF8000.
        return (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
    }

    bool pointerVisible() const override { return pointerVisible_; }
    std::pair<int, int> pointerPosition() const override { return pointer_; }
    int presentedFrames() const override { return frames_; }

private:
    bool makeSurface(int width, int height) {
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
        if (!surface) {
            log_.line(std::string("Headless surface could not be created: ") + SDL_GetError());
            return false;
        }
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
        if (!renderer) {
            log_.line(std::string("Software renderer could not be created: ") + SDL_GetError());
            SDL_FreeSurface(surface);
            return false;
        }
        // The old pair goes only once both new objects exist, so a failure above leaves the
        // previous surface in use.
        releaseSurface();
        surface_ = surface;
        renderer_ = renderer;
        canvas_.attach(renderer_);
        // Only the frames whose pixels are read (grabs, pixel tests) are rasterised.
        canvas_.setDeferred(true);
        return true;
    }

    void releaseSurface() {
        // Users go before what they use: the canvas lets go of the renderer, and the renderer goes
        // before the surface it draws into.
        canvas_.detach();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
        renderer_ = nullptr;
        surface_ = nullptr;
    }

    Log& log_;
    HeadlessConfig config_;
    SDL_Surface* surface_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    std::vector<DisplayMode> opened_;
    std::string title_;
    bool fullscreen_ = false, suspended_ = false, terminate_ = false, pointerVisible_ = true;
    std::pair<int, int> pointer_{0, 0};
    int frames_ = 0;
};

}  // namespace

std::unique_ptr<HeadlessVideo> createHeadlessVideo(Log& log, HeadlessConfig config) {
    return std::make_unique<HeadlessSdlVideo>(log, std::move(config));
}

}  // namespace qm
