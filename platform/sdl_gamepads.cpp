/*
 * Turns SDL's controller events into pad buttons and stick positions in an InputState. An added
 * event opens the pad and files it in open_ under its joystick instance id; a removed event closes
 * it and lets go of its input. Button and axis events don't consult open_, so every pad feeds the
 * same buttons and sticks. start must succeed before SDL delivers these events, and stop undoes
 * it.
 */
#include "platform/sdl_gamepads.h"

#include <string>

#include "base/log.h"
#include "platform/input.h"

namespace qm {

namespace {

PadButton padButton(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A: return PadButton::A;
    case SDL_CONTROLLER_BUTTON_B: return PadButton::B;
    case SDL_CONTROLLER_BUTTON_X: return PadButton::X;
    case SDL_CONTROLLER_BUTTON_Y: return PadButton::Y;
    case SDL_CONTROLLER_BUTTON_BACK: return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_START: return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER: return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER: return PadButton::RightShoulder;
    default: return PadButton::Count;
    }
}

// Each sign has its own divisor because Sint16 reaches one further below zero: -32768 gives
// exactly -1 and 32767 exactly 1.
float axisValue(Sint16 v) { return v < 0 ? static_cast<float>(v) / 32768.0f : static_cast<float>(v) / 32767.0f; }

}  // namespace

SdlGamepads::~SdlGamepads() { stop(); }

// Pads are closed while the subsystem is still up. A repeated call, such as the destructor's after
// an explicit stop, finds open_ empty and started_ false and does nothing.
void SdlGamepads::stop() {
    for (auto& [id, pad] : open_) SDL_GameControllerClose(pad);
    open_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    started_ = false;
}

void SdlGamepads::start() {
    started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    if (!started_) log_.line(std::string("Game controllers are not available: ") + SDL_GetError());
    // The pads plugged in already arrive as "added" events of the first pump.
}

bool SdlGamepads::handle(const SDL_Event& e, InputState& input) {
    switch (e.type) {
    case SDL_CONTROLLERDEVICEADDED: {
        // Here which is a device index, good only for opening; the removed event carries the
        // instance id instead, hence the lookup of id below.
        SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which);
        if (!pad) {
            log_.line(std::string("Game controller could not be opened: ") + SDL_GetError());
            return true;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
        if (open_.count(id)) {
            // SDL counts opens of the same device, so this gives back only the extra one and the
            // stored pointer stays valid.
            SDL_GameControllerClose(pad);  // announced twice: already open
            return true;
        }
        open_[id] = pad;
        const char* name = SDL_GameControllerName(pad);
        log_.console(std::string("Game controller: ") + (name ? name : "unnamed"));
        return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
        auto it = open_.find(e.cdevice.which);
        if (it != open_.end()) {
            SDL_GameControllerClose(it->second);
            open_.erase(it);
            log_.console("Game controller removed");
        }
        // Nothing stays held by a pad that is gone.
        for (int b = 0; b < static_cast<int>(PadButton::Count); ++b)
            input.pushPadButton(static_cast<PadButton>(b), false);
        input.pushStick(PadStick::Left, {});
        input.pushStick(PadStick::Right, {});
        return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        input.pushPadButton(padButton(e.cbutton.button), e.type == SDL_CONTROLLERBUTTONDOWN);
        return true;
    case SDL_CONTROLLERAXISMOTION: {
        const PadStick stick = e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX || e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTY
                                   ? PadStick::Left
                                   : PadStick::Right;
        // An axis event carries one coordinate, so the stick's other one is kept from the current
        // state.
        StickPosition at = input.stick(stick);
        switch (e.caxis.axis) {
        case SDL_CONTROLLER_AXIS_LEFTX:
        case SDL_CONTROLLER_AXIS_RIGHTX: at.x = axisValue(e.caxis.value); break;
        case SDL_CONTROLLER_AXIS_LEFTY:
        case SDL_CONTROLLER_AXIS_RIGHTY: at.y = axisValue(e.caxis.value); break;
        default: return true;  // the triggers play no part
        }
        input.pushStick(stick, at);
        return true;
    }
    default: return false;
    }
}

}  // namespace qm
