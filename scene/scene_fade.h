// The global scene fade: globalAlpha (in the frame state) multiplies the alpha
// of every scene object; the diary fades the scene out while it is open and
// back in when it closes.
#pragma once

namespace qm {

struct FrameState;

class SceneFade {
public:
    void FadeIn() { fadeDirection = 1; }
    void FadeOut() { fadeDirection = -1; }
    // Once per frame: moves globalAlpha 0.05 x speedFactor toward the
    // direction's end, then rests there.
    void UpdateFade(FrameState& frame);

    int fadeDirection = 0;  // +1 fading in, -1 fading out, 0 at rest
};

}  // namespace qm
