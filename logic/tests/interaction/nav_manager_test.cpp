/*
 * Checks route finding over the tree of scenes. LoadDocument or Init fills the tree, FindPath
 * stores a route from the player's scene up to the nearest common scene and down to the target,
 * and NextNode hands that route out one scene at a time. FindNodeParentName answers which scene
 * lies above another, which going back relies on. Missing scenes, repeated names and very deep
 * trees must end in an empty or finite result.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "base/log.h"
#include "base/xml.h"
#include "logic/nav_manager.h"

namespace qm::test {
namespace {

// The demo's tree, with a second top-level branch and a scene named twice.
constexpr const char* kGraph = "<navGraph>"
                               "<H0><W2/><H9/><H5><W7/><H17/><P2><H35><P3/><Final/></H35></P2></H5></H0>"
                               "<Cave><C1><W2/></C1></Cave>"
                               "</navGraph>";

class NavTest : public ::testing::Test {
protected:
    NavTest() {
        log.setQuiet(true);
        nav.LoadDocument(*XmlDocument::parse(kGraph));
    }
    // The whole route NextNode walks from `from`, standing in each scene.
    std::vector<std::string> walk(const std::string& target, std::string from) {
        // The starting scene is taken by value because it moves along with the walk: each scene
        // handed out becomes the place stood in for the next question.
        nav.FindPath(target, from);
        std::vector<std::string> steps;
        // An empty name ends the walk. The limit of 20 steps turns a route that never ends into a
        // failed comparison, not a hanging test.
        for (std::string next; !(next = nav.NextNode(from)).empty() && steps.size() < 20; from = next)
            steps.push_back(next);
        return steps;
    }
    // Declared before nav, which is constructed with a reference to it; members are initialised in
    // the order of their declaration.
    Log log;
    NavManager nav{log};
};

struct PathCase {
    const char* name;
    const char* from;
    const char* target;
    std::vector<std::string> route;  // FindPath's route
    std::vector<std::string> steps;  // what NextNode hands out, standing in each
};

class PathCases : public NavTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(PathCases, RouteThroughTheCommonScene) {
    const PathCase& c = GetParam();
    nav.FindPath(c.target, c.from);
    // The stored route includes the scene stood in, while the steps leave it out. From W2 to P3 it
    // climbs to H0 and then descends, giving six scenes but five steps.
    EXPECT_EQ(nav.path, c.route);
    EXPECT_EQ(walk(c.target, c.from), c.steps);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PathCases,
    ::testing::Values(
        PathCase{"SameScene", "H5", "H5", {"H5"}, {}}, PathCase{"Child", "H5", "W7", {"H5", "W7"}, {"W7"}},
        PathCase{"Grandchild", "H0", "H35", {"H0", "H5", "P2", "H35"}, {"H5", "P2", "H35"}},
        PathCase{"Parent", "W7", "H5", {"W7", "H5"}, {"H5"}},
        PathCase{"SiblingSubtree", "W2", "P3", {"W2", "H0", "H5", "P2", "H35", "P3"}, {"H0", "H5", "P2", "H35", "P3"}},
        PathCase{"CloseUpToSiblingRoom", "W7", "H9", {"W7", "H5", "H0", "H9"}, {"H5", "H0", "H9"}},
        PathCase{"TargetNotInGraph", "H0", "H99", {}, {}}, PathCase{"PlayerNotInGraph", "meni", "H5", {}, {}},
        PathCase{"OtherTopLevelBranch", "C1", "H9", {}, {}},
        // W2 is named twice: the first found (below H0) is used at both ends.
        PathCase{"SceneNamedTwice", "W2", "H9", {"W2", "H0", "H9"}, {"H0", "H9"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NavTest, ParentsForGoingBack) {
    EXPECT_EQ(nav.FindNodeParentName("W7"), "H5");
    // For a top-level scene the answer is the root element's name, which is no scene, so a caller
    // has to check the result before loading it.
    EXPECT_EQ(nav.FindNodeParentName("H0"), "navGraph");
    EXPECT_EQ(nav.FindNodeParentName("W2"), "H0");  // the first of the two
    EXPECT_EQ(nav.FindNodeParentName("nowhere"), "");
    EXPECT_TRUE(log.saw("the scene W2 is named twice"));
}

TEST_F(NavTest, NextNodeSkipsTheSceneStoodInAndLogsAnEmptyRoute) {
    nav.FindPath("P2", "H0");
    EXPECT_EQ(nav.NextNode("H0"), "H5");
    EXPECT_EQ(nav.NextNode("H5"), "P2");
    // At the target nothing is left. The log then names the target and the scene the search began
    // from, not the one stood in now.
    EXPECT_EQ(nav.NextNode("P2"), "");
    EXPECT_TRUE(log.saw("path is Empty !!"));
    EXPECT_TRUE(log.saw("Target: P2  Player Pos: H0"));
}

TEST(NavGraphFile, MissingEmptyOrHostileGraphsGiveNoRouteAndNoHang) {
    Log log;
    log.setQuiet(true);
    NavManager nav(log);
    nav.Init("/nonexistent/navGraph.xml");
    EXPECT_TRUE(log.saw("Error - Can't open navGraph.xml"));
    EXPECT_TRUE(nav.empty());
    nav.FindPath("H5", "H0");
    EXPECT_TRUE(nav.path.empty());
    EXPECT_EQ(nav.NextNode("H0"), "");
    EXPECT_EQ(nav.FindNodeParentName("H0"), "");

    nav.LoadDocument(*XmlDocument::parse("<navGraph/>"));  // an empty graph
    nav.FindPath("H5", "H0");
    EXPECT_TRUE(nav.path.empty());

    // A "cycle" by name: H0 below itself. The first H0 is used; no loop.
    nav.LoadDocument(*XmlDocument::parse("<g><H0><H5><H0><W2/></H0></H5></H0></g>"));
    nav.FindPath("W2", "H5");
    // W2 hangs below the inner H0, yet the route goes through H0 once: scenes are told apart by
    // name alone.
    EXPECT_EQ(nav.path, (std::vector<std::string>{"H5", "H0", "W2"}));
    EXPECT_EQ(nav.FindNodeParentName("H0"), "g");

    // Deep nesting is cut, not followed without end.
    std::string deep = "<g>";
    // Opens 200 nested scenes, and the next loop closes them in reverse order so that the document
    // is well formed.
    for (int i = 0; i < 200; ++i) deep += "<S" + std::to_string(i) + ">";
    for (int i = 199; i >= 0; --i) deep += "</S" + std::to_string(i) + ">";
    deep += "</g>";
    if (auto doc = XmlDocument::parse(deep)) {
        nav.LoadDocument(*doc);
        // S100 has to lie beyond the depth limit for the route to be empty, so raising that limit
        // past about a hundred levels would break this test.
        nav.FindPath("S100", "S0");
        EXPECT_TRUE(nav.path.empty());
        EXPECT_TRUE(log.saw("the tree is deeper than"));
    }
}

}  // namespace
}  // namespace qm::test
