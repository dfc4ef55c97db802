// The world's step that connects the scene behaviours: their host (the cursor,
// the morph dialog, the strategy guide, the close button), the catalogue's
// and the ambient effects' registration, and the morph dialog itself.
#include "app/world.h"

#include "logic/scene_roles.h"

#include "base/frame_state.h"
#include "catalogue/board_puzzles.h"
#include "catalogue/cave_puzzles.h"
#include "catalogue/glass_pipes.h"
#include "catalogue/morphing.h"
#include "catalogue/small_behaviours.h"
#include "gui/widgets.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "platform/video.h"
#include "save/var_stack.h"

namespace qm {

namespace {
// Where the morph dialog goes when a layout has no object for it (the middle
// of the screen's upper half).
constexpr float kMorphDialogFallbackX = 600, kMorphDialogFallbackY = 300;
}  // namespace

// Fills in what makeBehaviourContext left empty. The callbacks hold the world's address and read
// its members when they are called, so they follow later changes of cursor, scene and layout.
void GameWorld::wireBehaviours() {
    behaviourCtx.show.font20 = machine.video.loadFont((folders.gameDir / "data/fonts/times.ttf").string(), 20);
    behaviourCtx.host.SetCursorState = [this](int s) { cursor.setState(s); };
    behaviourCtx.host.CursorState = [this] { return static_cast<int>(cursor.state); };
    // Without a layout object this does nothing, and drawMorphDialog then uses its fallback
    // position.
    behaviourCtx.host.ShowMorphDialog = [this] {
        if (GuiObject* dialog = gui.findObject(kMorphDialogObject)) dialog->Show();
    };
    // The guide lives only for this call, so runModal_ has to finish with it before returning.
    // Until connectGame has set runModal_, nothing opens.
    behaviourCtx.host.OpenStrategyGuide = [this] {
        StrategyGuide guide(guiCtx, folders.gameDir, guidePage);
        if (runModal_) runModal_(guide);
    };
    behaviourCtx.host.CloseButtonPressed = [this] { state.closeButtonClosing = 1; };
    // Asked with the current frame number at each call, so the answer belongs to that frame.
    hotspotEnv.sceneCovered = [this] {
        return puzzleStates.of<DiaryNoteState>().coversScene(basics.frame.frameCounter);
    };
    // Set before the two registrations below, so that lines they report reach the log.
    behaviours.report = [this](const std::string& line) { basics.log.line(line); };
    RegisterCatalogue(catalogue);
    RegisterAmbientBehaviours(behaviours, ambient);
    morphStar = machine.video.loadAnimImage((folders.gameDir / "data/gui/star.png").string(), 75, 75, 0, 10);
}

// Rain and scene are passed as functions because both change during play; a value taken here would
// stay as it was at construction.
AmbientServices GameWorld::ambientServices() {
    return AmbientServices{basics.clock,
                           basics.random,
                           machine.video,
                           effects.leaves,
                           ambientSound,
                           [this] { return state.rainOn; },
                           [this] { return isOneOf(sceneRoles().flashesOnCue, lists.curScene.sname); },
                           [this](const std::string& name, int value) { game.vars.SaveInt(name, value); },
                           [this](int on) { SetRain(rules, on); }};
}

// The dialog is kept in two places, the behaviours' context and the GUI object, and both have to
// be hidden.
void GameWorld::hideMorphDialog() {
    HideMorphDialog(behaviourCtx);
    if (GuiObject* dialog = gui.findObject(kMorphDialogObject)) dialog->Hide();
}

// A layout object decides alone: shown, it gives the position; hidden, the early return keeps the
// dialog from being drawn at the fallback, 600 by 300.
void GameWorld::drawMorphDialog() {
    if (const GuiObject* dialog = gui.findObject(kMorphDialogObject)) {
        if (dialog->showGui == 1) DrawMorphDialog(behaviourCtx, dialog->resolvedX(), dialog->resolvedY(), morphStar);
        return;
    }
    DrawMorphDialog(behaviourCtx, kMorphDialogFallbackX, kMorphDialogFallbackY, morphStar);
}

// These three pass the rules' requests on with the shared context, so the world needs no behaviour
// object at hand.
void GameWorld::StartFluid(int colour) { GlassClass::StartFluid(behaviourCtx, colour); }
bool GameWorld::h43Started() { return H43_Class::Started(behaviourCtx); }
void GameWorld::startH43() { H43_Class::Start(behaviourCtx); }

}  // namespace qm
