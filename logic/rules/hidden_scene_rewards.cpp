// What completing a hidden-object scene gives: the reward object that flies
// into the bar and the lock of the scene's entrance that is finished.
#include "logic/pickup.h"

#include <string>

namespace qm {

namespace {

// The columns follow the fields of HiddenSceneReward: scene, reward, lock, variable, value,
// unblocksMenu. H7 finishes H7-Lock and also sets H6w-Key to 2. H10 is the odd one: its lock
// column is empty, and "H10-Lock" stands in the variable column, set to 1. An empty variable makes
// the value beside it meaningless.
constexpr HiddenSceneReward kRewards[] = {
    {"H1-1", "H1_ClawHammer_Large", "H1-1-Lock", "", 0, false},
    {"H1-2", "H1-2_crowbar_item", "H1-2-Lock", "", 0, false},
    {"H2-1", "H2_Note", "H2-1-Lock", "", 0, false},
    {"H2-2", "H2_2_Oil_can_item", "H2-2-Lock", "", 0, false},
    {"H3-2", "H3-2_DynamiteWire", "H3-2-Lock", "", 0, false},
    {"H7", "H7_ElevatorHandle_item", "H7-Lock", "H6w-Key", 2, false},
    {"H7-2", "H7-2_StarsKitchenPuzzle", "H7-2-Lock", "", 0, false},
    {"H8", "H8_Bulb_item", "H8-Lock", "", 0, false},
    {"H9", "H9_broom_item", "H9-Lock", "", 0, false},
    {"H9-2", "H9_SickleLarge", "H9-2-Lock", "H9-2_Done", 1, false},
    {"H10", "H10_scissors_item", "", "H10-Lock", 1, false},
    {"H12", "H12_magnet_item", "H12-Lock", "", 0, false},
    {"H12-2", "H12-2_Oar", "H12-2-Lock", "", 0, false},
    {"H13", "H13_ElectricTape", "H13-1-Lock", "", 0, false},
    {"H13-2", "BlowTorch", "H13-2-Lock", "", 0, false},
    {"H15", "H15_pincers", "H15-Lock", "BatteryChargeing", 2, false},
    {"H15-2", "H15_MinersPickItem", "H15-2-Lock", "", 0, false},
    {"H19", "H19_Battery_Item", "H19-Lock", "", 0, false},
    {"H19-2", "H19-2_Zippo", "H19-2-Lock", "", 0, false},
    {"H24", "H24_mop_item", "H24-Lock", "", 0, false},
    {"H36", "H36_Rasp_Item", "H36-Lock", "", 0, true},
};

}  // namespace

// The whole name has to match, so "H9" does not find the row of "H9-2". The pointer leads into the
// constant table and stays valid for the whole run; nobody frees it. A scene without a row gives
// nullptr, which the caller must test for.
const HiddenSceneReward* FindHiddenSceneReward(const std::string& scene) {
    for (const HiddenSceneReward& row : kRewards)
        if (scene == row.scene) return &row;
    return nullptr;
}

}  // namespace qm
