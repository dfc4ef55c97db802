// The demo's task list, scene tree and exit links against its levels and
// rules: every task can be reached and hinted, every scene of the tree has a
// level, every exit link lies on an exit of its scene toward that neighbour.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "logic/nav_manager.h"
#include "logic/task_manager.h"

namespace qm::test {
namespace {

namespace fs = std::filesystem;

const fs::path kRepo = QM_REPO_ROOT;
const fs::path kData = kRepo / "demo" / "game" / "data";

// Scenes of the tree whose levels are still being made; each is checked as
// soon as it leaves this list.
const std::set<std::string> kPendingLevels = {};

struct Exit {
    float x0, y0, x1, y1;
    std::string target;  // the scene it leads to
};
struct Level {
    std::string cls;
    std::set<std::string> hotspots;  // names and codes
    std::set<std::string> spriteNames;
    std::set<std::string> spriteCodes;  // item codes of the objects to pick up
    std::vector<Exit> exits;
};

std::optional<Level> readLevel(const std::string& scene) {
    std::optional<XmlDocument> doc = XmlDocument::load(kData / "levels" / (scene + ".mfl"));
    if (!doc) return std::nullopt;
    Level l;
    l.cls = doc->root().attrOr("class", "");
    for (const XmlNode& e : doc->root().children()) {
        const std::string name = e.attrOr("name", "");
        const XmlNode fieldsNode = e.child("dynamicFields");
        const std::string fields = fieldsNode ? fieldsNode.text() : std::string();
        if (e.name() == "Sprite") {
            l.spriteNames.insert(name);
            const XmlNode cls = e.child("class");
            if (cls && cls.text() == "IO_Class") l.spriteCodes.insert(split(fields, ';').front());
        } else if (e.name() == "SceneObject") {
            const std::vector<std::string> words = split(split(fields, ';').front(), ' ');
            l.hotspots.insert(name);
            if (words.size() > 1) l.hotspots.insert(words[1]);
            const XmlNode cls = e.child("class");
            const std::string c = cls ? cls.text() : std::string();
            if ((c == "Navigation" || c == "OpenScene" || c == "OpenWindow") && words.size() > 2) {
                const std::vector<std::string> p0 = split(e.child("position0").text(), ' ');
                const std::vector<std::string> p1 = split(e.child("position1").text(), ' ');
                if (p0.size() == 2 && p1.size() == 2)
                    l.exits.push_back({toFloat(p0[0]), toFloat(p0[1]), toFloat(p1[0]), toFloat(p1[1]), words[2]});
            }
        }
    }
    return l;
}

std::string readText(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Whether a rule, a behaviour or a level hook of the game ever sets the
// variable (its name appears quoted in their sources).
bool variableIsSetByTheGame(const std::string& name) {
    for (const char* folder : {"logic", "catalogue", "ambient"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kRepo / folder)) {
            if (entry.path().extension() != ".cpp" || entry.path().string().find("/tests/") != std::string::npos)
                continue;
            if (readText(entry.path()).find("\"" + name + "\"") != std::string::npos) return true;
        }
    }
    return false;
}

class DemoTasks : public ::testing::Test {
protected:
    DemoTasks() {
        log.setQuiet(true);
        nav.Init(kData / "managed" / "navGraph.xml");
        for (const std::string& scene : nav.sceneNames())
            if (auto l = readLevel(scene)) levels[scene] = *l;
        links = XmlDocument::load(kData / "managed" / "navLinks.xml");
        tasksDoc = XmlDocument::load(kData / "managed" / "tasks.xml");
    }
    // The exit link from `scene` toward `next`, or null.
    XmlNode link(const std::string& scene, const std::string& next) const {
        const XmlNode s = links->root().child(scene.c_str());
        return s ? s.child(next.c_str()) : XmlNode();
    }
    // Every hop of the route from `from` to `to` is shown by a link or by
    // going back from a close-up without exits; "" when so, else the hop.
    std::string brokenHop(const std::string& from, const std::string& to) {
        nav.FindPath(to, from);
        if (nav.path.empty()) return from + " -> " + to + " (no route)";
        for (std::size_t i = 0; i + 1 < nav.path.size(); ++i) {
            const std::string& a = nav.path[i];
            const std::string& b = nav.path[i + 1];
            const XmlNode s = links->root().child(a.c_str());
            if (!s) return a + " (no links)";
            if (link(a, b)) continue;
            if (s.children().empty() && nav.FindNodeParentName(a) == b) continue;  // going back
            return a + " -> " + b;
        }
        return {};
    }

    Log log;
    NavManager nav{log};
    std::map<std::string, Level> levels;
    std::optional<XmlDocument> links, tasksDoc;
};

TEST_F(DemoTasks, EverySceneOfTheTreeHasALevel) {
    ASSERT_FALSE(nav.empty());
    for (const std::string& scene : nav.sceneNames()) {
        const bool has = fs::is_regular_file(kData / "levels" / (scene + ".mfl"));
        if (kPendingLevels.count(scene)) {
            EXPECT_FALSE(has) << scene << " has its level now: take it off the pending list";
        } else {
            EXPECT_TRUE(has) << scene << " is in the scene tree but has no level";
            EXPECT_TRUE(levels.count(scene)) << scene << ".mfl cannot be read";
        }
    }
}

TEST_F(DemoTasks, EveryLinkLiesOnAnExitOfItsSceneTowardThatNeighbour) {
    ASSERT_TRUE(links);
    std::set<std::string> linked;
    for (const XmlNode& s : links->root().children()) {
        const std::string scene = s.name();
        linked.insert(scene);
        ASSERT_TRUE(levels.count(scene)) << "links for " << scene << ", which has no level";
        for (const XmlNode& l : s.children()) {
            const std::string next = l.name();
            const bool neighbour = nav.FindNodeParentName(next) == scene || nav.FindNodeParentName(scene) == next;
            EXPECT_TRUE(neighbour) << scene << " -> " << next << " are not neighbours in the tree";
            const auto x = parseFloat(l.attrOr("x", "")), y = parseFloat(l.attrOr("y", ""));
            ASSERT_TRUE(x && y) << scene << " -> " << next;
            bool onExit = false;
            for (const Exit& e : levels[scene].exits)
                onExit |= e.target == next && *x >= e.x0 && *x <= e.x1 && *y >= e.y0 && *y <= e.y1;
            EXPECT_TRUE(onExit) << scene << " -> " << next << " at " << *x << "," << *y << " is on no exit toward it";
        }
        if (s.children().empty()) {
            EXPECT_FALSE(nav.FindNodeParentName(scene).empty()) << scene << " goes back, but has no parent";
        }
    }
    // Every scene with a level has its links, so a hint can leave it.
    for (const auto& [scene, level] : levels) EXPECT_TRUE(linked.count(scene)) << scene << " has no links";
}

TEST_F(DemoTasks, EveryTaskCanBeReachedAndHinted) {
    ASSERT_TRUE(tasksDoc);
    const std::vector<XmlNode> elements = tasksDoc->root().children("task");
    ASSERT_FALSE(elements.empty());
    EXPECT_EQ(elements.size(), tasksDoc->root().children().size()) << "only task elements belong in the list";
    for (const XmlNode& e : elements) {
        const std::string cls = e.attrOr("class", ""), scene = e.attrOr("level", ""), code = e.attrOr("code", "");
        const std::string var = e.attrOr("var", "");
        SCOPED_TRACE(scene + " " + cls + " " + code);
        EXPECT_TRUE(isKnownTaskClass(cls));
        EXPECT_FALSE(trim(e.text()).empty()) << "a task without a text";
        ASSERT_TRUE(levels.count(scene)) << "the task's scene has no level or is not in the tree";
        const Level& l = levels.at(scene);
        if (cls == "GO") {
            // Arriving is the goal: the hints lead to the scene (below).
        } else if (cls == "IO") {
            EXPECT_TRUE(l.spriteCodes.count(code)) << "no object to pick up with that code";
        } else {
            bool recorded = false;  // the progress records hotspots by name
            for (const auto& [other, level] : levels) recorded |= level.hotspots.count(code) > 0;
            if (cls == "SO" || cls == "SO-F") { EXPECT_TRUE(recorded) << "no hotspot of that name in any level"; }
            // What the hint points at: the listed targets, else the code. A
            // hidden-object scene hints its own objects.
            std::vector<std::string> targets;
            for (const std::string& t : split(e.attrOr("target", ""), ' '))
                if (!t.empty()) targets.push_back(t);
            if (targets.empty()) targets.push_back(code);
            for (const std::string& t : targets) {
                const bool there = l.hotspots.count(t) || l.spriteNames.count(t) || l.cls == "HiddenScene";
                EXPECT_TRUE(there) << "nothing named " << t << " in the scene for the sparkle";
            }
        }
        if (cls == "SO-VAR" || cls == "CMP-S") { EXPECT_TRUE(variableIsSetByTheGame(var)) << var << " is never set"; }
        // From every scene with a level the hints lead there.
        for (const auto& [from, level] : levels) EXPECT_EQ(brokenHop(from, scene), "") << "from " << from;
    }
}

}  // namespace
}  // namespace qm::test
