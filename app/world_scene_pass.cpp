// The world's step that connects the scene pass: the layers it draws in order
// over the sprites (the particles, the GUI and the morph dialog, the notes, the
// hotspots, the cursor) and what it asks while it routes a click.
#include "app/world.h"

#include "base/frame_state.h"
#include "catalogue/board_puzzles.h"
#include "catalogue/puzzle_common.h"
#include "logic/pickup.h"
#include "platform/video.h"

namespace qm {

void GameWorld::wireScenePass() {
    pass.screenshotDir = sv.outputDir / "screenShots";
    pass.hooks.CheckCode = [this](const std::string& code) { return itemCodes.CheckCode(code); };
    pass.hooks.TakeGhostAppearance = [this] { return ghost.takePending(); };
    pass.hooks.IsHoldingItem = [this] { return holder.isHolding != 0; };
    pass.hooks.SetCursorState = [this](int s) { cursor.setState(s); };
    // The help picture keeps the close-up open against clicks outside it.
    pass.hooks.WindowLockedByPuzzle = [this] { return puzzleStates.of<HelpState>().shown != 0; };
    pass.hooks.P6ShowsFirstFrame = [this] { return P6_Class::ShowsFirstFrame(behaviourCtx); };
    pass.hooks.DrawEditorObjects = [this] { hotspots.RenderSceneObjects(); };
    pass.hooks.PickupStep = [this](Sprite& s) {
        pickupCtx.levelFading = levels.fadeActive != 0;
        PickupStep(pickupCtx, s);
    };
    // The GUI pass, then the morph dialog over it. A click a widget takes
    // is seen by the GUI pass alone.
    pass.hooks.DrawGui = [this] {
        if (guiClick_) sv.frame.mouseHit = guiClick_;
        gui.DrawGui();
        if (guiClick_) sv.frame.mouseHit = 0;
        drawMorphDialog();
    };
    pass.hooks.UpdateTutorials = [this] { tutorials.Update(lists.curScene.sname); };
    pass.hooks.DiaryFadeStep = [this] { diary.Update(); };
    pass.hooks.UpdatePlayerNotes = [this] { notes.Update(); };
    pass.hooks.DrawPhiscalParticle = [this] {
        const FrameState& f = sv.frame;
        effects.DrawPhiscalParticle(
            sv.video, {f.debug.DebugMode, f.mouseHit, f.mouseDown, f.backspaceHit, f.mouseX, f.mouseY}, &sv.input);
    };
    pass.hooks.RenderParticles = [this] { effects.RenderParticles(sv.video); };
    pass.hooks.DrawCursor = [this] { DrawCursor(); };
}

}  // namespace qm
