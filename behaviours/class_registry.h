// The class-name table: which behaviour a level file's `class` name creates.
// Names are compared exactly and case-sensitively; any other name (including
// the scene-object roles "IO_Class", "HO_Class", ...) gives no behaviour.
// Each behaviour type registers its factory at start-up under its level-file
// name, from the code that builds it: the registered names are the table.
#pragma once

#include "behaviours/cclass.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<CClass>()>;

    // Each class name is registered once (a programmer error otherwise).
    void add(std::string_view className, Factory factory);
    bool has(std::string_view className) const;
    // The registered names, sorted (what a level file may name).
    std::vector<std::string> names() const;

    // A new behaviour for the class name, or null. A name that differs from a
    // registered one only in letter case is reported to `report` (the object
    // stays plain).
    std::unique_ptr<CClass> CreateCustomClass(std::string_view className) const;

    std::function<void(const std::string& line)> report;

private:
    std::unordered_map<std::string, Factory> factories_;
};

}  // namespace qm
