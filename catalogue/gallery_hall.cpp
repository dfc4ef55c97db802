/*
 * Reads the rows of the gallery file, works out a state for each door and puts it on the hall's
 * door sprites and exit hotspots. GalleryHall does this on level load: it takes the rows from
 * LoadGalleryDoors, asks GalleryDoorState about each, then sweeps the scene for doors without a
 * row. States are worked out afresh from the disk and the variable store, so nothing about a door
 * is cached between visits.
 */
#include "catalogue/gallery_hall.h"

#include <filesystem>
#include <set>

#include "base/log.h"
#include "base/text.h"
#include "base/xml.h"
#include "catalogue/catalogue.h"
#include "scene/scene_lists.h"
#include "scene/sprite.h"

namespace qm {

namespace {

constexpr const char* kGalleryFile = "data/managed/gallery.xml";
constexpr const char* kDoorPrefix = "G0_door_";
constexpr const char* kExitPrefix = "G0-";
constexpr const char* kVisitedVar = "G0_Visited";
constexpr const char* kWelcomeNote = "G0_Welcome";

}  // namespace

std::vector<GalleryDoor> LoadGalleryDoors(BehaviourContext& ctx) {
    std::vector<GalleryDoor> doors;
    std::string error;
    const std::optional<XmlDocument> doc = XmlDocument::load(ctx.core.gameDir / kGalleryFile, &error);
    if (!doc || !doc->root()) {
        ctx.core.log.line(std::string("Gallery - can't read ") + kGalleryFile + (error.empty() ? "" : ": " + error) +
                          "; every door stays sealed");
        return doors;
    }
    // Holds the scenes accepted so far, so a repeated scene is dropped and the earlier row keeps
    // its variable and value.
    std::set<std::string> seen;
    for (const XmlNode& row : doc->root().children("door")) {
        GalleryDoor d;
        d.scene = std::string(trim(row.attrOr("scene", "")));
        d.solved = std::string(trim(row.attrOr("solved", "")));
        if (d.scene.empty()) {
            ctx.core.log.line("Gallery - a door without a scene; skipped");
            continue;
        }
        if (!seen.insert(d.scene).second) {
            ctx.core.log.line("Gallery - the door of " + d.scene + " is listed twice; the first row holds");
            continue;
        }
        const std::string value = row.attrOr("value", "1");
        const std::optional<float> v = parseFloat(value);
        // The range check comes before the cast, which drops the fraction: "2.7" gives 2, while
        // "0" or "2000000" leave the default of 1.
        if (v && *v >= 1 && *v <= 1000000) {
            d.value = static_cast<int>(*v);
        } else {
            ctx.core.log.line("Gallery - the door of " + d.scene + ": value \"" + value +
                              "\" is not a positive number; 1");
        }
        if (d.solved.empty())
            ctx.core.log.line("Gallery - the door of " + d.scene + " names no variable; it never lights");
        doors.push_back(d);
    }
    return doors;
}

// The level file is asked about first, so a room without one is Sealed even when its variable says
// solved. The error_code overload keeps a failed lookup from throwing; it reads as a missing file.
// With value 3, a variable at 2 gives Open and 3 or more gives Lit.
DoorState GalleryDoorState(BehaviourContext& ctx, const GalleryDoor& door) {
    std::error_code ec;
    if (!std::filesystem::exists(ctx.core.gameDir / "data/levels" / (door.scene + ".mfl"), ec))
        return DoorState::Sealed;
    if (!door.solved.empty() && script::getInt(ctx, door.solved) >= door.value) return DoorState::Lit;
    return DoorState::Open;
}

int GalleryHall::OnLevelLoaded() {
    const std::vector<GalleryDoor> doors = LoadGalleryDoors(ctx_);
    std::set<std::string> listed;
    for (const GalleryDoor& d : doors) {
        listed.insert(d.scene);
        const DoorState state = GalleryDoorState(ctx_, d);
        Sprite* picture = find(kDoorPrefix + d.scene);
        const std::shared_ptr<SceneObject> exit = ctx_.core.lists.findHotspot(kExitPrefix + d.scene);
        if (!picture || !exit) {
            ctx_.core.log.line("Gallery - the hall has no " + std::string(picture ? "exit " : "door ") +
                               (picture ? kExitPrefix : kDoorPrefix) + d.scene);
        }
        // The enum values double as the sprite's frame numbers, so reordering DoorState would
        // change the pictures.
        if (picture) picture->frame = static_cast<int>(state);
        if (exit) exit->locked = state == DoorState::Sealed ? 1 : 0;
    }
    // A door in the hall that no row lists leads nowhere: it stays sealed.
    for (const auto& s : ctx_.core.lists.sceneObjects) {
        const std::string& n = s->name;
        // Doors with a row are passed over here because the first loop has set them.
        if (n.rfind(kDoorPrefix, 0) != 0 || listed.count(n.substr(std::string(kDoorPrefix).size()))) continue;
        ctx_.core.log.line("Gallery - " + n + " has no row in " + kGalleryFile + "; sealed");
        s->frame = static_cast<int>(DoorState::Sealed);
        if (auto exit = ctx_.core.lists.findHotspot(kExitPrefix + n.substr(std::string(kDoorPrefix).size())))
            exit->locked = 1;
    }
    // The variable is set along with the note, so later visits skip both.
    if (!script::getInt(ctx_, kVisitedVar)) {
        script::setInt(ctx_, kVisitedVar, 1);
        script::note(ctx_, kWelcomeNote);
    }
    return 0;
}

void RegisterGallery(Catalogue& c) {
    c.add<GalleryHall>("GalleryHall", {.notes = {kWelcomeNote}, .sets = {kVisitedVar}});
}

}  // namespace qm
