// The two screens that run their own loop inside the calling frame: the
// game-mode choice shown once per new profile before play starts, and the
// strategy guide, a picture book with its page browser. Each is driven one
// frame at a time by the game's modal loop (which pumps input and presents);
// both lay out on a 1024 x 640 page stretched over the screen.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/graphics.h"

namespace qm {

struct GuiContext;

class ModalScreen {
public:
    virtual ~ModalScreen() = default;
    // One frame: mouse in screen units (1200 x 750), hit = left click this
    // frame. False once the screen has ended.
    virtual bool Frame(float mouseX, float mouseY, bool hit) = 0;
    // The platform asked the program to close.
    virtual void Quit() = 0;
};

// The line under the mode choice that says what the chosen mode sets (what
// it sets is the mode table's, base/player_options.h).
const char* gameModeSummary(std::int16_t mode);

class ModeSelect final : public ModalScreen {
public:
    // chooseMode: stores the mode and applies what it sets.
    ModeSelect(GuiContext& ctx, const std::filesystem::path& gameDir, std::function<void(std::int16_t)> chooseMode);
    bool Frame(float mouseX, float mouseY, bool hit) override;
    void Quit() override { stop = 1; }

    int stop = 0;
    int idx = 0;  // the mode chosen, 0 = none yet
    float a = 0;  // the screen's alpha
    int dir = 1;  // 1 fading in, 0 fading out

private:
    void draw(float mx, float my, bool hit);
    GuiContext& ctx_;
    ImageRef meni_, bg_;
    std::function<void(std::int16_t)> chooseMode_;
    std::int64_t t1_ = 0;
};

class StrategyGuide final : public ModalScreen {
public:
    static constexpr int idxMin = 1, idxMax = 47;
    // page: the page shown, kept between visits by the caller.
    StrategyGuide(GuiContext& ctx, const std::filesystem::path& gameDir, int& page);
    bool Frame(float mouseX, float mouseY, bool hit) override;
    void Quit() override { stop = 1; }

    int stop = 0;
    int bigup = 0;
    int lastPage() const { return lastPage_; }

private:
    void loadPage();
    GuiContext& ctx_;
    std::filesystem::path path_, pathBig_;
    int& page_;
    int lastPage_ = idxMin;
    ImageRef image_, big_, arrowL_, arrowR_;
};

}  // namespace qm
