// Played time with penalties (MFTime) and the frame-rate counter (FPS).
#pragma once

#include <cstdint>
#include <string>

namespace qm {

class Clock;

class MFTime {
public:
    explicit MFTime(const Clock& clock);

    // The longest played time the clock keeps (99,999 hours): a save that
    // claims more is read as this, and the seconds always fit an int.
    static constexpr std::int64_t kMaxPlayedSeconds = 99'999LL * 3600;
    // Both penalties are counted at most once within this gap.
    static constexpr std::int64_t kPenaltyGapMs = 5000;
    static constexpr std::int64_t kSkipPenaltyMs = 900'000;  // 15 minutes
    static constexpr std::int64_t kLevelPenaltyMs = 15'000;  // 15 seconds

    // Milliseconds are kept in 64 bits: a long game multiplied out in 32
    // bits would overflow.
    std::int64_t start = 0;   // clock value that counts as zero played time
    std::int32_t timer = 0;   // whole seconds played as of the last Update
    std::int64_t pStart = 0;  // clock when the current pause began
    std::int32_t pouse = 0;   // 1 while paused
    std::int32_t h = 0, m = 0, s = 0;
    std::int64_t lst = 0;  // clock of the last penalty

    // Restores played time from a save. Seconds outside 0..kMaxPlayedSeconds
    // are clamped into it; returns false when that happened.
    bool loadTime(std::int64_t seconds);
    void SkipPenalty();   // +15 minutes, at most once per 5 s
    void LevelPenalty();  // +15 seconds, at most once per 5 s
    void setPouseOn();
    void setPouseOff();
    std::string Update();  // "hh:mm:ss"

private:
    std::int64_t now() const;
    void penalty(std::int64_t amountMs);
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

}  // namespace qm
