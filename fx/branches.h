// Swaying branches: a few nodes per scene (node 0 drawn as the branch, the
// others as leaf clusters) displaced around their rest positions on a shared
// phase, with an amplitude that follows the smoothed wind. In debug mode a
// small editor creates, moves and re-pictures nodes, undoes the last one and
// saves or reloads the scene's node file ("data/effects/lvl/<scene>.eff").
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/file_ops.h"
#include "platform/graphics.h"
#include "platform/picture_on_demand.h"

namespace qm {

class Clock;
class DWind;
class InputState;
class Log;
class Random;

struct BrunchNode {
    int idx = 0;
    float _x = 0, _y = 0;  // rest position
    float x = 0, y = 0;    // swayed position
    float mult = 0;        // vertical sway amplitude
    int hvar = 0;          // phase offset of the horizontal sway, degrees
    int frm = 0;           // leaf picture 0..9
    float a = 0;           // leaf turn amplitude, degrees
    int parent = -1;       // index of the node it grows from, -1 none

    void Draw(Graphics& g, const BrunchNode* parentNode) const;
};

struct Brunch {
    static constexpr int GAME_MODE = 0, CREATE_BRUNCH = 1, EDIT_BRUNCH = 2, SPRITE_EDIT = 3;
    static constexpr int Y_MOV = 20, Y_VAR = 5, X_MOV = 5;

    std::vector<BrunchNode> Nodes;
    int idx = 0;
    int x = 0, y = 0, parentIdx = 0;
};

struct Undo {
    int BrunchIdx = 0, NodeIdx = 0;
};

// What the branches read each frame.
struct BranchFrame {
    int debugMode = 0;
    int mouseHit = 0, mouseDown = 0;
    int backspaceHit = 0;  // read once a frame by the input poll
    float mouseX = 0, mouseY = 0;
};

// All branches of the scene and the editor's state.
class BranchSet {
public:
    BranchSet(const Clock& clock, Random& random, Log& log, std::filesystem::path gameDir)
          : clock_(clock), random_(random), log_(log), gameDir_(std::move(gameDir)) {}

    // Loaded when a branch is first drawn.
    void setImages(PictureOnDemand leavesAnim, PictureOnDemand brunchImage) {
        leavesAnim_ = std::move(leavesAnim);
        brunch_ = std::move(brunchImage);
    }
    void setScene(const std::string& sname) { sname_ = sname; }
    // The editor's saves go through these calls (a test makes them fail).
    void setFileOps(files::FileOps& ops) { fileOps_ = &ops; }
    std::filesystem::path nodeFile() const;

    // Once a frame, from the leaf simulation's drawing. input may be null
    // (no editor keys then).
    void Update(Graphics& g, const DWind* wind, const BranchFrame& frame, InputState* input);
    // The entry rule of a scene with a branch: its nodes from the node file.
    void Load();
    // Leaving the scene.
    void Clear();
    void RemoveLast();
    bool Save(const Brunch& b);
    void LoadBrunch(Brunch& b);

    // Editor steps (one branch).
    void OnGameMode(const DWind* wind);
    void OnCreateMode(Brunch& b, const BranchFrame& f);
    void OnEditMode(Brunch& b, const BranchFrame& f, InputState* input);
    void OnSpriteEditMode(Brunch& b, const BranchFrame& f, InputState* input);
    void Calculate(Brunch& b);
    void OnGameModeDraw(Graphics& g, const Brunch& b, bool atRest) const;
    void OnEditorDraw(Graphics& g, Brunch& b, bool pictures);

    std::vector<std::unique_ptr<Brunch>> brunchList;
    Brunch* curBrunch = nullptr;
    int nextBrunchIdx = 0;
    int selectedNode = -1;  // in curBrunch-independent terms: index into the edited branch
    int brunchMode = 0;
    int swayPhase = 0;
    std::int64_t lastSwayTick = 0;
    float smoothWind = 0;
    int rootX = 0, maxDX = 0;
    std::vector<Undo> undoList;

private:
    Brunch& newBrunch();
    int pick(const Brunch& b, const BranchFrame& f) const;
    void addNode(Brunch& b, float x, float y, float a, int frm, float mult, int parent);
    static const char* modeName(int mode);

    const Clock& clock_;
    Random& random_;
    Log& log_;
    std::filesystem::path gameDir_;
    std::string sname_;
    PictureOnDemand leavesAnim_, brunch_;
    double swayTime_ = 0;  // ms of sway steps owed
    files::FileOps* fileOps_ = &files::FileOps::system();
};

}  // namespace qm
