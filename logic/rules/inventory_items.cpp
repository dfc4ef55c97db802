// What some items of the demo game are to the inventory bar.
#include "logic/inventory_items.h"

namespace qm {

namespace {

constexpr FramedItem kFramed[] = {
    {"H26w4_BeeSmoker", 201, 248, 8, false},
    {"H26w2_MetalDetector2", 352, 230, 2, true},
};
constexpr std::string_view kTakenOnce[] = {"H10_scissors_item"};

constexpr InventoryItemRules kItems{.framed = kFramed, .takenOnce = kTakenOnce};

}  // namespace

const InventoryItemRules& inventoryItemRules() { return kItems; }

}  // namespace qm
