#include "behaviours/class_registry.h"

#include <algorithm>
#include <cassert>

namespace qm {

bool isBehaviourClassName(std::string_view className) {
    return std::find(kBehaviourClassNames.begin(), kBehaviourClassNames.end(), className) != kBehaviourClassNames.end();
}

void BehaviourRegistry::add(std::string_view className, Factory factory) {
    assert(isBehaviourClassName(className) && "not a class name of the level files");
    assert(!has(className) && "behaviour registered twice");
    assert(factory);
    factories_[std::string(className)] = std::move(factory);
}

bool BehaviourRegistry::has(std::string_view className) const {
    return factories_.find(std::string(className)) != factories_.end();
}

std::unique_ptr<CClass> BehaviourRegistry::CreateCustomClass(std::string_view className) const {
    auto it = factories_.find(std::string(className));
    if (it == factories_.end()) return nullptr;
    return it->second();
}

} // namespace qm
