// The module state of the behaviour types: what must outlive one behaviour
// instance (the several buttons of one lock, the skip meter across visits).
// Each type keeps its state in a struct of its own; this store makes one of
// each on first use. The game-state reset drops them all, so the next use
// starts from the struct's initial values; a test simply makes a fresh store.
#pragma once

#include <memory>
#include <typeindex>
#include <unordered_map>

namespace qm {

class PuzzleStates {
public:
    template <class T>
    T& of() {
        auto& slot = states_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_unique<Holder<T>>();
        return static_cast<Holder<T>&>(*slot).value;
    }
    // A new game: every type starts over.
    void ResetGameState() { states_.clear(); }

private:
    struct Base {
        virtual ~Base() = default;
    };
    template <class T>
    struct Holder final : Base {
        T value{};
    };
    std::unordered_map<std::type_index, std::unique_ptr<Base>> states_;
};

}  // namespace qm
