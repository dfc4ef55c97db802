// Input scripts: parsed from the bytes; a script that parses is played
// against the input state frame by frame (30 ms apart) until it finishes or
// 20,000 frames have passed, as the headless runner plays it.
#include "core/script.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    auto commands = qm::parseScript(std::string(reinterpret_cast<const char*>(data), size), &error);
    if (!commands) {
        if (error.empty()) __builtin_trap();  // a refused script says why
        return 0;
    }
    qm::ScriptPlayer player(std::move(*commands));
    qm::InputState input;
    qm::ScriptRequests requests;
    std::int64_t now = 0;
    for (int frame = 0; frame < 20000 && !player.finished(); ++frame) {
        requests = {};
        player.update(now, input, requests);
        if (requests.quit) break;
        now += 30;
    }
    return 0;
}
