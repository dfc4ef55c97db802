#include "scene/image_map.h"

#include <algorithm>

#include "base/log.h"
#include "base/text.h"

namespace qm {

std::optional<ImageMapDatablock> ImageMapDatablock::Create(std::string_view imageName, Log& log) {
    if (imageName.empty()) {
        log.console("Error - Can't Create ImageDataBlock without file name !");
        return std::nullopt;
    }
    ImageMapDatablock idb;
    idb.imageName = std::string(imageName);
    return idb;
}

// The first match wins. The pointer refers into SEQUENCES, so changing that vector can invalidate
// it.
const seqType* ImageMapDatablock::findSequence(std::string_view seqName) const {
    for (const auto& s : SEQUENCES)
        if (s.name == seqName) return &s;
    return nullptr;
}

// Read for every sprite every frame, so the words are cut out of the text
// in place rather than through a stream.
BlendColour parseBlendColor(std::string_view text) {
    float v[4] = {1, 1, 1, 1};
    constexpr std::string_view kSpace = " \t\n\r\f\v";
    std::size_t at = 0;
    for (int i = 0; i < 4; ++i) {
        const std::size_t start = text.find_first_not_of(kSpace, at);
        if (start == std::string_view::npos) break;
        const std::size_t end = std::min(text.find_first_of(kSpace, start), text.size());
        if (auto f = parseFloat(text.substr(start, end - start))) v[i] = *f;
        at = end;
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace qm
