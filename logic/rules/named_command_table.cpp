// The named commands, in rule order: the general commands of the game and
// the scene commands whose scripts the game design gives.
#include "base/frame_state.h"
#include "base/player_options.h"
#include "ports/effects_api.h"
#include "ports/diary_api.h"
#include "ports/notes_api.h"
#include "ports/tutorials_api.h"
#include "events/event_manager.h"
#include "logic/item_codes.h"
#include "logic/level_hooks.h"
#include "logic/named_commands.h"
#include "save/var_stack.h"
#include "scene/scene_lists.h"

namespace qm {

using namespace rules;

namespace {

// Each of these names is used in a command's function and again in its row of namedCommands(), so
// one constant keeps the two in step.
constexpr const char* kEnterNote = "H0_enter";
constexpr const char* kLightsOnNote = "W2_LiteOn";
constexpr const char* kFuseBoxNote = "W2_Note";
constexpr const char* kSparksEffect = "explosion";
constexpr const char* kChimneySmokeEffect = "FirePlaceSmoke";
constexpr const char* kSmokeEffect = "Misty";
constexpr const char* kTwigsVar = "W7_Twigs";
constexpr const char* kMedallionVar = "W7_MedaljonState";
constexpr const char* kFrontLightVar = "H0_FrontLight";
constexpr const char* kLidOpenedVar = "H23w_LidOpened";
constexpr const char* kGearVar = "H43_Gear";
constexpr const char* kFireOutVar = "H4_FireOut";
constexpr const char* kSafeOpenedVar = "SefOpened";
constexpr const char* kMouseSeenVar = "H6_mis";
constexpr const char* kBalloonReadyVar = "P1_BalonReady";
constexpr const char* kArrowReadyVar = "P1_ArrowReady";
constexpr const char* kH16w3OpenedVar = "H16w3_Opened";
constexpr const char* kStoryFinishedVar = "Story_Finished";

bool inMenu(const RuleContext& ctx) { return ctx.core.lists.curScene.sname == "meni"; }

// The tutorials may be absent (null pointer); the step is then silently dropped.
void loadStep(RuleContext& ctx, const std::string& step) {
    if (ctx.show.tutorials) ctx.show.tutorials->Load(step);
}

// Stage 1 is what the hover rule of hotspot 1001 waits for before it asks for TUT-Morphing. The
// command arrives 3000 ms after the key was used, and by then the player may be in the menu; the
// stage is then left as it was.
void tutSm(RuleContext& ctx) {
    if (!inMenu(ctx)) ctx.core.state.tutorialStage = 1;
}
void tutMorphing(RuleContext& ctx) {
    if (!inMenu(ctx) && getInt(ctx, "H0_Morph") == 0) loadStep(ctx, "Morphing");
}
void tutDiary(RuleContext& ctx) {
    if (!inMenu(ctx)) loadStep(ctx, "Diary");
}
void tutSparkles(RuleContext& ctx) { loadStep(ctx, "Sparkles"); }
// The first visit of the first scene: once the way is clear, the tutorial
// shows how to use the key from the bar on the door lock.
void handsContract(RuleContext& ctx) {
    // Posted 5000 ms after the first entry into H0, so the key may already have been used on the
    // lock; the finished state of 1000 then keeps the step from appearing too late.
    if (!inMenu(ctx) && !ctx.core.progress.isFinished("1000")) loadStep(ctx, "UseItem");
}
void startTutorials(RuleContext& ctx) {
    if (ctx.show.tutorials) ctx.show.tutorials->Start();
}
void skipTutorials(RuleContext& ctx) {
    if (ctx.show.tutorials) ctx.show.tutorials->clearStep();
}
void doScreenShot(RuleContext& ctx) { ctx.controls.requestScreenshot(); }
void shakeOn(RuleContext& ctx) { ctx.controls.setScreenShake(true); }
void shakeOff(RuleContext& ctx) { ctx.controls.setScreenShake(false); }
void green(RuleContext& ctx) { ctx.controls.StartFluid(1); }
void blue(RuleContext& ctx) { ctx.controls.StartFluid(2); }
void red(RuleContext& ctx) { ctx.controls.StartFluid(3); }
// For names that are valid commands but have no effect of their own.
void nothing(RuleContext&) {}
void enter(RuleContext& ctx) { note(ctx, kEnterNote); }
// Ends the click block that the first entry into H0 sets; that entry posts this command 6000 ms
// ahead. Without it the block from that visit would not be lifted on time.
void unblockAll(RuleContext& ctx) { ctx.hand.clicks.unblock(); }
void openDiary(RuleContext& ctx) {
    ctx.show.diary.Unlock("poem", 0);
    ctx.show.diary.Open();
    ctx.core.state.diaryOpened = 1;
}
void hideMorphDialog(RuleContext& ctx) { ctx.controls.hideMorphDialog(); }

// Inside this namespace the name hides rules::play, which is why the sound calls here are written
// with their qualifier. The load is posted even when the mode selection has just been opened.
void play(RuleContext& ctx) {
    if (ctx.core.options.gameMode == NO_MODE) ctx.controls.openModeSelection();
    std::string target = ctx.core.vars.LoadString("LVL");
    // A saved "H5" gives "LOAD:H5". Nothing saved, or one of the two menu screens, starts at H0,
    // so that pressing play does not lead back to the menu.
    if (target.empty() || target == "options" || target == "meni") target = "H0";
    ctx.core.events.AddEvent(LOAD_SCENE_EVENT, "LOAD:" + target, 0);
}
void quit(RuleContext& ctx) { ctx.controls.quit(); }
void optionsGame(RuleContext& ctx) { ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:options:game", 0); }
void optionsCredits(RuleContext& ctx) { ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:options:credits", 0); }
void optionsProfile(RuleContext& ctx) { ctx.core.events.AddEvent(LOAD_WINDOW_EVENT, "LOAD:options:profile", 0); }
void closeWin(RuleContext& ctx) { GoBack(ctx); }
// Differs from CloseWin in one point: while closeButtonClosing is set it does nothing, so the
// player is not sent back a second time.
void closeWin2(RuleContext& ctx) {
    if (!ctx.core.state.closeButtonClosing) GoBack(ctx);
}

// The fireplace lit (demo scene W7; the fire objects are that scene's).
void fireOn(RuleContext& ctx) {
    // Kept as a variable because the entry rule of W7 reads it: at 1 the smoke is started again on
    // later visits.
    setInt(ctx, kTwigsVar, 1);
    setInt(ctx, kMedallionVar, 1);
    // The pictures are numbered W7_fire1 to W7_fire7. They appear at 1200 ms, 200 ms after the
    // smoke command below.
    for (int i = 1; i <= 7; ++i) object(ctx, "W7_fire" + std::to_string(i) + ":show", 1200);
    command(ctx, "H4SmokeOn", 1000);
    // The flag holds the sound to one start per lighting; resetFire clears it.
    if (!ctx.core.state.fireSoundPlayed) {
        ctx.core.state.fireSoundPlayed = 1;
        rules::play(ctx, "fire");
    }
}

void frigoStart(RuleContext& ctx) {
    const std::string scene = ctx.core.lists.curScene.sname;
    // The command does nothing outside these three scenes, and leaves the running flag untouched
    // there.
    if (scene != "H6" && scene != "H7" && scene != "H8") return;
    // While the flag is set, a repeated start is ignored. It clears when frigoOff arrives 32000 ms
    // after the start, so two starts are at least that far apart.
    if (ctx.core.state.frigoRunning) return;
    ctx.core.state.frigoRunning = 1;
    rules::play(ctx, "frigo");
    command(ctx, "frigoOff", 32000);
    // In H6 and H7 the sound is turned down to 0.3 and panned to -0.4; in H8 it keeps the settings
    // it was started with.
    if (scene == "H6" || scene == "H7") {
        ctx.show.sound.setVol("frigo", 0.3f, 0.01f);
        ctx.show.sound.setPan("frigo", -0.4f);
    }
}
// Only frees the flag for the next start; the sound itself is not stopped here.
void frigoOff(RuleContext& ctx) { ctx.core.state.frigoRunning = 0; }

// The fuse box's lever closes the circuit: the contact arcs with a bang of
// sparks and a puff of smoke (demo scene W2; the lever's lower contact).
void w2Handle(RuleContext& ctx) { ctx.show.effects.CreateEffect(kSparksEffect, 1006, 497, 16, 8, 1); }

// The fuse box repaired (demo scenes W2 and H0: the lamp in the box, the
// shed glow and the front light).
void w2Done(RuleContext& ctx) {
    note(ctx, kLightsOnNote);
    ctx.hand.clicks.block();
    // The lights come on one after another, at 500, 600 and 1000 ms, counted from this call.
    object(ctx, "W2_lamp_on:show", 500);
    object(ctx, "H0_shed_glow:show", 600);
    object(ctx, "H0_window_lit:show", 1000);
    codeEvent(ctx, "H9-Lock", "Unlock");
    codeEvent(ctx, "1038", "Unlock");
    codeEvent(ctx, "1039", "Unlock");
    // The code event goes to the hotspot, while the next line writes the finished state straight
    // into the progress records.
    codeEvent(ctx, "W2-Lock", "Finish");
    ctx.core.progress.SetFinished("W2-Lock", 1, 1);
    // Both are needed: the state serves the running game, but entering H0 loads it again from the
    // variable. With the state alone, the light would be off at the next entry.
    ctx.core.state.frontLight = 1;
    setInt(ctx, kFrontLightVar, 1);
    // The step points to the shed, whose lock H9-Lock is unlocked above; entering H9 replaces it
    // with the step "Hidden".
    command(ctx, "TUT-Sparkles", 2000);
    ctx.hand.clicks.unblock();
    GoBack(ctx);
    rules::play(ctx, "spark1");
}

// The window stays open for another 1500 ms before CloseWin goes back.
void giveItem(RuleContext& ctx) { command(ctx, "CloseWin", 1500); }
// The lit fireplace draws its smoke up the chimney until it is put out.
void fireSmokeOn(RuleContext& ctx) {
    // The command can come again while smoke is rising, since both lighting the fire and entering
    // W7 post it. The old effect must be destroyed first, because the assignment below drops the
    // only handle kept here.
    if (ctx.core.state.fireSmoke) ctx.core.state.fireSmoke->destroy();
    ctx.core.state.fireSmoke = ctx.show.effects.CreateEffect(kChimneySmokeEffect, 600, 330, 260, 30, 1);
}
void fireSmokeOff(RuleContext& ctx) {
    if (ctx.core.state.fireSmoke) ctx.core.state.fireSmoke->destroy();
    // Clearing the handle makes a repeated call harmless, and the next fireSmokeOn finds nothing
    // old to destroy.
    ctx.core.state.fireSmoke.reset();
}
void letItSmokeOn(RuleContext& ctx) {
    // This smoke has its own handle, separate from the chimney's, so either can be stopped without
    // touching the other. A repeated start replaces the running effect.
    if (ctx.core.state.smokeEffect) ctx.core.state.smokeEffect->destroy();
    ctx.core.state.smokeEffect = ctx.show.effects.CreateEffect(kSmokeEffect, 600, 300, 300, 300, 5);
}
void letItSmokeOff(RuleContext& ctx) {
    if (ctx.core.state.smokeEffect) ctx.core.state.smokeEffect->destroy();
    ctx.core.state.smokeEffect.reset();
    // Stopping the smoke also locks 1152 and goes back after 3000 ms, so this command is more than
    // the reverse of letItSmokeOn.
    codeEvent(ctx, "1152", "Lock");
    command(ctx, "CloseWin", 3000);
}
// --- the scene commands of scenes beyond the demo's: short scripts of sounds,
// variables, object commands and code events.
void h23wLidOpened(RuleContext& ctx) {
    setInt(ctx, kLidOpenedVar, 1);
    rules::play(ctx, "creak");
}
void h43Gear(RuleContext& ctx) {
    setInt(ctx, kGearVar, 1);
    rules::play(ctx, "clanck3");
}
void w2Note(RuleContext& ctx) { note(ctx, kFuseBoxNote); }
void cough(RuleContext& ctx) { rules::play(ctx, "cough"); }
void h22UnLock(RuleContext& ctx) {
    codeEvent(ctx, "H22-Lock", "Unlock");
    rules::play(ctx, "unlock3");
}
void h22DoorUp(RuleContext& ctx) {
    object(ctx, "H22_door:hide");
    object(ctx, "H22_door_up:show");
    rules::play(ctx, "creak");
}
void fireExtinguisher(RuleContext& ctx) {
    setInt(ctx, kFireOutVar, 1);
    // Stops the smoke through the command rather than directly, so fireSmokeOff remains the one
    // place that gives up the handle.
    command(ctx, "H4SmokeOf");
    rules::play(ctx, "extinguisher");
}
// The first scene's first visit: a cat in the dark, eight seconds in.
void catSnd(RuleContext& ctx) { rules::play(ctx, "cat"); }
void houseAmbient1(RuleContext& ctx) { rules::play(ctx, "house_ambient1a"); }
void scaryMusic1(RuleContext& ctx) { rules::play(ctx, "scary1"); }
// The fireplace goes out again: the twigs are gone and the fire can be lit anew.
void resetFire(RuleContext& ctx) {
    // Takes back what fireOn set: with the variable at 0, entering W7 no longer starts the smoke.
    setInt(ctx, kTwigsVar, 0);
    setInt(ctx, kMedallionVar, 0);
    for (int i = 1; i <= 7; ++i) object(ctx, "W7_fire" + std::to_string(i) + ":hide");
    command(ctx, "H4SmokeOf");
    ctx.show.sound.StopSnd("fire", 0.01f);
    // Without this the next lighting would be silent, as fireOn plays the sound only while the
    // flag is 0.
    ctx.core.state.fireSoundPlayed = 0;
}
void openSef(RuleContext& ctx) {
    setInt(ctx, kSafeOpenedVar, 1);
    object(ctx, "H11_sef_door:hide");
    rules::play(ctx, "unlock3");
}
void h6Water(RuleContext& ctx) { rules::play(ctx, "water"); }
// A mouse in the cellar, now and then.
void mouse(RuleContext& ctx) {
    const int seen = getInt(ctx, kMouseSeenVar);
    // Counted before the test below, so calls that show nothing move the count on too. The mouse
    // runs on the first call (seen is 0) and the sixth (seen is 5), and not again after that.
    setInt(ctx, kMouseSeenVar, seen + 1);
    if (seen != 0 && seen != 5) return;
    object(ctx, "H6_mouse:playAnim:run");
    rules::play(ctx, "wooden1");
}
void startBees(RuleContext& ctx) { rules::play(ctx, "bees"); }
void endBees(RuleContext& ctx) { ctx.show.sound.StopSnd("bees", 0.01f); }
void p6Flash(RuleContext& ctx) { rules::play(ctx, "spark1"); }
void fireSnd(RuleContext& ctx) { rules::play(ctx, "fire"); }
void p1BalonReady(RuleContext& ctx) { setInt(ctx, kBalloonReadyVar, 1); }
void p1ArrowReady(RuleContext& ctx) { setInt(ctx, kArrowReadyVar, 1); }
void p1ArrowGo(RuleContext& ctx) {
    object(ctx, "P1_arrow:playAnim:fly");
    rules::play(ctx, "arrow");
}
void p1UnlockHead(RuleContext& ctx) {
    codeEvent(ctx, "P1-Head", "Unlock");
    rules::play(ctx, "unlock3");
}
void alarmOff(RuleContext& ctx) { ctx.show.sound.StopSnd("alarm", 0.01f); }
void h16w3Open(RuleContext& ctx) {
    setInt(ctx, kH16w3OpenedVar, 1);
    object(ctx, "H16w3_lid:hide");
    rules::play(ctx, "creak");
}
void gunHide(RuleContext& ctx) { object(ctx, "H41_Gun:hide"); }

// The story's end: the poem gets its last stanzas, the diary its last page.
// The story is over: its last page, and the plate on the closing picture
// that leads into the gallery wing (the menu offers it from now on too).
void theEnd(RuleContext& ctx) {
    ctx.show.diary.Unlock("poem", 1);
    ctx.show.diary.Unlock("page18", 0);
    // The menu's entry rule reads this variable to show its gallery button and unlock the way
    // there.
    setInt(ctx, kStoryFinishedVar, 1);
    // The plate and the unlocking below share one delay, so that it can be used as soon as it is
    // seen; change both together.
    object(ctx, "Final_gallery:show", 900);
    codeEvent(ctx, "Final-Gallery", "Unlock", 900);
}

}  // namespace

// A row holds the command's name, its function, and then the notes, variables and effects the
// function uses, in that order. Earlier lists must be written as {} when a later one is filled:
// FireOn has no notes but two variables, and W2_handle has only an effect. Names are plain text
// that other rules post, so the spelling must match theirs exactly: the smoke is stopped by
// "H4SmokeOf", as fireExtinguisher and resetFire write it.
const std::vector<NamedCommand>& namedCommands() {
    static const std::vector<NamedCommand> table = {
        {"TUT-sm", tutSm},
        {"TUT-Morphing", tutMorphing},
        {"TUT-Diary", tutDiary},
        {"TUT-Sparkles", tutSparkles},
        {"StartTutorials", startTutorials},
        {"SkipTutorials", skipTutorials},
        {"DoScreenShot", doScreenShot},
        {"ShakeOn", shakeOn},
        {"ShakeOff", shakeOff},
        {"H23w_lidOpened", h23wLidOpened, {}, {kLidOpenedVar}},
        {"H43_Gear", h43Gear, {}, {kGearVar}},
        {"green", green},
        {"blue", blue},
        {"red", red},
        {"GIVE1", nothing},
        {"GIVE2", nothing},
        {"enter", enter, {kEnterNote}},
        {"UnblockAll", unblockAll},
        {"W2_Note", w2Note, {kFuseBoxNote}},
        {"H0_HandsContract", handsContract},
        {"OpenDiary", openDiary},
        {"giveItem2", nothing},
        {"HideMorphDialog", hideMorphDialog},
        {"cursor_arrow", nothing},
        {"play", play},
        {"quit", quit},
        {"cough", cough},
        {"attickDoor", nothing},
        {"options-game", optionsGame},
        {"options-credits", optionsCredits},
        {"options-profile", optionsProfile},
        {"CloseWin", closeWin},
        {"CloseWin2", closeWin2},
        {"H22_unLock", h22UnLock},
        {"H22_doorUp", h22DoorUp},
        {"FireOn", fireOn, {}, {kTwigsVar, kMedallionVar}},
        {"fire_extinguisher", fireExtinguisher, {}, {kFireOutVar}},
        {"H4SmokeOn", fireSmokeOn, {}, {}, {kChimneySmokeEffect}},
        {"H4SmokeOf", fireSmokeOff},
        {"frigoStart", frigoStart},
        {"W2_handle", w2Handle, {}, {}, {kSparksEffect}},
        {"W2_Done", w2Done, {kLightsOnNote}, {kFrontLightVar}},
        {"frigoOff", frigoOff},
        {"catSnd", catSnd},
        {"house_ambient1", houseAmbient1},
        {"scaryMusic1", scaryMusic1},
        {"reset_fire", resetFire, {}, {kTwigsVar, kMedallionVar}},
        {"give_item", giveItem},
        {"open_sef", openSef, {}, {kSafeOpenedVar}},
        {"H6_water", h6Water},
        {"mouse", mouse, {}, {kMouseSeenVar}},
        {"start_bees", startBees},
        {"end_bees", endBees},
        {"P6_flash", p6Flash},
        {"fireSnd", fireSnd},
        {"LetItSmokeOn", letItSmokeOn, {}, {}, {kSmokeEffect}},
        {"LetItSmokeOff", letItSmokeOff},
        {"P1_BalonReady", p1BalonReady, {}, {kBalloonReadyVar}},
        {"P1_ArrowReady", p1ArrowReady, {}, {kArrowReadyVar}},
        {"P1_ArrowGO", p1ArrowGo},
        {"P1_UnlockHead", p1UnlockHead},
        {"AlarmOff", alarmOff},
        {"H16w3_open", h16w3Open, {}, {kH16w3OpenedVar}},
        {"Gun_Hide", gunHide},
        {"TheEnd", theEnd, {}, {kStoryFinishedVar}},
    };
    return table;
}

}  // namespace qm
