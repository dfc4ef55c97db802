/*
 * Runs six small scene behaviours, each acting on a sprite it reaches through owner(), and
 * registers them with the catalogue. OnLevelLoaded prepares a behaviour, and Update then turns its
 * pending state into animations, sounds, script variables and events. In the clickable ones mState
 * holds a pending click, which Update resets to 0 so that one click acts once. What has to be
 * shared beyond one behaviour lives in script variables or in DiaryNoteState and SGuideState.
 */
#include "catalogue/small_behaviours.h"

#include <array>
#include <filesystem>

#include "catalogue/catalogue.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "ports/diary_api.h"
#include "scene/sprite.h"

namespace qm {

namespace {

// --- content ---------------------------------------------------------------------
// What each diary note adds when it is first shown: a diary page, a variable
// set to 1 (optional), and a code event posted when the note is put away.
struct DiaryAction {
    const char* action;
    // Null when the note adds no page, as for doorSymbols; Update tests page, setVar and
    // finishOnClose for null before using them.
    const char* page;
    const char* setVar;
    const char* finishOnClose;
};
constexpr std::array<DiaryAction, 4> kDiaryActions = {{
    {"fishRiddle", "page6", nullptr, nullptr},
    {"W2_msg", "poem", "DiaryUnlocked", nullptr},
    {"doorSymbols", nullptr, nullptr, "H32w2-Lock"},
    {"fireplace", "page2a", nullptr, nullptr},
}};

constexpr const char* kCookieVar = "H6w_Cookie";
constexpr const char* kCookieKey = "H6_Key";
constexpr int kCookiesForKey = 4;
constexpr const char* kSequencerPictures = "data/images/H14w_";  // + frame (from 1) + ".jpg"
constexpr const char* kBaloonExplosion = "H9-2_baloon_exp_";     // + the balloon's name
constexpr const char* kGuideFile = "SG/sg.mfl";
// ---------------------------------------------------------------------------------

const DiaryAction* diaryAction(const std::string& act) {
    // An unknown action gives null: OnLevelLoaded logs it, and the note can still be shown and
    // closed but adds nothing.
    for (const DiaryAction& a : kDiaryActions)
        if (act == a.action) return &a;
    return nullptr;
}

}  // namespace

// --- Decor ---------------------------------------------------------------------------

int Decor::OnLevelLoaded() {
    mDown = 1;
    return 0;
}

int Decor::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    // Once "play" has run out the detail goes back to its idle sequence.
    if (o->imageMap.currAnim == "play" && o->imageMap.stop == 1 && o->imageMap.findSequence("root"))
        o->PlayAnim("root");
    // Tested after the return to idle, so a click in the frame where "play" ends starts it again
    // over "root".
    if (!mState) return 0;
    mState = 0;
    o->PlayAnim("play");
    return 0;
}

// --- Cookie --------------------------------------------------------------------------

int Cookie::OnLevelLoaded() {
    mDown = 1;
    if (Sprite* o = owner(); o && script::getInt(ctx_, kCookieKey)) o->visible = 0;
    return 0;
}

int Cookie::Update() {
    if (!mState) return 0;
    mState = 0;
    Sprite* o = owner();
    // The click is already consumed here, so one that reaches an eaten, hidden cookie is dropped
    // and cannot count twice.
    if (!o || !o->visible) return 0;
    // The cookies share this count: with H6w_Cookie at 3, the next click makes it 4 and sets
    // H6_Key.
    const int eaten = script::getInt(ctx_, kCookieVar) + 1;
    script::setInt(ctx_, kCookieVar, eaten);
    o->visible = 0;
    script::play(ctx_, "eat");
    if (eaten >= kCookiesForKey) script::setInt(ctx_, kCookieKey, 1);
    return 0;
}

// --- DiaryEntery ------------------------------------------------------------------------

int DiaryEntery::OnLevelLoaded() {
    Sprite* o = owner();
    act = field("action");
    if (!diaryAction(act)) ctx_.core.log.line("DiaryEntery - " + parentName + ": unknown action \"" + act + "\"");
    if (o) {
        o->visible = 0;
        o->NameEvents = 1;
    }
    mDown = 1;
    return 0;
}

int DiaryEntery::Update() {
    Sprite* o = owner();
    if (!o) return 0;
    DiaryNoteState& s = ctx_.states.of<DiaryNoteState>();
    // added is set before the lookup, so the entry is handled once per loaded note, even if it is
    // closed and shown again.
    if (o->visible && !added) {
        added = 1;
        if (const DiaryAction* a = diaryAction(act)) {
            if (a->setVar) script::setInt(ctx_, a->setVar, 1);
            if (a->page) ctx_.show.diary.Unlock(a->page, 0);
        }
    }
    // The flag follows this note's own showing and hiding, so other (hidden)
    // notes of the scene do not clear it.
    if (o->visible != shown_) {
        shown_ = o->visible;
        s.noteShown = shown_ ? 1 : 0;
    }
    // shown_ is updated here too, so the next Update sees no change. closedInFrame keeps
    // coversScene true for the rest of this frame although noteShown is already 0.
    if (mState && o->visible) {
        mState = 0;
        o->visible = 0;
        shown_ = 0;
        s.noteShown = 0;
        s.closedInFrame = ctx_.core.frame.frameCounter;
        script::play(ctx_, "paper1");
        if (const DiaryAction* a = diaryAction(act); a && a->finishOnClose)
            script::codeEvent(ctx_, a->finishOnClose, "Finish");
    }
    // Drops a click that came while the note was hidden; kept, it would close the note as soon as
    // it appeared.
    mState = 0;
    return 0;
}

int DiaryEntery::OnLevelEnded() {
    // A level can end with the note still open, and the shared flag would then go on covering the
    // scene.
    ctx_.states.of<DiaryNoteState>().noteShown = 0;
    return 0;
}

// --- Sequencer --------------------------------------------------------------------------

int Sequencer::OnLevelLoaded() {
    // A missing value or one below 1 keeps the default of 16; a fraction is cut off, so 12.7 gives
    // 12.
    if (std::optional<float> n = numberField("frames"); n && *n >= 1) frames_cnt = static_cast<int>(*n);
    list.clear();
    for (int i = 1; i <= frames_cnt; ++i) {
        ImageRef img = script::loadImage(ctx_, kSequencerPictures + std::to_string(i) + ".jpg");
        // A picture that does not load is left out, so list can be shorter than frames_cnt; Update
        // therefore goes by list.size().
        if (img) list.push_back(std::move(img));
    }
    timer = now();
    cnt = 0;
    dir = 1;
    if (Sprite* o = owner(); o && !list.empty()) o->image = list[0];
    return 0;
}

int Sequencer::Update() {
    Sprite* o = owner();
    // Needs two pictures: with one, last is 0, the turn below would set dir to -1 and cnt would
    // become -1, outside the list.
    if (!o || list.size() < 2 || now() - timer < fps_time) return 0;
    timer = now();
    const int last = static_cast<int>(list.size()) - 1;
    // Turns round at either end without repeating the end picture: three pictures run 0, 1, 2, 1,
    // 0, 1.
    if (cnt + dir > last || cnt + dir < 0) dir = -dir;
    cnt += dir;
    o->image = list[static_cast<std::size_t>(cnt)];
    return 0;
}

// --- Baloon -------------------------------------------------------------------------------

int Baloon::OnLevelLoaded() {
    mDown = 1;
    expEff = kBaloonExplosion + name;
    return 0;
}

int Baloon::Update() {
    if (!mState) return 0;
    mState = 0;
    if (finished) return 0;
    finished = 1;
    if (Sprite* o = owner()) o->visible = 0;
    if (Sprite* boom = find(expEff)) {
        boom->visible = 1;
        boom->PlayAnim("play");
    } else {
        ctx_.core.log.line("Baloon - no explosion object " + expEff);
    }
    script::play(ctx_, "boom");
    return 0;
}

// --- SGuide ---------------------------------------------------------------------------------

int SGuide::OnLevelLoaded() {
    SGuideState& s = ctx_.states.of<SGuideState>();
    std::error_code ec;
    // Looks for the file only until it has been found once. With the error_code overload a failed
    // check counts as not found instead of throwing.
    if (!s.found && std::filesystem::exists(ctx_.core.gameDir / kGuideFile, ec)) s.found = 1;
    active = s.found;
    mDown = active;
    if (Sprite* o = owner(); o && !active) o->enabled = 0;
    return 0;
}

int SGuide::Update() {
    Sprite* o = owner();
    if (o && active) o->frame = mOver ? 1 : 0;
    // Cleared after choosing the frame, so the highlight lasts only while mOver is set again
    // before each Update.
    mOver = 0;
    if (!mState) return 0;
    mState = 0;
    if (!active) return 0;
    script::play(ctx_, "click5");
    if (ctx_.host.OpenStrategyGuide) ctx_.host.OpenStrategyGuide();
    return 0;
}

void RegisterSmallBehaviours(Catalogue& c) {
    c.add<Decor>("Decor");
    c.add<Cookie>("Cookie", {.sets = {kCookieVar, kCookieKey}});
    BehaviourUses diaryNotes;
    // Taken from the content table, so a new row with a setVar is declared here without further
    // edits.
    for (const DiaryAction& a : kDiaryActions)
        if (a.setVar) diaryNotes.sets.emplace_back(a.setVar);
    c.add<DiaryEntery>("DiaryEntery", std::move(diaryNotes));
    c.add<Sequencer>("Sequencer");
    c.add<Baloon>("baloon");
    c.add<SGuide>("SGuide");
}

}  // namespace qm
