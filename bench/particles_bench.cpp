// Steps and draws 5,000 live particles of the particle kit on the headless
// backend and, in the same run, a plain loop that integrates the same number
// of points in flat arrays and draws them with one batched call. The two run
// alternately, many rounds; the program prints the median time of each and
// the ratios (targets: step at most 2x, draw at most 1.2x).
//
//   particles_bench [rounds]
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "base/log.h"
#include "fx/particle_manager.h"
#include "platform/image_codec.h"
#include "platform/random.h"
#include "platform/video.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kParticles = 5000;
constexpr float kDt = 1.0f / 30;

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

template <class Fn> double timeUs(Fn&& fn) {
    const auto t0 = Clock::now();
    fn();
    return std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
}

// The baseline: points in flat arrays, moved by velocity and gravity, drawn
// as one batch.
struct PlainPoints {
    std::vector<float> x, y, vx, vy, age;
    std::vector<qm::BatchQuad> quads;
    explicit PlainPoints(qm::Random& r) {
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
    void draw(qm::Graphics& g, const qm::Image& img) {
        for (int i = 0; i < kParticles; ++i) {
            qm::BatchQuad& q = quads[static_cast<std::size_t>(i)];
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

} // namespace

int main(int argc, char** argv) {
    const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
    qm::Log log;
    log.setQuiet(true);
    auto video = qm::createHeadlessVideo(log);
    if (!video || !video->openMode(1024, 640, 32, 60)) {
        std::fprintf(stderr, "cannot open the headless display\n");
        return 1;
    }
    video->setVirtualResolution(1200, 750);

    // One 8 x 8 soft dot, written to a temporary picture.
    const auto dir = std::filesystem::temp_directory_path() / "qm_particles_bench";
    std::filesystem::create_directories(dir);
    std::vector<std::uint8_t> rgba(8 * 8 * 4, 255);
    auto png = qm::encodePng(rgba.data(), 8, 8, 1);
    std::ofstream(dir / "dot.png", std::ios::binary).write(reinterpret_cast<const char*>(png->data()),
                                                           static_cast<std::streamsize>(png->size()));

    qm::tlEffectsLibrary lib;
    lib.Parse("effect Bench\n area 1200 750\n emitter dots\n  image dot.png 8 8\n  burst 5000\n  life 1000000\n"
              "  speed 20 20\n  spread 360\n  weight 1\n  size 8\n  curve alpha 0:0.8 1:0.8\n end\nend\n",
              "bench", log);
    lib.LoadImages(*video, dir);
    qm::Random random(1);
    qm::tlParticleManager pm(kParticles, random);
    auto effect = qm::tlParticleManager::CopyEffect(lib.GetEffect("Bench"));
    effect->setPosition(600, 375);
    pm.AddEffect(effect);
    pm.Update();
    if (pm.ParticleCount() != kParticles) {
        std::fprintf(stderr, "expected %d live particles, have %d\n", kParticles, pm.ParticleCount());
        return 1;
    }
    PlainPoints plain(random);
    const qm::Image& img = *lib.GetEffect("Bench")->emitters[0].image;

    std::vector<double> kitStep, plainStep, kitDraw, plainDraw;
    for (int r = 0; r < rounds; ++r) {
        // Alternate which goes first, so neither always gets the warm cache.
        if (r % 2 == 0) {
            kitStep.push_back(timeUs([&] { pm.Update(); }));
            plainStep.push_back(timeUs([&] { plain.step(); }));
            video->cls();
            kitDraw.push_back(timeUs([&] { pm.DrawParticles(*video, 0.5f); }));
            video->cls();
            plainDraw.push_back(timeUs([&] { plain.draw(*video, img); }));
        } else {
            plainStep.push_back(timeUs([&] { plain.step(); }));
            kitStep.push_back(timeUs([&] { pm.Update(); }));
            video->cls();
            plainDraw.push_back(timeUs([&] { plain.draw(*video, img); }));
            video->cls();
            kitDraw.push_back(timeUs([&] { pm.DrawParticles(*video, 0.5f); }));
        }
        video->present();
    }
    const double ks = median(kitStep), ps = median(plainStep), kd = median(kitDraw), pd = median(plainDraw);
    std::printf("particles: %d live, %d rounds (median microseconds)\n", pm.ParticleCount(), rounds);
    std::printf("step  kit %9.1f   plain %9.1f   ratio %.2f (target <= 2.0)\n", ks, ps, ps > 0 ? ks / ps : 0);
    std::printf("draw  kit %9.1f   plain %9.1f   ratio %.2f (target <= 1.2)\n", kd, pd, pd > 0 ? kd / pd : 0);
    std::filesystem::remove_all(dir);
    return 0;
}
