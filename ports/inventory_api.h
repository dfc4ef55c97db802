// The inventory bar as the hotspots, the held item and the level hooks use
// it, and the item stack it holds. The bar implements InventoryApi; the
// recording version keeps a plain list for tests and for runs without a bar.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace qm {

// One stack of an inventory item.
struct inv_item {
    std::string name;          // also the picture's file name
    std::int32_t lock = 0;     // 1 while the stack is held in the hand
    std::string code;          // stacks are identified by code
    std::string action;
    std::string image_path, icon_path;
    ImageRef icon, image;      // image: the held picture (a strip when framed)
    float img_w = 0, img_h = 0;
    std::uint16_t cnt = 1;
    std::int32_t Animated = 0, Interactive = 0, IntState = 0;
    std::int64_t t1 = 0;
    std::int32_t idx = 0;
    std::int32_t frm = 0;      // frames of the held picture (0: plain picture)
};

class InventoryApi {
public:
    virtual ~InventoryApi() = default;
    // Takes a stack out of the bar's list (its count reached 0).
    virtual void removeStack(const std::shared_ptr<inv_item>& item) = 0;
    // Slides the bar up (a dropped item flies back into it).
    virtual void Open() = 0;
    virtual bool isClosed() const = 0;
    // Empties the list of hidden objects still to find (leaving a level).
    virtual void clearItemsToFind() = 0;
};

class RecordingInventory final : public InventoryApi {
public:
    void removeStack(const std::shared_ptr<inv_item>& item) override {
        items.erase(std::remove(items.begin(), items.end(), item), items.end());
        ++removed;
    }
    void Open() override {
        ++opens;
        closed = false;
    }
    bool isClosed() const override { return closed; }
    void clearItemsToFind() override { ++itemsToFindCleared; }

    std::vector<std::shared_ptr<inv_item>> items;
    bool closed = true;
    int removed = 0, opens = 0, itemsToFindCleared = 0;
};

} // namespace qm
