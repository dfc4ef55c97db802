#include "core/game_clock.h"

#include "platform/clock.h"

namespace qm {

MFTime::MFTime(const Clock& clock) : clock_(&clock) { start = now(); }

std::int32_t MFTime::now() const { return static_cast<std::int32_t>(clock_->millis()); }

void MFTime::loadTime(int seconds) { start -= seconds * 1000; }

void MFTime::penalty(int minGapMs) {
    const std::int32_t t = now();
    if (t - lst > minGapMs) {
        start -= 900000;
        lst = t;
    }
}

void MFTime::SkipPenalty() { penalty(5000); }
void MFTime::LevelPenalty() { penalty(15000); }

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
    timer = (now() - start) / 1000;
    h = timer / 3600;
    m = (timer - h * 3600) / 60;
    s = timer - h * 3600 - m * 60;
    auto two = [](int v) { return (v >= 0 && v < 10 ? "0" : "") + std::to_string(v); };
    return two(h) + ":" + two(m) + ":" + two(s);
}

int FPS::Calc() {
    ++count_;
    const std::int64_t t = clock_.millis();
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

} // namespace qm
