// The window backend: one SDL window with an SDL_Renderer (OpenGL preferred),
// the display-mode list, and the OS event pump feeding InputState.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <tuple>
#include <span>
#include <string>

#include "base/log.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/input.h"
#include "platform/sdl_canvas.h"
#include "platform/sdl_gamepads.h"
#include "platform/video.h"

namespace qm {

namespace {

Key keyFromSdl(SDL_Keycode code) {
    if (code >= SDLK_a && code <= SDLK_z) return static_cast<Key>(static_cast<int>(Key::A) + (code - SDLK_a));
    if (code >= SDLK_0 && code <= SDLK_9) return static_cast<Key>(static_cast<int>(Key::Num0) + (code - SDLK_0));
    if (code >= SDLK_F1 && code <= SDLK_F12) return static_cast<Key>(static_cast<int>(Key::F1) + (code - SDLK_F1));
    switch (code) {
    case SDLK_ESCAPE: return Key::Escape;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return Key::Return;
    case SDLK_BACKSPACE: return Key::Backspace;
    case SDLK_TAB: return Key::Tab;
    case SDLK_SPACE: return Key::Space;
    case SDLK_DELETE: return Key::Delete;
    case SDLK_HOME: return Key::Home;
    case SDLK_END: return Key::End;
    case SDLK_PAGEUP: return Key::PageUp;
    case SDLK_PAGEDOWN: return Key::PageDown;
    case SDLK_LEFT: return Key::Left;
    case SDLK_RIGHT: return Key::Right;
    case SDLK_UP: return Key::Up;
    case SDLK_DOWN: return Key::Down;
    case SDLK_LALT: return Key::LeftAlt;
    case SDLK_RALT: return Key::RightAlt;
    case SDLK_LSHIFT: return Key::LeftShift;
    case SDLK_RSHIFT: return Key::RightShift;
    case SDLK_LCTRL: return Key::LeftCtrl;
    case SDLK_RCTRL: return Key::RightCtrl;
    default: return Key::Unknown;
    }
}

class SdlVideo final : public SdlCanvasGraphics<VideoBackend> {
public:
    explicit SdlVideo(Log& log) : SdlCanvasGraphics(log), log_(log), pads_(log) {}

    ~SdlVideo() override {
        canvas_.detach();
        pads_.stop();
        if (renderer_) SDL_DestroyRenderer(renderer_);
        if (window_) SDL_DestroyWindow(window_);
        if (audioStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        // The last user of SDL also frees its process-wide helpers (D-Bus link).
        if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
    }

    // SDL falls back to a driver that draws off-screen when the window system
    // does not take its connection (now and then a just-started X server
    // does not): a game nobody can see. Unless asked for by SDL_VIDEODRIVER,
    // such a driver counts as a failed start, tried again a few times.
    bool startVideo() {
        const char* asked = std::getenv("SDL_VIDEODRIVER");
        for (int attempt = 1;; ++attempt) {
            if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
                log_.line(std::string("SDL video could not start: ") + SDL_GetError());
                return false;
            }
            const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
            const bool showsNothing = driver == "offscreen" || driver == "dummy";
            if (!showsNothing || (asked && *asked)) break;
            SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
            if (attempt == kVideoAttempts) {
                log_.console("No window system took the game's window (SDL offered only its \"" + driver +
                             "\" driver, which shows nothing)");
                return false;
            }
            log_.console("The window system did not answer (SDL offered its \"" + driver + "\" driver); trying again");
            SDL_Delay(250);
        }
        videoStarted_ = true;
        return true;
    }

    bool start() {
        if (!startVideo()) return false;
        // Said once: which window system the game draws on.
        const char* driver = SDL_GetCurrentVideoDriver();
        log_.console(std::string("Video driver: ") + (driver ? driver : "none"));
        pads_.start();
        window_ = SDL_CreateWindow("", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 1024, 640, SDL_WINDOW_HIDDEN);
        if (!window_) {
            log_.line(std::string("SDL window could not be created: ") + SDL_GetError());
            return false;
        }
        // The game paces its frames itself: no vsync.
        SDL_SetHint(SDL_HINT_RENDER_VSYNC, "0");
        SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!renderer_) {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "");
            renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        }
        if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer_) {
            log_.line(std::string("SDL renderer could not be created: ") + SDL_GetError());
            return false;
        }
        canvas_.attach(renderer_);
        // The frame's calls run when it is presented, without those a later
        // opaque picture hides.
        canvas_.setKeepFrame(true);
        return true;
    }

    // --- Display ---
    std::vector<DisplayMode> modes() const override {
        std::vector<DisplayMode> list;
        const int count = SDL_GetNumDisplayModes(displayIndex());
        for (int i = 0; i < count; ++i) {
            SDL_DisplayMode m;
            if (SDL_GetDisplayMode(displayIndex(), i, &m) == 0)
                list.push_back({m.w, m.h, static_cast<int>(SDL_BITSPERPIXEL(m.format)), m.refresh_rate});
        }
        auto order = [](const DisplayMode& a, const DisplayMode& b) {
            return std::tie(a.width, a.height, a.depth, a.hertz) < std::tie(b.width, b.height, b.depth, b.hertz);
        };
        std::sort(list.begin(), list.end(), order);
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    }

    PixelSize desktopSize() const override {
        SDL_DisplayMode m;
        if (SDL_GetDesktopDisplayMode(displayIndex(), &m) != 0) return {};
        return {m.w, m.h};
    }

    bool openMode(int width, int height, int depth, int hertz) override {
        if (width <= 0 || height <= 0) return false;
        if (depth == 0) return openWindow(width, height);
        return openFullscreen(width, height, hertz);
    }

    PixelSize backBufferSize() const override { return canvas_.outputSize(); }
    bool isFullscreen() const override { return fullscreen_; }

    std::string driverName() const override {
        SDL_RendererInfo info;
        if (renderer_ && SDL_GetRendererInfo(renderer_, &info) == 0 && info.name) return info.name;
        return "";
    }

    void setTitle(std::string_view title) override { SDL_SetWindowTitle(window_, std::string(title).c_str()); }

    bool setIcon(const std::string& pngPath) override {
        auto bytes = files::readFile(pngPath, 16u << 20);
        if (!bytes) return false;
        auto icon = decodeImage(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
        if (!icon) return false;
        SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(icon->rgba.data(), icon->width, icon->height, 32,
                                                                  icon->width * 4, SDL_PIXELFORMAT_RGBA32);
        if (!surface) return false;
        SDL_SetWindowIcon(window_, surface);
        SDL_FreeSurface(surface);
        return true;
    }

    void pumpEvents(InputState& input) override {
        SDL_Event e;
        while (SDL_PollEvent(&e)) {
            switch (e.type) {
            case SDL_QUIT: terminate_ = true; break;
            case SDL_WINDOWEVENT: windowEvent(e.window, input); break;
            case SDL_MOUSEMOTION: moveMouse(input, e.motion.x, e.motion.y); break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP:
                moveMouse(input, e.button.x, e.button.y);
                if (auto b = mouseButton(e.button.button)) input.pushMouseButton(*b, e.type == SDL_MOUSEBUTTONDOWN);
                break;
            case SDL_MOUSEWHEEL:
                input.pushWheel(e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -e.wheel.y : e.wheel.y);
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: input.pushKey(keyFromSdl(e.key.keysym.sym), e.type == SDL_KEYDOWN); break;
            case SDL_TEXTINPUT: input.pushText(e.text.text); break;
            default: pads_.handle(e, input); break;
            }
        }
    }

    bool suspended() const override { return !focused_ || minimised_ || scriptSuspended_; }
    void setSuspended(bool suspended) override { scriptSuspended_ = suspended; }
    bool terminateRequested() const override { return terminate_; }
    void requestTerminate() override { terminate_ = true; }

    void showPointer(bool visible) override { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

    void movePointer(int realX, int realY) override {
        // Back-buffer pixels to window coordinates (they differ on high-DPI screens).
        const PixelSize back = backBufferSize();
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (back.width > 0 && back.height > 0) {
            realX = static_cast<int>(static_cast<long long>(realX) * ww / back.width);
            realY = static_cast<int>(static_cast<long long>(realY) * wh / back.height);
        }
        SDL_WarpMouseInWindow(window_, realX, realY);
    }

    int audioOutputDevices() const override {
        if (!audioTried_) {
            audioTried_ = true;
            audioStarted_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
        }
        if (!audioStarted_) return 0;
        return std::max(0, SDL_GetNumAudioDevices(0));
    }

private:
    int displayIndex() const {
        const int index = window_ ? SDL_GetWindowDisplayIndex(window_) : 0;
        return index < 0 ? 0 : index;
    }

    bool openWindow(int width, int height) {
        const WindowPlace before = place();
        if (fullscreen_ && SDL_SetWindowFullscreen(window_, 0) != 0) {
            log_.line(std::string("Cannot leave full screen: ") + SDL_GetError());
            return false;
        }
        fullscreen_ = false;
        SDL_SetWindowSize(window_, width, height);
        const int index = before.display;
        SDL_SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(index), SDL_WINDOWPOS_CENTERED_DISPLAY(index));
        showAndFocus();
        return true;
    }

    bool openFullscreen(int width, int height, int hertz) {
        const WindowPlace before = place();
        const SDL_DisplayMode wanted{0, width, height, std::max(0, hertz), nullptr};
        SDL_DisplayMode closest;
        if (!SDL_GetClosestDisplayMode(before.display, &wanted, &closest) || closest.w != width || closest.h != height)
            return false;  // no such mode: nothing changed
        SDL_DisplayMode previous;
        const bool hadPrevious = SDL_GetWindowDisplayMode(window_, &previous) == 0;
        // The window is first made to cover the display at the mode's size,
        // as a window. A window manager then only has to mark it full
        // screen; without one (a bare X server) a full-screen request changes
        // nothing on the server while SDL takes the window for the mode's
        // size, and the picture would be drawn into the old window's area.
        if (fullscreen_ && SDL_SetWindowFullscreen(window_, 0) != 0) {
            log_.line(std::string("Cannot leave full screen: ") + SDL_GetError());
            return false;
        }
        fullscreen_ = false;
        SDL_Rect bounds{0, 0, 0, 0};
        SDL_GetDisplayBounds(before.display, &bounds);
        SDL_SetWindowPosition(window_, bounds.x, bounds.y);
        SDL_SetWindowSize(window_, width, height);
        if (SDL_SetWindowDisplayMode(window_, &closest) != 0 ||
            SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) != 0) {
            log_.line(std::string("Full-screen mode failed: ") + SDL_GetError());
            restore(before, hadPrevious ? &previous : nullptr);
            return false;
        }
        fullscreen_ = true;
        showAndFocus();
        return true;
    }

    // Where the window was, to go back there when a new mode fails.
    struct WindowPlace {
        int display = 0, x = 0, y = 0, w = 0, h = 0;
        bool fullscreen = false;
    };

    WindowPlace place() const {
        WindowPlace p;
        p.display = displayIndex();
        SDL_GetWindowPosition(window_, &p.x, &p.y);
        SDL_GetWindowSize(window_, &p.w, &p.h);
        p.fullscreen = fullscreen_;
        return p;
    }

    void restore(const WindowPlace& p, const SDL_DisplayMode* mode) {
        if (mode) SDL_SetWindowDisplayMode(window_, mode);
        if (p.fullscreen) {
            SDL_SetWindowPosition(window_, p.x, p.y);
            fullscreen_ = SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN) == 0;
        } else {
            SDL_SetWindowFullscreen(window_, 0);
            SDL_SetWindowSize(window_, p.w, p.h);
            SDL_SetWindowPosition(window_, p.x, p.y);
        }
        afterModeChange();
    }

    // A newly opened mode is shown, raised and given the keyboard (the
    // window starts hidden, and the game pauses while it has no focus).
    void showAndFocus() {
        SDL_ShowWindow(window_);
        SDL_RaiseWindow(window_);
        // Without a window manager raising does not move the focus.
        if (SDL_GetWindowFlags(window_) & SDL_WINDOW_SHOWN) SDL_SetWindowInputFocus(window_);
        afterModeChange();
    }

    // The renderer follows the window's size through SDL's window events,
    // and an OpenGL driver may keep drawing into a buffer of the old size
    // until the next buffer swap (Mesa's software driver does, under a
    // virtual X server). So the new size's events are fetched, a cleared
    // frame is presented, and the first frame in the new mode starts on a
    // cleared back buffer of the right size.
    void afterModeChange() {
        canvas_.flush();  // the calls kept so far go where they went before the change
        SDL_PumpEvents();
        SDL_RenderSetViewport(renderer_, nullptr);
        SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        SDL_RenderClear(renderer_);
        SDL_RenderPresent(renderer_);
        SDL_RenderClear(renderer_);
    }

    void windowEvent(const SDL_WindowEvent& e, InputState& input) {
        switch (e.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: focused_ = false; break;
        case SDL_WINDOWEVENT_FOCUS_GAINED: focused_ = true; break;
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: minimised_ = true; break;
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
        case SDL_WINDOWEVENT_SHOWN: minimised_ = false; break;
        default: return;
        }
        if (suspended()) input.releaseAll();
    }

    // Window coordinates to virtual units.
    void moveMouse(InputState& input, int x, int y) const {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(window_, &ww, &wh);
        if (ww <= 0 || wh <= 0) return;
        input.pushMouseMove(static_cast<float>(x) * virtualWidth() / static_cast<float>(ww),
                            static_cast<float>(y) * virtualHeight() / static_cast<float>(wh));
    }

    static std::optional<MouseButton> mouseButton(Uint8 button) {
        switch (button) {
        case SDL_BUTTON_LEFT: return MouseButton::Left;
        case SDL_BUTTON_RIGHT: return MouseButton::Right;
        case SDL_BUTTON_MIDDLE: return MouseButton::Middle;
        default: return std::nullopt;
        }
    }

    Log& log_;
    SdlGamepads pads_;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    bool videoStarted_ = false, fullscreen_ = false;
    bool focused_ = true, minimised_ = false, terminate_ = false;
    bool scriptSuspended_ = false;
    static constexpr int kVideoAttempts = 5;
    mutable bool audioTried_ = false, audioStarted_ = false;
};

}  // namespace

std::unique_ptr<VideoBackend> createSdlVideo(Log& log) {
    auto video = std::make_unique<SdlVideo>(log);
    if (!video->start()) return nullptr;
    return video;
}

}  // namespace qm
