// The class-name table: which behaviour a level file's `class` name creates.
// Names are compared exactly and case-sensitively; any other name (including
// the scene-object roles "IO_Class", "HO_Class", ...) gives no behaviour.
// Each behaviour type registers its factory at start-up, under one of the
// table's names (kBehaviourClassNames), from the code that builds it.
#pragma once

#include "behaviours/cclass.h"

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qm {

// The level-file names, in table order. Note "Beetle" (BeetleManager),
// "Skip" (MFSkip), "glassClass" (GlassClass) and "baloon" (Baloon).
inline constexpr std::array<std::string_view, 39> kBehaviourClassNames = {
    "Morphing", "W2_Class", "H18_Class", "H5a_Class", "P6_Class", "H4_Class", "W5_Class",
    "H17_Class", "H22_Class", "Fish", "Cookie", "Beetle", "DiaryEntery", "Lighting",
    "CurtainClass", "Sequencer", "P5_Class", "P7_Class", "P8_Class", "XButton", "Skip",
    "Decor", "P1_Class", "glassClass", "P2_Class", "P9_Class", "H39_Class", "CaveGrill",
    "HangingClass", "P11_Class", "P11_Letter", "Gun_Class", "H43_Block", "H43_Class",
    "PondGui", "Help", "P10_Arrow", "baloon", "SGuide"};

bool isBehaviourClassName(std::string_view className);

class BehaviourRegistry {
public:
    using Factory = std::function<std::unique_ptr<CClass>()>;

    // className must be one of kBehaviourClassNames, registered once
    // (a programmer error otherwise).
    void add(std::string_view className, Factory factory);
    bool has(std::string_view className) const;

    // A new behaviour for the class name, or null. A name of the table whose
    // type is not built, or one that differs from a table name only in
    // letter case, is reported to `report` (the object stays plain).
    std::unique_ptr<CClass> CreateCustomClass(std::string_view className) const;

    std::function<void(const std::string& line)> report;

private:
    std::unordered_map<std::string, Factory> factories_;
};

} // namespace qm
