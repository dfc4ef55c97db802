// What the GUI objects use while they run: drawing, time, the per-frame input
// state, diagnostics, sound, the game's handlers for what widgets report, the
// fonts by name, and the few flags the HUD reads. The game builds one; tests
// build one from fakes.
#pragma once

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics.h"
#include "platform/random.h"
#include "save/profile_state.h"

namespace qm {

class Clock;
class DiaryBook;
class Log;
class SoundPort;
struct FrameState;
struct PlayerOptions;

// What the widgets report to the game, keyed by the widget's name. Every
// default writes the call to the debug output and changes nothing, so the
// menus and the hints can arrive later without the widgets changing.
class GuiHandlers {
public:
    explicit GuiHandlers(Log* log = nullptr) : log_(log) {}
    virtual ~GuiHandlers() = default;
    // A menu button was clicked.
    virtual void OnGuiButton(const std::string& name, const std::string& parent);
    // A slider is being dragged (value 0..1).
    virtual void OnGuiSlider(const std::string& name, float value);
    virtual float GetGuiSliderValue(const std::string& name);
    // A check box or radio button changed ("0" or "1").
    virtual void OnGuiCheckBox(const std::string& name, const std::string& value);
    // The check box's state from the settings; nullopt leaves it as it is.
    virtual std::optional<int> InitGuiCheckBox(const std::string& name);
    // The hint request: 1 when a hint was given.
    virtual int RequestHint();
    // Closes the hidden-object scene's tutorial step.
    virtual void CloseHiddenTutorial();
    // The hint button is ready again (the last hint target is forgotten).
    virtual void HintReady();
    // A menu motion reached its target.
    virtual void MotionFinished(const std::string& name);
    // An object fading out took a step (its linked menu effect follows it).
    virtual void FadingOut(const std::string& name, float alpha);
    // An object finished fading out (its linked menu effect goes with it).
    virtual void FadedOut(const std::string& name);
    // A list box row button: a named profile asks to be deleted.
    virtual void AskDeleteConfirmation(int row);

protected:
    void note(const std::string& line);
    Log* log_;
};

// The fonts GUI text uses, loaded at start-up from the game's TrueType font.
struct GuiFonts {
    FontRef profileSmall;  // "profile_font_SM", 18 pt
    FontRef profile;       // "profile_font", 26 pt
    FontRef note;          // "Note_font", 24 pt
    FontRef ho;            // "HO_font", 20 pt
    FontRef pageNumber;    // the diary's and the guide's page numbers, 30 pt (no layout names it)
};

// The Fonts table: a font name to its font; any other name gives none.
FontRef GetGuiFont(const GuiFonts& fonts, const std::string& name);

struct GuiContext {
    GuiContext(Graphics& g, const Clock& c, FrameState& f, const PlayerOptions& o, Log& l)
          : graphics(g), clock(c), frame(f), options(o), log(l), fallback_(&l) {}
    GuiContext(const GuiContext&) = delete;
    GuiContext& operator=(const GuiContext&) = delete;

    Graphics& graphics;
    const Clock& clock;
    FrameState& frame;
    const PlayerOptions& options;  // the hint button's refill time
    Log& log;
    SoundPort* sound = nullptr;       // may be absent
    Random* random = nullptr;         // may be absent: then no chance, the middle of a range
    GuiHandlers* handlers = nullptr;  // may be absent: the default handlers
    GuiFonts fonts;
    std::filesystem::path guiFolder = "data/gui/";
    // 1 while a game level is shown (the HUD draws only then).
    const int* hudVisible = nullptr;
    // The profile slots the list box shows and edits: the player manager's
    // when the game set them, else the context's own (tests, tools).
    ProfileState* profileState = nullptr;
    ProfileState& profiles() { return profileState ? *profileState : ownProfiles_; }
    // The caret of the name being typed.
    int caretOn = 0;
    std::int64_t caretTime = 0;
    // The diary the icon opens (may be absent).
    DiaryBook* diary = nullptr;
    // Names whose animation restarts when next drawn.
    std::vector<std::string> guiAnimRequests;

    std::filesystem::path imageFolder() const { return guiFolder / "images"; }
    bool hud() const { return hudVisible && *hudVisible == 1; }
    // The HUD is drawn and clicked: a level shows and the diary's book does
    // not cover it.
    bool hudShown() const;
    GuiHandlers& handle() {
        if (!handlers) handlers = &fallback_;
        return *handlers;
    }
    void PlaySnd(const std::string& name, float fadeStep, int restart);
    void setRate(const std::string& name, float rate);
    // A random integer from lo to hi (the middle without a source of chance).
    int randomInt(int lo, int hi) const;
    void setVol(const std::string& name, float volume, float fadeStep);

private:
    GuiHandlers fallback_;
    ProfileState ownProfiles_;
};

// Queues a restart of the named object's animation for the next GUI pass.
void RequestGuiAnim(GuiContext& ctx, const std::string& name);

}  // namespace qm
