// A picture decoded on its first use instead of when its owner is made, so
// that start-up decodes only what the first frames show (the pause picture,
// the sparkle strips, the effects' pictures wait until they are drawn).
// Copies share the picture: it is loaded once for all of them.
#pragma once

#include <memory>
#include <string>

#include "platform/graphics.h"

namespace qm {

class PictureOnDemand {
public:
    PictureOnDemand() = default;  // no picture: get() answers nullptr
    // A picture loaded already.
    explicit PictureOnDemand(ImageRef loaded);
    // Graphics::loadImage of the file on the first get(), or loadAnimImage
    // when cellWidth > 0. The graphics must outlive every copy.
    PictureOnDemand(Graphics& graphics, std::string path, int cellWidth = 0, int cellHeight = 0, int firstFrame = 0,
                    int frameCount = 1);

    // The picture, loaded on the first call only: a file that cannot be
    // loaded is reported once (by the loader) and answers nullptr from then on.
    const ImageRef& get() const;
    // Whether the file was loaded (or tried) already.
    bool loaded() const { return !source_ || source_->tried; }

private:
    struct Source {
        Graphics* graphics = nullptr;
        std::string path;
        int cellWidth = 0, cellHeight = 0, firstFrame = 0, frameCount = 1;
        bool tried = false;
        ImageRef image;
    };
    std::shared_ptr<Source> source_;
};

}  // namespace qm
