// The inventory bar at the bottom of the game screen: the items picked up
// (eleven slots at a time, arrows to scroll, the display name on hover, a
// click takes one into the hand), sliding down when the mouse leaves it and
// up again on a click; in hidden-object scenes it stays open and lists the
// objects still to find, in columns of three.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "gui/gui_object.h"
#include "platform/picture_on_demand.h"
#include "ports/inventory_api.h"

namespace qm {

// One line of the hidden-object list.
struct inv_hiddenItem {
    std::string name;
    int cnt = 0;  // instances still to find
};

// What the bar reaches outside the GUI. Unset hooks do nothing (the bool and
// list ones answer false or empty).
struct InventoryEnv {
    std::filesystem::path gameDir;  // data/images and data/managed live here
    std::function<bool()> isHolding;
    // Hands the stack to the hand at the mouse position.
    std::function<void(std::shared_ptr<inv_item> stack, Vec2 mouse)> takeIntoHand;
    std::function<int()> sceneInventoryMode;  // 0 item bar, 1 hidden-object list
    std::function<std::string()> sceneName;   // the scene's short name
    // The hidden-object records (name, instances to find) of a level.
    std::function<std::vector<std::pair<std::string, int>>(const std::string& level)> hiddenObjects;
    // Records the pick-up in the level's progress.
    std::function<void(const std::string& name, const std::string& code)> recordPickup;
    // The cursor shows the hand over the closed bar.
    std::function<void()> showHandCursor;
    std::function<void(const std::string& name, int value)> saveVariable;
};

class Inventory final : public GuiObject, public InventoryApi {
public:
    static constexpr float kUpY = 687.6457f;
    static constexpr float kDownY = 780.0f;
    static constexpr std::size_t kSlots = 11;
    static constexpr std::size_t kListFits = 12;  // names of the hidden-object list the bar holds

    Inventory(GuiContext& ctx, InventoryEnv env);

    // After the layout placed it: pictures, the item-name file, the list.
    void Init();

    // The items in the bar, in pick-up order.
    std::vector<std::shared_ptr<inv_item>> inventoryItems;
    std::vector<inv_hiddenItem> ITEMS;
    std::vector<inv_hiddenItem> HINT_ITEMS;
    int First = 0;
    int inventoryAutoClosed = 0;
    std::string itm_name, last_item, lastAddedItem;
    std::int64_t itm_t1 = 0;
    int stop = 1;

    // The list of the current level's hidden objects.
    void loadItems();
    void ClearItemList() { ITEMS.clear(); }
    bool isEnd() const;
    void Close();
    // The display name from the item-name file, or "".
    std::string ShowName(const std::string& itemName) const;
    void PrintOut() const;
    // Moves the bar's window over the stacks by that many slots, as its
    // arrows would, within the stacks there are.
    void scrollBy(int slots);
    // A new profile: the bar is emptied.
    void clearAll();
    // Builds a stack and loads its pictures.
    std::shared_ptr<inv_item> makeItem(const std::string& name, const std::string& code, int count) const;

    // InventoryApi
    void removeStack(const std::shared_ptr<inv_item>& item) override;
    void Open() override;
    bool isClosed() const override { return closed == 1; }
    bool tookClick() const override;
    void clearItemsToFind() override { ClearItemList(); }
    void AddToInventory(const std::string& name, const std::string& code, int count, bool silent) override;
    Vec2 GetNextItemPos(const std::string& code) const override;
    // Where a click opens the closed bar (the strip of it that shows).
    Vec2 knobCentre() const;
    // The middle of the slot holding the item with that code, while the bar
    // is open; nullopt when it holds none or the slot is scrolled away.
    std::optional<Vec2> slotCentre(const std::string& code) const;
    void removeItem(const std::string& name) override;
    int itemsLeftToFind() const override;
    void keepOpen() override;
    // The items of Items.xml: name -> (display name, code).
    const std::map<std::string, std::pair<std::string, std::string>>& itemNames() const { return names_; }

    // GuiObject
    bool takesClicks() const override;
    void addClickPoints(std::vector<Vec2>& out) const override;
    void OnMouse() override;
    void OnMouseEnter() override;
    void Update() override;
    void Render(float x, float y) override;
    bool hearsMissAsEnter() const override { return true; }

private:
    int clickFrame_ = -1;  // the frame whose click hit the bar's picture
    void renderHiddenList(float x, float y);
    void renderItems(float x, float y);
    // Arrow handling: true when clicked (and enabled).
    bool arrow(const ImageRef& normal, const ImageRef& lit, float ax, float ay, bool enabled);
    bool mouseOver(const ImageRef& mask, float px, float py) const;
    PictureOnDemand loadPart(const std::string& file) const;

    InventoryEnv env_;
    std::map<std::string, std::pair<std::string, std::string>> names_;  // item -> (display name, code)
    std::set<std::string> takenOnce_;  // the items of the game's taken-once list already taken
    PictureOnDemand img_front, img1_front, img1_bg, leftArr0, leftArr1, rightArr0, rightArr1, itm_col;
};

}  // namespace qm
