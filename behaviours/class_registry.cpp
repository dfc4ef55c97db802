/*
 * Maps class names to factories and makes a new behaviour on request. Factories are stored by add
 * at start-up and looked up by exact name in CreateCustomClass; the fixed name table serves to
 * check registrations and to word the report when a lookup fails.
 */
#include "behaviours/class_registry.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace qm {

bool isBehaviourClassName(std::string_view className) {
    return std::find(kBehaviourClassNames.begin(), kBehaviourClassNames.end(), className) != kBehaviourClassNames.end();
}

void BehaviourRegistry::add(std::string_view className, Factory factory) {
    assert(isBehaviourClassName(className) && "not a class name of the level files");
    // Where asserts are compiled out, a second registration replaces the first factory.
    assert(!has(className) && "behaviour registered twice");
    assert(factory);
    factories_[std::string(className)] = std::move(factory);
}

bool BehaviourRegistry::has(std::string_view className) const {
    return factories_.find(std::string(className)) != factories_.end();
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               // The casts matter because std::tolower is undefined for negative char values.
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

std::unique_ptr<CClass> BehaviourRegistry::CreateCustomClass(std::string_view className) const {
    auto it = factories_.find(std::string(className));
    if (it != factories_.end()) return it->second();
    if (!report) return nullptr;
    if (isBehaviourClassName(className)) {
        report("Behaviour class " + std::string(className) + " has no type yet: the object stays plain");
    } else {
        // "GlassClass" is reported as a miss of "glassClass", while "IO_Class" matches no entry
        // and gives null silently.
        for (std::string_view known : kBehaviourClassNames)
            if (sameIgnoringCase(known, className))
                report("Behaviour class " + std::string(className) + " is not " + std::string(known) +
                       " (letter case counts): the object stays plain");
    }
    return nullptr;
}

} // namespace qm
