// The screens outside the game world: options, credits and profiles, one GUI
// window ("options_win") shown over the menu level "options". The options
// screen can be cancelled, which puts back the settings of the moment it
// opened; the profiles screen runs the profile flow of the player manager
// with its delete confirmation ("are_you_sure").
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "save/save_link.h"

namespace qm {

class AttachedEffect;
class AudioMenager;
class EffectsApi;
class EventManager;
class GuiObject;
class GuiSystem;
class ListBox;
class Log;
class PlayerManager;
struct PlayerOptions;

// The settings the options screen edits, as they were when it opened.
struct OptionsSnapshot {
    float music = 1, effects = 1, environment = 1;
    int fullScreen = 0, sparkle = 0, lowConfig = 0, customCursor = 1;
    bool operator==(const OptionsSnapshot&) const = default;
};

struct MenuScreensEnv {
    GuiSystem& gui;
    PlayerOptions& options;
    AudioMenager& audio;
    EventManager& events;
    EffectsApi& effects;
    Log& log;
    PlayerManager& players;
    // Switches the display to full screen or a window.
    std::function<void(int on)> setFullScreen;
    // Writes the player's progress (a menu screen opens).
    std::function<void()> saveProgress;
    // The current scene's short name.
    std::function<std::string()> sceneName;
    // A line of the notes strip (a name refused on the profiles screen).
    std::function<void(const std::string&)> showNote;
};

class MenuScreens final : public ProfileHooks {
public:
    explicit MenuScreens(MenuScreensEnv env);
    ~MenuScreens() override;

    // The level "options" was entered with a parameter: "game", "credits"
    // or "profile" opens that screen; anything else opens none.
    void OpenMenuScreen(const std::string& param);
    // The level "options" is left.
    void CloseMenuScreen();
    // A button of a menu screen (or of the confirmation window).
    void OnGuiButton(const std::string& name, const std::string& window);
    // A named profile's row button asks to delete it.
    void AskDeleteConfirmation(int row);
    // A bar reached its place: the glass fades in.
    void MotionFinished(const std::string& name);
    // The glass faded out: the menu's background effect goes with it.
    void FadingOut(const std::string& name, float alpha);
    void FadedOut(const std::string& name);
    // The plate with the active profile's name shows in the main menu only.
    void SceneEntered(const std::string& scene);

    // The snapshot taken when the options screen opens, and putting it back.
    OptionsSnapshot readOptions() const;
    void TmpOptionsInit() { tmpOptions = readOptions(); }
    void TmpOptionsReset();

    // ProfileHooks
    void setListSelection(int slot) override;
    void setGuiText(std::string_view objectName, std::string_view text) override;
    void postEvent(int kind, std::string_view text) override;
    void refuseName(std::string_view why) override;

    std::string currentMenuScreen;
    OptionsSnapshot tmpOptions;

private:
    GuiObject* find(const std::string& name) const;
    void show(const std::string& name, bool on);
    void slideIn(const std::string& name, float from, float target, float speed, bool shown);
    void slideOut(const std::string& name, float to, float speed);
    void backToMenu();
    void profilesButton(const std::string& name);
    void confirmDelete();
    void closeConfirmation();
    ListBox* list() const;

    MenuScreensEnv env_;
    std::shared_ptr<AttachedEffect> backgroundEffect_;
    float applyX_ = 0;  // where "apply" stands in the layout
};

}  // namespace qm
