// Played time with penalties (MFTime) and the frame-rate counter (FPS).
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class Clock;

class MFTime {
public:
    explicit MFTime(const Clock& clock);

    std::int32_t start = 0;   // clock value that counts as zero played time
    std::int32_t timer = 0;   // whole seconds played as of the last Update
    std::int32_t pStart = 0;  // clock when the current pause began
    std::int32_t pouse = 0;   // 1 while paused
    std::int32_t h = 0, m = 0, s = 0;
    std::int32_t lst = 0;     // clock of the last penalty

    void loadTime(int seconds);  // restores played time from a save
    void SkipPenalty();          // +15 minutes, at most once per 5 s
    void LevelPenalty();         // +15 minutes, at most once per 15 s
    void setPouseOn();
    void setPouseOff();
    std::string Update();        // "hh:mm:ss"

private:
    std::int32_t now() const;
    void penalty(int minGapMs);
    const Clock* clock_;  // a pointer so a fresh clock can be assigned on a reset
};

class FPS {
public:
    explicit FPS(const Clock& clock) : clock_(clock) {}
    int Calc();
    std::string GetString() const;
    int fps() const { return fps_; }

private:
    const Clock& clock_;
    int count_ = 0;
    double windowEnd_ = -1.0;  // the first call closes a window at once
    int fps_ = 0;
    int minFps_ = 0;
    std::int64_t lastSample_ = 0;
};

} // namespace qm
