// The scene tree the hints walk and the go-back rule climbs: from a scene the
// player reaches its sub-scenes (rooms, close-ups, hidden-object scenes) and
// goes back to the scene above. The tree is read from an XML file whose
// elements are named after the scenes; an element's children are the scenes
// reached from it.
//
// A scene is looked up by name from an element: its children first, in
// document order, then below each child in turn, so a shallower match in an
// earlier branch wins over a deeper one and the first branch holding the name
// wins over later ones. A scene named twice is reported once at load; the
// lookup order decides which occurrence is used.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace qm {

class Log;
class XmlDocument;
class XmlNode;

class NavManager {
public:
    explicit NavManager(Log& log) : log_(log) {}

    // Reads the graph file; a missing or unreadable file leaves an empty
    // graph (every lookup fails, every path is empty) and is logged.
    void Init(const std::filesystem::path& graphFile);
    // The graph from a document already read (tests, tools).
    void LoadDocument(const XmlDocument& doc);

    bool empty() const { return nodes_.empty(); }
    // Whether a scene of that name is in the graph.
    bool FindNode(const std::string& name) const { return find(name).has_value(); }
    // The name of the scene above `name` ("" when `name` is not in the graph;
    // the root element's name for a top-level scene).
    std::string FindNodeParentName(const std::string& name) const;
    // The route from the scene `position` to the scene `target`, through
    // their lowest common scene; empty when there is none.
    void FindPath(const std::string& target, const std::string& position);
    // The next scene along the route that is not `currentScene`, consumed;
    // "" when the route is used up.
    std::string NextNode(const std::string& currentScene);

    // Every scene name of the graph, in document order (each once).
    std::vector<std::string> sceneNames() const;

    std::vector<std::string> path;  // the current route, scene names

private:
    struct Node {
        std::string name;
        std::optional<std::size_t> parent;  // none for the root element
        int depth = 0;                      // root element 0
        std::vector<std::size_t> children;
    };
    void addNode(const XmlNode& element, std::optional<std::size_t> parent, int depth);
    std::optional<std::size_t> find(const std::string& name) const;
    std::optional<std::size_t> findBelow(std::size_t start, const std::string& name) const;
    // The indices from the depth-1 ancestor down to the node.
    std::vector<std::size_t> chain(std::size_t node) const;

    Log& log_;
    std::string rootName_;
    std::vector<Node> nodes_;  // nodes_[0] is the root element when loaded
};

}  // namespace qm
