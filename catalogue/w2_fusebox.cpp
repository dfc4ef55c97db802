/*
 * Works the W2 fuse box with one W2_Class object per sprite, its role chosen from the sprite's
 * name on load. Update takes up a click and passes it on by role. Lions count right presses in the
 * shared W2State, and the fifth saves W2_DoorUnlocked and sends an unlocked event to the lions and
 * the lever. The lever refuses to move until it is unlocked, then steps down over time, lights the
 * lamp and posts the closing commands. On a later visit OnLevelLoaded rebuilds the look from
 * W2State and the saved variables.
 */
#include "catalogue/w2_fusebox.h"

#include <algorithm>

#include "catalogue/catalogue.h"
#include "catalogue/small_behaviours.h"
#include "base/log.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- the fuse box's content ---------------------------------------------------
// The lion order (object names of the level file), left to right on the panel
// they are W2_lion_1 .. W2_lion_5.
const std::array<std::string, 5> kLionOrder = {"W2_lion_3", "W2_lion_1", "W2_lion_5", "W2_lion_2", "W2_lion_4"};
constexpr const char* kLionPrefix = "W2_lion_";
const std::array<std::string, 3> kColourButtons = {"W2_red", "W2_green", "W2_blue"};
constexpr const char* kLever = "W2_lever";
constexpr int kLeverFrames = 6;  // 0 up (off) .. 5 down (on)
constexpr int kLeverStepMs = 60;
constexpr int kLionResetMs = 400;   // a wrong lion stays in this long
constexpr int kDoneDelayMs = 1200;  // the lamp burns a moment before the box closes
constexpr const char* kUnlockedVar = "W2_DoorUnlocked";
constexpr const char* kFuseboxFinishedVar = "W2_Finished";
constexpr const char* kLampOn = "W2_lamp_on";
constexpr const char* kHandleCommand = "W2_handle";  // the lever down: the contact sparks
constexpr const char* kDoneCommand = "W2_Done";
constexpr const char* kLockedNote = "W2_Locked";
constexpr const char* kOpenNote = "W2_Open";
constexpr const char* kSndLion = "clanck4";
constexpr const char* kSndWrong = "clanck3";
constexpr const char* kSndOpen = "unlock3";
constexpr const char* kSndColour = "click3";
constexpr const char* kSndLever = "clanck";
// ---------------------------------------------------------------------------------

int lionIndex(const std::string& name) {
    auto it = std::find(kLionOrder.begin(), kLionOrder.end(), name);
    return it == kLionOrder.end() ? -1 : static_cast<int>(it - kLionOrder.begin());
}

}  // namespace

int W2_Class::OnLevelLoaded() {
    mDown = mouseDownField(1);
    sequence = kLionOrder;
    // A copy per object: the variable is read once here, and a solve during this visit reaches the
    // copy through the unlocked event.
    unlocked = script::getInt(ctx_, kUnlockedVar);
    if (parentName.rfind(kLionPrefix, 0) == 0) role_ = Role::Lion;
    else if (std::find(kColourButtons.begin(), kColourButtons.end(), parentName) != kColourButtons.end())
        role_ = Role::Colour;
    else if (parentName == kLever) role_ = Role::Lever;
    else ctx_.core.log.line("W2_Class - " + parentName + " is neither a lion, a colour button nor the lever");

    Sprite* o = owner();
    if (!o) return 0;
    W2State& s = ctx_.states.of<W2State>();
    if (role_ == Role::Lion) {
        // Lions already pressed right (earlier in this visit or an earlier one) stay in.
        const int idx = lionIndex(parentName);
        // With position 2, the lions at places 0 and 1 start pressed and the others start out. A
        // name missing from the order has index -1, hence the lower check.
        pressed = (unlocked || (idx >= 0 && idx < s.position)) ? 1 : 0;
        o->frame = pressed;
    } else if (role_ == Role::Lever && script::getInt(ctx_, kFuseboxFinishedVar)) {
        pulled = 1;
        o->frame = kLeverFrames - 1;
        if (Sprite* lamp = find(kLampOn)) lamp->visible = 1;
    }
    return 0;
}

int W2_Class::Update() {
    if (moving) stepLever();
    // t3 is set on the wrong lion alone, and 0 means that no reset is due.
    if (t3 && now() >= t3) {
        // The wrong lion has been seen pressed: every lion springs back.
        t3 = 0;
        for (const std::string& lion : kLionOrder) script::classEvent(ctx_, lion + ":reset");
    }
    if (!mState) return 0;
    // Cleared before anything below can return, so one click acts at most once.
    mState = 0;
    if (ctx_.states.of<DiaryNoteState>().noteShown) return 0;  // the click closes the note
    switch (role_) {
    case Role::Lion: pressLion(); break;
    case Role::Colour:
        btnOn = btnOn ? 0 : 1;
        if (Sprite* o = owner()) o->frame = btnOn;
        script::play(ctx_, kSndColour);
        break;
    case Role::Lever: pullLever(); break;
    case Role::Other: break;
    }
    return 0;
}

void W2_Class::pressLion() {
    if (pressed || unlocked) return;
    W2State& s = ctx_.states.of<W2State>();
    Sprite* o = owner();
    pressed = 1;
    if (o) o->frame = 1;
    // The range test comes first because position reaches 5 after the last right press, one past
    // the end of kLionOrder.
    if (s.position < 5 && kLionOrder[s.position] == parentName) {
        script::play(ctx_, kSndLion);
        if (++s.position == 5) {
            script::setInt(ctx_, kUnlockedVar, 1);
            script::play(ctx_, kSndOpen);
            script::note(ctx_, kOpenNote);
            for (const std::string& name : kLionOrder) script::classEvent(ctx_, name + ":unlocked");
            script::classEvent(ctx_, std::string(kLever) + ":unlocked");
        }
    } else {
        script::play(ctx_, kSndWrong);
        // The count falls back at once, while the pictures wait 400 ms so that the wrong lion is
        // seen pressed.
        s.position = 0;
        t3 = now() + kLionResetMs;
    }
}

HintAnswer W2_Class::hint() {
    if (script::getInt(ctx_, kFuseboxFinishedVar) || pulled || moving) return {HintAnswer::Kind::NothingNow, {}};
    const W2State& s = ctx_.states.of<W2State>();
    // position is used as an index into kLionOrder below, so 5 has to count as open whatever the
    // variable says.
    const bool open = script::getInt(ctx_, kUnlockedVar) != 0 || s.position >= 5;
    const Sprite* next = find(open ? std::string(kLever) : kLionOrder[static_cast<std::size_t>(s.position)]);
    if (!next) return {HintAnswer::Kind::NothingNow, {}};
    return {HintAnswer::Kind::At, next->position};
}

void W2_Class::pullLever() {
    if (pulled || moving) return;
    if (!unlocked) {
        script::play(ctx_, kSndWrong);
        script::note(ctx_, kLockedNote);
        return;
    }
    moving = 1;
    // Starting the clock here makes the first picture change come 60 ms after the pull, not on the
    // next frame.
    t1 = now();
    script::play(ctx_, kSndLever);
}

void W2_Class::stepLever() {
    Sprite* o = owner();
    if (!o || now() - t1 < kLeverStepMs) return;
    t1 = now();
    // Frames 0 to 5 take five steps; the sixth interval finds frame 5 and goes on to finish the
    // pull, at least 360 ms after it began.
    if (o->frame < kLeverFrames - 1) {
        ++o->frame;
        return;
    }
    moving = 0;
    pulled = 1;
    if (Sprite* lamp = find(kLampOn)) lamp->visible = 1;
    script::setInt(ctx_, kFuseboxFinishedVar, 1);
    script::command(ctx_, kHandleCommand);
    script::command(ctx_, kDoneCommand, kDoneDelayMs);
}

int W2_Class::onEvent(const std::string& text) {
    // Once the box is unlocked a late reset is ignored, so solved lions stay in.
    if (text == "reset" && role_ == Role::Lion && !unlocked) {
        pressed = 0;
        if (Sprite* o = owner()) o->frame = 0;
    } else if (text == "unlocked") {
        unlocked = 1;
    }
    return 0;
}

void RegisterW2(Catalogue& c) {
    c.add<W2_Class>("W2_Class", {.notes = {kLockedNote, kOpenNote}, .sets = {kUnlockedVar, kFuseboxFinishedVar}});
}

}  // namespace qm
