// What the scene asks of the current player's saved progress. The save
// folder's player manager implements it; absent answers follow the progress
// conventions: -1 (or nullopt) when the object has no saved state.
#pragma once

#include <optional>
#include <string>

#include "math/math.h"

namespace qm {

class ProgressQueries {
public:
    virtual ~ProgressQueries() = default;

    // Sprites at initialisation.
    virtual int getIO_Item(const std::string& name, const std::string& code) = 0;
    virtual int getHO_Item(const std::string& name) = 0;
    virtual int getRO_Item(const std::string& name) = 0;
    virtual std::optional<Vec2> getRO_Pos(const std::string& name) = 0;
    // Hotspots at loading: the saved lock (-1: none) and the finished flag.
    virtual int getSO_Item(const std::string& name) = 0;
    virtual int isFinished(const std::string& code) = 0;
    virtual int isLocked(const std::string& code) = 0;

    // The level switch.
    virtual bool isLevelComplited(const std::string& name) = 0;
    virtual std::string getLevelClass(const std::string& name) = 0;
    virtual void getLevel(const std::string& sname) = 0;  // makes the level's record current
    virtual void SaveData() = 0;
};

// No player loaded: nothing is saved, nothing is complete.
class NoProgress final : public ProgressQueries {
public:
    int getIO_Item(const std::string&, const std::string&) override { return -1; }
    int getHO_Item(const std::string&) override { return -1; }
    int getRO_Item(const std::string&) override { return -1; }
    std::optional<Vec2> getRO_Pos(const std::string&) override { return std::nullopt; }
    int getSO_Item(const std::string&) override { return -1; }
    int isFinished(const std::string&) override { return 0; }
    int isLocked(const std::string&) override { return 0; }
    bool isLevelComplited(const std::string&) override { return false; }
    std::string getLevelClass(const std::string&) override { return {}; }
    void getLevel(const std::string&) override {}
    void SaveData() override {}
};

}  // namespace qm
