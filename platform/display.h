// The window and display side of the platform: the mode list, opening a
// window or full-screen mode, the OS event pump, the suspended state and the
// terminate request, the system pointer and the number of audio outputs.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

class InputState;

struct DisplayMode {
    int width = 0, height = 0, depth = 0, hertz = 0;
    bool operator==(const DisplayMode&) const = default;
};

struct PixelSize {
    int width = 0, height = 0;
    bool operator==(const PixelSize&) const = default;
};

class Display {
public:
    virtual ~Display() = default;

    virtual std::vector<DisplayMode> modes() const = 0;
    virtual PixelSize desktopSize() const = 0;
    // True when a listed mode has this width and height.
    bool modeListed(int width, int height) const;

    // depth 0 opens a window, depth 1 the full-screen mode; hertz is the
    // refresh rate (full screen) or the pacing rate (window). False when the
    // mode could not be set; the previous mode then stays.
    virtual bool openMode(int width, int height, int depth, int hertz) = 0;
    virtual PixelSize backBufferSize() const = 0;
    virtual bool isFullscreen() const = 0;
    virtual std::string driverName() const = 0;
    virtual void setTitle(std::string_view title) = 0;
    // Sets the window icon from an RGBA picture file; false when unavailable.
    virtual bool setIcon(const std::string& pngPath) = 0;

    // Reads pending OS events into the input state (mouse in virtual units).
    virtual void pumpEvents(InputState& input) = 0;
    virtual bool suspended() const = 0;
    // A script's "suspend" and "resume": the window is taken as having lost
    // (or got back) its focus, whatever the window system says.
    virtual void setSuspended(bool suspended) = 0;
    virtual bool terminateRequested() const = 0;
    virtual void requestTerminate() = 0;

    virtual void showPointer(bool visible) = 0;
    // Moves the system pointer to a back-buffer pixel.
    virtual void movePointer(int realX, int realY) = 0;
    virtual int audioOutputDevices() const = 0;
};

}  // namespace qm
