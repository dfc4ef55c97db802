// A game folder in a temporary directory with small GUI pictures, a GUI
// context on the recording graphics and a virtual clock, and helpers that
// move and click the mouse on an object and run GUI passes.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "base/frame_state.h"
#include "base/player_options.h"
#include "base/log.h"
#include "gui/gui_context.h"
#include "gui/gui_system.h"
#include "logic/interaction_context.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/image_codec.h"
#include "platform/recording_graphics.h"

namespace qm::testing {

// Writes an opaque (or fully transparent) w x h PNG.
inline void writePng(const std::filesystem::path& file, int w, int h, bool opaque = true) {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(w) * h * 4, 200);
    for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = opaque ? 255 : 0;
    auto png = encodePng(rgba.data(), w, h, 1);
    ASSERT_TRUE(png);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(png->data()), static_cast<std::streamsize>(png->size()));
}

inline void writeText(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

class GuiFixture : public ::testing::Test {
protected:
    GuiFixture() {
        root = std::filesystem::temp_directory_path() /
               ("qm_gui_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        log.setQuiet(true);
        ctx.guiFolder = root / "data" / "gui";
        ctx.sound = &sound;
        ctx.hudVisible = &hud;
        const auto images = root / "data" / "gui" / "images";
        writePng(images / "panel.png", 100, 40);
        writePng(images / "strip.png", 120, 40);  // 3 frames of 40 x 40
        writePng(images / "box.png", 40, 20);     // 2 frames of 20 x 20
        writePng(images / "knob.png", 10, 10);
    }
    ~GuiFixture() override { std::filesystem::remove_all(root); }

    void layout(const std::string& name, const std::string& body) {
        writeText(root / "data" / "gui" / (name + ".mfg"), "<gui>" + body + "</gui>");
        gui.LoadGui(name);
    }

    // One GUI pass with the mouse at (x, y); click: the left button was hit.
    void pass(float x, float y, bool click = false, bool down = false) {
        frame.mouseX = x, frame.mouseY = y;
        frame.mouseHit = click ? 1 : 0;
        frame.mouseDown = down || click ? 1 : 0;
        graphics.calls.clear();
        gui.DrawGui();
        frame.mouseHit = 0;
        clock.advance(40);
    }
    // Any object of the tree by name, depth-first.
    static GuiObject* findDeep(const std::vector<std::unique_ptr<GuiObject>>& list, const std::string& name) {
        for (const auto& o : list) {
            if (o->name == name) return o.get();
            if (GuiObject* c = findDeep(o->children, name)) return c;
        }
        return nullptr;
    }
    // Clicks the middle of a picture object by name.
    void clickOn(const std::string& name) {
        GuiObject* o = findDeep(gui.GUI_SCENE, name);
        ASSERT_NE(o, nullptr) << name;
        pass(o->resolvedX(), o->resolvedY(), true);
    }
    bool drew(const std::string& text) const {
        for (const auto& c : graphics.callsOf(DrawCall::Kind::Text))
            if (c.text == text) return true;
        return false;
    }

    std::filesystem::path root;
    Log log;
    RecordingGraphics graphics{&log};
    VirtualClock clock{1000};
    FrameState frame;
    RecordingSound sound;
    int hud = 1;
    PlayerOptions options;
    GuiContext ctx{graphics, clock, frame, options, log};
    GuiSystem gui{ctx};
};

// Records what the widgets report.
class RecordingHandlers final : public GuiHandlers {
public:
    void OnGuiButton(const std::string& name, const std::string& parent) override {
        calls.push_back("button " + name + " " + parent);
    }
    void OnGuiSlider(const std::string& name, float value) override {
        calls.push_back("slider " + name);
        lastSlider = value;
    }
    float GetGuiSliderValue(const std::string&) override { return sliderStart; }
    void OnGuiCheckBox(const std::string& name, const std::string& value) override {
        calls.push_back("check " + name + " " + value);
    }
    std::optional<int> InitGuiCheckBox(const std::string& name) override {
        return name == "cb_fullscreen" ? std::optional<int>(1) : std::nullopt;
    }
    int RequestHint() override {
        calls.push_back("hint");
        return hintAnswer;
    }
    void HintReady() override { calls.push_back("ready"); }
    void AskDeleteConfirmation(int row) override { calls.push_back("confirm " + std::to_string(row)); }

    std::vector<std::string> calls;
    float lastSlider = -1, sliderStart = 0.5f;
    int hintAnswer = 1;
};

}  // namespace qm::testing
