/*
 * Turns each drawing operation into a DrawCall appended to calls, in the order made. record copies
 * the current colour, alpha, scale, rotation and blend, so later state changes leave earlier
 * entries alone; each method then adds its own details.
 */
#include "platform/recording_graphics.h"

namespace qm {

DrawCall RecordingGraphics::record(DrawCall::Kind kind, float x, float y, float w, float h) const {
    DrawCall c;
    c.kind = kind;
    c.x = x;
    c.y = y;
    c.w = w;
    c.h = h;
    c.colour = state_.colour;
    c.alpha = state_.alpha;
    c.scaleX = state_.scaleX;
    c.scaleY = state_.scaleY;
    c.rotation = state_.rotation;
    c.blend = state_.blend;
    return c;
}

void RecordingGraphics::cls() {
    DrawCall c = record(DrawCall::Kind::Cls, 0, 0);
    // Replaces the drawing colour that record filled in with the clear colour.
    c.colour = cls_;
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawImage(const Image& img, float x, float y, int frame) {
    // The size is the unscaled cell; the scale is stored separately in scaleX and scaleY.
    DrawCall c =
        record(DrawCall::Kind::Image, x, y, static_cast<float>(img.cellWidth), static_cast<float>(img.cellHeight));
    c.image = img.path;
    c.frame = frame;
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawImageRect(const Image& img, float x, float y, float w, float h, int frame) {
    DrawCall c = record(DrawCall::Kind::ImageRect, x, y, w, h);
    c.image = img.path;
    c.frame = frame;
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawImageBatch(const Image& img, const BatchQuad* quads, std::size_t count) {
    DrawCall c = record(DrawCall::Kind::Batch, 0, 0);
    c.image = img.path;
    // Copies the quads, so the caller may reuse its array afterwards.
    c.quads.assign(quads, quads + count);
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawRect(float x, float y, float w, float h, bool filled) {
    DrawCall c = record(DrawCall::Kind::Rect, x, y, w, h);
    c.filled = filled;
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawOval(float x, float y, float w, float h, bool filled) {
    DrawCall c = record(DrawCall::Kind::Oval, x, y, w, h);
    c.filled = filled;
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawLine(float x1, float y1, float x2, float y2) {
    DrawCall c = record(DrawCall::Kind::Line, x1, y1);
    c.x2 = x2;
    c.y2 = y2;
    calls.push_back(std::move(c));
}

void RecordingGraphics::drawText(std::string_view utf8, float x, float y, bool centreX, bool centreY) {
    // The text is measured now, but centring is only noted, not applied: text 40 wide centred at x
    // = 100 is stored with x 100, not 80.
    DrawCall c =
        record(DrawCall::Kind::Text, x, y, static_cast<float>(textWidth(utf8)), static_cast<float>(textHeight()));
    c.text = std::string(utf8);
    c.centreX = centreX;
    c.centreY = centreY;
    calls.push_back(std::move(c));
}

// Returns copies in drawing order, which stay valid when calls grows or is cleared.
std::vector<DrawCall> RecordingGraphics::callsOf(DrawCall::Kind kind) const {
    std::vector<DrawCall> out;
    for (const DrawCall& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

}  // namespace qm
