// The behaviour's part of a scene object's dynamicFields: any prefix, "#",
// then blank-separated key:value tokens. A "name" token names the behaviour;
// every other token, empty ones from double blanks included, goes whole and
// in order to extraFields. Without exactly one "#" there is nothing.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace qm {

struct BehaviourFields {
    std::string name;
    std::vector<std::string> extraFields;
};

BehaviourFields ParseDynamicFields(std::string_view dynamicFields);

// The value of the first extra field "key:value" with that key, or fallback.
std::string ExtraField(const std::vector<std::string>& extraFields, std::string_view key,
                       std::string_view fallback = {});

}  // namespace qm
