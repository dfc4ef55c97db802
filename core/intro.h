// The start-up sequence before the main menu: the branding splash pictures
// with the intro music, the logo, then the intro video with its "Skip"
// label and closing caption. Both loops own the screen and present their
// own frames; they read time, input and the window only through the seams
// handed in, so they run headless on a virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace qm {

class AudioChannel;
class AudioDriver;
class Clock;
class Display;
class InputState;
class Log;
class VideoClip;

enum class IntroResult { Finished, Terminated };

struct IntroServices {
    Graphics& graphics;
    Display& display;
    InputState& input;
    Clock& clock;
    Log& log;
    AudioDriver& audio;
    // Reads the window's events (or a script) into `input`.
    std::function<void()> pumpInput;
    // Shows the frame (and writes any screenshot asked for).
    std::function<void()> present;
    // The desktop watch of the display modes.
    std::function<void()> watchDesktop;
    // Opens "<base>.ogv"; the Theora player when empty.
    std::function<std::unique_ptr<VideoClip>(const std::string& path, AudioDriver* sound)> openClip;
};

struct IntroOptions {
    bool noSoundDevice = false;
    float musicVolume = 1.0f;  // the player's music channel
    int hertz = 60;            // the video loop presents at the mode's rate
    FontRef font;              // "Skip" and the caption
};

// Process state the sequence reads and sets.
struct IntroState {
    int introRunning = 0;
    int lowQuality = 0;
    int pauseState = 0;
};

// Where the sequence finds its files, relative to the game directory.
struct IntroFiles {
    std::string brandingFolder = "branding/";
    std::string logo = "data/gui/logo.jpg";
    std::string music = "data/audio/intro.ogg";
    std::string video = "data/video/intro_video_LQ";
};

class Intro {
public:
    Intro(IntroServices services, IntroOptions options, IntroState& state, IntroFiles files = {});
    ~Intro();
    Intro(const Intro&) = delete;
    Intro& operator=(const Intro&) = delete;

    // The splashes, the logo and the intro video; returns at once when
    // `introSetting` is 1. Terminated: the program was asked to close.
    IntroResult RunSplash(int introSetting);
    // Plays "<base>.ogv" to its end or until skipped.
    IntroResult PlayVideo(const std::string& base);

    // Where the splash stands (tests).
    int step() const { return step_; }
    float overlayAlpha() const { return overlay_; }

    // Pass-by-pass rules of the two loops.
    static constexpr int kSplashPassMs = 25;
    static constexpr int kResumeAfterMs = 200;
    static constexpr float kSkipBand = 95.0f;
    static constexpr double kVideoCutSeconds = 110.0;
    static constexpr const char* kCaption = "Three months later";

private:
    struct Suspension;

    bool waitSplashPass();
    void splashStep(std::int64_t now);
    // Moves the black cover one fade step (direction -1 uncovers, 1
    // covers); true once it is fully off or fully on.
    bool fadeOverlay(float direction);
    void drawSplash();
    ImageRef loadPicture(const std::string& stem);
    bool openPcmPath();
    void pace(std::int64_t& next, int intervalMs);

    IntroServices sv_;
    IntroOptions options_;
    IntroState& state_;
    IntroFiles files_;
    std::unique_ptr<Suspension> suspension_;

    std::shared_ptr<AudioChannel> introMusic_;
    float musicVol_ = 0.0f;
    int step_ = 0;
    float overlay_ = 1.0f;
    float fadeStep_ = 0.02f;
    ImageRef picture_;
    int pictureNumber_ = 1;
    bool darkBackground_ = false;
    std::int64_t startedAt_ = 0, stepTime_ = 0, lastPass_ = 0;
    bool terminated_ = false;
};

}  // namespace qm
