// Jpeg pictures: the size check and the decoder the game uses for every image.
#include "platform/image_codec.h"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::span<const std::uint8_t> bytes(data, size);
    qm::peekImageSize(bytes);
    if (auto image = qm::decodeJpeg(bytes)) {
        // A decoded picture holds exactly its pixels.
        if (image->rgba.size() != static_cast<std::size_t>(image->width) * image->height * 4) __builtin_trap();
    }
    return 0;
}
