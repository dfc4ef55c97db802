// What play without a mouse and the input scripts ask of the world: the
// points that take a click, the named anchors, an item given into the hand.
#include "app/world.h"

#include "base/frame_state.h"
#include "gui/inventory.h"

namespace qm {

// Collects hotspots, then sprites, then GUI points, in that order and without removing overlaps.
// With no scene on screen the list is empty, GUI points included.
std::vector<Vec2> GameWorld::clickTargets() const {
    std::vector<Vec2> out;
    if (!sceneShown()) return out;
    const bool holding = holder.isHolding != 0;
    for (const auto& h : lists.sceneHotspots) {
        // A locked hotspot counts only while an item is in the hand.
        if (h->useMouseEvents != 1 || (h->locked && !holding)) continue;
        out.push_back({(h->x0 + h->x1) / 2, (h->y0 + h->y1) / 2});
    }
    for (const auto& s : lists.sceneObjects)
        if (s->offersClick()) out.push_back({s->position.x, s->position.y});
    for (const Vec2& p : gui.clickPoints()) out.push_back(p);
    return out;
}

// An empty answer can mean "not now" or "no such name"; only the unknown name is logged, so a
// script may keep asking for a known one.
std::optional<Vec2> GameWorld::scriptAnchor(const std::string& name) {
    const HintMark& mark = taskManager.lastHint();
    if (name == "hint") {
        // Each hint is handed out once. After serial 3 has been returned, further calls give
        // nothing until the serial changes; 0 stands for no hint yet.
        if (mark.serial == 0 || mark.serial == anchoredHint_) return std::nullopt;
        anchoredHint_ = mark.serial;
        return Vec2{mark.x, mark.y};
    }
    if (name == "item") {
        Inventory* bar = gui.inventory();
        if (!bar || mark.item.empty() || (holder.isHolding && holder.item && holder.item->code == mark.item))
            return std::nullopt;
        // With the bar closed the answer is its knob, so a script can click it open and ask again
        // for the item's slot.
        return bar->closed ? std::optional<Vec2>(bar->knobCentre()) : bar->slotCentre(mark.item);
    }
    basics.log.console("Script: no point named @" + name);
    return std::nullopt;
}

void GameWorld::giveHeldItem(const std::string& code, const std::string& name) {
    Inventory* bar = gui.inventory();
    if (!bar) {
        basics.log.console("give " + code + ": there is no inventory bar");
        return;
    }
    if (holder.isHolding) {
        basics.log.console("give " + code + ": the hand is not empty");
        return;
    }
    auto has = [&] {
        for (const auto& stack : bar->inventoryItems)
            if (stack->code == code) return true;
        return false;
    };
    // The item is added only when no stack has this code, so giving it twice does not add it
    // twice.
    if (!has()) bar->AddToInventory(name, code, 1, true);
    for (const auto& stack : bar->inventoryItems) {
        if (stack->code != code) continue;
        // The function returns straight after PickUp, so the loop never walks on over a list that
        // the pickup might have changed.
        holder.PickUp(stack, {basics.frame.mouseX, basics.frame.mouseY});
        basics.log.console("Holding item code=" + code);
        return;
    }
}

}  // namespace qm
