// What some scenes of the demo game are to the rules around them.
#include "logic/scene_roles.h"

namespace qm {

namespace {

constexpr std::string_view kMenus[] = {"meni", "options"};
constexpr std::string_view kWithoutHud[] = {"meni", "options", "Final"};
constexpr std::string_view kOutdoors[] = {"meni", "H0", "H18", "H13", "H14", "H15", "H10", "H11", "H12"};
constexpr SceneLoudness kIndoorThunder[] = {{"H16", 0.5f}};
constexpr std::string_view kFlashesOnCue[] = {"H16"};
// The particles add light there.
constexpr SceneSparkle kStrongSparkle[] = {{"H8", 3.0f, 2.0f, BlendMode::Light}};

constexpr SceneRoles kRoles{
    .mainMenu = "meni",
    .home = "H0",
    .menus = kMenus,
    .withoutHud = kWithoutHud,
    .outdoors = kOutdoors,
    .outdoorThunder = 0.7f,
    .indoorThunder = 0.3f,
    .indoorThunderOf = kIndoorThunder,
    .flashesOnCue = kFlashesOnCue,
    .strongSparkle = kStrongSparkle,
};

}  // namespace

const SceneRoles& sceneRoles() { return kRoles; }

}  // namespace qm
