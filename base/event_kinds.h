// The kinds of timed event. Shared by the scheduler and by every part that
// posts events, including the save code, which cannot depend on the scheduler.
#pragma once

namespace qm {

constexpr int COMMAND_EVENT = 0;
constexpr int CLASS_EVENT = 4;
constexpr int MOUSE_HIT_EVENT = 5;
constexpr int LOAD_SCENE_EVENT = 8;
constexpr int LOAD_WINDOW_EVENT = 9;
constexpr int CODE_EVENT = 12;
constexpr int OBJECT_EVENT = 13;

}  // namespace qm
