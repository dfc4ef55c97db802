// The inventory bar as the hotspots, the held item and the level hooks use
// it, and the item stack it holds. The bar implements InventoryApi; the
// recording version keeps a plain list for tests and for runs without a bar.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "math/math.h"
#include "platform/graphics.h"

namespace qm {

// One stack of an inventory item.
struct inv_item {
    std::string name;       // also the picture's file name
    std::int32_t lock = 0;  // 1 while the stack is held in the hand
    std::string code;       // stacks are identified by code
    std::string action;
    std::string image_path, icon_path;
    ImageRef icon, image;  // image: the held picture (a strip when framed)
    float img_w = 0, img_h = 0;
    std::uint16_t cnt = 1;
    std::int32_t Animated = 0, Interactive = 0, IntState = 0;
    std::int64_t t1 = 0;
    std::int32_t idx = 0;
    std::int32_t frm = 0;  // frames of the held picture (0: plain picture)
};

class InventoryApi {
public:
    virtual ~InventoryApi() = default;
    // Takes a stack out of the bar's list (its count reached 0).
    virtual void removeStack(const std::shared_ptr<inv_item>& item) = 0;
    // Slides the bar up (a dropped item flies back into it).
    virtual void Open() = 0;
    virtual bool isClosed() const = 0;
    // The bar took this frame's click (a click on its picture, open or
    // closed): the scene under it does not get the click as well.
    virtual bool tookClick() const { return false; }
    // Empties the list of hidden objects still to find (leaving a level).
    virtual void clearItemsToFind() = 0;
    // Adds count items to the stack with that code (a new stack when none);
    // silent: a restored save, the pick-up is not recorded again.
    virtual void AddToInventory(const std::string& name, const std::string& code, int count, bool silent) = 0;
    // Where an item with that code flies when picked up.
    virtual Vec2 GetNextItemPos(const std::string& code) const = 0;
    // A hidden object was found: crossed off the list to find.
    virtual void removeItem(const std::string& name) = 0;
    // Instances of hidden objects still to find in this scene.
    virtual int itemsLeftToFind() const = 0;
    // Opens the bar and keeps it open for a while (an item is arriving).
    virtual void keepOpen() = 0;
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
    bool tookClick() const override { return barClicked; }
    void clearItemsToFind() override { ++itemsToFindCleared; }
    void AddToInventory(const std::string& name, const std::string& code, int count, bool silent) override {
        for (const auto& s : items) {
            if (s->code == code) {
                s->cnt = static_cast<std::uint16_t>(s->cnt + count);
                return;
            }
        }
        auto s = std::make_shared<inv_item>();
        s->name = name, s->code = code, s->cnt = static_cast<std::uint16_t>(count);
        items.push_back(s);
    }
    Vec2 GetNextItemPos(const std::string&) const override { return {600, 677}; }
    void removeItem(const std::string& name) override {
        for (auto& [n, c] : toFind)
            if (n == name && c > 0) --c;
    }
    int itemsLeftToFind() const override {
        int left = 0;
        for (const auto& [n, c] : toFind) left += c;
        return left;
    }
    void keepOpen() override { Open(); }

    std::vector<std::shared_ptr<inv_item>> items;
    std::vector<std::pair<std::string, int>> toFind;  // hidden objects and their counts
    bool closed = true;
    bool barClicked = false;  // the bar took the click of the frame
    int removed = 0, opens = 0, itemsToFindCleared = 0;
};

}  // namespace qm
