// The picture and animation description of a sprite: which image strip, how
// it is cut into frames, the frame list and its timing, and the named
// sequences that play parts of the frame list.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class Log;

// A named range of the frame list with its own timing.
struct seqType {
    std::string name = "root";
    int fromFrame = 0, toFrame = 0;  // inclusive indices into animSequence
    int fps = 20;
    int first = 0;
    int animationCycle = 0, randomStart = 0, animationPingPong = 0, animationReverse = 0;
};

struct ImageMapDatablock {
    std::string name;
    std::string imageName;  // file under data/images/
    std::string imageMode = "Full";
    int frameCount = 1;
    int cellCountX = -1, cellCountY = -1;
    int cellWidth = 0, cellHeight = 0;
    int preload = 1, allowUnload = 1;
    int animated = 0;
    std::string blendColor = "1.0 1.0 1.0 1.0";  // r g b a, each 0..1
    std::string animSequence;                    // strip frame numbers separated by blanks
    int multiSeqence = 0;
    std::vector<seqType> SEQUENCES;
    std::string currAnim = "root";
    int animationTime = 1;  // frames per second of the plain animation
    int animationCycle = 0;
    int randomStart = 0, startFrame = 0;
    int animationPingPong = 0;
    int animationReverse = 0;
    int setRevers = 0;
    int stop = 0;
    int it = 1;  // frame direction

    // nullopt (after an error line) when the image name is empty.
    static std::optional<ImageMapDatablock> Create(std::string_view imageName, Log& log);

    const seqType* findSequence(std::string_view seqName) const;
};

// The four blendColor values; missing or bad values read as 1.
struct BlendColour {
    float r = 1, g = 1, b = 1, a = 1;
};
BlendColour parseBlendColor(std::string_view text);

}  // namespace qm
