/*
 * Runs the options, credits and profiles screens by moving, showing and relabelling the objects of
 * one shared window, and turns their buttons into settings changes, profile changes and a return
 * to the main menu. OpenMenuScreen records the screen in currentMenuScreen, and OnGuiButton later
 * uses that name to decide what a button means. The bars slide in first; MotionFinished then
 * starts the fade of the glass, and after CloseMenuScreen the background effect follows that glass
 * through FadingOut until FadedOut destroys it. Profile state lives in the player manager, so the
 * confirmation and name-entry flags here are shared with the code that handles the list and the
 * keyboard.
 */
#include "gui/menu_screens.h"

#include <algorithm>

#include "audio/audio_menager.h"
#include "base/event_kinds.h"
#include "base/player_options.h"
#include "base/log.h"
#include "events/event_manager.h"
#include "gui/gui_system.h"
#include "gui/widgets.h"
#include "logic/scene_roles.h"
#include "ports/effects_api.h"
#include "save/name_entry.h"
#include "save/player_manager.h"

namespace qm {

namespace {
// The speed is signed by its user: positive moves down the screen, negative moves up, so the sign
// has to agree with the direction from start to target.
constexpr float kBarSpeed = 20;
constexpr float kAboveScreen = -70, kBelowScreen = 820;
// Where the bars come to rest: the top bar under the screen's title, the
// bottom one over its buttons (the layouts place their contents between).
constexpr float kUpBarY = 209.41753f, kDownBarY = 541.5919f;
const char* const kSliders[] = {"music_vol", "effects_vol", "environment_vol"};
const char* const kCheckBoxes[] = {"cb_fullscreen", "cb_lowConfig", "cb_sparkles", "cb_system_cursor"};
}  // namespace

MenuScreens::MenuScreens(MenuScreensEnv env) : env_(std::move(env)) {
    // The layout's own position is kept because the credits screen moves this button to the
    // middle, and the other screens have to put it back.
    if (GuiObject* apply = find("apply")) applyX_ = apply->posX;
}

MenuScreens::~MenuScreens() {
    if (backgroundEffect_) backgroundEffect_->destroy();
}

GuiObject* MenuScreens::find(const std::string& name) const { return env_.gui.findObject(name); }

ListBox* MenuScreens::list() const { return env_.gui.profileListBox(); }

// Objects the layout does not have are skipped, so a screen can name its whole set without
// checking each one.
void MenuScreens::show(const std::string& name, bool on) {
    GuiObject* o = find(name);
    if (!o) return;
    if (on) o->Show();
    else o->Hide();
}

// Puts the object at its start at once and leaves the travel to its target and speed. The top bar
// goes from -70 to about 209 at +20, the bottom one from 820 to about 542 at -20. The target is
// set even when the object stays hidden.
void MenuScreens::slideIn(const std::string& name, float from, float target, float speed, bool shown) {
    GuiObject* o = find(name);
    if (!o) return;
    o->posY = from;
    o->targY = target;
    o->speedY = speed;
    o->showGui = shown ? 1 : 0;
}

// Only the target and speed change, so a bar that is still sliding in turns round from where it
// stands.
void MenuScreens::slideOut(const std::string& name, float to, float speed) {
    if (GuiObject* o = find(name)) o->targY = to, o->speedY = speed;
}

OptionsSnapshot MenuScreens::readOptions() const {
    const PlayerOptions& o = env_.options;
    // The values fill OptionsSnapshot by position, so this order must match the order of its
    // fields. The volumes are read from the audio channels, the rest from the options.
    return {env_.audio.musicChannel.vol,
            env_.audio.effectsChannel.vol,
            env_.audio.environmentChannel.vol,
            o.fullscreen,
            o.Sparkle,
            o.LowConfig,
            o.CustomCursor};
}

void MenuScreens::TmpOptionsReset() {
    const OptionsSnapshot& t = tmpOptions;
    PlayerOptions& f = env_.options;
    env_.audio.musicChannel.vol = t.music;
    env_.audio.effectsChannel.vol = t.effects;
    env_.audio.environmentChannel.vol = t.environment;
    f.Sparkle = t.sparkle;
    f.LowConfig = t.lowConfig;
    f.CustomCursor = t.customCursor;
    // Compared before the field is overwritten below, so the display is switched only when the
    // mode really differs; after the assignment the two would be equal.
    if (f.fullscreen != t.fullScreen && env_.setFullScreen) env_.setFullScreen(t.fullScreen);
    f.fullscreen = t.fullScreen;
}

void MenuScreens::OpenMenuScreen(const std::string& param) {
    // Typing left active from an earlier visit ends here, and progress is saved, even when the
    // parameter turns out to open no screen.
    env_.gui.context().profiles().nameEntryActive = 0;
    if (env_.saveProgress) env_.saveProgress();
    std::string screen;
    if (param == "game") screen = "options";
    else if (param == "credits") screen = "credits";
    else if (param == "profile") screen = "profiles";
    if (screen.empty()) return;
    currentMenuScreen = screen;
    // The snapshot has to be taken before the player can move a slider, as it is what "cancel"
    // goes back to.
    if (screen == "options") TmpOptionsInit();
    GuiObject* window = find("options_win");
    if (!window) {
        env_.log.line("Menu screens: the layout has no \"options_win\"");
        return;
    }
    window->Show();
    const bool options = screen == "options", credits = screen == "credits", profiles = screen == "profiles";
    // Alpha 0 with fade 0 is the waiting state MotionFinished looks for; the glass stays clear
    // until a bar has arrived.
    if (GuiObject* glass = find("meni_glass")) glass->alpha = 0, glass->fade = 0, glass->showGui = 1;
    // Both top bars make the same journey, but just one is visible: "meni_up_bar2" for the
    // credits, "meni_up_bar" for the other two screens.
    slideIn("meni_up_bar", kAboveScreen, kUpBarY, kBarSpeed, !credits);
    slideIn("meni_up_bar2", kAboveScreen, kUpBarY, kBarSpeed, credits);
    slideIn("meni_down_bar", kBelowScreen, kDownBarY, -kBarSpeed, true);
    show("CreditsTxt", credits);
    for (const char* title : {"options", "credits", "profiles"}) show(std::string("title_") + title, screen == title);
    if (GuiObject* p = find("profiles")) {
        p->alpha = 0.5f, p->fade = 1;
        p->showGui = profiles ? 1 : 0;
        // The rows carry their own visibility flag, so they are set along with the list they
        // belong to.
        for (auto& row : p->children) row->showGui = p->showGui;
        if (profiles) p->Start();
    }
    for (const char* s : kSliders) show(s, options);
    for (const char* c : kCheckBoxes) show(c, options);
    show("are_you_sure", false);
    show("cur_player", profiles);
    if (profiles) setGuiText("cur_player", env_.players.profiles.curPlayer);
    // The credits have one button, "Back", under the middle of the page.
    if (GuiObject* apply = find("apply")) {
        // One button serves all three screens, so its text and place are set on each opening. For
        // the credits a window at x 100 and 800 wide puts it at 500; a window without a width
        // leaves it at its layout position.
        apply->text = credits ? "Back" : "Apply";
        apply->posX = credits && window->width > 0 ? window->posX + window->width / 2 : applyX_;
    }
    show("cancel", !credits);
    // The low configuration creates no effect. One still held from the last visit is used again
    // instead of a second being made.
    if (env_.options.LowConfig == 0 && !backgroundEffect_) {
        backgroundEffect_ = env_.effects.CreateEffect("AlienClouds", 600, 375, 1200, 750, 1);
    } else if (backgroundEffect_) {
        env_.effects.setEffectAlpha(*backgroundEffect_, 1);  // back from a fade-out cut short
    }
}

void MenuScreens::CloseMenuScreen() {
    env_.gui.context().profiles().nameEntryActive = 0;
    // Fade 2 is the way out, counterpart of the 1 set in MotionFinished; starting from alpha 1
    // gives a full fade even if the glass had not finished coming in.
    if (GuiObject* glass = find("meni_glass")) glass->alpha = 1, glass->fade = 2;
    slideOut("meni_up_bar", kAboveScreen, -kBarSpeed);
    slideOut("meni_down_bar", kBelowScreen, kBarSpeed);
    slideOut("meni_up_bar2", kBelowScreen, kBarSpeed);
    show("meni_up_bar2", false);
    if (GuiObject* p = find("profiles")) {
        p->Hide();
        p->alpha = 1, p->fade = 2;
    }
    show("CreditsTxt", false);
    // All three titles are hidden whichever screen was open, so closing does not depend on
    // currentMenuScreen.
    for (const char* title : {"options", "credits", "profiles"}) show(std::string("title_") + title, false);
    for (const char* s : kSliders) show(s, false);
    for (const char* c : kCheckBoxes) show(c, false);
    show("are_you_sure", false);
    show("apply", false);
    show("cancel", false);
    show("cur_player", false);
    // The background effect fades out with the glass and ends with it
    // (FadingOut, FadedOut); without a glass to follow it ends now.
    GuiObject* glass = find("meni_glass");
    if (backgroundEffect_ && !glass) {
        backgroundEffect_->destroy();
        backgroundEffect_.reset();
    }
}

void MenuScreens::MotionFinished(const std::string& name) {
    // Bars that arrive while another scene is current must not bring the glass back.
    if (!env_.sceneName || env_.sceneName() != "options") return;
    if (name != "meni_up_bar" && name != "meni_up_bar2" && name != "meni_down_bar") return;
    // The first bar to arrive starts the fade. The others then find fade at 1, or alpha already
    // full, and change nothing.
    if (GuiObject* glass = find("meni_glass"); glass && glass->fade == 0 && glass->alpha < 1) glass->fade = 1;
}

void MenuScreens::FadingOut(const std::string& name, float alpha) {
    if (name == "meni_glass" && backgroundEffect_) env_.effects.setEffectAlpha(*backgroundEffect_, alpha);
}

void MenuScreens::FadedOut(const std::string& name) {
    if (name != "meni_glass" || !backgroundEffect_) return;
    backgroundEffect_->destroy();
    // Clearing the pointer lets the next OpenMenuScreen create a new effect, and keeps the
    // destructor from destroying this one again.
    backgroundEffect_.reset();
}

void MenuScreens::SceneEntered(const std::string& scene) {
    const bool menu = scene == sceneRoles().mainMenu;
    show("cur_player", menu);
    if (!menu) return;
    // The plate names the profile that plays: an empty row chosen on the
    // profiles screen and left with Escape, or a name half typed, is none.
    const Player* playing = env_.players.getPlayer();
    setGuiText("cur_player", playing && !playing->name.empty() ? playing->name : env_.players.profiles.curPlayer);
}

// The change of scene is requested with a "LOAD:" event followed by the scene name, rather than
// carried out inside the button handler.
void MenuScreens::backToMenu() { postEvent(LOAD_SCENE_EVENT, "LOAD:" + std::string(sceneRoles().mainMenu)); }

void MenuScreens::OnGuiButton(const std::string& name, const std::string& window) {
    env_.log.debug("OnGuiButton " + name + " " + window);
    if (currentMenuScreen == "options") {
        // Settings are changed in place while the screen is open, so "apply" only has to leave;
        // "cancel" restores the snapshot first.
        if (name == "cancel") TmpOptionsReset();
        if (name == "apply" || name == "cancel") backToMenu();
    } else if (currentMenuScreen == "credits") {
        // Any button leaves the credits, whatever its name.
        backToMenu();
    } else if (currentMenuScreen == "profiles") {
        profilesButton(name);
    }
}

// The row serves only the log. The slot to delete is read from the list box's toDelIdx when the
// player confirms.
void MenuScreens::AskDeleteConfirmation(int row) {
    PlayerManager& pm = env_.players;
    if (currentMenuScreen != "profiles") return;
    // A second request while the window is up changes nothing.
    if (pm.profiles.deleteConfirmOpen) return;
    pm.profiles.deleteConfirmOpen = 1;
    show("are_you_sure", true);
    env_.log.debug("AskDeleteConfirmation " + std::to_string(row));
}

void MenuScreens::profilesButton(const std::string& name) {
    PlayerManager& pm = env_.players;
    ProfileState& p = pm.profiles;
    const bool confirming = p.deleteConfirmOpen == 1;
    const bool apply = name == "apply" || name == "sure_yes";
    const bool cancel = name == "cancel" || name == "sure_no";
    // An open confirmation takes every button, so "apply" and "cancel" answer the question here
    // and cannot also select a profile or leave the screen.
    if (confirming) {
        if (apply) confirmDelete();
        else if (cancel) closeConfirmation();
        return;
    }
    if (apply) {
        const bool typing = p.nameEntryActive == 1;
        // An empty or invalid name keeps the player on this screen with typing still active. These
        // checks apply only while typing; choosing an existing row skips them.
        if (typing && (p.typedName.empty() || !isValidProfileName(p.typedName))) return;  // keep typing
        if (typing && pm.hasPlayer(p.typedName)) {  // another profile has this name
            refuseName(takenNameNote(p.typedName));
            return;
        }
        if (p.typedName == "Player") setGuiText("profiles_btn_1", "Edit");
        SelectProfile(pm);
        p.nameEntryActive = 0;
        p.typedName.clear();
        backToMenu();
    } else if (cancel) {
        // Cancelling while typing gives up the name but stays on the screen; a further cancel then
        // leaves it.
        if (p.nameEntryActive == 1) {
            p.nameEntryActive = 0;
            // The hovered slot may lie outside the list, so it is checked before it is used as an
            // index.
            if (p.profileHover >= 0 && p.profileHover < pm.max_players) {
                // A rename given up leaves the default profile as it was.
                p.profileNames[static_cast<std::size_t>(p.profileHover)] = p.renamePending ? "Player" : "";
            }
            p.renamePending = 0;
            p.typedName.clear();
            p.profileHover = p.profileSelectedSaved;
            setListSelection(p.profileSelectedSaved);
            // The saved slot is brought into 0 to 2 before indexing: -1, for example, reads slot
            // 0.
            p.curPlayer = p.profileNames[static_cast<std::size_t>(std::clamp(p.profileSelectedSaved, 0, 2))];
            if (ListBox* l = list()) l->Start();
            return;
        }
        // Leaving without any current player first selects one, so the menu is not entered with
        // none.
        if (!pm.getPlayer()) SelectProfile(pm);
        backToMenu();
    }
}

void MenuScreens::closeConfirmation() {
    PlayerManager& pm = env_.players;
    show("are_you_sure", false);
    if (GuiObject* apply = find("apply")) apply->text = "Apply";
    pm.profiles.deleteConfirmOpen = 0;
    // The hover returns to the saved slot, undoing whatever row was pointed at when the question
    // came up.
    pm.profiles.profileHover = pm.profiles.profileSelectedSaved;
    setListSelection(pm.profiles.profileSelectedSaved);
}

void MenuScreens::confirmDelete() {
    PlayerManager& pm = env_.players;
    ListBox* l = list();
    if (!l) return;
    ProfileState& p = pm.profiles;
    const int slot = std::clamp(l->toDelIdx, 0, pm.max_players - 1);
    // Both names are copied before deletePlayer runs, because the slots and the current player may
    // be different afterwards.
    const std::string victim = p.profileNames[static_cast<std::size_t>(slot)];
    // The profile playing now stays chosen unless it is the one deleted.
    const std::string playing = pm.getPlayer() ? pm.getPlayer()->name : "";
    show("are_you_sure", false);
    p.deleteConfirmOpen = 0;
    if (GuiObject* apply = find("apply")) apply->text = "Apply";
    // An empty slot and the default "Player" are not deleted; the question just closes and the
    // selection goes back.
    if (victim.empty() || victim == "Player") {
        closeConfirmation();
        return;
    }
    pm.deletePlayer(victim);
    // The playing profile is looked up again by name, since its slot may have changed. If it is no
    // longer there, the hovered slot is taken.
    int chosen = -1;
    for (int i = 0; i < pm.max_players; ++i) {
        if (!playing.empty() && p.profileNames[static_cast<std::size_t>(i)] == playing) chosen = i;
    }
    if (chosen < 0) chosen = p.profileHover;
    p.profileHover = p.profileSelectedSaved = chosen;
    if (pm.getPlayer()) p.curPlayer = pm.getPlayer()->name;
    setListSelection(chosen);
    // Saved only after the new selection and current name are in place, so these are what the
    // manager holds when it writes.
    pm.SaveProfiles();
    l->Start();
    setGuiText("cur_player", p.curPlayer);
}

void MenuScreens::setListSelection(int slot) {
    // Slots outside the three rows land on the nearest one: -1 selects row 0, 3 selects row 2.
    if (ListBox* l = list()) l->sel = std::clamp(slot, 0, 2);
}

void MenuScreens::setGuiText(std::string_view objectName, std::string_view text) {
    const std::string name(objectName);
    // An object found by name takes the text directly; otherwise the name is passed to the list
    // box as a "text" event for its child.
    if (GuiObject* o = find(name)) {
        o->text = std::string(text);
        return;
    }
    // The row buttons hang below the list box.
    if (ListBox* l = list()) l->eventToChild(name, "text", {std::string(text)});
}

void MenuScreens::postEvent(int kind, std::string_view text) { env_.events.AddEvent(kind, std::string(text), 0); }

void MenuScreens::refuseName(std::string_view why) {
    env_.log.line("Profiles: " + std::string(why));
    if (env_.showNote) env_.showNote(std::string(why));
}

}  // namespace qm
