// What some items of the game are to the inventory bar (its content, in
// logic/rules/inventory_items.cpp): the held pictures cut into frames, and the
// items taken only once in a game.
#pragma once

#include <span>
#include <string_view>

namespace qm {

struct FramedItem {
    std::string_view name;
    int width, height, frames;  // the size of one frame
    bool interactive;           // two states (off and on); otherwise the picture loops
};

struct InventoryItemRules {
    std::span<const FramedItem> framed;
    // The first one taken saves a variable of its name (1); any later one
    // of the game is ignored.
    std::span<const std::string_view> takenOnce;
};

const InventoryItemRules& inventoryItemRules();

}  // namespace qm
