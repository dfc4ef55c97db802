// The hit tests' debug drawing on the drawing layer: the tested rectangle in
// its fill colour, the point as a small oval, and the colour and alpha put
// back afterwards.
#pragma once

#include "math/math.h"
#include "platform/graphics.h"

namespace qm {

class GraphicsHitTestCanvas final : public HitTestCanvas {
public:
    explicit GraphicsHitTestCanvas(Graphics& g) : g_(g) {}

    void drawTested(float x, float y, float w, float h, float mx, float my, Vec4 fill, bool redMark) override {
        const Colour oldColour = g_.colour();
        const float oldAlpha = g_.alpha();
        g_.setColour(fill.r, fill.g, fill.b);
        g_.setAlpha(fill.a);
        g_.drawRect(x, y, w, h, true);
        g_.setAlpha(1.0f);
        if (redMark) g_.setColour(255, 0, 0);
        g_.drawOval(mx - 3, my - 3, 6, 6, true);
        g_.setAlpha(oldAlpha < 1.0f ? 1.0f : oldAlpha);
        g_.setColour(oldColour.r, oldColour.g, oldColour.b);
    }

private:
    Graphics& g_;
};

}  // namespace qm
