// The GUI tree: built from the ".mfg" layout files in "data/gui/", found by
// name, and walked once per frame by the GUI pass, which gives every object
// its frame step (update, mouse test, callbacks, drawing).
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/gui_context.h"
#include "gui/gui_object.h"

namespace qm {

class Hint;
class Inventory;
class ListBox;
class XmlNode;

class GuiSystem {
public:
    explicit GuiSystem(GuiContext& ctx);
    ~GuiSystem();

    std::string path = "data/gui/";
    std::string out = "data/gui/out.xml";
    std::vector<std::unique_ptr<GuiObject>> GUI_SCENE;

    // Builds the inventory bar for an "Inventory" element (none: the element
    // is skipped with a log line).
    std::function<std::unique_ptr<Inventory>(GuiContext&)> makeInventory;

    // Reads "data/gui/" + name + ".mfg" and appends its objects. A missing or
    // broken file, an unknown kind, an unknown parent or bad values are
    // logged; the object is skipped or defaulted and loading goes on.
    void LoadGui(const std::string& name);
    // Reads the layouts loaded so far again (the developer's live reload):
    // each object named in them takes the file's place, size, pictures, text
    // and animation, keeping its state (shown or not, the bar's items, a
    // moving object's own place); an object new to a file is added.
    void ReloadLayouts();
    // The layout files read so far.
    std::vector<std::filesystem::path> layoutFiles() const;
    // A top-level object or a direct child of one, by exact name.
    GuiObject* findObject(const std::string& name) const;
    // NOLINTNEXTLINE(bugprone-reserved-identifier): the GUI's own name
    static GuiObject* _FindChild(const GuiObject& object, const std::string& name);

    // The GUI pass of the frame: every object of three levels, pre-order.
    void DrawGui();
    // One object's frame step at its resolved position.
    void FrameStep(GuiObject& object);
    // Whether this frame's click lands on a shown widget that takes clicks,
    // asked before the scene sees the click (the GUI pass still gets it).
    bool TakesClick();
    // Where a click on the shown objects lands (play without a mouse).
    std::vector<Vec2> clickPoints() const;

    // Found by type: the bar and the hint button (null when no layout made one).
    Inventory* inventory() const { return inventory_; }
    Hint* hint() const { return hint_; }
    ListBox* profileListBox() const { return listBox_; }

    GuiContext& context() { return ctx_; }

private:
    std::unique_ptr<GuiObject> build(const XmlNode& element, const std::string& file);
    GuiObject* findAnywhere(const std::string& name) const;
    void attach(std::unique_ptr<GuiObject> object, const std::string& file);
    // The frame step's mouse tests: an image object's current frame, pixel
    // by pixel, at its drawing transform; an object without an image, its box.
    void setImageTransform(const GuiObject& object);
    bool mouseOnImage(const GuiObject& object, float x, float y);
    bool mouseInBox(const GuiObject& object, float x, float y) const;

    GuiContext& ctx_;
    std::vector<std::string> layouts_;  // the names LoadGui was given, in order
    bool reloading_ = false;
    Inventory* inventory_ = nullptr;
    Hint* hint_ = nullptr;
    ListBox* listBox_ = nullptr;
};

}  // namespace qm
