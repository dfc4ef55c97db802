// OGG Vorbis sounds: the bytes become a sound file, opened and decoded to
// the end by the reader every sound, music piece and voice line goes
// through, then rewound and read again as a looping sound would be. A read
// hands back whole frames, never more than asked.
#include "fuzz/scratch.h"
#include "platform/audio/ogg_file.h"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::filesystem::path file = qm::fuzz::Scratch::folder() / "sound.ogg";
    qm::fuzz::writeBytes(file, qm::fuzz::asText(data, size));
    qm::VorbisReader reader;
    std::string why;
    if (!reader.open(file, why)) return 0;
    std::vector<char> chunk(1u << 14);
    std::size_t total = 0;
    for (int pass = 0; pass < 2; ++pass) {
        // A few seconds of sound are plenty for any input this small.
        while (total < (32u << 20)) {
            const std::size_t got = reader.read(chunk.data(), chunk.size());
            if (got > chunk.size() || got % reader.bytesPerFrame() != 0) __builtin_trap();
            if (got == 0) break;
            total += got;
        }
        if (!reader.rewind()) break;
    }
    return 0;
}
