/*
 * Holds the scene tree as a flat vector of nodes linked by index, and turns two scene names into a
 * route between them. Loading replaces the tree. Lookups search below the root element, so the
 * root's own name is not found unless a scene repeats it. FindPath leaves its route in the shared
 * `path` and NextNode consumes that from the front, so FindPath has to run before NextNode has
 * anything to return.
 */
#include "logic/nav_manager.h"

#include <set>

#include "base/log.h"
#include "base/xml.h"

namespace qm {

namespace {
// Far deeper than any game's scene tree; deeper documents are cut there so a
// hostile file cannot make the walk recurse without end.
constexpr int kMaxDepth = 64;
}  // namespace

void NavManager::Init(const std::filesystem::path& graphFile) {
    std::string why;
    std::optional<XmlDocument> doc = XmlDocument::load(graphFile, &why);
    if (!doc || !doc->root()) {
        log_.line("Error - Can't open navGraph.xml");
        if (!why.empty()) log_.line("navGraph: " + why);
        nodes_.clear();
        return;
    }
    LoadDocument(*doc);
}

void NavManager::LoadDocument(const XmlDocument& doc) {
    nodes_.clear();
    // The old route goes with the old tree, since its names may not exist in the new one.
    path.clear();
    const XmlNode root = doc.root();
    if (!root) return;
    rootName_ = root.name();
    addNode(root, std::nullopt, 0);
    std::set<std::string> seen;
    // Index 0 is the root element, which no lookup returns, so the check for duplicates starts at
    // 1.
    for (std::size_t i = 1; i < nodes_.size(); ++i) {
        if (!seen.insert(nodes_[i].name).second)
            log_.line("navGraph: the scene " + nodes_[i].name + " is named twice; the first one found is used");
    }
}

void NavManager::addNode(const XmlNode& element, std::optional<std::size_t> parent, int depth) {
    const std::size_t index = nodes_.size();
    nodes_.push_back(Node{element.name(), parent, depth, {}});
    // Links are indices because the recursion keeps growing nodes_, and a push_back may move the
    // nodes and break pointers to them.
    if (parent) nodes_[*parent].children.push_back(index);
    // A node at depth 64 is still stored; its children are left out.
    if (depth >= kMaxDepth) {
        log_.line("navGraph: the tree is deeper than " + std::to_string(kMaxDepth) + " below " + element.name());
        return;
    }
    for (const XmlNode& child : element.children()) addNode(child, index, depth + 1);
}

std::optional<std::size_t> NavManager::findBelow(std::size_t start, const std::string& name) const {
    for (std::size_t c : nodes_[start].children)
        if (nodes_[c].name == name) return c;
    for (std::size_t c : nodes_[start].children)
        if (auto found = findBelow(c, name)) return found;
    return std::nullopt;
}

std::optional<std::size_t> NavManager::find(const std::string& name) const {
    if (nodes_.empty() || name.empty()) return std::nullopt;
    return findBelow(0, name);
}

std::string NavManager::FindNodeParentName(const std::string& name) const {
    const auto node = find(name);
    if (!node) return {};
    const auto parent = nodes_[*node].parent;
    return parent ? nodes_[*parent].name : std::string();
}

std::vector<std::string> NavManager::sceneNames() const {
    std::vector<std::string> out;
    std::set<std::string> seen;
    for (std::size_t i = 1; i < nodes_.size(); ++i)
        if (seen.insert(nodes_[i].name).second) out.push_back(nodes_[i].name);
    return out;
}

std::vector<std::size_t> NavManager::chain(std::size_t node) const {
    std::vector<std::size_t> out;
    // Stops below the root (depth 0), so scenes of different top-level branches share no index and
    // FindPath finds no route between them.
    for (std::optional<std::size_t> n = node; n && nodes_[*n].depth > 0; n = nodes_[*n].parent)
        out.insert(out.begin(), *n);
    return out;
}

void NavManager::FindPath(const std::string& target, const std::string& position) {
    const auto to = find(target);
    const auto from = find(position);
    path.clear();
    // A player's scene outside the graph has no chain to climb.
    if (!to || !from) return;
    const std::vector<std::size_t> a = chain(*to);
    const std::vector<std::size_t> b = chain(*from);
    std::optional<std::size_t> commonB, commonA;
    // Climbs from the player's scene, so the first index that is also in the target's chain is the
    // lowest common scene.
    for (std::size_t i = b.size(); i-- > 0 && !commonB;) {
        for (std::size_t j = a.size(); j-- > 0;) {
            log_.debug(nodes_[b[i]].name + " = " + nodes_[a[j]].name);
            if (b[i] == a[j]) {
                commonB = i;
                commonA = j;
                break;
            }
        }
    }
    if (!commonB) return;  // different top-level branches
    log_.line("#### NEW PATH GENERATED #########");
    log_.line("Target: " + target + "  Player Pos: " + position);
    // With the chains H1, H4 for the player and H1, H2, H3 for the target, both common positions
    // are 0: the climb adds H4, H1 and the descent adds H2, H3. The route thus begins with the
    // player's own scene, which NextNode drops.
    for (std::size_t i = b.size(); i-- > *commonB;) path.push_back(nodes_[b[i]].name);
    for (std::size_t j = *commonA + 1; j < a.size(); ++j) path.push_back(nodes_[a[j]].name);
    log_.line("#################################");
}

std::string NavManager::NextNode(const std::string& currentScene) {
    std::string out = "out>> ";
    for (const std::string& p : path) out += "," + p;
    log_.line("### PATH ####");
    log_.line(out);
    log_.line("#############");
    while (!path.empty()) {
        const std::string first = path.front();
        log_.debug(first + " <> " + currentScene);
        // The returned scene is removed too, so a second call from the same scene gives the step
        // after it.
        path.erase(path.begin());
        if (first != currentScene) {
            log_.line("Return " + first);
            return first;
        }
        log_.debug("Remove " + first);
    }
    log_.line("path is Empty !!");
    return {};
}

}  // namespace qm
