// The list of the world's hooks and callbacks left empty, for the test of the
// wired game.
#include "app/world.h"

namespace qm {

namespace {
// The hook tables the world fills hold nothing but hooks (the scheduler's
// also its tutorial gate and holds): a new hook fails these until it is
// listed in unsetHooks, whose test then asks for it to be wired.
constexpr std::size_t kHook = sizeof(std::function<void()>);
// The factor equals the number of std::function checks made for this table in unsetHooks. An
// eleventh hook enlarges the struct and stops the build; raise the number and add the check
// together.
static_assert(sizeof(LevelHooks) == 10 * kHook);
// The gate pointer and the holds are not functions, so their sizes are added separately. The
// equality leaves no room for padding, so even a one-byte flag added to the struct would trip it.
static_assert(sizeof(EventHooks) == 7 * kHook + sizeof(TutorialGate*) +  // NOLINT(bugprone-sizeof-expression)
                                        sizeof(TutorialHolds));
static_assert(sizeof(BehaviourHost) == 6 * kHook);
static_assert(sizeof(DiaryHooks) == 6 * kHook);
}  // namespace

// Returns the names in the order of the checks; an empty result means everything listed is set.
// The hooks are only tested, not called. Run it after all wiring steps and LoadGui, or it reports
// what a later step would still have filled.
std::vector<std::string> GameWorld::unsetHooks() const {
    std::vector<std::string> unset;
    auto check = [&](const char* name, bool set) {
        if (!set) unset.emplace_back(name);
    };
    // Turning a std::function into bool tells whether it holds a target, without running it.
    const LevelHooks& l = levels.hooks;
    check("LevelHooks.OnLevelLeaving", bool(l.OnLevelLeaving));
    check("LevelHooks.OnLevelEntered", bool(l.OnLevelEntered));
    check("LevelHooks.PlayFootsteps", bool(l.PlayFootsteps));
    check("LevelHooks.OnUnloadStart", bool(l.OnUnloadStart));
    check("LevelHooks.OnLoadStart", bool(l.OnLoadStart));
    check("LevelHooks.LevelPenalty", bool(l.LevelPenalty));
    check("LevelHooks.PlayedTime", bool(l.PlayedTime));
    check("LevelHooks.DestroyAllEffects", bool(l.DestroyAllEffects));
    check("LevelHooks.CreateOpenSceneGlow", bool(l.CreateOpenSceneGlow));
    check("LevelHooks.LoadInventoryItems", bool(l.LoadInventoryItems));
    // This is a list that wireLevelSwitch fills, not a hook, so the size assertion on LevelHooks
    // does not cover it. An empty list counts as unset.
    check("LevelData.menuScenes", !levels.menuScenes.empty());
    const EventHooks& e = events.hooks;
    check("EventHooks.DoCommand", bool(e.DoCommand));
    check("EventHooks.LevelRequest", bool(e.LevelRequest));
    check("EventHooks.On_BO_Event", bool(e.On_BO_Event));
    check("EventHooks.Process_SceneObject_Event", bool(e.Process_SceneObject_Event));
    check("EventHooks.ItemsFlying", bool(e.ItemsFlying));
    check("EventHooks.FinishFlyingItems", bool(e.FinishFlyingItems));
    check("EventHooks.CurrentSceneName", bool(e.CurrentSceneName));
    check("EventHooks.tutorials", e.tutorials != nullptr);
    // The holds are a value, not a pointer, so having no steps stands for not being connected.
    check("EventHooks.tutorialHolds", !e.tutorialHolds.steps.empty());
    const BehaviourHost& b = behaviourCtx.host;
    check("BehaviourHost.SkipPenalty", bool(b.SkipPenalty));
    check("BehaviourHost.ShowMorphDialog", bool(b.ShowMorphDialog));
    check("BehaviourHost.OpenStrategyGuide", bool(b.OpenStrategyGuide));
    check("BehaviourHost.SetCursorState", bool(b.SetCursorState));
    check("BehaviourHost.CursorState", bool(b.CursorState));
    check("BehaviourHost.CloseButtonPressed", bool(b.CloseButtonPressed));
    const DiaryHooks& d = diary.hooks;
    check("DiaryHooks.fadeScene", bool(d.fadeScene));
    check("DiaryHooks.inventoryBar", bool(d.inventoryBar));
    check("DiaryHooks.closeDiaryTutorial", bool(d.closeDiaryTutorial));
    check("DiaryHooks.returnToMenu", bool(d.returnToMenu));
    check("DiaryHooks.playedTime", bool(d.playedTime));
    check("DiaryHooks.setCursor", bool(d.setCursor));
    // From here on no size assertion guards the owners. A callback added to one of them goes
    // unnoticed unless a check is added here by hand.
    check("GuiHandlers.requestHint", bool(guiHandlers.requestHint));
    check("GuiHandlers.closeHiddenTutorial", bool(guiHandlers.closeHiddenTutorial));
    check("GuiHandlers.setFullScreen", bool(guiHandlers.setFullScreen));
    // LoadGui sets this pointer once the menu screens exist; wireGui does not.
    check("GuiHandlers.menus", guiHandlers.menus != nullptr);
    check("GuiSystem.makeInventory", bool(gui.makeInventory));
    check("PlayerNotes.playVoice", bool(notes.playVoice));
    check("SceneServices.PlaySound", bool(env.PlaySound));
    check("AmbientServices.rainOn", bool(ambient.rainOn));
    check("AmbientServices.flashesOnCue", bool(ambient.flashesOnCue));
    check("AmbientServices.SaveInt", bool(ambient.SaveInt));
    check("AmbientServices.SetRain", bool(ambient.SetRain));
    // Callers skip an empty runModal_ or updateAudio_ silently, as openModeSelection and
    // UpdateAudio do, so this list is where a forgotten one shows up.
    check("runModal", bool(runModal_));
    check("updateAudio", bool(updateAudio_));
    return unset;
}

}  // namespace qm
