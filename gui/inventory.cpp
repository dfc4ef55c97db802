/*
 * Runs a bar that slides between a lowered and a raised place and shows either the carried stacks
 * or a hidden-object scene's names. Init reads the item names and the scene's list once the layout
 * has placed the bar. Open and Close set a vertical speed; Update does the moving and flips closed
 * at the end of the travel, so a bar still rising counts as closed. OnMouseEnter picks the mode in
 * state, and First, the leftmost stack in view, links scrolling, drawing and click points. Arrow
 * and slot clicks are handled while drawing, in renderItems.
 */
#include "gui/inventory.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/xml.h"
#include "gui/gui_context.h"
#include "logic/inventory_items.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qm {

namespace {

// Update moves the bar one step when more than this many milliseconds have passed since the last
// step.
constexpr std::int64_t kSlideTick = 50;
// Used twice: the wait before an unattended bar closes, and the extra time granted while something
// is held.
constexpr std::int64_t kAutoCloseMs = 500;
// Pixels per step at a speed factor of 1. The travel from 780 to 687.6457 is about 92 pixels, so
// it takes seven steps: six reach 690, the seventh passes the limit and is clamped.
constexpr float kSlideSpeed = 15.0f;
// Drawing, slotCentre and addClickPoints share this spacing, so that reported click points stay on
// the drawn slots.
constexpr float kSlotPitch = 71.0f;
// The closed bar shows its top this far above its centre's rest line.
constexpr float kKnobDepth = 45.0f;
constexpr Colour kListColour{197, 215, 104};
constexpr Colour kFoundColour{38, 38, 38};
constexpr Colour kAmber{255, 174, 1};

// Item names become file names: only plain names are looked up.
bool plainItemName(const std::string& name) {
    // Separators, a colon or ".." could lead out of the picture folder. The test is broad: "a..b"
    // is refused too.
    return !name.empty() && name.find_first_of("/\\:") == std::string::npos && name.find("..") == std::string::npos;
}

// Walks the whole tree, parents before children, with the element's tag as the key. emplace keeps
// the first entry, so a later element of the same name changes nothing.
void collectNames(const XmlNode& node, std::map<std::string, std::pair<std::string, std::string>>& into) {
    for (const XmlNode& child : node.children()) {
        into.emplace(child.name(), std::make_pair(child.text(), child.attrOr("code", "")));
        collectNames(child, into);
    }
}

}  // namespace

Inventory::Inventory(GuiContext& ctx, InventoryEnv env) : GuiObject(ctx), env_(std::move(env)) {}

// A missing file still yields a PictureOnDemand; the drawing code therefore tests what get()
// returns before using a layer.
PictureOnDemand Inventory::loadPart(const std::string& file) const {
    // Decoded when the tray is first drawn; a missing file is reported now.
    const std::filesystem::path path = ctx_.imageFolder() / file;
    if (!files::isFile(path)) ctx_.log.line("Error - inventory picture missing: " + file);
    return PictureOnDemand(ctx_.graphics, path.string());
}

void Inventory::Init() {
    img_front = loadPart("inventory_front.png");
    img1_front = loadPart("inventory_1f.png");
    img1_bg = loadPart("inventory_1b.png");
    leftArr0 = loadPart("inv_arr_L1.png");
    leftArr1 = loadPart("inv_arr_L2.png");
    rightArr0 = loadPart("inv_arr_R1.png");
    rightArr1 = loadPart("inv_arr_R2.png");
    itm_col = loadPart("itm_col.png");
    // Derived from the place the layout gave, so posY must be set before Init runs: 780 or more
    // starts closed, 700 starts open.
    closed = posY >= kDownY ? 1 : 0;

    const std::filesystem::path file = env_.gameDir / "data" / "managed" / "Items.xml";
    std::string error;
    if (!files::isFile(file)) {
        ctx_.log.line("Error - Can't find file : " + file.string());
    } else if (auto doc = XmlDocument::load(file, &error); doc && doc->root()) {
        collectNames(doc->root(), names_);
    } else {
        ctx_.log.line("Error - item-name file cannot be read: " + file.string() + " (" + error + ")");
    }
    loadItems();
}

// Both lists are emptied before the hooks are checked, so without hooks the bar lists nothing.
// ITEMS keeps names with a count of zero, to be drawn as found; HINT_ITEMS takes just those with
// something left to find.
void Inventory::loadItems() {
    ITEMS.clear();
    HINT_ITEMS.clear();
    if (!env_.hiddenObjects || !env_.sceneName) return;
    for (const auto& [name, count] : env_.hiddenObjects(env_.sceneName())) {
        ITEMS.push_back({name, count});
        if (count > 0) HINT_ITEMS.push_back({name, count});
    }
    // Four columns of three fit the bar; a fifth would stand past its end,
    // under the hint button. The level is at fault: say so, draw them all.
    if (ITEMS.size() > kListFits) {
        ctx_.log.line("Item bar: " + env_.sceneName() + " lists " + std::to_string(ITEMS.size()) +
                      " objects to find; the bar has room for " + std::to_string(kListFits));
    }
}

void Inventory::removeItem(const std::string& name) {
    bool found = false;
    for (inv_hiddenItem& item : ITEMS) {
        // When a name is listed twice, the first line alone loses one.
        if (item.name == name && !found) {
            if (item.cnt > 0) item.cnt -= 1;  // a count from a save may be anything an int holds
            found = true;
        }
    }
    // An object not on the list leaves HINT_ITEMS as it was.
    if (!found) {
        ctx_.log.debug("Wrong Item - " + name);
        return;
    }
    std::erase_if(HINT_ITEMS, [&](const inv_hiddenItem& h) { return h.name == name; });
}

// An empty list also counts as finished, because none_of is true for no elements.
bool Inventory::isEnd() const {
    return std::none_of(ITEMS.begin(), ITEMS.end(), [](const inv_hiddenItem& i) { return i.cnt > 0; });
}

int Inventory::itemsLeftToFind() const {
    int left = 0;
    // A negative count is taken as zero so that it can't cancel out another line: counts 2, -1 and
    // 1 give 3, not 2.
    for (const inv_hiddenItem& i : ITEMS) left += std::max(0, i.cnt);
    return left;
}

void Inventory::Open() {
    ctx_.PlaySnd("WinOpen", 1.0f, 0);
    ctx_.setVol("WinOpen", 0.3f, 0.01f);
    // Up is towards smaller y. The speed factor is read once here and holds for the whole slide.
    // On a bar already at the top, the next step overshoots and Update puts it back at kUpY.
    speedY = -kSlideSpeed * ctx_.frame.speedFactor;
    pressed = 0;
}

void Inventory::Close() {
    ctx_.PlaySnd("WinClose", 1.0f, 0);
    ctx_.setVol("WinClose", 0.3f, 0.01f);
    speedY = kSlideSpeed * ctx_.frame.speedFactor;
}

// Restarting the time stamp as well gives the player a fresh wait before OnMouseEnter may close
// the bar again.
void Inventory::keepOpen() {
    Open();
    lastTimeMosuseIn = ctx_.clock.millis();
}

std::string Inventory::ShowName(const std::string& itemName) const {
    ctx_.log.debug(itemName);
    const auto it = names_.find(itemName);
    // An unknown item gives an empty string, and Render then draws no label for it.
    return it == names_.end() ? std::string() : it->second.first;
}

void Inventory::scrollBy(int slots) {
    // One slot at a time, each as far as its arrow would go: left while
    // there is a stack before the window, right while the window is full.
    const int stacks = static_cast<int>(inventoryItems.size());
    for (; slots < 0 && First > 0; ++slots) --First;
    // The window must be full to move on, so it can end with one free slot. With 13 stacks and
    // First at 0, asking for 5 stops at First 3, where ten stacks are in view.
    for (; slots > 0 && std::min(First + static_cast<int>(kSlots), stacks) - First == static_cast<int>(kSlots); --slots)
        ++First;
}

void Inventory::PrintOut() const {
    ctx_.log.debug("##########################");
    for (const inv_hiddenItem& i : ITEMS) ctx_.log.debug(i.name + " cnt=" + std::to_string(i.cnt));
    ctx_.log.debug("##########################");
}

Vec2 Inventory::GetNextItemPos(const std::string& code) const {
    // Starting at the size means that a code not yet held gets the place just after the last
    // stack.
    std::size_t n = inventoryItems.size();
    for (std::size_t i = 0; i < inventoryItems.size(); ++i) {
        if (inventoryItems[i]->code == code) {
            n = i;
            break;
        }
    }
    return {posX - 320 + 59 * static_cast<float>(n), posY - 10};
}

// Built from kDownY and not from posY, so the point stays the same during a slide: y is 780 - 45 =
// 735.
Vec2 Inventory::knobCentre() const { return {posX, kDownY - kKnobDepth}; }

std::optional<Vec2> Inventory::slotCentre(const std::string& code) const {
    if (closed == 1) return std::nullopt;
    const ImageRef& slot = itm_col.get();
    // Half the slot picture's width serves both axes; without the picture, half the pitch (35.5)
    // stands in.
    const float half = slot ? static_cast<float>(slot->width) / 2 : kSlotPitch / 2;
    for (std::size_t i = 0; i < inventoryItems.size(); ++i) {
        if (inventoryItems[i]->code != code) continue;
        // Position within the window: stack 5 with First at 2 is shown in slot 3, whose left edge
        // is at posX - 384 + 213. A negative result lies left of the window.
        const int shown = static_cast<int>(i) - First;
        if (shown < 0 || shown >= static_cast<int>(kSlots)) return std::nullopt;
        // As renderItems places the slots (from their top-left corners).
        return Vec2{posX - 384 + kSlotPitch * static_cast<float>(shown) + half, posY - 10 + half};
    }
    return std::nullopt;
}

std::shared_ptr<inv_item> Inventory::makeItem(const std::string& name, const std::string& code, int count) const {
    auto item = std::make_shared<inv_item>();
    item->name = name;
    item->code = code;
    // The count is stored in 16 bits, so it is limited before the cast: 0 becomes 1 and 70000
    // becomes 65535.
    item->cnt = static_cast<std::uint16_t>(std::clamp(count, 1, 65535));
    // The stack is still returned, with its name, code and count but no pictures; renderItems
    // passes over a stack without an icon.
    if (!plainItemName(name)) {
        ctx_.log.line("Error - item name is not a picture name: " + name);
        return item;
    }
    const std::filesystem::path images = env_.gameDir / "data" / "images";
    item->image_path = (images / (name + ".png")).string();
    item->icon_path = (images / "inventory" / (name + ".png")).string();
    Graphics& g = ctx_.graphics;
    const FramedItem* framed = nullptr;
    // There is no early exit, so the last rule with this name wins.
    for (const FramedItem& f : inventoryItemRules().framed)
        if (f.name == name) framed = &f;
    if (framed) {
        item->frm = framed->frames;
        (framed->interactive ? item->Interactive : item->Animated) = 1;
        item->image = g.loadAnimImage(item->image_path, framed->width, framed->height, 0, framed->frames);
    } else {
        item->image = g.loadImage(item->image_path);
    }
    item->icon = g.loadImage(item->icon_path);
    if (!item->icon) ctx_.log.line("Error - item icon missing: " + item->icon_path);
    return item;
}

// Either raises the stack that has the same code or appends a new one. The code decides, not the
// name, and an item without a code is refused.
void Inventory::AddToInventory(const std::string& name, const std::string& code, int count, bool silent) {
    ctx_.log.debug("addToInventory = " + name);
    lastAddedItem = name;
    const auto& once = inventoryItemRules().takenOnce;
    if (std::find(once.begin(), once.end(), name) != once.end()) {
        // insert reports whether the name is new. A repeat ends here, before any stack is changed
        // or any pick-up recorded.
        if (!takenOnce_.insert(name).second) return;
        if (env_.saveVariable) env_.saveVariable(name, 1);
    }
    if (code.empty()) {
        ctx_.log.line("Error - Can't add item without code to Inventory : Item Name - " + name);
        return;
    }
    // These checks just log; the item is added either way with the code it came with. An empty
    // names_ gives no message, since then no item at all has a definition.
    if (const auto def = names_.find(name); !names_.empty() && def == names_.end()) {
        ctx_.log.line("Inventory: item \"" + name + "\" has no definition in Items.xml; kept without a display name");
    } else if (def != names_.end() && !def->second.second.empty() && def->second.second != code) {
        ctx_.log.line("Inventory: item \"" + name + "\" arrives with code " + code + " but Items.xml gives " +
                      def->second.second + "; the stack keeps " + code);
    }
    bool stacked = false;
    // The loop runs on after a match so that each stack without a code is logged; stacked keeps a
    // second match from being raised too.
    for (const auto& stack : inventoryItems) {
        if (stack->code.empty()) {
            ctx_.log.line("Error - There is item without code in Inventory : Item Name - " + stack->name);
        } else if (!stacked && stack->code == code) {
            // One more of it, whatever the count the new one came with.
            stack->cnt = static_cast<std::uint16_t>(std::min(65535, stack->cnt + 1));
            stacked = true;
        }
    }
    // Placed before the early return so that a pick-up joining an existing stack is recorded as
    // well.
    if (!silent && env_.recordPickup) env_.recordPickup(name, code);
    if (stacked) return;
    inventoryItems.push_back(makeItem(name, code, count));
    // Scrolls the newcomer into view with one slot left free: 12 stacks give First 2, showing
    // stacks 2 to 11 in ten of the eleven slots.
    if (inventoryItems.size() > 10) First = static_cast<int>(inventoryItems.size()) - 10;
}

void Inventory::removeStack(const std::shared_ptr<inv_item>& item) {
    std::erase(inventoryItems, item);
    // First must stay on an existing stack: when three remain and First was 3 it becomes 2, and an
    // empty bar gives 0.
    const int maxFirst = std::max(0, static_cast<int>(inventoryItems.size()) - 1);
    First = std::clamp(First, 0, maxFirst);
}

void Inventory::clearAll() {
    inventoryItems.clear();
    First = 0;
    // Without this, items taken once in the previous profile would be refused in the new one.
    takenOnce_.clear();
    itm_name.clear();
    last_item.clear();
}

// --- frame -------------------------------------------------------------------

void Inventory::Update() {
    if (!ctx_.hud()) return;
    const std::int64_t now = ctx_.clock.millis();
    if (now - lMovTime > kSlideTick) {
        lMovTime = now;
        posX += speedX;
        posY += speedY;
        // The direction is tested along with the limit, so a bar just leaving one end is not
        // snapped back to it. This is where closed changes, after the overshoot has been cut off.
        if (speedY > 0 && posY > kDownY) {
            posY = kDownY, speedY = 0, stop = 1, closed = 1, play = 0;
        } else if (speedY < 0 && posY < kUpY) {
            posY = kUpY, speedY = 0, stop = 1, closed = 0, play = 0;
        }
    }
    looping = 1;  // the bar's own strip runs round while it plays, whatever its layout entry says
    AnimationStep();
}

// Comparing frame numbers makes the answer lapse by itself in the next frame, with no flag to
// reset.
bool Inventory::tookClick() const { return clickFrame_ == ctx_.frame.frameCounter; }

bool Inventory::takesClicks() const { return ctx_.hudShown(); }

void Inventory::OnMouse() {
    // Called only when the click hit the bar's picture, so the mouse is over
    // it even when it arrived in this very frame.
    clickFrame_ = ctx_.frame.frameCounter;
    // A click on the open bar is still noted above, but its slots and arrows deal with it in
    // renderItems.
    if (closed == 1) {
        inventoryAutoClosed = 0;
        Open();
    }
}

// Runs with the mouse off the bar too, as hearsMissAsEnter answers true; mouseIn tells the two
// cases apart, and closing depends on the miss.
void Inventory::OnMouseEnter() {
    if (!ctx_.hud() || ctx_.frame.globalAlpha < 1.0f) return;
    state = env_.sceneInventoryMode ? env_.sceneInventoryMode() : 0;
    const std::int64_t now = ctx_.clock.millis();
    if (state == 0) {
        play = 1;
        const bool holding = env_.isHolding && env_.isHolding();
        // The stamp is set ahead of the clock, so the wait after the hand empties is doubled: last
        // held at 2000 gives 2500, and the bar may close once the clock passes 3000.
        if (closed == 0 && holding) lastTimeMosuseIn = now + kAutoCloseMs;
        if (closed == 0 && mouseIn == 0 && now - lastTimeMosuseIn > kAutoCloseMs) {
            // A bar already on its way down is left alone; otherwise the closing sound would start
            // again on each call.
            if (speedY <= 0) {
                inventoryAutoClosed = 1;
                Close();
            }
        } else if (closed == 1 && mouseIn == 1) {
            ctx_.frame.cursorTime = now;
            if (env_.showHandCursor) env_.showHandCursor();
        }
    } else if (closed == 1 && speedY >= 0) {
        Open();
    }
}

void Inventory::addClickPoints(std::vector<Vec2>& out) const {
    GuiObject::addClickPoints(out);
    // The stacks in view, where they can be taken into the hand.
    if (state == 1 || closed != 0 || !ctx_.hud()) return;
    const ImageRef& slot = itm_col.get();
    if (!slot) return;
    const float x = resolvedX(), y = resolvedY();
    const int stacks = static_cast<int>(inventoryItems.size());
    // Inclusive index; with no stacks it is -1 and the loop doesn't run.
    const int last = std::min(First + static_cast<int>(kSlots) - 1, stacks - 1);
    for (int i = std::max(0, First); i <= last; ++i)
        out.push_back({x - 384 + kSlotPitch * static_cast<float>(i - First) + static_cast<float>(slot->width) / 2,
                       y - 10 + static_cast<float>(slot->height) / 2});
}

bool Inventory::mouseOver(const ImageRef& mask, float px, float py) const {
    if (!mask) return false;
    Graphics& g = ctx_.graphics;
    // Clearing first leaves this mask as the sole thing the mouse box can hit; otherwise an arrow
    // or slot tested earlier would answer too.
    g.resetCollisions();
    g.collideImage(mask, px, py, 0, 2);
    return g.collideRect(std::floor(ctx_.frame.mouseX), std::floor(ctx_.frame.mouseY), kMouseBox, kMouseBox, 2);
}

void Inventory::Render(float x, float y) {
    if (!ctx_.hudShown()) return;
    Graphics& g = ctx_.graphics;
    g.setAlpha(1);
    // The frame is held within the strip: frame 7 of 5 draws frame 4, and a picture reporting no
    // frames draws frame 0.
    if (image) g.drawImage(*image, x, y, std::clamp(frame, 0, std::max(1, image->frames) - 1));
    // The layers are drawn at their own size from their top-left corners.
    g.setScale(1, 1);
    g.setRotation(0);
    // x and y are the bar's centre; these halves lead to the top-left corner where the tray layers
    // start.
    const float w2 = std::floor(width / 2), h2 = std::floor(height / 2);
    if (state == 1) {
        // Drops a name left over from item mode, which would otherwise be drawn as a label over
        // the list.
        itm_name.clear();
        renderHiddenList(x, y);
    } else {
        renderItems(x, y);
    }
    if (const ImageRef& front = img_front.get()) {
        Graphics::setHandle(*front, 0, 0);
        g.drawImage(*front, x - w2, y - h2);
    }
    // Drawn last so that the label lies above all layers. The box is 40 wider than the text, which
    // starts 20 in, leaving equal margins.
    if (!itm_name.empty()) {
        g.setFont(ctx_.fonts.ho);
        const float mx = ctx_.frame.mouseX;
        g.setColour(0, 0, 0);
        g.setAlpha(0.73f);
        g.drawRect(mx, 605, static_cast<float>(g.textWidth(itm_name) + 40), static_cast<float>(g.textHeight() + 15));
        g.setColour(kAmber.r, kAmber.g, kAmber.b);
        g.setAlpha(1);
        g.drawText(itm_name, mx + 20, 610);
        // Back to white, so that the black and amber don't carry over to what is drawn next.
        g.setColour(255, 255, 255);
    }
}

void Inventory::renderHiddenList(float x, float y) {
    Graphics& g = ctx_.graphics;
    g.setFont(ctx_.fonts.ho);
    g.setBlend(BlendMode::Alpha);
    for (std::size_t i = 0; i < ITEMS.size(); ++i) {
        const inv_hiddenItem& item = ITEMS[i];
        const int column = static_cast<int>(i / 3), line = static_cast<int>(i % 3);
        const float cx = x - 286.68f + 192.0f * static_cast<float>(column);
        // The first column starts at y - 11.8, the later ones a little lower.
        const float top = column == 0 ? y - 28.8f + 17 : y - 7.8f;
        const Colour c = item.cnt > 0 ? kListColour : kFoundColour;
        g.setColour(c.r, c.g, c.b);
        const std::string label = item.cnt > 1 ? item.name + " x" + std::to_string(item.cnt) : item.name;
        g.drawText(label, cx, top + 17.0f * static_cast<float>(line), true, false);
    }
    g.setColour(255, 255, 255);
}

// Draws the arrow and reports the click; the caller moves First. Without its normal picture there
// is nothing to hit, so the answer is false.
bool Inventory::arrow(const ImageRef& normal, const ImageRef& lit, float ax, float ay, bool enabled) {
    Graphics& g = ctx_.graphics;
    if (!normal) return false;
    // Set before the hit test, so that the test and the drawing use the same corner.
    Graphics::setHandle(*normal, 0, 0);
    const bool over = mouseOver(normal, ax, ay);
    const bool clicked = over && ctx_.frame.mouseHit && enabled;
    if (!enabled) {
        g.setAlpha(0.1f);
        g.drawImage(*normal, ax, ay);
    } else if (clicked) {
        g.setAlpha(0.5f);
        g.drawImage(*normal, ax, ay);
        ctx_.PlaySnd("clanck", 1.0f, 1);
    } else if (over && lit) {
        Graphics::setHandle(*lit, 0, 0);
        g.setAlpha(1);
        g.drawImage(*lit, ax, ay);
    } else {
        g.setAlpha(1);
        g.drawImage(*normal, ax, ay);
    }
    g.setAlpha(1);
    return clicked;
}

void Inventory::renderItems(float x, float y) {
    Graphics& g = ctx_.graphics;
    g.setBlend(BlendMode::Alpha);
    const int stacks = static_cast<int>(inventoryItems.size());
    // Stacks may have gone since the last frame, so First is brought back into range before it is
    // used as an index.
    First = std::clamp(First, 0, std::max(0, stacks - 1));
    const int last = std::min(First + static_cast<int>(kSlots) - 1, stacks - 1);
    const float w2 = std::floor(width / 2), h2 = std::floor(height / 2);
    if (const ImageRef& back = img1_bg.get()) {
        Graphics::setHandle(*back, 0, 0);
        g.drawImage(*back, x - w2, y - h2);
    }
    // The arrows lie on the tray, so they are drawn over its back layer.
    if (arrow(leftArr0.get(), leftArr1.get(), x - 441.6f, y, First > 0)) First = std::max(0, First - 1);
    // The right arrow works while all eleven slots are filled: with 8 stacks, last is 7 and the
    // count of 8 leaves it faint.
    if (arrow(rightArr0.get(), rightArr1.get(), x + 393.6f, y, last - First + 1 == static_cast<int>(kSlots))) ++First;
    const std::int64_t now = ctx_.clock.millis();
    const bool holding = env_.isHolding && env_.isHolding();
    // The size is read again on each turn because takeIntoHand may shorten the list during the
    // loop.
    for (int i = First; i <= last && i < static_cast<int>(inventoryItems.size()); ++i) {
        // A copy of the pointer, so the stack stays alive for the drawing below even if the hook
        // removes it from the bar.
        const std::shared_ptr<inv_item> stack = inventoryItems[static_cast<std::size_t>(i)];
        // Its slot stays blank, since the places of the others follow from their index.
        if (!stack->icon) continue;
        const float sx = x - 384 + kSlotPitch * static_cast<float>(i - First), sy = y - 10;
        const ImageRef& slot = itm_col.get();
        if (slot) Graphics::setHandle(*slot, 0, 0);
        const bool over = mouseOver(slot, sx, sy);
        float alpha = stack->lock == 1 ? 0.33f : 1.0f;
        // Asking for closed == 0 keeps a click made during the opening slide from taking an item.
        if (over && ctx_.frame.mouseHit && !holding && closed == 0) {
            if (env_.takeIntoHand) env_.takeIntoHand(stack, {ctx_.frame.mouseX, ctx_.frame.mouseY});
            stack->lock = 1;
            ctx_.PlaySnd("click3", 1.0f, 0);
            alpha = 0.23f;
        } else if (over) {
            // A new name is taken up once the old one has been cleared, so moving to the next slot
            // shows the former label briefly.
            if (itm_name.empty()) {
                itm_name = ShowName(stack->name);
                last_item = stack->name;
                itm_t1 = now + 100;
            }
        } else if (now > itm_t1 && last_item == stack->name) {
            itm_name.clear();
            last_item.clear();
            itm_t1 = now + 100;
        }
        Graphics::setHandle(*stack->icon, 0, 0);
        g.setAlpha(alpha);
        g.drawImage(*stack->icon, sx, sy);
        // A single item carries no number; the plate is drawn after the icon so that the figure
        // stays readable.
        if (stack->cnt > 1) {
            g.setColour(0, 0, 0);
            g.setAlpha(0.73f);
            g.drawRect(sx, sy + 35, 25, 30);
            g.setFont(ctx_.fonts.ho);
            g.setColour(kAmber.r, kAmber.g, kAmber.b);
            g.setAlpha(1);
            g.drawText(std::to_string(stack->cnt), sx + 5, sy + 40);
            g.setColour(255, 255, 255);
        }
    }
    g.setAlpha(1);
    g.setFont(ctx_.fonts.ho);
    // Comes after the loop, so the tray's front edge covers the icons.
    if (const ImageRef& front = img1_front.get()) {
        Graphics::setHandle(*front, 0, 0);
        g.drawImage(*front, x - w2, y - h2);
    }
}

}  // namespace qm
