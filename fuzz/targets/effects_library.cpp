// The effects library ("data/effects/qmr.eff"): the bytes are read as the
// library, its pictures loaded from a stand-in particle sheet, and each of
// its first effects is copied into a particle manager at full amount and run
// for 90 fixed steps (3 s) with drawing, so every curve, rate and picture
// cell it gives is used.
#include "base/log.h"
#include "fuzz/scratch.h"
#include "fx/effects_library.h"
#include "fx/particle_manager.h"
#include "platform/image_codec.h"
#include "platform/random.h"
#include "platform/recording_graphics.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The names after `effect "` at the start of a line, in file order.
std::vector<std::string> effectNames(std::string_view text, std::size_t most) {
    std::vector<std::string> names;
    std::size_t at = 0;
    while (names.size() < most && (at = text.find("effect \"", at)) != std::string_view::npos) {
        const std::size_t start = at + 8, end = text.find('"', start);
        if (end == std::string_view::npos) break;
        names.emplace_back(text.substr(start, end - start));
        at = end;
    }
    return names;
}

fs::path gameWithParticleSheet() {
    const fs::path game = qm::fuzz::freshFolder("effects");
    std::vector<std::uint8_t> rgba(512 * 64 * 4, 255);
    const auto png = qm::encodePng(rgba.data(), 512, 64, 1);
    qm::fuzz::writeBytes(game / "data" / "effects" / "particles.png",
                         {reinterpret_cast<const char*>(png->data()), png->size()});
    return game;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fs::path game = gameWithParticleSheet();
    const std::string_view text = qm::fuzz::asText(data, size);
    qm::Log log;
    log.setQuiet(true);
    qm::RecordingGraphics graphics(&log);
    qm::tlEffectsLibrary library;
    library.Parse(text, "fuzz", log);
    library.LoadImages(graphics, game);

    qm::Random random(11);
    qm::tlParticleManager manager(5000, random);
    manager.SetScreenSize(1200, 750);
    for (const std::string& name : effectNames(text, 8)) {
        if (auto def = library.GetEffect(name)) {
            auto effect = qm::tlParticleManager::CopyEffect(def);
            effect->SetX(600);
            effect->SetY(375);
            effect->SetAmount(1);
            manager.AddEffect(effect);
        }
    }
    for (int step = 0; step < 90; ++step) {
        manager.Update();
        if (manager.ParticleCount() > manager.Capacity()) __builtin_trap();
        if (step % 10 == 0) {
            graphics.calls.clear();
            manager.DrawParticles(graphics, 0.5f);
        }
    }
    return 0;
}
