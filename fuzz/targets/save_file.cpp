// The save file: parsed, recognised, read into a profile's records and the
// variable store, and written back (what the game does at every start and
// level switch).
#include "base/xml.h"
#include "save/save_file.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    std::optional<qm::XmlDocument> doc = qm::XmlDocument::parse(bytes);
    if (!doc || !qm::IsSaveDocument(*doc)) return 0;
    qm::Player player;
    player.name = "Player";
    qm::Var_Stack vars;
    qm::SaveFileData live = qm::ReadSaveFile(*doc, player, vars);
    const std::string written = qm::WriteSaveFile(player, live, vars);
    // What the game writes must read back as a save.
    std::optional<qm::XmlDocument> again = qm::XmlDocument::parse(written);
    if (!again || !qm::IsSaveDocument(*again)) __builtin_trap();
    return 0;
}
