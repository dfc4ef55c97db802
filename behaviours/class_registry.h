// The class-name table: which behaviour a level file's `class` name creates.
// Names are compared exactly and case-sensitively; any other name (including
// the scene-object roles "IO_Class", "HO_Class", ...) gives no behaviour.
// Each behaviour type registers its factory at start-up under its level-file
// name, from the code that builds it: the registered names are the table.
// With its factory a type declares what it names by itself (its notes, the
// variables it stores, the effects it asks for), so that the content check
// can ask a game's data for each wherever a level uses the class.
#pragma once

#include "behaviours/cclass.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

// What a behaviour type names by itself, as its own code writes it: the
// notes keys it shows, the variables it stores (a "*" stands for any text:
// "P1_placed_*" for a name made from the object's own name) and the particle
// effects it asks for.
struct BehaviourUses {
    std::vector<std::string> notes{};
    std::vector<std::string> sets{};
    std::vector<std::string> effects{};
};

// Whether a variable name is one that `pattern` (from BehaviourUses::sets)
// stands for: equal, or with its one "*" standing for any text.
bool namesVariable(std::string_view pattern, std::string_view name);

class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<CClass>()>;

    // Each class name is registered once (a programmer error otherwise).
    void add(std::string_view className, Factory factory, BehaviourUses uses = {});
    bool has(std::string_view className) const;
    // What the class declared; null for a name not registered.
    const BehaviourUses* uses(std::string_view className) const;
    // The registered names, sorted (what a level file may name).
    std::vector<std::string> names() const;

    // A new behaviour for the class name, or null. A name that differs from a
    // registered one only in letter case is reported to `report` (the object
    // stays plain).
    std::unique_ptr<CClass> CreateCustomClass(std::string_view className) const;

    std::function<void(const std::string& line)> report;

private:
    struct Entry {
        Factory factory;
        BehaviourUses uses;
    };
    std::unordered_map<std::string, Entry> factories_;
};

}  // namespace qm
