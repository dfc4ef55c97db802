#include "platform/sdl_canvas.h"

#include <gtest/gtest.h>

#include <cstring>

#include "base/log.h"
#include "platform/tests/test_support.h"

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

}  // namespace
}  // namespace qm
