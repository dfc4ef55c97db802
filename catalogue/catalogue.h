// The catalogue of scene behaviours: every type registers its factory under
// its level-file class name (one line in its own file) with what it names by
// itself (BehaviourUses: its notes, the variables it stores, its effects),
// and every puzzle its completion routine under its scene for the skip
// button.
#pragma once

#include <memory>
#include <string_view>

#include "catalogue/behaviour_context.h"
#include "catalogue/puzzle_common.h"
#include "behaviours/class_registry.h"

namespace qm {

class Catalogue {
public:
    Catalogue(BehaviourRegistry& registry, BehaviourContext& ctx) : registry_(registry), ctx(ctx) {}

    template <class T>
    void add(std::string_view className, BehaviourUses uses = {}) {
        BehaviourContext& c = ctx;
        registry_.add(
            className, [&c] { return std::make_unique<T>(c); }, std::move(uses));
    }
    void addSkip(const std::string& scene, std::function<void(BehaviourContext&)> skip) {
        skips.add(scene, std::move(skip));
    }
    BehaviourRegistry& registry() { return registry_; }

private:
    BehaviourRegistry& registry_;

public:
    BehaviourContext& ctx;
    SkipDispatch skips;
};

// Fills the registry with every type of the catalogue.
void RegisterCatalogue(Catalogue& c);

// Each type's file registers itself.
void RegisterPuzzleCommon(Catalogue& c);
void RegisterW2(Catalogue& c);
void RegisterMorphing(Catalogue& c);
void RegisterSmallBehaviours(Catalogue& c);
void RegisterSwinging(Catalogue& c);
void RegisterSceneMachines(Catalogue& c);
void RegisterLockPuzzles(Catalogue& c);
void RegisterBoardPuzzles(Catalogue& c);
void RegisterCavePuzzles(Catalogue& c);
void RegisterPond(Catalogue& c);
void RegisterRingBoard(Catalogue& c);
void RegisterGlassPipes(Catalogue& c);
void RegisterGallery(Catalogue& c);

}  // namespace qm
