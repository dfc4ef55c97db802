/*
 * Runs two blocking loops that share one output and one splash music channel. The first steps
 * through pictures under a black cover that fades off and on, then hands over to the second, which
 * plays a video clip until it ends, is skipped or reaches a time limit. The music begins in the
 * first loop and is faded or stopped by the second. Both loops pump input themselves and leave
 * early when the display asks to terminate.
 */
#include "core/intro.h"

#include <algorithm>

#include "base/log.h"
#include "platform/audio/audio_driver.h"
#include "platform/clock.h"
#include "platform/display.h"
#include "platform/files.h"
#include "platform/input.h"
#include "platform/video/video_clip.h"

namespace qm {

// Pauses when the window is suspended and resumes once it has been active
// again for more than kResumeAfterMs (a window flickering through focus
// changes does not stutter the sound).
struct Intro::Suspension {
    enum class Change { None, Pause, Resume };
    bool paused = false;
    std::int64_t activeSince = -1;

    // Reports each change once, so callers can act on it directly. If the window becomes active at
    // 1000 ms, a call at 1200 still gives None and one at 1201 gives Resume; a new suspension in
    // between starts the wait again.
    Change update(bool suspended, std::int64_t now) {
        if (suspended) {
            activeSince = -1;
            if (paused) return Change::None;
            paused = true;
            return Change::Pause;
        }
        if (!paused) return Change::None;
        // The value -1 means that no active pass has been seen since the last suspension.
        if (activeSince < 0) activeSince = now;
        if (now - activeSince <= kResumeAfterMs) return Change::None;
        paused = false;
        activeSince = -1;
        return Change::Resume;
    }
};

namespace {

void release(std::shared_ptr<AudioChannel>& channel) {
    if (channel) channel->stop();
    channel.reset();
}

}  // namespace

Intro::Intro(IntroServices services, IntroOptions options, IntroState& state, IntroFiles files)
      : sv_(std::move(services)),
        options_(std::move(options)),
        state_(state),
        files_(std::move(files)),
        suspension_(std::make_unique<Suspension>()) {}

Intro::~Intro() { release(introMusic_); }

// Tries PNG before JPG. Null means that neither exists, which the splash steps take as the end of
// the numbered pictures.
ImageRef Intro::loadPicture(const std::string& stem) {
    for (const char* ext : {".png", ".jpg"}) {
        if (files::isFile(stem + ext)) return sv_.graphics.loadImage(stem + ext);
    }
    return nullptr;
}

// Only the yes or no counts; the stream returned by the driver is not kept here.
bool Intro::openPcmPath() {
    // The clip's own sound needs a channel fed with decoded sound.
    return !options_.noSoundDevice && sv_.audio.openPcmStream(2, 44100) != nullptr;
}

// Each pass waits, raises the music, takes a click, advances the step and draws. Step 8 is tested
// before splashStep runs, so the pass that reaches it is still drawn and the video starts on the
// next one.
IntroResult Intro::RunSplash(int introSetting) {
    if (introSetting == 1) return IntroResult::Finished;
    state_.introRunning = 1;
    picture_ = loadPicture(files_.brandingFolder + "splash1");
    pictureNumber_ = 1;
    if (!options_.noSoundDevice) {
        if (auto sound = sv_.audio.load(files_.music, false, true)) introMusic_ = sound->cue();
        else sv_.log.line("Intro - no intro music: " + sv_.audio.lastError());
        if (introMusic_) {
            // Volume goes to zero before the channel resumes, so the music is not heard at full
            // level ahead of the rise in the loop.
            introMusic_->setVolume(0.0f);
            introMusic_->resume();
        }
    }
    startedAt_ = lastPass_ = sv_.clock.millis();
    for (;;) {
        if (!waitSplashPass()) {
            release(introMusic_);
            state_.introRunning = 0;
            return IntroResult::Terminated;
        }
        // At 0.002 per pass of 25 ms the rise takes about 495 passes, a little over 12 seconds.
        // The player's volume scales the result, so musicVol_ itself stays a plain 0 to 1 factor.
        if (musicVol_ < 0.99f) {
            musicVol_ += 0.002f;
            if (introMusic_) introMusic_->setVolume(musicVol_ * options_.musicVolume);
        }
        if (sv_.input.mouseHit(MouseButton::Left) > 0) {
            // A click during the first three steps covers the current splash and goes on to the
            // next picture; a later one covers whatever is shown and leads to the video. The
            // faster fade stays in force for the rest of the sequence.
            step_ = step_ < 3 ? 3 : 7;
            fadeStep_ = 0.1f;
        }
        if (step_ == 8) {
            if (!openPcmPath()) state_.lowQuality = 1;
            sv_.log.line(">>> LQ Mode = " + std::to_string(state_.lowQuality));
            // The splash music is not released here: PlayVideo fades it or lets it play on, and
            // releases it on every way out.
            const IntroResult result = PlayVideo(files_.video);
            state_.introRunning = 0;
            return result;
        }
        splashStep(sv_.clock.millis());
        drawSplash();
        sv_.audio.pump();
    }
}

// Keeps reading input and the window state while it waits for the next pass, and returns false as
// soon as closing is requested. Suspension affects only the music here.
bool Intro::waitSplashPass() {
    for (;;) {
        sv_.pumpInput();
        if (sv_.display.terminateRequested()) return false;
        if (sv_.watchDesktop) sv_.watchDesktop();
        const std::int64_t now = sv_.clock.millis();
        switch (suspension_->update(sv_.display.suspended(), now)) {
        case Suspension::Change::Pause:
            if (introMusic_) introMusic_->pause();
            break;
        case Suspension::Change::Resume:
            if (introMusic_) introMusic_->resume();
            break;
        case Suspension::Change::None: break;
        }
        if (now - lastPass_ >= kSplashPassMs) {
            lastPass_ = now;
            return true;
        }
        // Sleeps 5 ms at most so input stays responsive, and less near the end of a pass: 23 ms
        // into a 25 ms pass it sleeps 2.
        sv_.clock.delay(static_cast<int>(std::min<std::int64_t>(5, kSplashPassMs - (now - lastPass_))));
    }
}

// Steps 1 to 4 uncover, hold, cover and replace a splash, and repeat for each numbered picture.
// Steps 5 to 7 uncover, hold and cover the logo, and 8 tells RunSplash to start the video. Each
// call does the work of one step at most.
void Intro::splashStep(std::int64_t now) {
    switch (step_) {
    case 0:
        if (now - startedAt_ < 1000) break;
        if (picture_) {
            step_ = 1;
            break;
        }
        // No splash at all: the logo at once, and without a logo either
        // nothing is left to fade over, so the video follows.
        picture_ = loadPicture(files_.logo.substr(0, files_.logo.rfind('.')));
        step_ = picture_ ? 5 : 8;
        break;
    case 1:
        if (fadeOverlay(-1.0f)) {
            step_ = 2;
            stepTime_ = now;
        }
        break;
    case 2:
        if (now - stepTime_ >= 3000) step_ = 3;
        break;
    case 3:
        if (fadeOverlay(1.0f)) step_ = 4;
        break;
    case 4:
        ++pictureNumber_;
        // The cover is fully on at this point, so the swap is not seen. Numbers must run without a
        // gap: with splash1, splash2 and splash4 present, the search stops at 3 and the logo
        // follows.
        picture_ = loadPicture(files_.brandingFolder + "splash" + std::to_string(pictureNumber_));
        if (picture_) {
            step_ = 1;
        } else {
            picture_ = files::isFile(files_.logo) ? sv_.graphics.loadImage(files_.logo) : nullptr;
            if (!picture_) sv_.log.line("Intro - no logo " + files_.logo);
            step_ = 5;
        }
        break;
    case 5:
        if (fadeOverlay(-1.0f)) {
            step_ = 6;
            stepTime_ = now;
            darkBackground_ = true;
        }
        break;
    case 6:
        if (now - stepTime_ >= 2300) step_ = 7;
        break;
    case 7:
        if (fadeOverlay(1.0f)) step_ = 8;
        break;
    default: break;
    }
}

// At the normal step of 0.02 a full fade takes about 50 passes, or 1.25 s; after a click, at 0.1,
// about 10. A step can overshoot, so 0.96 plus 0.1 is clamped back to 1.
bool Intro::fadeOverlay(float direction) {
    overlay_ += direction * fadeStep_;
    if (overlay_ > 0.0f && overlay_ < 1.0f) return false;
    overlay_ = std::clamp(overlay_, 0.0f, 1.0f);
    return true;
}

void Intro::drawSplash() {
    Graphics& g = sv_.graphics;
    if (darkBackground_) g.setClsColour(0, 0, 15);
    else g.setClsColour(0, 53, 101);
    g.cls();
    g.setColour(255, 255, 255);
    g.setAlpha(1.0f);
    g.setBlend(BlendMode::Solid);
    if (picture_) g.drawImageRect(*picture_, 0, 0, g.virtualWidth(), g.virtualHeight());
    // The cover must come after the picture and needs alpha blending, since overlay_ is its
    // opacity: 1 hides the picture, 0 leaves it clear.
    g.setBlend(BlendMode::Alpha);
    g.setColour(0, 0, 0);
    g.setAlpha(overlay_);
    g.drawRect(0, 0, g.virtualWidth(), g.virtualHeight());
    g.setAlpha(1.0f);
    g.setColour(255, 255, 255);
    sv_.present();
}

// Advancing from the planned time rather than from now keeps small delays from adding up. With
// next at 1000 and an interval of 16, a call at 1010 sleeps 6 ms, while one at 1030 sets next to
// 1030 and does not sleep.
void Intro::pace(std::int64_t& next, int intervalMs) {
    const std::int64_t now = sv_.clock.millis();
    next += intervalMs;
    if (next > now) sv_.clock.delay(static_cast<int>(next - now));
    else next = now;  // running late: no catching up
}

IntroResult Intro::PlayVideo(const std::string& base) {
    Graphics& g = sv_.graphics;
    InputState& in = sv_.input;
    // The path decides the behaviour: only a base containing "intro_video" may use the clip's own
    // sound and gets the closing caption. Other videos, or the intro when no stream opens, use an
    // .ogg of the same base name if there is one.
    const bool isIntro = base.find("intro_video") != std::string::npos;
    const bool ownSound = isIntro && openPcmPath();
    std::shared_ptr<AudioChannel> track;
    if (!ownSound && !options_.noSoundDevice && files::isFile(base + ".ogg")) {
        if (auto sound = sv_.audio.load(base + ".ogg", false, true)) track = sound->cue();
        if (track) {
            track->setVolume(options_.musicVolume);
            track->resume();
        }
    }
    const std::string path = base + ".ogv";
    std::unique_ptr<VideoClip> clip =
        sv_.openClip ? sv_.openClip(path, ownSound ? &sv_.audio : nullptr)
                     : openTheoraClipFile(path, sv_.clock, sv_.log, ownSound ? &sv_.audio : nullptr);
    ImageRef picture = clip ? g.createVideoImage(clip->width(), clip->height(), path) : nullptr;
    if (!picture) {
        // Logged by the player (or the picture size was refused): on to the menu.
        if (clip) sv_.log.line("Video - cannot show " + path);
        release(track);
        release(introMusic_);
        return IntroResult::Finished;
    }
    sv_.log.line("Video - " + path + " " + std::to_string(clip->width()) + " x " + std::to_string(clip->height()) +
                 (clip->hasSound() ? ", its own sound"
                  : track          ? ", sound track " + base + ".ogg"
                                   : ", no sound"));
    sv_.display.showPointer(true);
    g.setVirtualResolution(1200, 750);
    g.setFont(options_.font);
    clip->setVolume(options_.musicVolume);

    // Starts unpaused, separate from the splash loop's state, so a window already suspended on
    // entry still pauses the clip on the first pass.
    Suspension suspension;
    int stage = 0;  // 0 playing, 1 fading out, 2 done
    float alpha = 1.0f;
    bool cutApplied = false, haveFrame = false, terminated = false;
    std::int64_t lastFade = sv_.clock.millis(), next = sv_.clock.millis();
    // 60 Hz gives 16 ms. The lower bound of 1 avoids a division by zero when no rate is known.
    const int interval = 1000 / std::max(options_.hertz, 1);
    for (;;) {
        // The one way out of the loop, so a close request continues to here instead of returning
        // on its own and skipping the releases.
        if (stage == 2 || terminated) {
            release(introMusic_);
            release(track);
            in.clearHits();  // a skipping click is not the menu's
            return terminated ? IntroResult::Terminated : IntroResult::Finished;
        }
        g.setClsColour(0, 0, 15);
        g.cls();
        if (clip->isDone() && stage == 0) {
            stage = 1;
            sv_.log.line("Video - " + path + " ended at " + std::to_string(clip->timePosition()) + " s");
        }
        sv_.pumpInput();
        if (sv_.display.terminateRequested()) {
            terminated = true;
            continue;
        }
        const std::int64_t now = sv_.clock.millis();
        switch (suspension.update(sv_.display.suspended(), now)) {
        case Suspension::Change::Pause:
            clip->pause();
            if (track) track->pause();
            if (introMusic_) introMusic_->pause();
            state_.pauseState = 1;
            break;
        case Suspension::Change::Resume:
            clip->play();
            if (track) track->resume();
            if (introMusic_) introMusic_->resume();
            state_.pauseState = 0;
            break;
        case Suspension::Change::None: break;
        }
        const bool click = in.mouseHit(MouseButton::Left) > 0;
        const bool escape = in.keyHit(Key::Escape) > 0 || in.keyDown(Key::Escape);
        // Only a click in the bottom band skips: with a height of 750 that means y from 655.
        // Escape works anywhere, also while held down.
        if (stage == 0 && (escape || (click && in.mouseY() >= g.virtualHeight() - kSkipBand))) {
            stage = 1;
            sv_.log.line("Video - " + path + " skipped at " + std::to_string(clip->timePosition()) + " s");
        }
        // Once a frame has been uploaded haveFrame stays true, so the last picture is drawn again
        // on passes without a new one. The upload stands first in the condition because it must
        // run each time.
        if (clip->takeNewFrame()) haveFrame = g.updateVideoImage(*picture, clip->frame()) || haveFrame;
        // Fades by time rather than by pass, so the display rate hardly changes its length: 50
        // steps more than 30 ms apart take a little over 1.5 s.
        if (stage == 1 && now - lastFade > 30) {
            lastFade = now;
            alpha -= 0.02f;
            if (alpha <= 0.0f) {
                alpha = 0.0f;
                stage = 2;
                if (track) track->setVolume(0.0f);
            }
        }
        // The film's own sound fades with its picture; the splash music
        // gives way to it.
        clip->setVolume(alpha * options_.musicVolume);
        // Without the clip's own sound the splash music keeps its level and plays until the loop
        // ends.
        if (ownSound && introMusic_ && musicVol_ > 0.0f) {
            musicVol_ = std::max(0.0f, musicVol_ - 0.02f);
            introMusic_->setVolume(musicVol_ * options_.musicVolume);
        }

        const float w = g.virtualWidth(), h = g.virtualHeight();
        g.setBlend(BlendMode::Alpha);
        g.setColour(255, 255, 255);
        if (haveFrame) {
            g.setAlpha(alpha);
            g.drawImageRect(*picture, 0, 0, 1200, 750);
        }
        g.setAlpha(alpha * 0.5f);
        g.drawText("Skip", w / 2 - 50, h - 90);
        // The caption comes in as the film goes out: at alpha 0.3 it is drawn at 0.7.
        if (isIntro) {
            // Handle at half the text's width and 8 units down.
            g.setAlpha(1.0f - alpha);
            g.drawText(kCaption, w / 2 - static_cast<float>(g.textWidth(kCaption)) / 2, h / 2 - 8);
        }
        g.setAlpha(1.0f);
        // Starts the fade at this position even if the clip is longer, and applies to every video
        // played here, not just the intro.
        if (!cutApplied && clip->timePosition() >= kVideoCutSeconds) {
            cutApplied = true;
            if (stage == 0) stage = 1;
        }
        clip->update();
        sv_.audio.pump();
        sv_.present();
        pace(next, interval);
    }
}

}  // namespace qm
