// A Graphics that draws nothing and records every call, for unit tests of
// game logic. Images still load and decode on the CPU, so collision layers
// and frame counts behave as with a real backend.
#pragma once

#include <string>
#include <vector>

#include "platform/graphics.h"

namespace qm {

struct DrawCall {
    enum class Kind { Cls, Image, ImageRect, Rect, Oval, Line, Text, Batch };
    Kind kind = Kind::Cls;
    std::string image;  // the image's path (Image, ImageRect)
    int frame = 0;
    float x = 0, y = 0;
    float w = 0, h = 0;                     // ImageRect/Rect/Oval size; Text: its width and line height
    float x2 = 0, y2 = 0;                   // Line end point
    bool filled = false;                    // Rect, Oval
    bool centreX = false, centreY = false;  // Text
    Colour colour;
    float alpha = 1;
    float scaleX = 1, scaleY = 1, rotation = 0;
    BlendMode blend = BlendMode::Alpha;
    std::string text;
    std::vector<BatchQuad> quads;  // Batch
};

class RecordingGraphics : public Graphics {
public:
    explicit RecordingGraphics(Log* log = nullptr) { setLog(log); }

    void cls() override;
    void drawImage(const Image& img, float x, float y, int frame = 0) override;
    void drawImageRect(const Image& img, float x, float y, float w, float h, int frame = 0) override;
    void drawImageBatch(const Image& img, const BatchQuad* quads, std::size_t count) override;
    void drawRect(float x, float y, float w, float h, bool filled = true) override;
    void drawOval(float x, float y, float w, float h, bool filled = true) override;
    void drawLine(float x1, float y1, float x2, float y2) override;
    void drawText(std::string_view utf8, float x, float y, bool centreX = false, bool centreY = false) override;
    void present() override { ++presentedFrames; }
    bool grabToPng(const std::string&, int, int, int, int) override { return false; }

    // Calls of the given kind, in order.
    std::vector<DrawCall> callsOf(DrawCall::Kind kind) const;

    std::vector<DrawCall> calls;
    int presentedFrames = 0;

protected:
    void uploadTexture(Image&) override {}

private:
    DrawCall record(DrawCall::Kind kind, float x, float y, float w = 0, float h = 0) const;
};

}  // namespace qm
