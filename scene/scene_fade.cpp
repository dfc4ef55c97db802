/*
 * Steps the global alpha by the fade direction, once per frame.
 */
#include "scene/scene_fade.h"

#include <algorithm>

#include "base/frame_state.h"

namespace qm {

void SceneFade::UpdateFade(FrameState& frame) {
    if (fadeDirection > 0 && frame.globalAlpha < 1.0f) frame.globalAlpha += 0.05f * frame.speedFactor;
    else if (fadeDirection < 0 && frame.globalAlpha > 0.0f) frame.globalAlpha -= 0.05f * frame.speedFactor;
    else fadeDirection = 0;
    // A step can overshoot: 0.98 plus 0.05 becomes 1.
    frame.globalAlpha = std::clamp(frame.globalAlpha, 0.0f, 1.0f);
}

}  // namespace qm
