#include "behaviours/class_registry.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace qm {

void BehaviourRegistry::add(std::string_view className, Factory factory) {
    assert(!className.empty() && "a behaviour needs its level-file name");
    assert(!has(className) && "behaviour registered twice");
    assert(factory);
    factories_[std::string(className)] = std::move(factory);
}

bool BehaviourRegistry::has(std::string_view className) const {
    return factories_.find(std::string(className)) != factories_.end();
}

std::vector<std::string> BehaviourRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [name, factory] : factories_) out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::unique_ptr<CClass> BehaviourRegistry::CreateCustomClass(std::string_view className) const {
    auto it = factories_.find(std::string(className));
    if (it != factories_.end()) return it->second();
    if (!report) return nullptr;
    for (const auto& [known, factory] : factories_)
        if (sameIgnoringCase(known, className))
            report("Behaviour class " + std::string(className) + " is not " + known +
                   " (letter case counts): the object stays plain");
    return nullptr;
}

}  // namespace qm
