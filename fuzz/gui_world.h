// What the GUI targets run in: a quiet log, the recording graphics and sound,
// a virtual clock and the GUI context over them.
#pragma once

#include "base/frame_state.h"
#include "base/log.h"
#include "base/player_options.h"
#include "gui/gui_context.h"
#include "logic/interaction_context.h"
#include "platform/clock.h"
#include "platform/recording_graphics.h"

#include <cstdint>

namespace qm::fuzz {

struct GuiWorld {
    explicit GuiWorld(std::int64_t startMillis) : clock(startMillis) {
        log.setQuiet(true);
        ctx.sound = &sound;
    }
    Log log;
    RecordingGraphics graphics{&log};
    VirtualClock clock;
    FrameState frame;
    PlayerOptions options;
    RecordingSound sound;
    GuiContext ctx{graphics, clock, frame, options, log};
};

}  // namespace qm::fuzz
