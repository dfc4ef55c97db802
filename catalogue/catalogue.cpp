/*
 * Fills the catalogue by calling each group's registration in turn, and adds a few shared classes
 * itself.
 */
#include "catalogue/catalogue.h"

namespace qm {

void RegisterCatalogue(Catalogue& c) {
    RegisterPuzzleCommon(c);
    RegisterW2(c);
    RegisterMorphing(c);
    RegisterSmallBehaviours(c);
    RegisterSwinging(c);
    RegisterSceneMachines(c);
    RegisterLockPuzzles(c);
    RegisterBoardPuzzles(c);
    RegisterCavePuzzles(c);
    RegisterPond(c);
    RegisterRingBoard(c);
    RegisterGlassPipes(c);
    RegisterGallery(c);
}

void RegisterPuzzleCommon(Catalogue& c) {
    SkipDispatch& skips = c.skips;
    // The factory keeps a reference to the catalogue's own skips, so the catalogue must outlive
    // it.
    c.registry().add("Skip", [&ctx = c.ctx, &skips] { return std::make_unique<MFSkip>(ctx, skips); });
    c.add<Help>("Help");
    c.add<XButton>("XButton");
}

}  // namespace qm
