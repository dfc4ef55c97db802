// Video backends: a Display and a Graphics in one object. The SDL backend
// opens a real window drawn by SDL's renderer over OpenGL; the headless
// backend draws the same way with SDL's software renderer into an off-screen
// surface, with a configurable desktop and mode list and scripted focus.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include "platform/display.h"
#include "platform/graphics.h"

namespace qm {

class Log;

class VideoBackend : public Display, public Graphics {};

// nullptr (after a log line) when SDL's video cannot start.
std::unique_ptr<VideoBackend> createSdlVideo(Log& log);

struct HeadlessConfig {
    PixelSize desktop{1920, 1080};
    std::vector<DisplayMode> modes{{640, 480, 32, 60},  {800, 500, 32, 60},  {800, 600, 32, 60},  {1024, 640, 32, 60},
                                   {1024, 768, 32, 60}, {1280, 800, 32, 60}, {1440, 900, 32, 60}, {1920, 1080, 32, 60}};
    int audioDevices = 1;
    // Modes (width, height, depth, hertz) whose opening fails, for the fall-back paths.
    std::set<std::vector<int>> failingModes;
};

class HeadlessVideo : public VideoBackend {
public:
    // Scripted desktop changes.
    virtual void setDesktopSize(PixelSize size) = 0;
    virtual HeadlessConfig& config() = 0;
    // Every openMode call so far, as (width, height, depth, hertz).
    virtual const std::vector<DisplayMode>& openedModes() const = 0;
    // Read one back-buffer pixel as 0xRRGGBB (tests).
    virtual std::uint32_t pixel(int x, int y) const = 0;
    // What the game did with the system pointer, and how many frames it
    // presented (tests).
    virtual bool pointerVisible() const = 0;
    virtual std::pair<int, int> pointerPosition() const = 0;  // the last movePointer, back-buffer pixels
    virtual int presentedFrames() const = 0;
};

std::unique_ptr<HeadlessVideo> createHeadlessVideo(Log& log, HeadlessConfig config = {});

}  // namespace qm
