// The pixel-exact hit test of the 6 x 6 mouse square against a scene's
// sprites, done as the scene pass does it (the bounding test, then on a box
// hit the pixel test of the sprite's frame), against
// the bounding-box test alone. Scene sprites are drawn scaled, so both sides
// test the box the sprite is drawn in (its handle and scale).
#include <cmath>
#include <cstdint>
#include <memory>
#include <vector>

#include "base/frame_state.h"
#include "pairs.h"
#include "platform/recording_graphics.h"

namespace qm::bench {

namespace {

constexpr int kSprites = 40;

struct HitScene {
    RecordingGraphics graphics;
    std::vector<ImageRef> images;
    std::vector<std::pair<float, float>> positions;  // centres
    std::vector<float> scales;
    std::vector<std::pair<float, float>> queries;
    std::size_t next = 0;
    int hits = 0;  // kept so the tests are not optimised away
};

// A round blob with a soft edge, like a painted object on a transparent sheet.
ImageRef blob(Graphics& g, int w, int h) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float dx = (x - w / 2.0f) / (w / 2.0f), dy = (y - h / 2.0f) / (h / 2.0f);
            const float d = dx * dx + dy * dy;
            rgba[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = d < 0.8f ? 255 : (d < 1 ? 80 : 0);
        }
    auto img = g.createImage(w, h, std::move(rgba), "blob");
    Graphics::midHandle(*img);
    return img;
}

std::shared_ptr<HitScene> makeScene() {
    auto scene = std::make_shared<HitScene>();
    std::uint32_t seed = 12345;
    auto next = [&seed](int range) {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(range));
    };
    for (int i = 0; i < kSprites; ++i) {
        scene->images.push_back(blob(scene->graphics, 60 + next(200), 60 + next(200)));
        scene->positions.emplace_back(static_cast<float>(100 + next(1000)), static_cast<float>(80 + next(600)));
        scene->scales.push_back(0.5f + static_cast<float>(next(100)) / 100.0f);
    }
    for (int i = 0; i < 1024; ++i)
        scene->queries.emplace_back(static_cast<float>(next(1200)), static_cast<float>(next(750)));
    // A picture's first pixel test makes its alpha bits, once; in the game
    // the level's first frames do it. The pair times the frames after.
    for (std::size_t i = 0; i < kSprites; ++i) {
        const auto [x, y] = scene->positions[i];
        scene->graphics.setScale(scene->scales[i], scene->scales[i]);
        scene->hits += scene->graphics.imageTouchesRect(*scene->images[i], x, y, 0, x, y, kMouseBox, kMouseBox);
    }
    return scene;
}

}  // namespace

std::vector<Pair> hitTestPairs(const BenchContext&) {
    auto scene = makeScene();
    Pair hit;
    hit.name = "pixel-exact hit test, per sprite";
    hit.baseline = "bounding-box test alone";
    hit.goal = 1.5;
    hit.callsPerSample = 200;
    // One call tests the mouse square against one sprite, as each sprite's
    // step does; the calls walk through the sprites and the mouse positions.
    hit.ours = [scene] {
        HitScene& s = *scene;
        const std::size_t i = s.next++ % kSprites;
        const auto [mx, my] = s.queries[(s.next / kSprites) % s.queries.size()];
        s.graphics.setScale(s.scales[i], s.scales[i]);
        // As the scene pass: the bounding test first, the layer only on a box hit.
        if (!s.graphics.imageMayTouchRect(*s.images[i], s.positions[i].first, s.positions[i].second, std::floor(mx),
                                          std::floor(my), kMouseBox, kMouseBox))
            return;
        s.hits += s.graphics.imageTouchesRect(*s.images[i], s.positions[i].first, s.positions[i].second, 0,
                                              std::floor(mx), std::floor(my), kMouseBox, kMouseBox);
    };
    hit.base = [scene] {
        HitScene& s = *scene;
        const std::size_t i = s.next++ % kSprites;
        const auto [mx, my] = s.queries[(s.next / kSprites) % s.queries.size()];
        const Image& img = *s.images[i];
        const float k = s.scales[i];
        const float left = s.positions[i].first - img.handleX * k, top = s.positions[i].second - img.handleY * k;
        s.hits += std::floor(mx) < left + img.cellWidth * k && std::floor(mx) + kMouseBox > left &&
                  std::floor(my) < top + img.cellHeight * k && std::floor(my) + kMouseBox > top;
    };
    return {hit};
}

}  // namespace qm::bench
