// The ghost: an occasional scare in one room. While the room is open the
// ghost waits a random time, plays its sound and asks the room's "Ghost"
// sprite to play its appearance; leaving the room removes it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qm {

class Clock;
class Random;

class Ghost {
public:
    std::int64_t t1 = 0;  // time of the next appearance
};

// The ghost slot of the game context and the flags the scene pass and the
// level hooks exchange with it.
class GhostKeeper {
public:
    GhostKeeper(const Clock& clock, Random& random, std::function<void(const std::string& sound, float volume)> play)
          : clock_(clock), random_(random), play_(std::move(play)) {}

    // Entering the room: a ghost appears 8 to 15 s from now (none if one exists).
    void Create();
    // Once per frame.
    void Update();
    // The scene pass: the "Ghost" sprite plays its appearance when pending.
    bool takePending();

    std::unique_ptr<Ghost> ghost;
    int ghostPending = 0;  // an appearance waits for the "Ghost" sprite
    int ghostEnd = 0;      // set when the room is left

private:
    const Clock& clock_;
    Random& random_;
    std::function<void(const std::string&, float)> play_;
};

}  // namespace qm
