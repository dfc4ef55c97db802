/*
 * Chooses and opens the display mode and converts between real pixels and the game's virtual
 * coordinates. SetSceneWindow is the centre: it picks a size from the desktop and the full-screen
 * option, opens it with fallbacks and refreshes the ratios that the transforms use. Two desktop
 * sizes are remembered separately: IsDesktopResolutionChanged compares with the watched one,
 * ResetScreen with the recorded one. Code that changes realWidth or realHeight must call calculate
 * before a transform is used.
 */
#include "core/display_modes.h"

#include "base/player_options.h"

#include "base/log.h"
#include "platform/clock.h"
#include "platform/display.h"

namespace qm {

namespace {
std::string str(int v) { return std::to_string(v); }
std::string str(float v) {
    // Whole numbers print without a fraction, like the game's other numbers.
    if (v == static_cast<float>(static_cast<long long>(v))) return std::to_string(static_cast<long long>(v));
    // std::to_string writes six decimals, so 0.25 arrives as 0.250000 and then loses its trailing
    // zeros.
    std::string s = std::to_string(v);
    while (!s.empty() && s.back() == '0') s.pop_back();
    return s;
}
}  // namespace

GameDisplay::GameDisplay(Display& display, Log& log, Clock& clock, PlayerOptions& options)
      : display_(display), log_(log), clock_(clock), options_(options) {}

void GameDisplay::DebugVars() {
    log_.line("--------------Start-------------");
    const PixelSize bb = display_.backBufferSize();
    log_.line("GraphicsWidth=" + str(bb.width));
    log_.line("GraphicsHeight=" + str(bb.height));
    log_.line("VirtualResolutionWidth=" + str(virtualWidth));
    log_.line("VirtualResolutionHeight=" + str(virtualHeight));
    log_.line("-------------End--------------");
}

void GameDisplay::calculate() {
    virtualRatio = virtualWidth / virtualHeight;
    realRatio = realHeight != 0 ? static_cast<float>(realWidth / realHeight) : 0.0f;
    // Real pixels per virtual unit: 1024 pixels over a virtual width of 1200 give about 0.853. The
    // transforms multiply by this towards the screen and divide by it on the way back.
    ratioW = realWidth / virtualWidth;
    ratioH = realHeight / virtualHeight;
}

bool GameDisplay::open(int w, int h, int depth) { return display_.openMode(w, h, depth, graphicsHertz); }

void GameDisplay::TryAndSet(int& width, int& height) {
    const PixelSize desk = display_.desktopSize();
    // The desktop size is the starting answer, so both outputs are set even when no mode matches
    // or the list is empty.
    width = desk.width;
    height = desk.height;
    if (desk.width == 1980 && desk.height == 1080) {
        static constexpr int kTries[][2] = {{1650, 1050}, {1440, 900}, {1024, 768}, {800, 600}};
        for (const auto& t : kTries) {
            if (display_.modeListed(t[0], t[1])) {
                width = t[0];
                height = t[1];
                return;
            }
        }
        return;
    }
    if (display_.modeListed(desk.width, desk.height)) return;
    const auto modes = display_.modes();
    if (!modes.empty()) {
        width = modes.back().width;
        height = modes.back().height;
    }
}

void GameDisplay::SetSceneWindow() {
    calculate();
    const PixelSize desk = display_.desktopSize();
    log_.line("------------SetSceneWindow--------------");
    log_.line(">>> SetSceneWindow \n");
    log_.line(">>> Curent Graphics Driver : " + display_.driverName());
    log_.line(">>> Available Graphic Mods");
    log_.line("DesktopWidth = " + str(desk.width) + " - " + "DesktopHeight = " + str(desk.height));
    log_.line(">>> ToSetSceneWindow = " + str(ToSetSceneWindow));
    log_.line(">>> fullscreen = " + str(options_.fullscreen));
    log_.line(">>> FixFPS = " + str(FixFPS));
    log_.line("----------- Available Modes ------------");
    const auto modes = display_.modes();
    for (const auto& m : modes)
        log_.line(" > " + str(m.width) + "," + str(m.height) + "," + str(m.depth) + "," + str(m.hertz));
    log_.line("----------------------------------------");
    // Without FixFPS the rate stays as it is: 0 asks for the mode's own
    // refresh rate (the frame pacing then uses 60).
    if (FixFPS) graphicsHertz = 30;

    if (options_.fullscreen) {
        TryAndSet(realWidth, realHeight);
        log_.line("FullScreenMode RealWidth = " + str(realWidth) + " - " + "RealHeight = " + str(realHeight));
    } else {
        // The window follows the desktop width when the desktop's mode is listed: 1280 and 1920
        // give 1024 x 640, and 800 gives 640 x 480.
        const int dw = desk.width;
        // An unknown desktop and a small one get the same window.
        if (!display_.modeListed(desk.width, desk.height)) {  // NOLINT(bugprone-branch-clone)
            realWidth = 800, realHeight = 500;
        } else if (dw > 1024 && dw <= 1440) {  // NOLINT(bugprone-branch-clone)
            realWidth = 1024, realHeight = 640;
        } else if (dw > 800 && dw < 1024) {  // NOLINT(bugprone-branch-clone)
            realWidth = 800, realHeight = 500;
        } else if (dw == 800) {
            realWidth = 640, realHeight = 480;
        } else {
            realWidth = 1024, realHeight = 640;
        }
        log_.line("WindowMode RealWidth = " + str(realWidth) + " - " + "RealHeight = " + str(realHeight));
    }

    const int currentFull = display_.isFullscreen() ? 1 : 0;
    log_.console("############ GRAPHICS #############");
    log_.console(str(realWidth) + " : " + str(realHeight));
    // The size may just have changed, and the early return below skips the later calculate, so the
    // ratios are brought up to date here.
    calculate();

    // The window the platform starts with is hidden: only an opened mode
    // shows it, so the first call always opens one, whatever its size.
    const PixelSize bb = display_.backBufferSize();
    if (modeOpened_ && bb.width == realWidth && bb.height == realHeight &&
        currentFull == (options_.fullscreen ? 1 : 0)) {
        log_.line("Trying to set same Graphic Mode Again So Return");
        return;
    }
    modeOpened_ = true;

    if (options_.fullscreen && display_.modeListed(realWidth, realHeight)) {
        log_.line("Graphics " + str(realWidth) + " " + str(realHeight) + " " + str(options_.fullscreen));
        if (!open(realWidth, realHeight, 1)) {
            // The second try asks for 60 Hz. The value stays afterwards, so later openings use 60
            // too unless FixFPS sets 30 again.
            graphicsHertz = 60;
            if (!open(realWidth, realHeight, 1)) {
                log_.line("Graphics Mode Fail ! ");
                options_.fullscreen = 0;
                open(800, 500, 0);
            } else {
                log_.line("Graphics Mode Set ! - Fixed Framerate Mode 60 Hz");
            }
        }
    } else if (options_.fullscreen) {
        // The wanted size is not offered for full screen. The last listed mode replaces it, and an
        // empty list leaves it as it was.
        if (!modes.empty()) {
            realWidth = modes.back().width;
            realHeight = modes.back().height;
        }
        if (open(realWidth, realHeight, 1)) {
            log_.line("Graphics " + str(realWidth) + " " + str(realHeight) + " " + str(options_.fullscreen));
        } else {
            // The emergency window. The watched desktop is unknown until the
            // watch has run once; fall back to the current desktop width then.
            // The player's full-screen choice stays, so the next mode change
            // tries full screen again.
            int base = watchedDesktopWidth > 0 ? watchedDesktopWidth : desk.width;
            // 200 narrower than the desktop but at least 640, at 1.6 to 1: a desktop width of 1280
            // gives 1080 x 675, and 800 gives 640 x 400.
            int w = base - 200;
            if (w < 640) w = 640;
            int h = static_cast<int>(w / 1.6f);
            open(w, h, 0);
            log_.line("Graphics " + str(w) + " " + str(h) + " " + "0");
        }
    } else {
        log_.line("Graphics " + str(realWidth) + " " + str(realHeight) + " " + "0");
        if (!open(realWidth, realHeight, 0)) log_.line("Graphics Mode Fail ! ");
    }

    display_.setIcon(iconPath);
    // Needed again because the full-screen fallback may have replaced realWidth and realHeight
    // since the last call.
    calculate();
    // The watch starts from the desktop the mode was chosen on, so its first
    // look does not mistake "never looked" for a change.
    if (watchedDesktopWidth == 0) {
        watchedDesktopWidth = desk.width;
        watchedDesktopHeight = desk.height;
    }
}

void GameDisplay::SetFullScreen(int flag) {
    // Without a callback, or while it reports that no scene is shown, the request is dropped and
    // the option keeps its value.
    if (!sceneShown || !sceneShown()) return;
    log_.line("SetFullScreen = " + str(flag) + "  Old State = " + str(options_.fullscreen));
    if (flag != options_.fullscreen) {
        options_.fullscreen = flag;
        log_.console("SetSceneWindow >> pos 1 >> 1");
        SetSceneWindow();
    }
    const PixelSize bb = display_.backBufferSize();
    // Done even when the mode did not change: the pointer goes to the middle, three quarters down,
    // which is 512, 480 on a 1024 x 640 back buffer.
    display_.movePointer(bb.width / 2, (bb.height / 4) * 3);
}

// Works from fullscreenBeforeToggle, not from the current option, so the caller must set that
// field first.
void GameDisplay::ToggleFullScreen() { SetFullScreen(fullscreenBeforeToggle == 0 ? 1 : 0); }

int GameDisplay::IsDesktopResolutionChanged() {
    const std::int64_t now = clock_.millis();
    if (now - lastDesktopCheck <= 1000) return 0;
    lastDesktopCheck = now;
    const PixelSize desk = display_.desktopSize();
    // Below 800 x 600 nothing is stored, so a drop to a small mode and back again is not taken for
    // a change.
    if (desk.width < 800 || desk.height < 600) return 0;
    if (desk.width == watchedDesktopWidth && desk.height == watchedDesktopHeight) return 0;
    ToSetSceneWindow = 1;
    watchedDesktopWidth = desk.width;
    watchedDesktopHeight = desk.height;
    // Re-apply the player's current choice; a toggle must never flip a
    // windowed player into full screen just because the desktop changed.
    fullscreenBeforeToggle = options_.fullscreen ? 0 : 1;
    ToggleFullScreen();
    ToSetSceneWindow = 1;
    ToggleFullScreen();
    return 1;
}

void GameDisplay::ResetScreen() {
    ToReset = 0;
    const PixelSize desk = display_.desktopSize();
    log_.console("ResetScreen");
    log_.console("RES= " + str(desk.width) + " " + str(desk.height));
    log_.line(">>> RESET SCREEN " + str(desk.width) + " " + str(desk.height));
    if (desk.width == recordedDesktopWidth && desk.height == recordedDesktopHeight) {
        // The desktop is the recorded one, so the size already chosen is opened again directly,
        // and a failure falls back to a window.
        if (!open(realWidth, realHeight, options_.fullscreen ? 1 : 0)) {
            options_.fullscreen = 0;
            open(800, 600, 0);
        }
        return;
    }
    RecordDesktop();
    log_.console("SetSceneWindow >> pos 3");
    SetSceneWindow();
}

void GameDisplay::RecordDesktop() {
    const PixelSize desk = display_.desktopSize();
    recordedDesktopWidth = desk.width;
    recordedDesktopHeight = desk.height;
}

Vec2 GameDisplay::transformToVirtual(int x, int y) const {
    // The virtual origin is the centre of the screen: with 1024 x 640 over 1200 x 750, pixel 0, 0
    // becomes -600, -375 and pixel 512, 320 becomes 0, 0.
    return {x / ratioW - virtualWidth / 2, y / ratioH - virtualHeight / 2};
}

Point GameDisplay::transformToReal(float x, float y) const {
    // The inverse of transformToVirtual, except that the casts drop fractions, so a round trip can
    // land a pixel off.
    return {static_cast<int>(realWidth / 2 + x * ratioW), static_cast<int>(realHeight / 2 + y * ratioH)};
}

Vec4 GameDisplay::transformImgToVirtual(int x, int y, int w, int h) const {
    Vec2 p = transformToVirtual(x, y);
    // Only the corner gets the centre offset; a width or height is a length and is just scaled.
    return {p.x, p.y, w / ratioW, h / ratioH};
}

Int4 GameDisplay::transformImgToReal(float x, float y, float w, float h) const {
    Point p = transformToReal(x, y);
    return {p.x, p.y, static_cast<int>(w * ratioW), static_cast<int>(h * ratioH)};
}

}  // namespace qm
