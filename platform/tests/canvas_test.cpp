#include "platform/sdl_canvas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "platform/tests/test_support.h"
#include "platform/video.h"

namespace qm {
namespace {

// A canvas on the software renderer over a 120 x 80 surface.
struct SurfaceCanvas {
    Log log;
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, 120, 80, 32, SDL_PIXELFORMAT_RGBA32);
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    SdlRendererCanvas canvas{log};
    SurfaceCanvas() {
        log.setQuiet(true);
        canvas.attach(renderer);
        canvas.setVirtualSize(120, 80);
    }
    ~SurfaceCanvas() {
        canvas.detach();
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
    bool samePixels(const SurfaceCanvas& other) const {
        return std::memcmp(surface->pixels, other.surface->pixels, static_cast<std::size_t>(surface->pitch) * 80) == 0;
    }
};

DrawState withAlpha(float alpha, BlendMode blend = BlendMode::Alpha, Colour colour = {}) {
    DrawState s;
    s.alpha = alpha;
    s.blend = blend;
    s.colour = colour;
    return s;
}

// Draws that show nothing are never kept (at alpha 0 under a blend, an added
// colour of 0, wholly off the output), draws wholly under a later opaque
// picture are left out when the frame is rasterised, and what is on the
// output is the same as drawing every call at once.
TEST(Canvas, KeptFrameLeavesOutWhatDoesNotShowWithTheSamePixels) {
    ImageRef opaque =
        test::makeImage(60, 40, [](int x, int y) { return 0x20408000u | 0xFF | ((x * 4) << 24) | (y << 16); });
    opaque->picture->opaque = Graphics::allOpaque(opaque->picture->rgba);
    ASSERT_TRUE(opaque->picture->opaque);
    ImageRef soft = test::makeImage(10, 10, [](int x, int) { return x < 5 ? 0xFF000080u : 0x00FF00FFu; });
    SurfaceCanvas all, kept;
    kept.canvas.setKeepFrame(true);
    for (SurfaceCanvas* c : {&all, &kept}) {
        c->canvas.upload(*opaque);
        c->canvas.upload(*soft);
    }
    struct Step {
        const char* what;
        DrawState state;
        const ImageRef& img;
        float x, y;
        bool keptCall;  // kept for the frame (it may still be hidden later)
    };
    const Step steps[] = {
        {"soft picture, later under the opaque one", withAlpha(1), soft, 10, 10, true},
        {"soft picture half under the opaque one's edge", withAlpha(1), soft, 55, 10, true},
        {"at alpha 0", withAlpha(0), soft, 80, 50, false},
        {"light of colour 0", withAlpha(1, BlendMode::Light, {0, 0, 0}), soft, 80, 50, false},
        {"light at alpha 0.001", withAlpha(0.001f, BlendMode::Light), soft, 80, 50, false},
        {"wholly left of the output", withAlpha(1), soft, -30, 10, false},
        {"wholly below the output", withAlpha(1), soft, 30, 95, false},
        {"shade at alpha 0 still darkens", withAlpha(0, BlendMode::Shade, {0, 0, 0}), soft, 100, 60, true},
        {"opaque picture over the left half", withAlpha(1), opaque, 0, 0, true},
        {"soft picture on top of it", withAlpha(1), soft, 20, 20, true},
    };
    all.canvas.cls({0, 0, 40});
    kept.canvas.cls({0, 0, 40});
    std::size_t expectKept = 1;  // the clear
    for (const Step& step : steps) {
        all.canvas.drawImage(step.state, *step.img, step.x, step.y, 0);
        kept.canvas.drawImage(step.state, *step.img, step.x, step.y, 0);
        expectKept += step.keptCall;
        EXPECT_EQ(kept.canvas.keptCalls(), expectKept) << step.what;
    }
    all.canvas.present();
    kept.canvas.present();
    EXPECT_EQ(kept.canvas.keptCalls(), 0u);
    EXPECT_EQ(kept.canvas.hiddenCalls(), 1u);  // the first soft picture
    EXPECT_TRUE(kept.samePixels(all));
}

// A strip of four 16 x 16 cells: a thin streak fading in from the top, a
// cell wholly clear, a cell wholly opaque, and a soft spot in a corner.
ImageRef particleCells() {
    return test::makeImage(64, 16, [](int x, int y) -> std::uint32_t {
        const int cell = x / 16, cx = x % 16;
        switch (cell) {
        case 0:
            return cx >= 7 && cx <= 8 && y >= 2 && y <= 13 ? 0xE0E8FF00u | static_cast<std::uint32_t>(y * 18)
                                                           : 0xFFFFFF00u;
        case 1: return 0x80FF8000u;
        case 2: return 0xFF80C0FFu;
        default:
            return cx >= 11 && y >= 12 ? 0xFFFFFF00u | static_cast<std::uint32_t>(255 - (15 - cx) * 40) : 0xFFFFFF00u;
        }
    });
}

TEST(Canvas, VisibleBoxesOfAStripsFrames) {
    ImageRef cells = particleCells();
    cells->cellWidth = 16;
    cells->frames = 4;
    struct Case {
        int frame;
        FrameBox want;
        bool empty;
    };
    const Case cases[] = {
        {0, {7, 2, 9, 14}, false},   // the streak's two columns and twelve rows
        {1, {}, true},               // wholly clear
        {2, {0, 0, 16, 16}, false},  // wholly opaque
        {3, {11, 12, 16, 16}, false},
    };
    for (const Case& c : cases) {
        const FrameBox box = cells->visibleBox(c.frame);
        EXPECT_EQ(box.empty(), c.empty) << c.frame;
        if (c.empty) continue;
        EXPECT_EQ(box.left, c.want.left) << c.frame;
        EXPECT_EQ(box.top, c.want.top) << c.frame;
        EXPECT_EQ(box.right, c.want.right) << c.frame;
        EXPECT_EQ(box.bottom, c.want.bottom) << c.frame;
    }
    // Cut anew, the boxes follow the new cells: the streak's cell cut in
    // halves has its streak in the first half's last column and the second's first.
    cells->cellWidth = 8;
    cells->frames = 8;
    EXPECT_EQ(cells->visibleBox(0).left, 7);
    EXPECT_EQ(cells->visibleBox(1).right, 1);
    EXPECT_TRUE(cells->visibleBox(2).empty());
    // Changed pixels are looked at again; a lone pixel's box and diagonals
    // are its own.
    cells->cellWidth = 16;
    cells->frames = 4;
    cells->picture->rgba[(5 * 64 + 16 + 3) * 4 + 3] = 255;  // one pixel in the clear cell
    Log log;
    log.setQuiet(true);
    createHeadlessVideo(log)->refreshImage(*cells);
    const FrameBox dot = cells->visibleBox(1);
    EXPECT_EQ(dot.left, 3);
    EXPECT_EQ(dot.top, 5);
    EXPECT_EQ(dot.right, 4);
    EXPECT_EQ(dot.bottom, 6);
    EXPECT_EQ(dot.sumMin, 8);
    EXPECT_EQ(dot.sumMax, 8);
    EXPECT_EQ(dot.diffMin, -2);
    EXPECT_EQ(dot.diffMax, -2);
}

// A faint haze around a spot is left out of the boxes above its alpha: a
// box asked above an alpha between the kept levels is the box of the level
// below (it may hold more, never less).
TEST(Canvas, VisibleBoxesAboveAnAlpha) {
    ImageRef puff = test::makeImage(32, 32, [](int x, int y) -> std::uint32_t {
        const int dx = x - 20, dy = y - 12;
        if (std::abs(dx) <= 3 && std::abs(dy) <= 2) return 0xFFFFFFC0u;
        return std::abs(dx) <= 9 && std::abs(dy) <= 9 ? 0xFFFFFF02u : 0xFFFFFF00u;
    });
    struct Case {
        std::uint8_t above;
        int left, top, right, bottom;
    };
    const Case cases[] = {
        {0, 11, 3, 30, 22},   // the haze
        {2, 11, 3, 30, 22},   // no level between 0 and 2: the haze still
        {3, 17, 10, 24, 15},  // the spot
        {200, 17, 10, 24, 15},
    };
    for (const Case& c : cases) {
        const FrameBox box = puff->visibleBox(0, c.above);
        EXPECT_EQ(box.left, c.left) << int(c.above);
        EXPECT_EQ(box.top, c.top) << int(c.above);
        EXPECT_EQ(box.right, c.right) << int(c.above);
        EXPECT_EQ(box.bottom, c.bottom) << int(c.above);
    }
}

// The batch as it was drawn before its quads were trimmed: one geometry call
// over the whole cells, made here by hand on the renderer of `on`.
double drawWholeQuads(SurfaceCanvas& on, const Image& cells, const std::vector<BatchQuad>& quads, BlendMode blend) {
    SDL_Texture* texture =
        SDL_CreateTexture(on.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, cells.width, cells.height);
    EXPECT_NE(texture, nullptr);
    SDL_UpdateTexture(texture, nullptr, cells.picture->rgba.data(), cells.width * 4);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    SDL_SetTextureBlendMode(texture, blend == BlendMode::Alpha ? SDL_BLENDMODE_BLEND : SDL_BLENDMODE_ADD);
    std::vector<SDL_Vertex> vertices;
    std::vector<int> indices;
    double area = 0;
    for (const BatchQuad& q : quads) {
        const float u0 = static_cast<float>(cells.frameX(q.frame)) / static_cast<float>(cells.width);
        const float u1 = u0 + static_cast<float>(cells.cellWidth) / static_cast<float>(cells.width);
        const float rad = q.rotation * 3.14159265f / 180, c = std::cos(rad), s = std::sin(rad);
        const float hw = q.w / 2, hh = q.h / 2;
        const SDL_Color colour{q.r, q.g, q.b, q.a};
        const int at = static_cast<int>(vertices.size());
        vertices.push_back({{q.x - c * hw + s * hh, q.y - s * hw - c * hh}, colour, {u0, 0}});
        vertices.push_back({{q.x + c * hw + s * hh, q.y + s * hw - c * hh}, colour, {u1, 0}});
        vertices.push_back({{q.x + c * hw - s * hh, q.y + s * hw + c * hh}, colour, {u1, 1}});
        vertices.push_back({{q.x - c * hw - s * hh, q.y - s * hw + c * hh}, colour, {u0, 1}});
        for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(at + k);
        area += q.w * q.h;
    }
    SDL_SetRenderDrawColor(on.renderer, 20, 30, 60, 255);
    SDL_RenderClear(on.renderer);
    SDL_RenderGeometry(on.renderer, texture, vertices.data(), static_cast<int>(vertices.size()), indices.data(),
                       static_cast<int>(indices.size()));
    SDL_RenderPresent(on.renderer);
    SDL_DestroyTexture(texture);
    return area;
}

const std::uint8_t* pixelOf(const SurfaceCanvas& c, int x, int y) {
    return static_cast<const std::uint8_t*>(c.surface->pixels) + y * c.surface->pitch + x * 4;
}

bool nearColour(const std::uint8_t* p, const std::uint8_t* q, int tolerance) {
    for (int k = 0; k < 3; ++k)
        if (std::abs(p[k] - q[k]) > tolerance) return false;
    return true;
}

// A particle batch told to trim draws each quad only over its frame's
// visible part: on quads the software renderer places exactly (unturned, two
// pixels a texel, whole centres) the pixels are those of the whole quads to
// the byte, and the pixels the batch covers are far fewer. (Turned quads are
// compared on the window's renderer, which trims by itself.)
TEST(Canvas, TrimmedParticleQuadsGiveTheSamePixelsOverFewerPixels) {
    ImageRef cells = particleCells();
    cells->cellWidth = 16;
    cells->frames = 4;
    const std::vector<BatchQuad> quads = {
        {20, 24, 32, 32, 0, 0, 255, 255, 255, 255},  {50, 40, 32, 64, 0, 0, 200, 220, 255, 200},
        {110, 20, 32, 32, 0, 0, 255, 255, 255, 160},  // partly off the output
        {70, 60, 32, 32, 0, 1, 255, 255, 255, 255},   // the clear cell: nothing
        {90, 50, 32, 32, 0, 3, 255, 255, 255, 255},   // the corner spot, trimmed to its corner
        {30, 66, 16, 16, 0, 2, 255, 255, 255, 255},   // the opaque cell, whole
    };
    for (BlendMode blend : {BlendMode::Alpha, BlendMode::Light}) {
        SCOPED_TRACE(blend == BlendMode::Alpha ? "alpha" : "light");
        SurfaceCanvas ours, before;
        ours.canvas.setKeepFrame(true);
        ours.canvas.setTrimToVisible(true);
        ours.canvas.upload(*cells);
        ours.canvas.cls({20, 30, 60});
        ours.canvas.drawImageBatch(withAlpha(1, blend), *cells, quads.data(), quads.size());
        ours.canvas.present();
        const double wholeArea = drawWholeQuads(before, *cells, quads, blend);
        EXPECT_TRUE(ours.samePixels(before));
        int painted = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 120; ++x) painted += !nearColour(pixelOf(ours, x, y), pixelOf(before, 0, 0), 6);
        EXPECT_GT(painted, 300);  // the quads were drawn, not only the background
        const Graphics::DrawCounts counts = ours.canvas.drawCounts();
        EXPECT_EQ(counts.frames, 1u);
        EXPECT_EQ(counts.calls, 1u);  // the batch (the clear draws no shape)
        EXPECT_GT(counts.pixels, 0);
        EXPECT_LT(counts.pixels, wholeArea / 2);
    }
}

}  // namespace
}  // namespace qm
