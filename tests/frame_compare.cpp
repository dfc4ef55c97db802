// qm_frame_compare A.png B.png: compares two grabs of the same frame, the
// window backend's and the headless backend's, over the whole picture.
// The two renderers filter scaled pictures a little differently and place
// sprites to a fraction of a pixel apart, so pixels at sharp edges (text,
// outlines, rain streaks) may differ while the colour of a small block stays
// close; an undrawn, stale, misplaced or wrongly scaled region changes the
// colour of whole blocks. So the average colours of every 16 x 16 block are
// compared, and the pixel difference over the whole picture. Exit 0 when the
// pictures agree, 1 when they differ, 2 when a file cannot be read.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "platform/files.h"
#include "platform/image_codec.h"

namespace {

constexpr int kBlock = 16;  // pixels on a side of a compared block
// Difference (0..255) of a block's average colour, any channel. The renderers
// place small additive particles (the menu's light shaft and leaves) a pixel
// apart, which moves one block by up to about 30; a picture drawn into a
// corner of a larger buffer scores near 190.
constexpr double kBlockLimit = 36.0;
constexpr double kPictureLimit = 4.0;  // mean pixel difference over the whole picture

std::optional<qm::DecodedImage> load(const char* path) {
    auto bytes = qm::files::readFile(path, 256u << 20);
    if (!bytes) return std::nullopt;
    return qm::decodePng(std::span(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size()));
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: qm_frame_compare A.png B.png\n");
        return 2;
    }
    const auto a = load(argv[1]), b = load(argv[2]);
    if (!a || !b) {
        std::fprintf(stderr, "cannot read %s\n", !a ? argv[1] : argv[2]);
        return 2;
    }
    if (a->width != b->width || a->height != b->height) {
        std::printf("%s: %dx%d, %s: %dx%d: the back buffers differ in size\n", argv[1], a->width, a->height, argv[2],
                    b->width, b->height);
        return 1;
    }
    const int w = a->width, h = a->height;
    double total = 0, worst = 0;
    int worstX = 0, worstY = 0, badBlocks = 0, blocks = 0;
    for (int by = 0; by < h; by += kBlock) {
        for (int bx = 0; bx < w; bx += kBlock) {
            double sumA[3] = {0, 0, 0}, sumB[3] = {0, 0, 0};
            int count = 0;
            for (int y = by; y < by + kBlock && y < h; ++y) {
                for (int x = bx; x < bx + kBlock && x < w; ++x) {
                    const std::size_t i =
                        (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
                    for (int c = 0; c < 3; ++c) {
                        sumA[c] += a->rgba[i + c];
                        sumB[c] += b->rgba[i + c];
                        total += std::abs(a->rgba[i + c] - b->rgba[i + c]);
                    }
                    ++count;
                }
            }
            double diff = 0;
            for (int c = 0; c < 3; ++c) diff = std::max(diff, std::abs(sumA[c] - sumB[c]) / count);
            ++blocks;
            if (diff > kBlockLimit) ++badBlocks;
            if (diff > worst) worst = diff, worstX = bx, worstY = by;
        }
    }
    const double pictureMean = total / (3.0 * w * h);
    std::printf("%dx%d: mean pixel difference %.2f; worst block colour difference %.1f at (%d, %d), %d of %d "
                "blocks over %.0f\n",
                w, h, pictureMean, worst, worstX, worstY, badBlocks, blocks, kBlockLimit);
    return badBlocks == 0 && pictureMean <= kPictureLimit ? 0 : 1;
}
