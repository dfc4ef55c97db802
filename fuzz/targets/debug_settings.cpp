// The developer settings file "debug.dbg": read from the bytes as the game
// reads it at start-up, with the log opened and written when the file asks
// for it.
#include "base/log.h"
#include "core/debug_settings.h"
#include "fuzz/scratch.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path folder = qm::fuzz::Scratch::folder();
    qm::fuzz::writeBytes(folder / "debug.dbg", qm::fuzz::asText(data, size));
    qm::Log log;
    log.setQuiet(true);
    const qm::DebugSettings s = qm::ReadDebugSettings(folder / "debug.dbg", folder / "log.txt", log);
    if (s.WriteLog) log.line("settings read");
    return 0;
}
