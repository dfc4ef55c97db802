// The world as the scene pass's parts: the layers the pass draws in order over
// the sprites (the particles, the GUI and the morph dialog, the notes, the
// hotspots, the cursor) and what it asks while it routes a click.
#include "app/world.h"

#include "base/frame_state.h"
#include "catalogue/board_puzzles.h"
#include "catalogue/puzzle_common.h"
#include "logic/pickup.h"
#include "platform/video.h"

namespace qm {

void GameWorld::wireScenePass() { pass.screenshotDir = folders.outputDir / "screenShots"; }

bool GameWorld::CheckCode(const std::string& code) { return itemCodes.CheckCode(code); }
bool GameWorld::TakeGhostAppearance() { return ghost.takePending(); }
bool GameWorld::IsHoldingItem() { return holder.isHolding != 0; }
void GameWorld::SetCursorState(int s) { cursor.setState(s); }
// The help picture keeps the close-up open against clicks outside it.
bool GameWorld::WindowLockedByPuzzle() { return puzzleStates.of<HelpState>().shown != 0; }
bool GameWorld::ShowsFirstFrame(const Sprite& s) {
    return dynamic_cast<const P6_Class*>(s.customClass.get()) && P6_Class::ShowsFirstFrame(behaviourCtx);
}

void GameWorld::PickupStep(Sprite& s) {
    pickupCtx.levelFading = levels.fadeActive != 0;
    qm::PickupStep(pickupCtx, s);
}

// The GUI pass, then the morph dialog over it. A click a widget takes is seen
// by the GUI pass alone.
void GameWorld::DrawGui() {
    if (guiClick_) basics.frame.mouseHit = guiClick_;
    gui.DrawGui();
    if (guiClick_) basics.frame.mouseHit = 0;
    drawMorphDialog();
}

void GameWorld::UpdateTutorials() { tutorials.Update(lists.curScene.sname); }
void GameWorld::DiaryFadeStep() { diary.Update(); }
void GameWorld::UpdatePlayerNotes() { notes.Update(); }

void GameWorld::DrawPhiscalParticle() {
    const FrameState& f = basics.frame;
    effects.DrawPhiscalParticle(machine.video,
                                {f.debug.DebugMode, f.mouseHit, f.mouseDown, f.backspaceHit, f.mouseX, f.mouseY},
                                &machine.input);
}

void GameWorld::RenderParticles() { effects.RenderParticles(machine.video); }

void GameWorld::UpdateAudio() {
    if (updateAudio_) updateAudio_();
}

}  // namespace qm
