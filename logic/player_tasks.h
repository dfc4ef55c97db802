// The task list of the current player: the open tests read the progress
// manager's records, and the task file is the profile's copy, which the
// progress manager makes and, when it is damaged, sets aside and makes again.
#pragma once

#include "logic/task_manager.h"
#include "save/player_manager.h"

namespace qm {

class PlayerTaskProgress final : public TaskProgress {
public:
    explicit PlayerTaskProgress(PlayerManager& manager) : pm_(manager) {}
    int itemCount(const std::string& level, const std::string& code) override { return pm_.getIObyCode(level, code); }
    int lockedState(const std::string& code) override { return pm_.getPlayer() ? pm_.getSO_Item(code) : -1; }
    int finishedState(const std::string& code) override { return pm_.getPlayer() ? pm_.isSO_Finished(code) : -1; }

private:
    PlayerManager& pm_;
};

inline TaskFiles PlayerTaskFiles(PlayerManager& pm) {
    auto name = [&pm]() -> std::string { return pm.getPlayer() ? pm.getPlayer()->name : std::string(); };
    return TaskFiles{name, [&pm, name] { return pm.tasksFile(name()); }, [&pm, name] { pm.RecreateTasks(name()); }};
}

}  // namespace qm
