// The task list: the bytes become a profile's copy of the task list, which
// the task manager reads as the game does when a profile's progress is
// loaded (a damaged copy is made again from the demo's template). What it
// read must survive being written back and read again, field for field. Then
// the hint button is pressed in every scene of the demo's scene tree (tasks
// found done are taken off the copy, the guidance follows the player from
// exit to exit, the sparkle shrinks), and the copy left on disk must read
// back as the list the manager holds.
#include "fuzz/hint_world.h"

#include <cstdint>

namespace fs = std::filesystem;

namespace {

bool sameTasks(const std::vector<qm::Task>& a, const std::vector<qm::Task>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const qm::Task& x = a[i];
        const qm::Task& y = b[i];
        if (x.code != y.code || x.level != y.level || x.class_ != y.class_ || x.val != y.val ||
            x.varName != y.varName || x.text != y.text || x.weight != y.weight)
            return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fs::path dir = qm::fuzz::freshFolder("tasks");
    const fs::path managed = qm::fuzz::demoManaged();
    qm::fuzz::HintWorld world(dir, managed / "navGraph.xml", managed / "navLinks.xml", managed / "tasks.xml");
    qm::fuzz::writeBytes(world.copy(), qm::fuzz::asText(data, size));

    world.manager.Load();
    const std::vector<qm::Task> read = world.manager.tasks();
    world.manager.Save();
    world.manager.Load();
    if (!sameTasks(world.manager.tasks(), read)) __builtin_trap();

    world.pressHintEverywhere();
    const std::vector<qm::Task> left = world.manager.tasks();
    world.manager.Load();
    if (!sameTasks(world.manager.tasks(), left)) __builtin_trap();
    return 0;
}
