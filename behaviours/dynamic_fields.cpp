/*
 * Splits an owner's dynamic fields into a behaviour name and raw tokens, and looks up one token's
 * value by key.
 */
#include "behaviours/dynamic_fields.h"

#include "base/text.h"

namespace qm {

BehaviourFields ParseDynamicFields(std::string_view dynamicFields) {
    BehaviourFields fields;
    std::vector<std::string> halves = split(dynamicFields, '#');
    if (halves.size() != 2) return fields;
    for (std::string& token : split(halves[1], ' ')) {
        std::vector<std::string> kv = split(token, ':');
        if (kv[0] == "name") {
            // Only the second piece counts: "name:x:y" yields "x".
            fields.name = kv.size() >= 2 ? kv[1] : std::string();
        } else {
            fields.extraFields.push_back(std::move(token));
        }
    }
    return fields;
}

std::string ExtraField(const std::vector<std::string>& extraFields, std::string_view key, std::string_view fallback) {
    for (const std::string& token : extraFields) {
        // The colon must follow the key directly, so "speed" does not match "speedy:3".
        if (token.size() > key.size() && token.compare(0, key.size(), key) == 0 && token[key.size()] == ':') {
            return token.substr(key.size() + 1);
        }
    }
    return std::string(fallback);
}

}  // namespace qm
