#include "logic/scene_effects.h"

namespace qm {

namespace {

const std::vector<SceneEffects>& table() {
    static const std::vector<SceneEffects> scenes = {
        // The main menu: leaves blown in from the right, resting on the
        // window sill and the panelling; the branch at the window; moonlight
        // through it.
        {"meni",
         true,
         {16,
          20,
          2.5f,
          0.5f,
          -1,
          {{40, 622, 330, 12, 0}, {380, 622, 300, 12, 0}, {1070, 517, 130, 8, 0}},
          {{1000, 50, 200, 100}},
          1.0f,
          35},
         true,
         {{"Shaft of light 2", 400, 190, 260, 60, 1}}},
        // The front of the house: fireflies by the shed, mist on the mere,
        // clouds crossing the sky, leaves off the big tree that rest a while
        // on the sills, the porch roof and the shed roof.
        {"H0",
         true,
         {9.8f,
          30,
          2.5f,
          0.5f,
          -1,
          {{426, 316, 90, 10, 0},
           {494, 342, 212, 10, 0},
           {366, 518, 104, 10, 0},
           {690, 518, 86, 10, 0},
           {776, 366, 206, 12, 0}},
          {{1115, 120, 60, 400}},
          3.5f,
          50},
         false,
         {{"nightFlies", 880, 520, 520, 220, 1},
          {"Misty", 190, 575, 380, 70, 2.5f},
          {"CloudArea", 600, 110, 1200, 200, 1}}},
        // The hall: dust in the lamplight.
        {"H5", false, {}, false, {{"dust1", 600, 360, 900, 420, 1.2f}}},
    };
    return scenes;
}

}  // namespace

std::span<const SceneEffects> sceneEffectsTable() { return table(); }

}  // namespace qm
