/*
 * Maps level-file class names to factories and declared uses in one hash table, and builds
 * behaviours from it. Lookups are exact; only when creation misses and a reporter is set does a
 * second, case-blind scan look for near misses, and it never changes the null result.
 */
#include "behaviours/class_registry.h"

#include <algorithm>
#include <cassert>
#include <cctype>

namespace qm {

bool namesVariable(std::string_view pattern, std::string_view name) {
    const std::size_t star = pattern.find('*');
    if (star == std::string_view::npos) return pattern == name;
    const std::string_view head = pattern.substr(0, star), tail = pattern.substr(star + 1);
    // The length test stops head and tail from sharing letters: "ab*ba" needs four characters, so
    // "aba" fails. It also keeps the subtraction below from wrapping under zero.
    return name.size() >= head.size() + tail.size() && name.substr(0, head.size()) == head &&
           name.substr(name.size() - tail.size()) == tail;
}

void BehaviourRegistry::add(std::string_view className, Factory factory, BehaviourUses uses) {
    assert(!className.empty() && "a behaviour needs its level-file name");
    assert(!has(className) && "behaviour registered twice");
    assert(factory);
    factories_[std::string(className)] = Entry{std::move(factory), std::move(uses)};
}

const BehaviourUses* BehaviourRegistry::uses(std::string_view className) const {
    auto it = factories_.find(std::string(className));
    // Points into the table itself, so the caller must not outlive the registry with it.
    return it == factories_.end() ? nullptr : &it->second.uses;
}

bool BehaviourRegistry::has(std::string_view className) const {
    return factories_.find(std::string(className)) != factories_.end();
}

std::vector<std::string> BehaviourRegistry::names() const {
    std::vector<std::string> out;
    out.reserve(factories_.size());
    for (const auto& [name, entry] : factories_) out.push_back(name);
    // Hash order is unspecified; sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are compared first because std::equal reads b for the whole length of a.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

std::unique_ptr<CClass> BehaviourRegistry::CreateCustomClass(std::string_view className) const {
    auto it = factories_.find(std::string(className));
    if (it != factories_.end()) return it->second.factory();
    if (!report) return nullptr;
    for (const auto& [known, entry] : factories_)
        if (sameIgnoringCase(known, className))
            report("Behaviour class " + std::string(className) + " is not " + known +
                   " (letter case counts): the object stays plain");
    return nullptr;
}

}  // namespace qm
