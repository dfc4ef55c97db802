// Morphing objects: a scene object that slowly cross-fades between its own
// picture and an altered one ("_1" -> "_2" in its name); a click finds it for
// good (the player's morphing list), a sparkle plays and the morph dialog
// reports how many of the game's morphing objects have been found.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "catalogue/scene_behaviour.h"

namespace qm {

class AttachedEffect;

// The dialog's state: shown from a find until "HideMorphDialog", and its star.
// The class name of the morphing objects in the level files (the default
// data lists their sprites).
inline constexpr std::string_view kMorphingClass = "Morphing";

struct MorphDialogState {
    bool shown = false;
    int starFrame = 0;
    int starDir = 1;            // 1 counting up, -1 down
    std::int64_t starTime = 0;  // last star step
};

// "found / total ( percent% ) complete", the counter line of the dialog.
std::string MorphCounterLine(int found, int total);
int MorphPercentage(int found, int total);

// The found step every morphing object shares.
void MorphFound(BehaviourContext& ctx);
void HideMorphDialog(BehaviourContext& ctx);
// Draws the dialog (while shown) for a GUI object at (objX, objY).
void DrawMorphDialog(BehaviourContext& ctx, float objX, float objY, const ImageRef& star);

// The altered picture's file for an owner name.
std::string MorphPicturePath(const std::string& ownerName);

class Morphing : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
    int Update() override;
    int LateUpdate() override;
    int OnLevelEnded() override;

    ImageRef img;
    std::int64_t t1 = 0, t2 = 0;
    std::int32_t morph = 0;
    float a = 1, a1 = 1;
    std::int32_t active = 0;
    std::int32_t kill = 0;
    std::shared_ptr<AttachedEffect> morphEff;

private:
    std::int64_t nextFlip();
    // The find in the log, and the last one's word that all are found.
    void logFind();
};

}  // namespace qm
