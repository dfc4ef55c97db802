/*
 * Delays loading until get() is called and keeps the outcome in a Source that copies share. A
 * picture passed in loaded starts as tried, so get() never touches its null graphics pointer.
 */
#include "platform/picture_on_demand.h"

namespace qm {

PictureOnDemand::PictureOnDemand(ImageRef loaded) : source_(std::make_shared<Source>()) {
    source_->tried = true;
    source_->image = std::move(loaded);
}

PictureOnDemand::PictureOnDemand(Graphics& graphics, std::string path, int cellWidth, int cellHeight, int firstFrame,
                                 int frameCount)
      : source_(std::make_shared<Source>(
            Source{&graphics, std::move(path), cellWidth, cellHeight, firstFrame, frameCount, false, nullptr})) {}

const ImageRef& PictureOnDemand::get() const {
    static const ImageRef none;
    if (!source_) return none;
    Source& s = *source_;
    if (!s.tried) {
        // Set before loading, so a load that fails or throws is not attempted again.
        s.tried = true;
        s.image = s.cellWidth > 0
                      ? s.graphics->loadAnimImage(s.path, s.cellWidth, s.cellHeight, s.firstFrame, s.frameCount)
                      : s.graphics->loadImage(s.path);
    }
    return s.image;
}

}  // namespace qm
