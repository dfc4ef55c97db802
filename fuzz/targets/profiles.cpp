// The profiles file: the bytes become "profiles.xml" of a fresh per-user
// folder, the game starts on it (the list read, its names checked, the
// active profile chosen and loaded, or made fresh), then writes the list back
// and reads it again. Nothing may land outside the per-user folder, every
// slot must hold a usable name, and what the game wrote must read back as the
// same slots.
#include "base/log.h"
#include "fuzz/scratch.h"
#include "platform/clock.h"
#include "save/player_manager.h"

#include <cstdint>

namespace {

namespace fs = std::filesystem;

struct World {
    fs::path profileFolder;
    fs::path gameFolder;
    qm::Var_Stack vars;
    qm::PlayerOptions options;
    qm::GameStateReset reset;
    qm::NoLiveGame link;
    qm::Log log;
    qm::VirtualClock clock{5000};
    qm::fuzz::NoFlushFileOps fileOps;

    World(fs::path profiles, fs::path game) : profileFolder(std::move(profiles)), gameFolder(std::move(game)) {
        log.setQuiet(true);
    }
    qm::PlayerManagerContext context() {
        return qm::PlayerManagerContext{profileFolder, gameFolder, vars,  options,    reset,
                                        link,          log,        clock, "Morphing", fileOps};
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path root = qm::fuzz::freshFolder("profiles");
    const fs::path profileFolder = root / "user" / "MorvishGames" / "TQMR_1_5_1";
    const fs::path gameFolder = root / "game";
    fs::create_directories(gameFolder / "data" / "levels");
    qm::fuzz::writeBytes(profileFolder / "profiles.xml", qm::fuzz::asText(data, size));

    std::array<std::string, 3> slots;
    {
        World world(profileFolder, gameFolder);
        qm::PlayerManager pm(world.context());
        pm.LoadProfiles();
        for (const std::string& name : pm.profiles.profileNames) {
            if (!name.empty() && !qm::isValidProfileName(name)) __builtin_trap();
        }
        if (pm.curent_name.empty() || !qm::isValidProfileName(pm.curent_name)) __builtin_trap();
        slots = pm.profiles.profileNames;
        if (!pm.SaveProfiles()) __builtin_trap();
    }
    // Only the per-user folder was written to.
    for (const fs::directory_entry& entry : fs::directory_iterator(root)) {
        if (entry.path().filename() != "user" && entry.path().filename() != "game") __builtin_trap();
    }
    for (const fs::directory_entry& entry : fs::directory_iterator(root / "user")) {
        if (entry.path().filename() != "MorvishGames") __builtin_trap();
    }
    // The written list reads back as the same slots.
    World again(profileFolder, gameFolder);
    qm::PlayerManager pm(again.context());
    pm.LoadProfiles();
    if (pm.profiles.profileNames != slots) __builtin_trap();
    return 0;
}
