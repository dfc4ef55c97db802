// The game controllers of the SDL backend: opened as they are plugged in
// (and those already plugged in at start-up), closed as they are pulled out,
// their buttons and sticks pushed into the input state like the mouse.
#pragma once

#include <SDL.h>

#include <map>

namespace qm {

class InputState;
class Log;

class SdlGamepads {
public:
    explicit SdlGamepads(Log& log) : log_(log) {}
    ~SdlGamepads();
    SdlGamepads(const SdlGamepads&) = delete;
    SdlGamepads& operator=(const SdlGamepads&) = delete;

    // Starts SDL's controller support; without it the game plays on without pads.
    void start();
    // Closes every pad and SDL's controller support (before SDL itself quits).
    void stop();
    // True when the event was a controller's (and is handled).
    bool handle(const SDL_Event& e, InputState& input);

private:
    Log& log_;
    bool started_ = false;
    std::map<SDL_JoystickID, SDL_GameController*> open_;
};

}  // namespace qm
