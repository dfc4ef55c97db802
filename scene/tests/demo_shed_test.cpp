// The shed's objects to find, on the pictures the build rendered: each one
// shows a part the player can see above the list bar, that part is not
// hidden by anything drawn in front of it, and a click there finds that
// object and no other.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

using testing::SceneFixture;
namespace fs = std::filesystem;

constexpr int kSolid = 128;         // alpha from which a pixel counts as seen
constexpr float kListBarTop = 630;  // the list bar covers the scene below this
constexpr int kLeastVisible = 150;  // pixels: a part a player can find and click

fs::path builtGame() {
#ifdef QM_BUILT_GAME_DIR
    return fs::path(QM_BUILT_GAME_DIR);
#else
    return {};
#endif
}

// Alpha of the sprite's picture at scene point (x, y), drawn unturned at its
// size around its position.
int alphaAtScene(const Sprite& s, float x, float y) {
    if (!s.image || s.size.x <= 0 || s.size.y <= 0) return 0;
    const float u = (x - (s.position.x - s.size.x / 2)) * static_cast<float>(s.image->cellWidth) / s.size.x;
    const float v = (y - (s.position.y - s.size.y / 2)) * static_cast<float>(s.image->cellHeight) / s.size.y;
    if (u < 0 || v < 0) return 0;
    return s.image->alphaAt(s.getFrame(), static_cast<int>(u), static_cast<int>(v));
}

class DemoShedTest : public SceneFixture {
protected:
    // Every MOUSE_HIT_EVENT sender of a click at (x, y).
    std::vector<int> clickSenders(float x, float y) {
        const std::size_t before = events.EVENT_LIST().size();
        frame.mouseX = x;
        frame.mouseY = y;
        frame.mouseHit = 1;
        pass.Draw();
        frame.mouseHit = 0;
        std::vector<int> senders;
        const auto& list = events.EVENT_LIST();
        for (std::size_t i = before; i < list.size(); ++i)
            if (list[i].event_type == MOUSE_HIT_EVENT) senders.push_back(list[i].sender_id);
        return senders;
    }
};

TEST_F(DemoShedTest, EveryObjectToFindShowsAPartThatAClickFinds) {
    const fs::path built = builtGame();
    if (built.empty() || !fs::exists(built / "data/images/H9/bg.jpg")) GTEST_SKIP() << "the demo game is not built";
    fs::copy_file(built / "data/levels/H9.mfl", gameDir / "data/levels/H9.mfl");
    fs::copy(built / "data/images/H9", gameDir / "data/images/H9", fs::copy_options::recursive);
    load("LOAD:H9");
    levels.toStartGame = 1;

    const auto& sprites = lists.sceneObjects;
    std::vector<std::size_t> toFind;
    for (std::size_t i = 0; i < sprites.size(); ++i)
        if (sprites[i]->class_ == "HO_Class") toFind.push_back(i);
    ASSERT_GE(toFind.size(), 8u);

    for (const std::size_t i : toFind) {
        const Sprite& s = *sprites[i];
        SCOPED_TRACE(s.name + " " + s.imageMap.imageName);
        ASSERT_TRUE(s.image);
        // Drawn at its picture's size, so the picture is what the player sees.
        EXPECT_EQ(static_cast<int>(s.size.x), s.image->cellWidth);
        EXPECT_EQ(static_cast<int>(s.size.y), s.image->cellHeight);
        const int w = s.image->cellWidth, h = s.image->cellHeight;
        const float x0 = s.position.x - s.size.x / 2, y0 = s.position.y - s.size.y / 2;

        // Seen: solid in this picture, above the bar, and solid in nothing
        // drawn later (in front).
        std::vector<char> seen(static_cast<std::size_t>(w * h), 0);
        auto at = [w](int u, int v) {
            return static_cast<std::size_t>(v) * static_cast<std::size_t>(w) + static_cast<std::size_t>(u);
        };
        int seenCount = 0, solidCount = 0;
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                if (s.image->alphaAt(s.getFrame(), u, v) < kSolid) continue;
                ++solidCount;
                const float x = x0 + static_cast<float>(u) + 0.5f, y = y0 + static_cast<float>(v) + 0.5f;
                if (y >= kListBarTop || x < 0 || x >= 1200 || y < 0) continue;
                bool covered = false;
                for (std::size_t j = i + 1; j < sprites.size() && !covered; ++j)
                    covered = sprites[j]->visible == 1 && alphaAtScene(*sprites[j], x, y) >= kSolid;
                if (covered) continue;
                seen[at(u, v)] = 1;
                ++seenCount;
            }
        EXPECT_GE(seenCount, kLeastVisible) << "of " << solidCount << " solid pixels";
        if (seenCount == 0) continue;

        // The seen pixel farthest from anything unseen (city-block distance,
        // two passes), so that the whole mouse box lies on the object.
        std::vector<int> dist(seen.size());
        const int far = w + h;
        for (int v = 0; v < h; ++v)
            for (int u = 0; u < w; ++u) {
                int& d = dist[at(u, v)];
                d = seen[at(u, v)] ? far : 0;
                if (!d) continue;
                d = std::min(d, u > 0 ? dist[at(u - 1, v)] + 1 : 1);
                d = std::min(d, v > 0 ? dist[at(u, v - 1)] + 1 : 1);
            }
        std::size_t best = 0;
        for (int v = h - 1; v >= 0; --v)
            for (int u = w - 1; u >= 0; --u) {
                int& d = dist[at(u, v)];
                if (!d) continue;
                d = std::min(d, u < w - 1 ? dist[at(u + 1, v)] + 1 : 1);
                d = std::min(d, v < h - 1 ? dist[at(u, v + 1)] + 1 : 1);
                if (d > dist[best]) best = at(u, v);
            }
        const int bu = static_cast<int>(best) % w, bv = static_cast<int>(best) / w;
        EXPECT_GE(dist[best], 3) << "no part of it is wider than a few pixels";
        // The mouse box reaches right and down from the pointer: centre it.
        const float cx = std::floor(x0) + static_cast<float>(bu) - kMouseBox / 2;
        const float cy = std::floor(y0) + static_cast<float>(bv) - kMouseBox / 2;
        SCOPED_TRACE("click at " + std::to_string(static_cast<int>(cx)) + " " + std::to_string(static_cast<int>(cy)));
        const std::vector<int> senders = clickSenders(cx, cy);
        EXPECT_NE(std::find(senders.begin(), senders.end(), s.uID), senders.end()) << "the click does not find it";
        for (const std::size_t k : toFind) {
            if (k == i) continue;
            EXPECT_EQ(std::find(senders.begin(), senders.end(), sprites[k]->uID), senders.end())
                << "the click also finds " << sprites[k]->imageMap.imageName;
        }
        if (std::getenv("QM_SHED_CLICKS"))
            std::printf("%s %d %d\n", s.imageMap.imageName.c_str(), static_cast<int>(cx), static_cast<int>(cy));
    }
}

}  // namespace
}  // namespace qm
