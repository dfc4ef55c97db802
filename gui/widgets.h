// The standard widgets the layout files create: the window container, the
// animated image, the text button, the volume slider, the check box, the
// radio button, the three-row profile list box, the hint button and the
// diary icon's place. Each reports to the game through GuiHandlers.
#pragma once

#include <memory>
#include <string>

#include "gui/gui_object.h"

namespace qm {

class MFWindow final : public GuiObject {
public:
    using GuiObject::GuiObject;
    void Render(float x, float y) override;
};

// An animated image: the shared motion, fade and sequence behaviour.
class GImage : public GuiObject {
public:
    using GuiObject::GuiObject;
    void Update() override;
    void Render(float x, float y) override;
};

// The diary icon: shows only while a level is shown, opens the diary book
// when clicked and plays its animation when a page is unlocked. The "Menu"
// link beside it returns to the main menu.
class DiaryIcon final : public GImage {
public:
    using GImage::GImage;
    bool takesClicks() const override;
    void OnMouse() override;
    void Update() override;
    void Render(float x, float y) override;

    // "diary_bg.png": the plate behind the icon and the "Menu" link, its
    // corner at (x - 115, y - 30); read when first drawn.
    ImageRef bg_img;

private:
    bool bgLoaded_ = false;
};

class Button final : public GuiObject {
public:
    using GuiObject::GuiObject;
    std::int32_t shedow = 1;
    std::int32_t tmp_r = 0, tmp_g = 0, tmp_b = 0;

    bool takesClicks() const override { return true; }
    void OnMouse() override;
    void OnMouseEnter() override;
    void OnMouseExit() override;
    void Update() override;
    void Render(float x, float y) override;

private:
    bool isListBoxRow() const;
};

class Slider final : public GuiObject {
public:
    using GuiObject::GuiObject;
    std::string imageName2;
    ImageRef image2;
    float x1 = 0, y1 = 0;  // knob centre
    std::int32_t drag = 0;
    float val = 0;

    void Start() override;
    void Update() override;
    void Render(float x, float y) override;
    bool updatesEveryFrame() const override { return true; }
    float trackLeft() const { return posX - width / 2 + 25; }
    float trackRight() const { return posX + width / 2 - 25; }
};

class CheckBox final : public GuiObject {
public:
    using GuiObject::GuiObject;
    std::int32_t on = 0;
    void Start() override;
    bool takesClicks() const override { return true; }
    void OnMouse() override;
    void Render(float x, float y) override;
};

class RadioButton final : public GuiObject {
public:
    using GuiObject::GuiObject;
    std::int32_t number = 2;
    std::int32_t on = 0;
    bool takesClicks() const override { return true; }
    void OnMouse() override;
    void Render(float x, float y) override;
};

// The three profile slots (x, y = the top centre of the first row).
class ListBox final : public GuiObject {
public:
    using GuiObject::GuiObject;
    std::int32_t shedow = 1;
    std::int32_t NumberOfPlayers = 0;
    std::int32_t sel = 0;
    std::int32_t np = 0;
    std::int32_t tmp = 0;
    std::int32_t toDelIdx = 0;

    void Init();
    void Start() override;
    void Update() override;
    void Render(float x, float y) override;
    // A row button was clicked (row 0..2).
    void onButton(int row);
    std::string getCurrentPlayer() const;

private:
    float lastX_ = 0, lastY_ = 0;  // where the rows were last drawn
};

// The hint button: plays forward when a hint is given, then recharges
// backward at the game mode's pace.
class Hint final : public GuiObject {
public:
    using GuiObject::GuiObject;
    std::int32_t Phase = 1;  // 1 forward (using), 2 backward (recharging)

    // While a level shows, recharging or not.
    bool takesClicks() const override;
    void OnMouse() override;
    void Update() override;
    void Render(float x, float y) override;
    // Stops the button: it no longer animates.
    void Reset();
    bool ready() const { return pressed == 0 && play == 0; }
};

// Builds a widget in code (the game itself builds its widgets from layout
// files): text, position, size and parent name as given. Buttons, hint
// buttons, check boxes and radio buttons also load a strip of two w x h
// frames from imagePath.
template <class W>
std::unique_ptr<W> CreateWidget(GuiContext& ctx, const std::string& text, float x, float y, float w, float h,
                                const std::string& parent, const std::string& imagePath = {});

}  // namespace qm
