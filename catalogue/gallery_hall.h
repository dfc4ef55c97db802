// The gallery hall: one door per room of the gallery wing, listed in the
// data file "data/managed/gallery.xml". A row names the room's scene and
// the variable its completion sets; the hall's level file holds, for each
// row, the door sprite "G0_door_" + scene (three frames: sealed, open, lit)
// and the exit hotspot "G0-" + scene. A door is sealed while its room has no
// level file, open once it has one, and lit once the room's variable is set
// (the variable store keeps it in the progress).
#pragma once

#include <string>
#include <vector>

#include "catalogue/scene_behaviour.h"

namespace qm {

struct GalleryDoor {
    std::string scene;   // the room's level name
    std::string solved;  // the variable its completion sets
    int value = 1;       // the room counts as solved from this value on
};

enum class DoorState { Sealed = 0, Open = 1, Lit = 2 };

// The rows of the gallery file; a damaged or missing file, and every row
// without a scene, is a log line (the rows that can be read are kept).
std::vector<GalleryDoor> LoadGalleryDoors(BehaviourContext& ctx);
// A door's state from the game directory and the variable store.
DoorState GalleryDoorState(BehaviourContext& ctx, const GalleryDoor& door);

// On the hall's background: sets every door's picture and exit on entry.
class GalleryHall : public SceneBehaviour {
public:
    using SceneBehaviour::SceneBehaviour;
    int OnLevelLoaded() override;
};

}  // namespace qm
