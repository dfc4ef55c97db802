/*
 * Builds the tree of GUI objects from XML layouts and runs it frame by frame. LoadGui reads a
 * layout, build turns an element into an object while checking its properties, and attach hangs it
 * in the tree, so a parent has to be attached before the children that name it. DrawGui hands
 * three levels of the tree to FrameStep, which updates, hit-tests and draws; TakesClick and
 * clickPoints walk the same levels. ReloadLayouts builds objects afresh but copies only their
 * layout values into the living ones, so pointers to those stay valid.
 */
#include "gui/gui_system.h"

#include <algorithm>
#include <cmath>

#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "gui/inventory.h"
#include "gui/widgets.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qm {

namespace {

// Larger values are data faults: no GUI picture or panel is this big.
constexpr float kMaxExtent = 4096.0f;
// 4,194,304 bytes, the limit handed to files::readFile.
constexpr std::size_t kMaxLayoutBytes = 4u << 20;

// Reads the properties of one object element and reports bad values.
class PropertyReader {
public:
    PropertyReader(const XmlNode& element, Log& log, std::string file)
          : element_(element), log_(log), file_(std::move(file)), object_(element.attrOr("name", "")) {}

    // The first element of that name among the direct children, else the
    // first found depth-first below them.
    XmlNode find(const char* property) const { return findBelow(element_, property); }
    bool has(const char* property) const { return static_cast<bool>(find(property)); }

    // A missing required property is logged, but the caller still gets an empty string and carries
    // on. The text is returned untrimmed; callers trim where spaces matter.
    std::string text(const char* property, bool required = true) const {
        XmlNode n = find(property);
        if (!n) {
            if (required) bad(property, "is missing");
            return {};
        }
        return n.text();
    }

    // The fallback covers both a missing and a malformed value. Passing required as false silences
    // only the missing case; text that is no whole number is still logged.
    int integer(const char* property, int fallback, bool required = true) const {
        if (!has(property)) {
            if (required) bad(property, "is missing");
            return fallback;
        }
        const std::string t(trim(text(property)));
        if (auto v = parseInt(t)) return *v;
        bad(property, "is not a whole number: \"" + t + "\"");
        return fallback;
    }

    // Numbers separated by single spaces; nullopt (after a log line) when the
    // count or a number is wrong.
    std::optional<std::vector<float>> numbers(const char* property, std::size_t count, bool required = true) const {
        if (!has(property)) {
            if (required) bad(property, "is missing");
            return std::nullopt;
        }
        const std::string t(trim(text(property)));
        const std::vector<std::string> parts = split(t, ' ');
        std::vector<float> out;
        for (const std::string& p : parts) {
            auto v = parseFloat(p);
            // Stopping early leaves out shorter than parts, so the one size check below catches a
            // bad number as well as a wrong count: "10 x 30" has three parts but only one number.
            if (!v || !std::isfinite(*v)) break;
            out.push_back(*v);
        }
        if (parts.size() != count || out.size() != count) {
            bad(property, "needs " + std::to_string(count) + " numbers: \"" + t + "\"");
            return std::nullopt;
        }
        return out;
    }

    void bad(const std::string& property, const std::string& why) const {
        log_.line("GUI layout " + file_ + ": object \"" + object_ + "\" " + property + " " + why);
    }

private:
    static XmlNode findBelow(const XmlNode& node, const char* property) {
        const std::vector<XmlNode> kids = node.children();
        // Two passes, so a direct child wins even when an earlier sibling holds the same name
        // deeper down.
        for (const XmlNode& k : kids)
            if (k.name() == property) return k;
        for (const XmlNode& k : kids)
            if (XmlNode deep = findBelow(k, property)) return deep;
        return {};
    }

    XmlNode element_;
    Log& log_;
    std::string file_;
    std::string object_;
};

// A picture name from a layout: a file inside the GUI image folder.
bool plainImageName(const std::string& name) {
    // The name is later joined to the image folder, where ".." would climb out and an absolute
    // path would replace the folder altogether. "menu/a.png" passes; "../a.png" and "C:a.png" do
    // not.
    return !name.empty() && name.find("..") == std::string::npos && name.front() != '/' && name.front() != '\\' &&
           name.find(':') == std::string::npos;
}

// Bits that a Kind row combines to tell build which properties to read. Each value has to stay a
// separate power of two.
enum class Reads : unsigned {
    Image = 1,      // imageName, cell, count and the strip
    Animation = 2,  // sequence, mouseEvent, loop, animSpeed
    Text = 4,
    Font = 8,  // optional font name
    FontSize = 16,
    Colour = 32,  // optional colour
};
// Two overloads let a chain work: the first | of two flags gives an unsigned, and the next flag
// joins through the second overload. A row with a single flag needs a cast.
constexpr unsigned operator|(Reads a, Reads b) { return static_cast<unsigned>(a) | static_cast<unsigned>(b); }
constexpr unsigned operator|(unsigned a, Reads b) { return a | static_cast<unsigned>(b); }
constexpr bool has(unsigned set, Reads r) { return (set & static_cast<unsigned>(r)) != 0; }

struct Kind {
    const char* element;
    unsigned reads;
    int showGui;  // -1: as constructed
};

}  // namespace

GuiSystem::GuiSystem(GuiContext& ctx) : ctx_(ctx) {}
GuiSystem::~GuiSystem() = default;

namespace {

// Logs the reason for each failure itself, so callers only skip the file. A returned document
// always has a root, which callers use without testing. The parser's message is added only if
// there is one; a failed read leaves it empty.
std::optional<XmlDocument> readLayout(GuiContext& ctx, const std::filesystem::path& file) {
    if (!files::isFile(file)) {
        ctx.log.line("Error - Can't find file: " + file.string());
        return std::nullopt;
    }
    std::string error;
    const std::optional<std::string> bytes = files::readFile(file, kMaxLayoutBytes);
    std::optional<XmlDocument> doc = bytes ? XmlDocument::parse(*bytes, &error) : std::nullopt;
    if (!doc || !doc->root()) {
        ctx.log.line("Error - GUI layout cannot be read: " + file.string() + (error.empty() ? "" : " (" + error + ")"));
        return std::nullopt;
    }
    return doc;
}

}  // namespace

void GuiSystem::LoadGui(const std::string& name) {
    const std::filesystem::path file = ctx_.guiFolder / (name + ".mfg");
    // Recorded before the file is read, so a layout that fails now is still listed by layoutFiles
    // and tried again by ReloadLayouts.
    layouts_.push_back(name);
    const std::optional<XmlDocument> doc = readLayout(ctx_, file);
    if (!doc) return;
    for (const XmlNode& element : doc->root().children()) {
        if (auto object = build(element, file.filename().string())) attach(std::move(object), file.filename().string());
    }
}

std::vector<std::filesystem::path> GuiSystem::layoutFiles() const {
    std::vector<std::filesystem::path> out;
    for (const std::string& name : layouts_) out.push_back(ctx_.guiFolder / (name + ".mfg"));
    return out;
}

// Searches the tree to any depth, unlike findObject. The stack takes the newest entry first, so
// among equal names the last top-level object's branch is searched before the earlier ones.
GuiObject* GuiSystem::findAnywhere(const std::string& name) const {
    std::vector<GuiObject*> open;
    for (const auto& top : GUI_SCENE) open.push_back(top.get());
    while (!open.empty()) {
        GuiObject* o = open.back();
        open.pop_back();
        if (o->name == name) return o;
        for (const auto& c : o->children) open.push_back(c.get());
    }
    return nullptr;
}

namespace {

// What a layout file says of an object, as opposed to what it does while
// the game runs.
void takeLayout(GuiObject& to, const GuiObject& from) {
    // The bar slides open and shut: its place is its own.
    if (!dynamic_cast<const Inventory*>(&to)) {
        to.posX = from.posX;
        to.posY = from.posY;
    }
    // Fade, play, showGui and the parent link are not copied, so a reload does not show, hide or
    // rehang an object that is in use.
    to.width = from.width, to.height = from.height;
    to.cellW = from.cellW, to.cellH = from.cellH;
    to.count = from.count;
    // Keeps the current frame inside a strip that has become shorter: frame 6 with a new count of
    // 3 becomes 2. The inner max turns a count of 0 into frame 0 instead of -1.
    to.frame = std::min(to.frame, std::max(0, from.count - 1));
    to.imageName = from.imageName;
    to.image = from.image;
    to.text = from.text;
    to.font_name = from.font_name;
    to.font_size = from.font_size;
    to.r = from.r, to.g = from.g, to.b = from.b;
    to.seq = from.seq;
    to.cnt = from.cnt;
    to.idx = std::min(to.idx, std::max(0, from.cnt - 1));
    to.mouseEvent = from.mouseEvent;
    to.looping = from.looping;
    to.animSpeed = from.animSpeed;
}

}  // namespace

void GuiSystem::ReloadLayouts() {
    // While this is set, build may create an inventory bar although one exists already. The loops
    // below skip bad files and elements with continue, so the flag is always cleared at the end.
    reloading_ = true;
    for (const std::string& name : layouts_) {
        const std::filesystem::path file = ctx_.guiFolder / (name + ".mfg");
        const std::optional<XmlDocument> doc = readLayout(ctx_, file);
        if (!doc) continue;
        for (const XmlNode& element : doc->root().children()) {
            std::unique_ptr<GuiObject> fresh = build(element, file.filename().string());
            if (!fresh) continue;
            if (GuiObject* old = fresh->name.empty() ? nullptr : findAnywhere(fresh->name)) {
                // The fresh object is only a source of values here and is destroyed at the end of
                // this round; the old one keeps its address and its children.
                takeLayout(*old, *fresh);
            } else if (!dynamic_cast<Inventory*>(fresh.get())) {
                // A name the tree does not know yet is added as on the first load. A bar without a
                // match is dropped instead, because attach would make it the current inventory
                // bar.
                attach(std::move(fresh), file.filename().string());
            }
        }
    }
    reloading_ = false;
    ctx_.log.line("GUI: the layouts were read again");
}

// Creates one object without touching the tree. It returns null for an unknown kind, a second
// inventory bar or a missing bar factory; other faults are logged and the object is built with
// fallback values.
std::unique_ptr<GuiObject> GuiSystem::build(const XmlNode& element, const std::string& file) {
    static const Kind kKinds[] = {
        {"MFWindow", 0, 1},
        {"GImage", Reads::Image | Reads::Animation | Reads::Text, 0},
        {"Slider", Reads::Image | Reads::Animation | Reads::Text, 0},
        {"Diary", Reads::Image | Reads::Animation | Reads::Text, -1},
        {"Button", Reads::Image | Reads::Animation | Reads::Text | Reads::Font | Reads::Colour, 0},
        {"Hint", Reads::Image | Reads::Animation | Reads::Text, -1},
        {"Inventory", Reads::Image | Reads::Animation | Reads::Text | Reads::Font | Reads::FontSize, -1},
        {"ListBox", static_cast<unsigned>(Reads::Text), 0},
        {"CheckBox", Reads::Image | Reads::Text | Reads::Font, 0},
        {"RadioButton", Reads::Image | Reads::Text | Reads::Font | Reads::FontSize, 0},
    };
    const std::string kindName = element.name();
    const Kind* kind = nullptr;
    for (const Kind& k : kKinds)
        if (kindName == k.element) kind = &k;
    if (!kind) {
        ctx_.log.line("GUI layout " + file + ": unknown object kind \"" + kindName + "\" skipped");
        return nullptr;
    }
    PropertyReader in(element, ctx_.log, file);

    std::unique_ptr<GuiObject> o;
    if (kindName == "MFWindow") o = std::make_unique<MFWindow>(ctx_);
    else if (kindName == "GImage") o = std::make_unique<GImage>(ctx_);
    else if (kindName == "Slider") o = std::make_unique<Slider>(ctx_);
    else if (kindName == "Diary") o = std::make_unique<DiaryIcon>(ctx_);
    else if (kindName == "Button") o = std::make_unique<Button>(ctx_);
    else if (kindName == "Hint") o = std::make_unique<Hint>(ctx_);
    else if (kindName == "ListBox") o = std::make_unique<ListBox>(ctx_);
    else if (kindName == "CheckBox") o = std::make_unique<CheckBox>(ctx_);
    else if (kindName == "RadioButton") o = std::make_unique<RadioButton>(ctx_);
    else if (kindName == "Inventory") {
        if (inventory_ && !reloading_) {
            ctx_.log.line("GUI layout " + file + ": a second inventory bar is skipped");
            return nullptr;
        }
        if (!makeInventory) {
            ctx_.log.line("GUI layout " + file + ": no inventory bar can be built here; skipped");
            return nullptr;
        }
        o = makeInventory(ctx_);
    }

    // A layout radio button takes neither name nor picture from the file.
    const bool radio = kindName == "RadioButton";
    if (!radio) o->name = element.attrOr("name", "");
    if (!radio && o->name.empty()) in.bad("name", "is missing");
    o->parent = std::string(trim(in.text("parent")));
    // "Null" is the marker attach reads as top level, so a missing or blank parent puts the object
    // there.
    if (o->parent.empty()) o->parent = "Null";
    if (auto p = in.numbers("position", 2)) o->posX = (*p)[0], o->posY = (*p)[1];
    if (auto s = in.numbers("size", 2)) {
        // A refused size leaves width and height as constructed; if either is not positive, the
        // cell size replaces both once the picture has loaded.
        if ((*s)[0] < 0 || (*s)[1] < 0 || (*s)[0] > kMaxExtent || (*s)[1] > kMaxExtent) {
            in.bad("size", "is out of range; the picture's own size is used");
        } else {
            o->width = (*s)[0], o->height = (*s)[1];
        }
    }
    if (has(kind->reads, Reads::Text)) o->text = in.text("text");
    if (has(kind->reads, Reads::Font)) o->font_name = std::string(trim(in.text("font", false)));
    if (has(kind->reads, Reads::FontSize)) o->font_size = in.integer("font_size", 0);
    // The has test keeps a missing colour quiet, since numbers would otherwise log it as required.
    // A colour that is present but malformed is still reported.
    if (has(kind->reads, Reads::Colour) && in.has("color")) {
        if (auto c = in.numbers("color", 3)) {
            // Clamped before the conversion: a float beyond int's range has no int value.
            o->r = static_cast<int>(std::clamp((*c)[0], 0.0f, 255.0f));
            o->g = static_cast<int>(std::clamp((*c)[1], 0.0f, 255.0f));
            o->b = static_cast<int>(std::clamp((*c)[2], 0.0f, 255.0f));
        }
    }
    if (has(kind->reads, Reads::Animation)) {
        o->seq = SplitSequence(in.text("sequence"));
        o->cnt = static_cast<int>(o->seq.size());
        o->mouseEvent = in.integer("mouseEvent", 0);
        o->looping = in.integer("loop", 0);
        int fps = in.integer("animSpeed", 1);
        // Has to come before the division below, which a rate of 0 would break.
        if (fps < 1) {
            in.bad("animSpeed", "must be at least 1 frame per second; 1 is used");
            fps = 1;
        }
        // Whole milliseconds per step: 30 frames per second gives 33. Rates above 1000 give 0, and
        // AnimationStep then advances whenever the clock has moved on.
        o->animSpeed = 1000 / fps;
    }
    // The RadioButton row carries the Image bit, but radio buttons skip this whole step and keep
    // the picture they were constructed with, if there is one.
    if (has(kind->reads, Reads::Image) && !radio) {
        o->imageName = std::string(trim(in.text("imageName")));
        const bool checkBox = kindName == "CheckBox";
        if (checkBox) {
            // A check box always has two frames; a count in the layout is not read.
            o->count = 2;
        } else {
            o->count = in.integer("count", 1);
        }
        // Checked as read, before the conversion (a float beyond int's range has no int value).
        bool cellOk = false;
        if (auto cell = in.numbers("cell", 2)) {
            const float w = (*cell)[0], h = (*cell)[1];
            cellOk = w >= 1 && h >= 1 && w <= kMaxExtent && h <= kMaxExtent;
            if (cellOk) o->cellW = static_cast<int>(w), o->cellH = static_cast<int>(h);
        }
        if (o->count < 1) {
            in.bad("count", "must be at least 1; 1 is used");
            o->count = 1;
        }
        // Only the first fault found is logged. The object is built either way, and if it has no
        // picture FrameStep treats it as a plain box.
        if (!plainImageName(o->imageName)) {
            in.bad("imageName", "is not a picture name of the GUI image folder: \"" + o->imageName + "\"");
        } else if (!cellOk) {
            in.bad("cell", "is not a frame size");
        } else {
            const std::string path = (ctx_.imageFolder() / o->imageName).string();
            o->image = ctx_.graphics.loadAnimImage(path, o->cellW, o->cellH, 0, o->count);
            if (!o->image) ctx_.log.line("Error - GUI image missing: " + path + " (object \"" + o->name + "\")");
        }
        // A size of "0 0" with a 64 by 48 cell becomes 64 by 48. One side that is not positive is
        // enough to replace both.
        if (o->image && (o->width <= 0 || o->height <= 0)) {
            o->width = static_cast<float>(o->cellW), o->height = static_cast<float>(o->cellH);
        }
        // Relies on the position having been read above, since x1 is copied from posX.
        if (auto* slider = dynamic_cast<Slider*>(o.get())) {
            slider->imageName2 = std::string(trim(in.text("imageName2")));
            if (plainImageName(slider->imageName2))
                slider->image2 = ctx_.graphics.loadImage((ctx_.imageFolder() / slider->imageName2).string());
            if (!slider->image2) in.bad("imageName2", "is not a knob picture of the GUI image folder");
            slider->x1 = slider->posX;
        }
    }
    // Kinds with 0 start hidden until something such as Show sets showGui to 1.
    if (kind->showGui >= 0) o->showGui = kind->showGui;
    if (kindName == "MFWindow") o->mouseEvent = 0;
    // These kinds lack the Animation bit, so mouseEvent was never read for them. Without this line
    // FrameStep would send them no mouse callbacks once they have a picture.
    if (kindName == "ListBox" || kindName == "CheckBox" || radio) o->mouseEvent = 1;
    return o;
}

// Takes ownership and hangs the object in the tree. With an unknown parent the object is destroyed
// on return, before any of the pointers below could refer to it.
void GuiSystem::attach(std::unique_ptr<GuiObject> object, const std::string& file) {
    // Kept because object is empty after the move, while the type checks below still need the
    // address.
    GuiObject* raw = object.get();
    if (object->parent == "Null") {
        GUI_SCENE.push_back(std::move(object));
    } else {
        // findObject sees only top-level objects and their direct children, so an attached object
        // sits on the third level at the deepest, which is as far as DrawGui goes.
        GuiObject* parent = findObject(object->parent);
        if (!parent) {
            ctx_.log.line("GUI layout " + file + ": object \"" + object->name + "\" names an unknown parent \"" +
                          object->parent + "\"; skipped");
            return;
        }
        object->parentObject = parent;
        parent->children.push_back(std::move(object));
    }
    // Found by type.
    if (auto* bar = dynamic_cast<Inventory*>(raw)) {
        // The tree owns the bar; this is a plain pointer to it. Init runs only once the bar is in
        // its place, with its parent link set.
        inventory_ = bar;
        bar->Init();
    }
    // A later hint button replaces an earlier one here, though both remain in the tree.
    if (auto* h = dynamic_cast<Hint*>(raw)) hint_ = h;
    if (auto* list = dynamic_cast<ListBox*>(raw)) {
        listBox_ = list;
        list->Init();
    }
}

// Looks at top-level objects and their direct children in load order, so a child of an earlier
// object is found before a later top-level object of the same name.
GuiObject* GuiSystem::findObject(const std::string& name) const {
    for (const auto& top : GUI_SCENE) {
        if (top->name == name) return top.get();
        if (!top->children.empty()) {
            if (GuiObject* child = _FindChild(*top, name)) return child;
        }
    }
    return nullptr;
}

GuiObject* GuiSystem::_FindChild(const GuiObject& object, const std::string& name) {
    for (const auto& child : object.children)
        if (child->name == name) return child.get();
    return nullptr;
}

// Parents are drawn before their children, so children appear on top. FrameStep checks showGui for
// the single object, so a hidden parent does not by itself hide its children. Callbacks run inside
// these loops and must not add to or remove from the lists being walked, which would invalidate
// the iterators.
void GuiSystem::DrawGui() {
    Graphics& g = ctx_.graphics;
    g.setColour(255, 255, 255);
    for (const auto& top : GUI_SCENE) {
        FrameStep(*top);
        for (const auto& child : top->children) {
            FrameStep(*child);
            for (const auto& grandChild : child->children) FrameStep(*grandChild);
        }
    }
    g.setScale(1, 1);
}

// Needs an object with a picture. It stretches one cell to the object's size: width 128 over a 64
// wide cell gives scale 2. A zero extent on either side keeps scale 1 and avoids dividing by zero.
// Drawing and hit test both follow this call, so they share the same transform.
void GuiSystem::setImageTransform(const GuiObject& o) {
    Graphics& g = ctx_.graphics;
    Image& img = *o.image;
    g.setRotation(static_cast<float>(o.rotation));
    const float sx = img.cellWidth > 0 && o.width > 0 ? o.width / img.cellWidth : 1.0f;
    const float sy = img.cellHeight > 0 && o.height > 0 ? o.height / img.cellHeight : 1.0f;
    g.setScale(sx, sy);
    Graphics::midHandle(img);
}

bool GuiSystem::mouseOnImage(const GuiObject& o, float x, float y) {
    Graphics& g = ctx_.graphics;
    const FrameState& f = ctx_.frame;
    // The inner max keeps the clamp's range valid even when the picture reports no frames. With 3
    // frames, frame 5 is tested as frame 2.
    const int frame = std::clamp(o.frame, 0, std::max(1, o.image->frames) - 1);
    g.collideImage(o.image, x, y, frame, 1);
    return g.collideRect(std::floor(f.mouseX), std::floor(f.mouseY), kMouseBox, kMouseBox, 1);
}

bool GuiSystem::mouseInBox(const GuiObject& o, float x, float y) const {
    const FrameState& f = ctx_.frame;
    // The pointer is shifted before the test, so a box at 100, 100 is entered from pointer
    // position 60, 85. Edges count as inside. GuiObject::addClickPoints subtracts the same offsets
    // and has to change along with them.
    const float px = f.mouseX + 40, py = f.mouseY + 15;
    return px >= x && px <= x + o.width && py >= y && py <= y + o.height;
}

// Tells whether some shown object claims a click at the pointer, without running callbacks. It
// uses the same hit tests as FrameStep, so both agree on what lies under the pointer.
bool GuiSystem::TakesClick() {
    Graphics& g = ctx_.graphics;
    auto takes = [&](const GuiObject& o) {
        if (o.showGui != 1 || !o.takesClicks()) return false;
        const float x = o.resolvedX(), y = o.resolvedY();
        if (!o.image) return mouseInBox(o, x, y);
        if (o.mouseEvent != 1) return false;
        // Cleared for each object, so that a picture entered for an earlier one cannot answer for
        // this one.
        g.resetCollisions();
        setImageTransform(o);
        return mouseOnImage(o, x, y);
    };
    bool taken = false;
    for (const auto& top : GUI_SCENE) {
        // Once one object has claimed the click, the short circuit skips the remaining hit tests.
        taken = taken || takes(*top);
        for (const auto& child : top->children) {
            taken = taken || takes(*child);
            for (const auto& grandChild : child->children) taken = taken || takes(*grandChild);
        }
    }
    // The tests change scale and rotation, so both are put back for whoever draws next.
    g.resetCollisions();
    g.setScale(1, 1);
    g.setRotation(0);
    return taken;
}

std::vector<Vec2> GuiSystem::clickPoints() const {
    std::vector<Vec2> out;
    for (const auto& top : GUI_SCENE) {
        // A hidden object is passed over together with everything below it.
        if (top->showGui != 1) continue;
        top->addClickPoints(out);
        for (const auto& child : top->children) {
            if (child->showGui != 1) continue;
            child->addClickPoints(out);
            for (const auto& grandChild : child->children)
                if (grandChild->showGui == 1) grandChild->addClickPoints(out);
        }
    }
    return out;
}

// Runs one object for one frame; a hidden one gets no update, callback or drawing. With a picture
// the order is update, mouse test, drawing; without one it is update, drawing, mouse test.
void GuiSystem::FrameStep(GuiObject& o) {
    Graphics& g = ctx_.graphics;
    FrameState& f = ctx_.frame;
    // Read before Update, so a position changed there shows in the next frame.
    const float x = o.resolvedX(), y = o.resolvedY();
    g.resetCollisions();
    if (o.image && o.showGui == 1) {
        // Sets play again in each frame, so a looping object cannot stay stopped.
        if (o.looping == 1) o.PlayAnim();
        auto& requests = ctx_.guiAnimRequests;
        // Gathers every entry equal to this name at the end of the list, so repeated requests
        // cause one restart and are erased together. Requests for other names keep their order.
        const auto queued = std::remove(requests.begin(), requests.end(), o.name);
        if (queued != requests.end()) {
            o.frame = 0, o.play = 1, o.idx = 0;
            requests.erase(queued, requests.end());
        }
        // An idle picture skips Update unless updatesEveryFrame asks for it below.
        if (o.play == 1 || o.fade != 0 || o.speedY != 0 || o.speedX != 0) o.Update();
        if (o.updatesEveryFrame()) o.Update();
        // Tested again because Update may have hidden the object, as the end of a fade-out does in
        // MotionAndFadeTick.
        if (o.showGui == 1 && o.image) {
            setImageTransform(o);
            if (o.mouseEvent == 1) {
                const bool hit = mouseOnImage(o, x, y);
                // In the frame of a click OnMouse takes the place of OnMouseEnter; a box without a
                // picture gets both.
                if (hit && f.mouseHit) {
                    o.OnMouse();
                } else if (hit) {
                    o.mouseIn = 1;
                    o.lastTimeMosuseIn = ctx_.clock.millis();
                    o.OnMouseEnter();
                } else if (o.hearsMissAsEnter()) {
                    o.mouseIn = 0;
                    o.OnMouseEnter();
                } else {
                    // Called in every frame the pointer is elsewhere, not just when it leaves, so
                    // overrides have to bear repeated calls.
                    o.OnMouseExit();
                }
            }
            // Drawn after the mouse callbacks, so a change they make to the object's look shows in
            // this same frame.
            o.Render(x, y);
        }
    } else if (o.showGui == 1) {
        // Without a picture mouseEvent is not consulted: a shown box gets mouse callbacks whatever
        // its value. They come after Render, so their effect on the drawing shows one frame later.
        o.Update();
        o.Render(x, y);
        if (mouseInBox(o, x, y)) {
            if (f.mouseHit) o.OnMouse();
            o.OnMouseEnter();
        } else {
            o.OnMouseExit();
        }
    }
    // Graphics state is shared, so it is reset here whatever Render left behind; otherwise one
    // object's colour, alpha, scale or rotation would carry over to the next.
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    g.setScale(1, 1);
    g.setRotation(0);
}

}  // namespace qm
