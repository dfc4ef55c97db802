/*
 * Turns a millisecond clock into played time and a frame rate. Played time is the distance from a
 * movable start: loading, penalties and the end of a pause only shift that start, and Update
 * derives the seconds and the text from it.
 */
#include "core/game_clock.h"

#include "platform/clock.h"

#include <algorithm>

namespace qm {

MFTime::MFTime(const Clock& clock) : clock_(&clock) { start = now(); }

std::int64_t MFTime::now() const { return clock_->millis(); }

bool MFTime::loadTime(std::int64_t seconds) {
    const std::int64_t kept = std::clamp<std::int64_t>(seconds, 0, kMaxPlayedSeconds);
    start -= kept * 1000;
    return kept == seconds;
}

void MFTime::penalty(std::int64_t amountMs) {
    const std::int64_t t = now();
    // Both penalties share lst, so a level penalty 3 s after a skip penalty adds nothing.
    if (t - lst > kPenaltyGapMs) {
        start -= amountMs;
        lst = t;
    }
}

void MFTime::SkipPenalty() { penalty(kSkipPenaltyMs); }
void MFTime::LevelPenalty() { penalty(kLevelPenaltyMs); }

void MFTime::setPouseOn() {
    if (!pouse) {
        pouse = 1;
        pStart = now();
    }
}

void MFTime::setPouseOff() {
    if (pouse) {
        pouse = 0;
        start += now() - pStart;
        pStart = 0;
    }
}

std::string MFTime::Update() {
    // Clamped so the seconds and the hours written from them stay in range
    // whatever a save or many penalties added.
    timer = static_cast<std::int32_t>(std::clamp<std::int64_t>((now() - start) / 1000, 0, kMaxPlayedSeconds));
    // 3725 seconds split into 1, 2 and 5, written "01:02:05".
    h = timer / 3600;
    m = (timer - h * 3600) / 60;
    s = timer - h * 3600 - m * 60;
    auto two = [](int v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); };
    return two(h) + ":" + two(m) + ":" + two(s);
}

int FPS::Calc() {
    ++count_;
    const std::int64_t t = clock_.millis();
    // The first call more than 1000 ms after the window opened closes it, and that call is counted
    // in it.
    if (static_cast<double>(t) > windowEnd_) {
        fps_ = count_;
        windowEnd_ = static_cast<double>(t) + 1000.0;
        count_ = 0;
    }
    if (t - lastSample_ > 1000) {
        minFps_ = fps_;
        lastSample_ = t;
    }
    return fps_;
}

std::string FPS::GetString() const { return "Fps: " + std::to_string(fps_) + " Min Fps: " + std::to_string(minFps_); }

}  // namespace qm
