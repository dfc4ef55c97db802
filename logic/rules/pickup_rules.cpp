// What taking an object does in the demo game besides its flight.
#include "logic/pickup_rules.h"

namespace qm {

namespace {

using enum PickupMoment;

constexpr PickupRule kRules[] = {
    {.when = Clicked, .scene = "H22", .object = "H22_MetalDetectorGear", .variable = "H22_detector", .value = 1},
    {.when = Clicked, .scene = "H22", .object = "H22_screwDriverSml", .variable = "H22_screw", .value = 1},
    {.when = Clicked, .code = "P11-Lock", .codeEventTo = "H41w3-Lock", .codeEvent = "Finish"},
    // The tutorial's item: its step ends.
    {.when = Arrived,
     .code = "1018",
     .whileTutorialShows = true,
     .closeTutorial = "Item",
     .variable = "H0_wood",
     .value = 1},
    {.when = Arrived, .object = "H2_Note", .diaryPage = "page2a"},
    // A box of bullets is six bullets in the bar.
    {.when = Arrived, .object = "H41w2_Bullets", .barName = "H41_BulletIn_Item", .barCount = 6},
};

constexpr HiddenSceneEnding kEnding{"H2_msgBoxSM", 4000, "H0", 3000};

}  // namespace

std::span<const PickupRule> pickupRules() { return kRules; }

const HiddenSceneEnding& hiddenSceneEnding() { return kEnding; }

}  // namespace qm
