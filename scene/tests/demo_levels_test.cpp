// The demo's level files read cleanly, use the pictures the art plan names,
// and hold what the menu and the first room need to look alive.
#include <cstdlib>

#include "scene/tests/scene_fixture.h"

namespace qm {
namespace {

using testing::SceneFixture;
namespace fs = std::filesystem;

fs::path repoRoot() {
#ifdef QM_REPO_ROOT
    return fs::path(QM_REPO_ROOT);
#else
    const char* data = std::getenv("QM_TEST_DATA");
    return data ? fs::path(data).parent_path().parent_path() : fs::path();
#endif
}

class DemoLevelsTest : public SceneFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(DemoLevelsTest, ReadsCleanlyWithPlannedPictures) {
    const fs::path root = repoRoot();
    ASSERT_FALSE(root.empty());
    const std::string level = GetParam();
    fs::copy_file(root / "demo/game/data/levels" / (level + ".mfl"), gameDir / "data/levels" / (level + ".mfl"));
    const auto manifest = files::readFile(root / "demo/art/MANIFEST.md");
    ASSERT_TRUE(manifest);

    load("LOAD:" + level);
    EXPECT_FALSE(log.saw("has a bad"));
    EXPECT_FALSE(log.saw("Can't find level file"));
    ASSERT_GE(lists.sceneObjects.size(), 8u);
    int previousLayer = 1 << 30, animated = 0, lights = 0;
    for (const auto& s : lists.sceneObjects) {
        SCOPED_TRACE(s->name);
        EXPECT_LE(s->layer, previousLayer);
        previousLayer = s->layer;
        EXPECT_NE(manifest->find("data/images/" + s->imageMap.imageName), std::string::npos);
        animated += s->imageMap.animated;
        lights += s->class2.rfind("LO_Class:", 0) == 0;
    }
    EXPECT_EQ(lists.sceneObjects.front()->layer, 100);  // the backdrop is drawn first
    EXPECT_GE(animated, 1);
    EXPECT_GE(lights, 1);
}

INSTANTIATE_TEST_SUITE_P(Demo, DemoLevelsTest, ::testing::Values("meni", "H0", "G0"));

class DemoH0Test : public SceneFixture {};

// The boat's crossing runs with the rules: logic/tests/interaction/demo_h0_test.cpp.
TEST_F(DemoH0Test, FireWoodWaitsHiddenUntilHandedOver) {
    const fs::path root = repoRoot();
    ASSERT_FALSE(root.empty());
    fs::copy_file(root / "demo/game/data/levels/H0.mfl", gameDir / "data/levels/H0.mfl");
    load("LOAD:H0");
    // The fire-wood waits hidden until it is handed over.
    auto wood = lists.findSprite("H0_fire-wood");
    ASSERT_TRUE(wood);
    EXPECT_EQ(wood->code, "1018");
    EXPECT_EQ(wood->visible, 0);
}

}  // namespace
}  // namespace qm
