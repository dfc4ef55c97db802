// The few named variables the level switch reads and writes ("curSceneBack").
// The game's variable store implements it.
#pragma once

#include <map>
#include <string>

namespace qm {

class SceneVariables {
public:
    virtual ~SceneVariables() = default;
    // "" when the variable is not set.
    virtual std::string getString(const std::string& name) const = 0;
    virtual void setString(const std::string& name, const std::string& value) = 0;
};

// A plain map: tests and tools without the save folder's store.
class MapSceneVariables final : public SceneVariables {
public:
    std::string getString(const std::string& name) const override {
        auto it = values.find(name);
        return it == values.end() ? std::string() : it->second;
    }
    void setString(const std::string& name, const std::string& value) override { values[name] = value; }
    std::map<std::string, std::string> values;
};

}  // namespace qm
