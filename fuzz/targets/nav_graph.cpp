// The scene tree ("data/managed/navGraph.xml"): the bytes are read as the
// game reads the tree at start-up; then a route is asked for between pairs
// of its scenes and walked scene by scene as the hints walk it, each scene's
// parent is asked for as going back does, and the hint button is pressed in
// every scene with the demo's task list and exit links. A route must start at
// the player's scene, end at the target, and (when every scene is named once)
// step only between a scene and the one above or below it, and the walk must
// end.
#include "fuzz/hint_world.h"

#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

// The scene above each scene, read from the document on its own; false when
// a name is given twice (the lookup order then decides) or the tree is
// deeper than the game reads.
bool parentsOf(const qm::XmlNode& element, int depth, std::map<std::string, std::string>& parent) {
    if (depth > 60) return false;
    for (const qm::XmlNode& child : element.children()) {
        if (!parent.emplace(child.name(), element.name()).second) return false;
        if (!parentsOf(child, depth + 1, parent)) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = qm::fuzz::freshFolder("navgraph");
    const fs::path graph = dir / "data" / "managed" / "navGraph.xml";
    qm::fuzz::writeBytes(graph, qm::fuzz::asText(data, size));
    const fs::path managed = qm::fuzz::demoManaged();
    qm::fuzz::HintWorld world(dir, graph, managed / "navLinks.xml", managed / "tasks.xml");
    qm::NavManager& nav = world.nav;

    std::map<std::string, std::string> parent;
    const std::optional<qm::XmlDocument> doc = qm::XmlDocument::parse(qm::fuzz::asText(data, size));
    const bool namedOnce = doc && doc->root() && parentsOf(doc->root(), 0, parent);
    const std::vector<std::string>& scenes = world.scenes;
    for (const std::string& from : scenes) {
        if (nav.FindNodeParentName(from).empty()) __builtin_trap();  // every scene of the tree has one above it
        for (const std::string& to : scenes) {
            nav.FindPath(to, from);
            const std::vector<std::string> route = nav.path;
            if (!route.empty() && (route.front() != from || route.back() != to)) __builtin_trap();
            for (std::size_t i = 1; namedOnce && i < route.size(); ++i) {
                const std::string& a = route[i - 1];
                const std::string& b = route[i];
                if (parent[a] != b && parent[b] != a) __builtin_trap();
            }
            // Walked as the hints walk it: each next scene, standing in it.
            std::string at = from;
            std::size_t steps = 0;
            for (std::string next; !(next = nav.NextNode(at)).empty(); at = next) {
                if (++steps > route.size()) __builtin_trap();
            }
            if (!route.empty() && at != to) __builtin_trap();
        }
    }
    world.manager.Load();
    world.pressHintEverywhere();
    return 0;
}
