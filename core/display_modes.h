// The real display mode behind the fixed virtual canvas: choosing a window or
// full-screen mode with its fall-backs, Alt+Enter, the desktop watch, the
// reset after the window was inactive, and the transforms between virtual
// and real coordinates.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "math/math.h"

namespace qm {

class Clock;
class Display;
class Log;
struct PlayerOptions;

class GameDisplay {
public:
    GameDisplay(Display& display, Log& log, Clock& clock, PlayerOptions& options);

    // Display fields, in the order the game keeps them.
    // True once the first scene is on screen; set by the game.
    std::function<bool()> sceneShown;
    std::string defaultGraphicsDriver;
    float virtualWidth = 1200, virtualHeight = 750;
    int realWidth = 1024, realHeight = 640;
    int wideScreen = 1;
    float virtualRatio = 0, realRatio = 0, ratioW = 0, ratioH = 0;
    std::int64_t letoutTime = 0;
    int empty = 1;

    // Process-wide display state.
    int fullscreenBeforeToggle = 0;
    int graphicsHertz = 0;
    int FixFPS = 1;
    int ToSetSceneWindow = 1;
    int ToReset = 0;
    int recordedDesktopWidth = 0, recordedDesktopHeight = 0;
    int watchedDesktopWidth = 0, watchedDesktopHeight = 0;
    std::int64_t lastDesktopCheck = 0;

    void DebugVars();
    void calculate();
    void SetSceneWindow();
    void TryAndSet(int& width, int& height);
    // Does nothing until the first scene is shown (the choice then just takes
    // effect when the window opens).
    void SetFullScreen(int flag);
    void ToggleFullScreen();
    int IsDesktopResolutionChanged();
    void ResetScreen();
    // Remembers the desktop size as the one the mode was chosen for.
    void RecordDesktop();

    Vec2 transformToVirtual(int x, int y) const;
    Point transformToReal(float x, float y) const;
    Vec4 transformImgToVirtual(int x, int y, int w, int h) const;
    Int4 transformImgToReal(float x, float y, float w, float h) const;

    // Where the window icon is read from (the game directory's picture).
    std::string iconPath = "data/gui/images/icon.png";

private:
    bool open(int w, int h, int depth);

    bool modeOpened_ = false;  // SetSceneWindow has opened a mode at least once

    Display& display_;
    Log& log_;
    Clock& clock_;
    PlayerOptions& options_;  // the full-screen option follows what the display could do
};

}  // namespace qm
