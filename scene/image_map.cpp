#include "scene/image_map.h"

#include <sstream>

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

const seqType* ImageMapDatablock::findSequence(std::string_view seqName) const {
    for (const auto& s : SEQUENCES)
        if (s.name == seqName) return &s;
    return nullptr;
}

BlendColour parseBlendColor(std::string_view text) {
    float v[4] = {1, 1, 1, 1};
    std::istringstream in{std::string(text)};
    std::string token;
    for (int i = 0; i < 4 && in >> token; ++i) {
        if (auto f = parseFloat(token)) v[i] = *f;
    }
    return {v[0], v[1], v[2], v[3]};
}

}  // namespace qm
