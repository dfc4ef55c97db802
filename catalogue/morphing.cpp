/*
 * Cross-fades a scene object with its altered picture and handles the click that finds it. Update
 * takes the click, moves the owner's alpha in small steps and sets the overlay's alpha to match;
 * LateUpdate then draws the overlay above the owner. A find opens the dialog, takes the object off
 * the morphing list and leaves a fade-out running until both pictures are gone. The dialog's
 * visibility and star frame live in MorphDialogState, which the three dialog functions share.
 */
#include "catalogue/morphing.h"

#include <algorithm>
#include <cmath>

#include "catalogue/catalogue.h"
#include "base/frame_state.h"
#include "base/log.h"
#include "base/text.h"
#include "ports/effects_api.h"
#include "ports/notes_api.h"
#include "ports/tutorials_api.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "scene/image_map.h"
#include "scene/sprite.h"

namespace qm {

namespace {

constexpr int kFlipMinMs = 6000, kFlipMaxMs = 10000;
constexpr int kFadeStepMs = 32;
constexpr float kFadeStep = 0.01f, kVanishStep = 0.02f;
constexpr int kDialogMs = 5000;
constexpr int kStarStepMs = 250;
// The notes key of the dialog's line once every morphing object is found.
constexpr const char* kAllFoundNote = "Morph_AllFound";
// Set by any find (the morphing step of the tutorial keys on it).
constexpr const char* kFirstFoundVar = "H0_Morph";
constexpr const char* kFoundEffect = "ho1";

// Keeps the first three parts as text and replaces or adds the fourth: "255 255 255 1.0" with
// alpha 0.25 gives "255 255 255 0.250000". Missing colour parts become "1.0", and double spaces
// are tolerated because empty parts are dropped.
std::string blendWithAlpha(const std::string& blendColor, float alpha) {
    std::vector<std::string> parts;
    for (const std::string& p : split(trim(blendColor), ' '))
        if (!p.empty()) parts.push_back(p);
    while (parts.size() < 3) parts.emplace_back("1.0");
    return parts[0] + " " + parts[1] + " " + parts[2] + " " + std::to_string(alpha);
}

}  // namespace

std::string MorphPicturePath(const std::string& ownerName) {
    std::string name = ownerName;
    // Each "_1" is replaced, even one that begins a longer number: "vase_1" gives vase_2.png and
    // "vase_12" gives vase_22.png. The search resumes behind the replacement.
    for (std::size_t at = name.find("_1"); at != std::string::npos; at = name.find("_1", at + 2))
        name.replace(at, 2, "_2");
    return "data/images/" + name + ".png";
}

// Integer division rounds down, so 2 of 3 gives 66, and 100 is not reached before found equals
// total. A total of 0 gives 0 instead of dividing by zero.
int MorphPercentage(int found, int total) { return total > 0 ? found * 100 / total : 0; }

std::string MorphCounterLine(int found, int total) {
    return std::to_string(found) + " / " + std::to_string(total) + " ( " +
           std::to_string(MorphPercentage(found, total)) + "% ) complete";
}

void MorphFound(BehaviourContext& ctx) {
    MorphDialogState& d = ctx.states.of<MorphDialogState>();
    d.shown = true;
    if (ctx.host.ShowMorphDialog) ctx.host.ShowMorphDialog();
    script::play(ctx, "morph");
    script::command(ctx, "HideMorphDialog", kDialogMs);
}

void HideMorphDialog(BehaviourContext& ctx) { ctx.states.of<MorphDialogState>().shown = false; }

void DrawMorphDialog(BehaviourContext& ctx, float objX, float objY, const ImageRef& star) {
    MorphDialogState& d = ctx.states.of<MorphDialogState>();
    if (!d.shown) return;
    Graphics& g = ctx.show.graphics;
    const float x = std::round(objX - 52), y = std::round(objY + 20);
    const std::int64_t t = ctx.core.clock.millis();
    // The star's frame swings from 0 up to 8 and back. The direction turns as soon as 8 or 0 is
    // reached, so the next step already goes the other way.
    if (t - d.starTime > kStarStepMs) {
        d.starTime = t;
        d.starFrame += d.starDir;
        if (d.starFrame > 7) d.starDir = -1;
        if (d.starFrame < 1) d.starDir = 1;
    }
    g.setScale(1, 1);
    g.setRotation(0);
    g.setColour(255, 255, 255);
    g.setAlpha(1);
    if (star) g.drawImage(*star, x - 90, y - 63, std::clamp(d.starFrame, 0, 8));
    if (ctx.show.font20) g.setFont(ctx.show.font20);
    const int total = ctx.morphs.total();
    g.setColour(255, 200, 0);
    g.drawText("MORPHING OBJECTS", x, y - 70);
    g.setColour(255, 255, 255);
    g.drawText("Locate all " + std::to_string(total) + " mysterious", x, y - 45);
    g.drawText("morphing objects.", x, y - 25);
    const int found = ctx.morphs.found();
    g.drawText(MorphCounterLine(found, total), x, y);
    const std::string allFound = total > 0 && found >= total ? ctx.show.notes.textOf(kAllFoundNote) : "";
    if (!allFound.empty()) {
        g.setColour(150, 40, 16);  // dark red ink: gold is lost on the dialog's parchment
        g.drawText(allFound, x, y + 25);
    }
    g.setAlpha(1);
}

// Must run after removeMorphing, as Update does, so that the counts are read with this object
// already off the list.
void Morphing::logFind() {
    const int found = ctx_.morphs.found(), total = ctx_.morphs.total();
    ctx_.core.log.line("Morphing object found: " + parentName + " (" + std::to_string(found) + " / " +
                       std::to_string(total) + ")");
    if (total <= 0 || found < total) return;
    ctx_.core.log.line("Morphing objects: all " + std::to_string(total) + " found");
    if (ctx_.show.notes.textOf(kAllFoundNote).empty())
        ctx_.core.log.line(std::string("Notes: no text for \"") + kAllFoundNote + "\"; the morph dialog says none");
}

std::int64_t Morphing::nextFlip() { return now() + ctx_.core.random.range(kFlipMinMs, kFlipMaxMs); }

int Morphing::OnLevelLoaded() {
    Sprite* o = owner();
    if (!o) return 0;
    // An object that is not on the morphing list is switched off, so one that was found stays away
    // when its scene is loaded again.
    if (!ctx_.morphs.isMorphing(parentName)) {
        active = 0;
        o->enabled = 0;
        return 0;
    }
    t1 = now();
    t2 = nextFlip();
    img = script::loadImage(ctx_, MorphPicturePath(parentName));
    active = 1;
    mDown = 1;
    toBeFound = true;
    return 0;
}

int Morphing::Update() {
    Sprite* o = owner();
    if (!o || (!active && !kill)) return 0;
    // Clearing active keeps a second click from counting, while kill lets Update pass its guard
    // for the fade-out. Setting a1 to 1 starts the altered picture at full strength, however far
    // the cross-fade had come.
    if (mState && active) {
        mState = 0;
        active = 0;
        MorphFound(ctx_);
        script::setInt(ctx_, kFirstFoundVar, 1);
        if (ctx_.show.tutorials) ctx_.show.tutorials->Unload("Morphing");
        if (morphEff) morphEff->destroy();
        morphEff = ctx_.show.effects.CreateEffect(kFoundEffect, o->position.x, o->position.y, 100, 100, 1);
        kill = 1;
        ctx_.morphs.removeMorphing(parentName);
        logFind();
        a1 = 1;
    }
    mState = 0;
    const std::int64_t t = now();
    if (t > t2) {
        morph = 1 - morph;
        t2 = nextFlip();
    }
    a = parseBlendColor(o->imageMap.blendColor).a;
    if (t - t1 > kFadeStepMs) {
        t1 = t;
        if (kill) {
            a1 = std::max(0.0f, a1 - kVanishStep);
            a = std::max(0.0f, a - kVanishStep);
        } else if (morph == 0) {
            a = std::max(0.0f, a - kFadeStep);
        } else {
            a = std::min(1.0f, a + kFadeStep);
        }
    }
    // Until the find the two alphas add up to 1. Afterwards each falls by itself, and a1 decides
    // the end because it started at 1 and so lasts at least as long as a. Releasing img also stops
    // LateUpdate from drawing.
    if (!kill) a1 = 1 - a;
    if (kill && a1 <= 0) {
        if (morphEff) morphEff->destroy();
        morphEff.reset();
        img.reset();
        o->enabled = 0;
        kill = 0;
    }
    o->imageMap.blendColor = blendWithAlpha(o->imageMap.blendColor, a);
    return 0;
}

// Drawn once per frame over the owner (Update runs twice in a frame).
int Morphing::LateUpdate() {
    Sprite* o = owner();
    if (!img || !o) return 0;
    Graphics& g = ctx_.show.graphics;
    g.setScale(1, 1);
    g.setRotation(0);
    g.setColour(255, 255, 255);
    g.setAlpha(a1 * ctx_.core.frame.globalAlpha);
    g.drawImageRect(*img, o->position.x - o->size.x / 2, o->position.y - o->size.y / 2,
                    static_cast<float>(img->cellWidth), static_cast<float>(img->cellHeight));
    g.setAlpha(1);
    return 0;
}

int Morphing::OnLevelEnded() {
    if (morphEff) morphEff->destroy();
    morphEff.reset();
    return 0;
}

void RegisterMorphing(Catalogue& c) {
    c.add<Morphing>(kMorphingClass, {.notes = {kAllFoundNote}, .sets = {kFirstFoundVar}, .effects = {kFoundEffect}});
}

}  // namespace qm
