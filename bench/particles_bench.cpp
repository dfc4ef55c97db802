// 5,000 live particles of the particle kit stepped and drawn on the headless
// backend, against a plain loop that integrates the same number of points in
// flat arrays and draws them with one batched call:
// - one step of the kit against one step of the plain loop, each after a
//   drawing of both (as in a frame);
// - the kit's draw (every particle between its last two steps, its size,
//   turn, frame and colour from its curves) against the plain loop filling
//   the same number of quads and drawing them in one call.
// Both draws go through the drawing layer's batch call into the headless
// canvas, which keeps the call's vertices; the output is cleared before each
// draw, outside the time, as a frame would begin.
#include <cstdio>
#include <fstream>
#include <memory>

#include "base/log.h"
#include "fx/particle_manager.h"
#include "pairs.h"
#include "platform/image_codec.h"
#include "platform/random.h"
#include "platform/video.h"

namespace qm::bench {

namespace {

constexpr int kParticles = 5000;
constexpr float kDt = 1.0f / 30;

// The baseline: points in flat arrays, moved by velocity and gravity, drawn
// as one batch.
struct PlainPoints {
    std::vector<float> x, y, vx, vy, age;
    std::vector<BatchQuad> quads;
    explicit PlainPoints(Random& r) {
        for (auto* v : {&x, &y, &vx, &vy, &age}) v->resize(kParticles);
        quads.resize(kParticles);
        for (int i = 0; i < kParticles; ++i) {
            x[i] = r.uniform(0, 1200);
            y[i] = r.uniform(0, 750);
            vx[i] = r.uniform(-20, 20);
            vy[i] = r.uniform(-20, 20);
        }
    }
    void step() {
        for (int i = 0; i < kParticles; ++i) {
            age[i] += kDt;
            vy[i] += 1.0f * kDt;
            x[i] += vx[i] * kDt;
            y[i] += vy[i] * kDt;
        }
    }
    void draw(Graphics& g, const Image& img) {
        for (int i = 0; i < kParticles; ++i) {
            BatchQuad& q = quads[static_cast<std::size_t>(i)];
            q.x = x[i];
            q.y = y[i];
            q.w = q.h = 8;
            q.rotation = 0;
            q.frame = 0;
            q.r = q.g = q.b = 255;
            q.a = 200;
        }
        g.drawImageBatch(img, quads.data(), quads.size());
    }
};

// Both sides' state, shared by the two pairs.
struct Particles {
    Log log;
    std::unique_ptr<HeadlessVideo> video;
    tlEffectsLibrary lib;
    Random random{1};
    tlParticleManager manager{kParticles, random};
    PlainPoints plain{random};
    const Image* image = nullptr;

    explicit Particles(const std::filesystem::path& scratch) {
        log.setQuiet(true);
        video = createHeadlessVideo(log);
        if (!video || !video->openMode(1024, 640, 32, 60)) return;
        video->setVirtualResolution(1200, 750);
        // One 8 x 8 dot.
        std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
        auto png = encodePng(rgba.data(), 8, 8, 1);
        if (!png) return;
        std::ofstream(scratch / "dot.png", std::ios::binary)
            .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
        lib.Parse("effect Bench\n area 1200 750\n emitter dots\n  image dot.png 8 8\n  burst 5000\n  life 1000000\n"
                  "  speed 20 20\n  spread 360\n  weight 1\n  size 8\n  curve alpha 0:0.8 1:0.8\n end\nend\n",
                  "bench", log);
        lib.LoadImages(*video, scratch);
        auto effect = tlParticleManager::CopyEffect(lib.GetEffect("Bench"));
        if (!effect || !lib.GetEffect("Bench")->emitters[0].image) return;
        effect->setPosition(600, 375);
        manager.AddEffect(effect);
        manager.Update();
        if (manager.ParticleCount() != kParticles) return;
        image = lib.GetEffect("Bench")->emitters[0].image.get();
    }
};

}  // namespace

std::vector<Pair> particlePairs(const BenchContext& context) {
    auto p = std::make_shared<Particles>(context.scratch);
    if (!p->image) {
        std::fprintf(stderr, "particles: could not set up %d live particles on the headless display\n", kParticles);
        return {};
    }
    Pair step;
    step.name = "particle kit: step of 5,000 live";
    step.baseline = "a plain flat-array step of as many points";
    step.goal = 2.0;
    // A step runs once a frame, after the frame's drawing has been through
    // the caches: each timed step follows one drawing of both sides.
    step.untimed = [p] {
        p->video->cls();
        p->manager.DrawParticles(*p->video, 0.5f);
        p->plain.draw(*p->video, *p->image);
    };
    step.ours = [p] { p->manager.Update(); };
    step.base = [p] { p->plain.step(); };

    Pair draw;
    draw.name = "particle kit: draw of 5,000 live, headless";
    draw.baseline = "as many plain quads in one batched call";
    draw.goal = 1.2;
    draw.untimed = [p] { p->video->cls(); };
    draw.ours = [p] { p->manager.DrawParticles(*p->video, 0.5f); };
    draw.base = [p] { p->plain.draw(*p->video, *p->image); };
    return {step, draw};
}

}  // namespace qm::bench
