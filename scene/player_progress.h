// The player manager as the scene and the rules ask it, and the variable
// store as the scene asks it: the save folder's records behind the scene's
// own interfaces, so a hotspot's record or the level switch's save goes
// straight down to save/. The player manager is made before the world and
// outlives every level, so these hold it by reference; what may be missing
// is a current profile (none while a deleted one is replaced), and that is
// checked where it is read.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "scene/hotspot.h"
#include "scene/progress_queries.h"
#include "scene/scene_vars.h"

namespace qm {

class PlayerManager;
class Var_Stack;

// The current player's progress as the scene and the rules ask for it.
class PlayerProgress final : public ProgressQueries, public InteractionProgress {
public:
    explicit PlayerProgress(PlayerManager& manager) : pm_(manager) {}
    // ProgressQueries
    int getIO_Item(const std::string& name, const std::string& code) override;
    int getHO_Item(const std::string& name) override;
    int getRO_Item(const std::string& name) override;
    std::optional<Vec2> getRO_Pos(const std::string& name) override;
    int getSO_Item(const std::string& name) override;
    int isFinished(const std::string& code) override;
    int isLocked(const std::string& code) override;
    bool isLevelComplited(const std::string& name) override;
    std::string getLevelClass(const std::string& name) override;
    void getLevel(const std::string& sname) override;
    void SaveData() override;
    // InteractionProgress
    void SetFinished(const std::string& code, int finished, int locked) override;
    void setLocked(const std::string& code, int locked) override;
    bool isCurLevelCompleted() override;
    void setRO_Item(const std::string& name, int visible) override;
    void updateROItem(const std::string& name, int visible, const std::string& position) override;
    bool isIOFinished(const std::string& name) override;
    void setHO_Item(const std::string& name) override;
    void setIO_Item(const std::string& name, const std::string& code) override;
    void setLevelCompleted() override;
    bool levelIsCompleted(const std::string& level) override;
    // The hidden-object records (name, instances to find) of a level.
    std::vector<std::pair<std::string, int>> hiddenObjects(const std::string& level);

private:
    PlayerManager& pm_;
};

// "curSceneBack" and friends, kept in the variable store.
class StoreVariables final : public SceneVariables {
public:
    explicit StoreVariables(Var_Stack& vars) : vars_(vars) {}
    std::string getString(const std::string& name) const override;
    void setString(const std::string& name, const std::string& value) override;

private:
    Var_Stack& vars_;
};

}  // namespace qm
