// The per-frame hotspot pass: tests every hotspot of the scene against the
// mouse, drives its hover state, turns a click into an item use, a level
// request or an examination, carries out a successful item use, presses the
// hotspot, and shows the note for a wrong item.
#pragma once

#include "scene/hotspot.h"
#include "scene/hotspot_layer.h"

namespace qm {

class EventManager;
class Log;
class MouseHolder;
class NotesApi;
struct SceneLists;

class HotspotPass final : public HotspotLayer {
public:
    HotspotPass(HotspotEnv& env, SceneLists& lists, EventManager& events, NotesApi& notes, MouseHolder& holder,
                Log& log)
          : env_(env), lists_(lists), events_(events), notes_(notes), holder_(holder), log_(log) {}

    // Game.RenderSceneObjects: once per frame while the scene alpha is 1.
    void RenderSceneObjects() override;

    int empty = 1;           // no hotspot was pressed in this pass (2 after an empty click)
    bool wrongItem = false;  // last pass: a held item did not fit a locked "Standard" hotspot
    bool itemUsed = false;   // last pass: an item use succeeded

private:
    void clickWithItem(SceneObject& h);
    void clickWithoutItem(SceneObject& h);

    HotspotEnv& env_;
    SceneLists& lists_;
    EventManager& events_;
    NotesApi& notes_;
    MouseHolder& holder_;
    Log& log_;
};

}  // namespace qm
