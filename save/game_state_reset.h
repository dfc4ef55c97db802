// The global game-state reset run before another profile is loaded: each
// subsystem that keeps game state outside the progress records (the variable
// store, the game clock, puzzle and scene state, the diary, the notes, the
// inventory bar) registers how to put it back to a new game's values.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace qm {

class GameStateReset {
public:
    void add(std::function<void()> reset) { resets_.push_back(std::move(reset)); }
    // Runs every registered reset in registration order.
    void ResetGameState() const {
        for (const auto& reset : resets_) reset();
    }
    std::size_t size() const { return resets_.size(); }

private:
    std::vector<std::function<void()>> resets_;
};

}  // namespace qm
