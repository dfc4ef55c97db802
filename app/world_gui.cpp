// The world's steps that connect the GUI: the diary, the notes line and the
// tutorials; the GUI context and the inventory bar it makes; the layouts and
// the menu screens once read; what the options widgets report.
#include "app/world.h"

#include <algorithm>

#include "audio/audio_menager.h"
#include "base/player_options.h"
#include "gui/inventory.h"
#include "gui/widgets.h"
#include "logic/level_hooks.h"
#include "save/player_manager.h"
#include "save/save_file.h"
#include "save/var_stack.h"

namespace qm {

// The hooks are set before diary.Init() and notes.Load() run, so anything those two calls trigger
// already finds them in place. Each lambda captures this and reads the world when called, so the
// world must stay at one address for as long as the diary and the notes can call back.
void GameWorld::wireDiaryNotesTutorials() {
    guiCtx.diary = &diary;
    diary.hooks.fadeScene = [this](bool out) {
        if (out) fade.FadeOut();
        else fade.FadeIn();
    };
    // The bar is looked up on each call instead of being captured, so the hook also works when it
    // is set before the layouts are read. While there is no bar, both requests do nothing.
    diary.hooks.inventoryBar = [this](bool open) {
        Inventory* bar = gui.inventory();
        if (bar && open) bar->Open();
        else if (bar) bar->Close();
    };
    diary.hooks.closeDiaryTutorial = [this] { tutorials.Unload("Diary"); };
    diary.hooks.returnToMenu = [this] { ReturnToMenu(rules); };
    diary.hooks.setCursor = [this](int shape) { cursor.setState(shape); };
    notes.playVoice = [this](const std::string& voice) { game.audio.PlayVoice(voice); };
    diary.Init();
    notes.Load();
}

// Stores addresses and callbacks only; no layout is read here. The context points into the world's
// own members, so they have to outlive the GUI. The inventory factory is likewise just stored,
// which is why LoadGui asks for the bar after reading the layouts.
void GameWorld::wireGui() {
    guiCtx.fonts = looks.guiFonts;
    guiCtx.sound = &sound;
    guiCtx.random = &basics.random;
    guiCtx.handlers = &guiHandlers;
    guiCtx.hudVisible = &state.hudVisible;
    guiCtx.guiFolder = folders.gameDir / "data" / "gui";
    gui.makeInventory = [this](GuiContext& ctx) {
        InventoryEnv env;
        env.gameDir = folders.gameDir;
        env.isHolding = [this] { return holder.isHolding != 0; };
        // The stack is moved into PickUp, so the parameter may be empty afterwards. The log line
        // therefore takes the code from holder.item.
        env.takeIntoHand = [this](std::shared_ptr<inv_item> stack, Vec2 mouse) {
            holder.PickUp(std::move(stack), mouse);
            basics.log.console("Holding item code=" + holder.item->code);
        };
        // Scene mode and scene name are asked for through callbacks, so one bar follows scene
        // changes without being built again.
        env.sceneInventoryMode = [this] { return lists.curScene.inventoryMode; };
        env.sceneName = [this] { return lists.curScene.sname; };
        env.hiddenObjects = [this](const std::string& level) { return progress.hiddenObjects(level); };
        env.recordPickup = [this](const std::string& name, const std::string& code) {
            progress.setIO_Item(name, code);
        };
        env.showHandCursor = [this] { cursor.setState(1); };
        env.saveVariable = [this](const std::string& name, int value) { game.vars.SaveInt(name, value); };
        return std::make_unique<Inventory>(ctx, std::move(env));
    };
}

// The order matters: the layouts come first, then the menu screens that work on them, and last the
// places that keep a pointer to the menus or to the bar.
void GameWorld::LoadGui() {
    gui.LoadGui("gui");
    gui.LoadGui("options");
    if (!gui.findObject(kMorphDialogObject))
        basics.log.line(std::string("GUI: the layouts have no \"") + kMorphDialogObject +
                        "\" object; the morph dialog is drawn mid-screen");
    menus = std::make_unique<MenuScreens>(
        MenuScreensEnv{gui, basics.options, game.audio, events, effects, basics.log, game.players,
                       [this](int on) {
                           if (guiHandlers.setFullScreen) guiHandlers.setFullScreen(on);
                       },
                       [this] { progress.SaveData(); }, [this] { return sceneKey(lists.curScene.sname); },
                       [this](const std::string& text) { notes.showText2(text); }});
    // The world owns the menu screens; the handlers and the player manager get plain pointers.
    // Whoever replaces menus has to repeat these assignments.
    guiHandlers.menus = menus.get();
    game.players.setProfileHooks(menus.get());
    guiCtx.profileState = &game.players.profiles;
    if (ListBox* list = gui.profileListBox()) list->Init();
    // A layout without a bar is allowed, and then these two pointers are left as they were. They
    // keep the bar's address, while other callers ask gui.inventory() each time.
    if (Inventory* bar = gui.inventory()) {
        rules.hand.inventory = bar;
        hotspotEnv.scene.inventory = bar;
    }
}

// The screen lives on the stack, so runModal_ must be finished with it when it returns. A choice
// is stored and saved at once from the callback; without runModal_ nothing is shown and the mode
// stays as it was.
void GameWorld::openModeSelection() {
    basics.log.console("Mode selection");
    ModeSelect screen(guiCtx, folders.gameDir, [this](std::int16_t mode) {
        basics.options.setGameMode(mode);
        game.players.SaveData();
    });
    if (runModal_) runModal_(screen);
}

// Before LoadGui has built the menus the text is dropped, not kept for later.
void GameWorld::setGuiText(const std::string& object, const std::string& text) {
    if (menus) menus->setGuiText(object, text);
}

void GameWorld::scrollItemBar(int slots) {
    if (Inventory* bar = gui.inventory()) bar->scrollBy(slots);
}

// --- what the options widgets report ---------------------------------------

void GameWorld::Handlers::OnGuiButton(const std::string& name, const std::string& parent) {
    if (menus) menus->OnGuiButton(name, parent);
}
void GameWorld::Handlers::AskDeleteConfirmation(int row) {
    if (menus) menus->AskDeleteConfirmation(row);
}
void GameWorld::Handlers::MotionFinished(const std::string& name) {
    if (menus) menus->MotionFinished(name);
}
void GameWorld::Handlers::FadingOut(const std::string& name, float alpha) {
    if (menus) menus->FadingOut(name, alpha);
}
void GameWorld::Handlers::FadedOut(const std::string& name) {
    if (menus) menus->FadedOut(name);
}

// The new volume is stored before the sample is played, because PlaySnd reads the channel's volume
// to decide whether a sound may start. Restart 0 keeps a sample that is already running, so a
// dragged slider does not start it over on each report.
void GameWorld::Handlers::OnGuiSlider(const std::string& name, float value) {
    if (name == "music_vol") {
        audio_.musicChannel.vol = value;
    } else if (name == "effects_vol") {
        audio_.effectsChannel.vol = value;
        audio_.PlaySnd("IO_item_inv", 1.0f, 0);
    } else if (name == "environment_vol") {
        audio_.environmentChannel.vol = value;
        audio_.PlaySnd("envTest", 1.0f, 0);
    }
}

float GameWorld::Handlers::GetGuiSliderValue(const std::string& name) {
    if (name == "music_vol") return audio_.musicChannel.vol;
    if (name == "effects_vol") return audio_.effectsChannel.vol;
    if (name == "environment_vol") return audio_.environmentChannel.vol;
    return 0.0f;
}

// Only the text "1" counts as on; "true" or an empty value means off.
void GameWorld::Handlers::OnGuiCheckBox(const std::string& name, const std::string& value) {
    const int on = value == "1" ? 1 : 0;
    if (name == "cb_fullscreen") {
        note("onFullscreen()");
        if (setFullScreen) setFullScreen(on);
    } else if (name == "cb_lowConfig") {
        options_.LowConfig = on;
    } else if (name == "cb_sparkles") {
        options_.Sparkle = on;
    } else if (name == "cb_system_cursor") {
        // The box asks for the system cursor while the option stores the custom one, so the value
        // is turned round: "1" stores 0. InitGuiCheckBox turns it back the same way, and the two
        // must be changed together.
        options_.CustomCursor = on ? 0 : 1;
    }
}

// An unknown name gives nullopt instead of 0, so the caller can tell a box that is not handled
// here from one that is off.
std::optional<int> GameWorld::Handlers::InitGuiCheckBox(const std::string& name) {
    if (name == "cb_fullscreen") return options_.fullscreen;
    if (name == "cb_lowConfig") return options_.LowConfig;
    if (name == "cb_sparkles") return options_.Sparkle;
    if (name == "cb_system_cursor") return options_.CustomCursor == 0 ? 1 : 0;
    return std::nullopt;
}

}  // namespace qm
