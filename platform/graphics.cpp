// The backend-independent part of the drawing layer: image and font loading,
// frame geometry, text metrics and the pixel-exact collision layers.
#include "platform/graphics.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <unordered_map>

#include "base/log.h"
#include "platform/draw_transform.h"
#include "platform/files.h"
#include "platform/font.h"
#include "platform/image_codec.h"
#include "platform/picture_cache.h"

namespace qm {

namespace {
// Valid layers are 1 to 32; collideImage drops entries outside that range.
constexpr int kCollisionLayers = 32;
constexpr std::size_t kMaxImageFileBytes = 128u << 20;
constexpr std::size_t kMaxFontFileBytes = 64u << 20;

// At least 1, because frameX and frameY divide by it; a picture narrower than its cell counts as
// one column.
int cellsAcross(const Image& img) { return img.cellWidth > 0 ? std::max(1, img.width / img.cellWidth) : 1; }
}  // namespace

// ---------------------------------------------------------------- Image

int Image::frameX(int frame) const { return ((firstCell + frame) % cellsAcross(*this)) * cellWidth; }

// Cells are numbered row by row from the picture's corner. With a 256 pixel wide picture, 64 x 64
// cells and firstCell 2, frame 3 is cell 5: column 1, row 1, so x = 64 and y = 64.
int Image::frameY(int frame) const { return ((firstCell + frame) / cellsAcross(*this)) * cellHeight; }

namespace {

constexpr std::size_t kLevels = std::size(Image::kVisibleLevels);

// The visible boxes of every cell of a cut, each cell's for every level
// side by side, in one pass over the picture.
std::vector<FrameBox> visibleBoxesOf(const PictureData& picture, int cellW, int cellH) {
    // Remainders at the right and bottom that do not fill a cell are left out, but a picture
    // smaller than one cell still gets one box.
    const int across = std::max(1, picture.width / cellW), down = std::max(1, picture.height / cellH);
    // The starting box is inside out, each minimum at its highest and each maximum at its lowest,
    // so the first visible pixel sets all bounds. A cell with no visible pixel keeps it, with left
    // greater than right.
    const FrameBox none{cellW, cellH, 0, 0, cellW + cellH, -1, cellW, -cellH};
    std::vector<FrameBox> boxes(static_cast<std::size_t>(across) * static_cast<std::size_t>(down) * kLevels, none);
    const std::size_t w = static_cast<std::size_t>(picture.width);
    for (int y = 0; y < std::min(picture.height, down * cellH); ++y) {
        // The pointer starts at the alpha byte of the row's first pixel, so stepping by 4 reads
        // alpha alone.
        const std::uint8_t* row = picture.rgba.data() + static_cast<std::size_t>(y) * w * 4 + 3;
        FrameBox* rowBoxes = &boxes[static_cast<std::size_t>(y / cellH) * static_cast<std::size_t>(across) * kLevels];
        const int cy = y % cellH;
        for (int x = 0; x < std::min(picture.width, across * cellW); ++x) {
            const std::uint8_t alpha = row[static_cast<std::size_t>(x) * 4];
            if (alpha == 0) continue;
            const int cx = x % cellW;
            FrameBox* cell = &rowBoxes[static_cast<std::size_t>(x / cellW) * kLevels];
            // Stops at the first level the alpha does not exceed, which relies on kVisibleLevels
            // being in ascending order.
            for (std::size_t l = 0; l < kLevels && alpha > Image::kVisibleLevels[l]; ++l) {
                FrameBox& b = cell[l];
                // right and bottom are exclusive, while the sums and differences, which bound the
                // pixels along the two diagonals, are inclusive. A single pixel at (3, 2) gives
                // left 3, right 4, top 2, bottom 3, sum 5 and difference 1.
                b.left = std::min(b.left, cx), b.right = std::max(b.right, cx + 1);
                b.top = std::min(b.top, cy), b.bottom = std::max(b.bottom, cy + 1);
                b.sumMin = std::min(b.sumMin, cx + cy), b.sumMax = std::max(b.sumMax, cx + cy);
                b.diffMin = std::min(b.diffMin, cx - cy), b.diffMax = std::max(b.diffMax, cx - cy);
            }
        }
    }
    return boxes;
}

}  // namespace

// Answers from boxes computed once per cut and stored in the picture. Wherever the pixels cannot
// settle the matter, as for video, missing pixels or a frame outside the cut, it returns the whole
// cell, which at worst is too large.
FrameBox Image::visibleBox(int frame, std::uint8_t above) const {
    const FrameBox whole = FrameBox::whole(cellWidth, cellHeight);
    const PictureData& pic = *picture;
    if (cellWidth <= 0 || cellHeight <= 0 || pic.width != width || pic.height != height || video ||
        pic.rgba.size() < static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return whole;
    PictureData::VisibleCells& cells = picture->visibleCells;
    // The picture remembers the boxes of one cell size. Images that share a picture but cut it
    // differently replace each other's boxes, and each switch costs a full pass over the pixels.
    if (cells.cellWidth != cellWidth || cells.cellHeight != cellHeight || cells.boxes.empty()) {
        cells.boxes = visibleBoxesOf(pic, cellWidth, cellHeight);
        cells.cellWidth = cellWidth;
        cells.cellHeight = cellHeight;
    }
    // Frames are counted in cells left to right, top to bottom, as frameX and frameY place them.
    const long long cell = static_cast<long long>(firstCell) + frame;
    if (cell < 0 || cell >= static_cast<long long>(cells.boxes.size() / kLevels)) return whole;
    // A cell running past the picture shows its edge's pixels stretched (as
    // the texture's edge is sampled): no box of its own.
    if (frameX(frame) + cellWidth > width || frameY(frame) + cellHeight > height) return whole;
    // Picks the highest level not over `above`. Its box then holds the pixels with alpha greater
    // than `above` and perhaps some fainter ones, so it may be loose but cuts nothing off, as long
    // as level 0 itself is not over `above`.
    std::size_t level = 0;
    while (level + 1 < kLevels && kVisibleLevels[level + 1] <= above) ++level;
    return cells.boxes[static_cast<std::size_t>(cell) * kLevels + level];
}

std::uint8_t Image::alphaAt(int frame, int x, int y) const {
    if (!hasFrame(frame) || x < 0 || y < 0 || x >= cellWidth || y >= cellHeight) return 0;
    const int px = frameX(frame) + x, py = frameY(frame) + y;
    // The last cell of a strip can run past the picture; there is nothing opaque out there.
    if (px >= width || py >= height) return 0;
    const std::size_t at =
        (static_cast<std::size_t>(py) * static_cast<std::size_t>(width) + static_cast<std::size_t>(px)) * 4 + 3;
    const std::vector<std::uint8_t>& rgba = picture->rgba;
    // rgba can be shorter than the size suggests, as with video images, which have no pixels here;
    // such places count as transparent.
    return at < rgba.size() ? rgba[at] : 0;
}

namespace {

// The picture's alpha bits, made on first use (rgba holds every pixel).
const std::uint64_t* alphaBitsOf(const PictureData& p) {
    const std::size_t w = static_cast<std::size_t>(p.width), h = static_cast<std::size_t>(p.height);
    // An empty alphaBits means not built yet. The caller must have checked that rgba covers the
    // whole picture, since the loop reads it without bounds checks.
    if (p.alphaBits.empty() && w > 0 && h > 0) {
        // Each row starts on a new word: 64 pixels take one word, 65 take two. Pixel x is bit x %
        // 64 of word x / 64, so x = 70 is bit 6 of word 1.
        p.alphaRowWords = (w + 63) / 64;
        p.alphaBits.assign(p.alphaRowWords * h, 0);
        for (std::size_t y = 0; y < h; ++y) {
            const std::uint8_t* alpha = p.rgba.data() + y * w * 4 + 3;
            std::uint64_t* row = p.alphaBits.data() + y * p.alphaRowWords;
            for (std::size_t x = 0; x < w; ++x)
                if (alpha[x * 4]) row[x / 64] |= std::uint64_t{1} << (x % 64);
        }
    }
    return p.alphaBits.data();
}

// Whether any bit of columns a..b (a <= b) of the row is set.
bool rowHasBits(const std::uint64_t* row, std::size_t a, std::size_t b) {
    const std::size_t first = a / 64, last = b / 64;
    // fromA clears the bits below a and toB those above b. For a = 5 and b = 9 the two together
    // keep bits 5 to 9.
    const std::uint64_t fromA = ~std::uint64_t{0} << (a % 64), toB = ~std::uint64_t{0} >> (63 - b % 64);
    // When both ends fall in one word, both masks must apply at once; testing them separately
    // would count bits outside a..b.
    if (first == last) return (row[first] & fromA & toB) != 0;
    if (row[first] & fromA) return true;
    for (std::size_t k = first + 1; k < last; ++k)
        if (row[k]) return true;
    return (row[last] & toB) != 0;
}

// Whether any pixel of the block (frame pixels i0..i1, j0..j1, inside the
// cell) has alpha above 0: alphaAt over the block, with the frame's place
// and the picture's bounds found once instead of per pixel.
bool blockHasAlpha(const Image& img, int frame, int i0, int j0, int i1, int j1) {
    if (!img.hasFrame(frame)) return false;
    const PictureData& picture = *img.picture;
    const std::size_t w = static_cast<std::size_t>(img.width), h = static_cast<std::size_t>(img.height);
    if (picture.rgba.size() < w * h * 4 || picture.width != img.width ||
        picture.height != img.height) {  // pixels missing: the careful way
        for (int j = j0; j <= j1; ++j)
            for (int i = i0; i <= i1; ++i)
                if (img.alphaAt(frame, i, j) > 0) return true;
        return false;
    }
    // The first cell of a picture (every picture of one frame, most of a
    // scene's sprites) sits at the corner: no divisions to find it.
    const bool corner = img.firstCell + frame == 0;
    const int fx = corner ? 0 : img.frameX(frame), fy = corner ? 0 : img.frameY(frame);
    // A strip's last cells may run past the picture: no pixels there.
    i1 = std::min(i1, img.width - 1 - fx);
    // Clamping can push the end before the start when the cell lies wholly outside the picture;
    // the next check turns that into no hit before the unsigned conversions below.
    j1 = std::min(j1, img.height - 1 - fy);
    if (i0 > i1 || j0 > j1) return false;
    // The size check above has made sure that rgba covers the picture, as alphaBitsOf needs.
    const std::uint64_t* bits = alphaBitsOf(picture);
    const std::size_t a = static_cast<std::size_t>(fx) + static_cast<std::size_t>(i0),
                      b = static_cast<std::size_t>(fx) + static_cast<std::size_t>(i1);
    for (int j = j0; j <= j1; ++j)
        if (rowHasBits(bits + static_cast<std::size_t>(fy + j) * picture.alphaRowWords, a, b)) return true;
    return false;
}

}  // namespace

bool Graphics::allOpaque(const std::vector<std::uint8_t>& rgba) {
    if (rgba.empty()) return false;
    // The AND of all alpha bytes stays 255 only if each of them is 255; a single 254 already
    // clears a bit for good.
    std::uint8_t all = 255;
    for (std::size_t i = 3; i < rgba.size(); i += 4) all &= rgba[i];
    return all == 255;
}

// ---------------------------------------------------------------- budget

PictureCharge::PictureCharge(std::shared_ptr<PictureBudget> budget, std::size_t bytes)
      : budget_(std::move(budget)), bytes_(bytes) {
    // Only records the use. Whether the bytes fit is asked beforehand through budgetAllows, which
    // itself reserves nothing.
    if (budget_) budget_->usedBytes += bytes_;
}

PictureCharge::~PictureCharge() {
    // The shared pointer keeps the budget alive for charges that outlast the Graphics object.
    if (budget_) budget_->usedBytes -= bytes_;
}

PictureCharge::PictureCharge(PictureCharge&& other) noexcept : budget_(std::move(other.budget_)), bytes_(other.bytes_) {
    // Without a budget the moved-from charge subtracts nothing when it dies, so the same bytes are
    // not given back twice.
    other.budget_.reset();
}

PictureCharge& PictureCharge::operator=(PictureCharge&& other) noexcept {
    if (this != &other) {
        // The old charge is returned before the new one is taken over. The incoming bytes are
        // already counted in their budget, so they are not added again.
        if (budget_) budget_->usedBytes -= bytes_;
        budget_ = std::move(other.budget_);
        bytes_ = other.bytes_;
        other.budget_.reset();
    }
    return *this;
}

bool Graphics::budgetAllows(std::size_t bytes, const std::string& what, int width, int height) const {
    const PictureBudget& b = *budget_;
    // Written as a subtraction so that a huge request cannot overflow the sum; the first test
    // keeps the subtraction from wrapping when use is already over the limit. With limit 100 and
    // 70 used, 30 passes and 31 is refused.
    if (b.usedBytes <= b.limitBytes && bytes <= b.limitBytes - b.usedBytes) return true;
    if (log_) {
        constexpr std::size_t kMB = 1u << 20;
        const std::string msg = "Picture refused, the memory for pictures is spent: " + what + " (" +
                                std::to_string(width) + " x " + std::to_string(height) + " needs " +
                                std::to_string((bytes + kMB - 1) / kMB) + " MB; " + std::to_string(b.usedBytes / kMB) +
                                " of " + std::to_string(b.limitBytes / kMB) + " MB in use)";
        log_->line(msg);
        log_->console(msg);
    }
    return false;
}

// ---------------------------------------------------------------- loading

Graphics::Graphics()
      : pictureCache_(std::make_shared<DecodedPictureCache>()), livePictures_(std::make_shared<LivePictures>()) {}

void Graphics::setPictureCacheLimit(std::size_t bytes) { pictureCache_->setLimit(bytes); }

struct Graphics::PictureSource {
    std::optional<DecodedPictureCache::FileStamp> stamp;  // none: not from a file the cache can follow
};

// Finds the picture of a file that some image still shows, so that loading it again shares pixels
// and texture. The pointers are weak: this table keeps no picture alive.
struct Graphics::LivePictures {
    struct Entry {
        DecodedPictureCache::FileStamp stamp;
        std::weak_ptr<PictureData> picture;
    };
    std::unordered_map<std::string, Entry> byPath;
    std::size_t sweepAt = 64;  // entries whose pictures went are swept past this many

    std::shared_ptr<PictureData> find(const std::string& path, const DecodedPictureCache::FileStamp& stamp) const {
        const auto it = byPath.find(path);
        // A different stamp means the file has changed since, so its old picture must not be
        // shared with new images.
        if (it == byPath.end() || !(it->second.stamp == stamp)) return nullptr;
        auto picture = it->second.picture.lock();
        // A picture whose pixels were altered in memory no longer matches its file and is not
        // handed out.
        return picture && !picture->pixelsChanged ? picture : nullptr;
    }
    void add(const std::string& path, const DecodedPictureCache::FileStamp& stamp,
             const std::shared_ptr<PictureData>& picture) {
        // One entry per path: a newer version of the file replaces the older one, whose picture
        // lives on with the images that hold it.
        byPath[path] = {stamp, picture};
        if (byPath.size() < sweepAt) return;
        std::erase_if(byPath, [](const auto& entry) { return entry.second.picture.expired(); });
        // The next sweep waits until the table has doubled, which keeps the cost per add low. With
        // 50 entries left it comes at 100, with 10 left at 64.
        sweepAt = std::max<std::size_t>(64, byPath.size() * 2);
    }
};

namespace {
// Deletes a picture read from a file, handing its unchanged pixels back to
// the cache (when the cache still exists).
struct ReturnPixelsToCache {
    // Weak, so a picture that outlives the cache is simply deleted and does not keep the cache
    // alive.
    std::weak_ptr<DecodedPictureCache> cache;
    std::string path;
    DecodedPictureCache::FileStamp stamp;
    void operator()(PictureData* picture) const {
        const std::size_t size =
            static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4;
        // The size test keeps incomplete pixels out of the cache. Deleting the picture afterwards
        // also ends its charge, so pixels in the cache no longer count against the picture budget.
        if (auto kept = cache.lock(); kept && !picture->pixelsChanged && picture->rgba.size() == size)
            kept->keep(path, stamp, DecodedImage{picture->width, picture->height, std::move(picture->rgba)});
        delete picture;
    }
};
}  // namespace

// Tries the cache first, then reads and decodes the file. Returns nullopt on any failure or when
// the budget refuses; charging the budget is left to the caller.
std::optional<DecodedImage> Graphics::readPicture(const std::string& path, const PictureSource& source) {
    // A picture decoded before from the same file comes from the cache.
    if (source.stamp)
        if (auto kept = pictureCache_->take(path, *source.stamp)) {
            if (!budgetAllows(kept->rgba.size(), path, kept->width, kept->height)) {
                // The pixels were taken out of the cache, so a refusal puts them back for a later
                // try.
                pictureCache_->keep(path, *source.stamp, std::move(*kept));
                return std::nullopt;
            }
            return kept;
        }
    std::string why;
    auto bytes = files::readFile(path, kMaxImageFileBytes, &why);
    if (!bytes) {
        if (log_) log_->console("Image file cannot be read: " + path + " (" + why + ")");
        return std::nullopt;
    }
    const std::span picture(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
    // The budget is asked before any pixel memory is taken.
    if (auto size = peekImageSize(picture)) {
        const std::size_t need = static_cast<std::size_t>(size->width) * static_cast<std::size_t>(size->height) * 4;
        // A size that is not acceptable is not measured against the budget here; it is left to
        // decodeImage to deal with.
        if (imageSizeAcceptable(size->width, size->height) && !budgetAllows(need, path, size->width, size->height))
            return std::nullopt;
    }
    auto decoded = decodeImage(picture);
    if (!decoded && log_) log_->console("Image file is not a readable PNG or JPEG: " + path);
    // Asked again with the real pixel count, which also covers images whose size could not be
    // peeked.
    if (decoded && !budgetAllows(decoded->rgba.size(), path, decoded->width, decoded->height)) return std::nullopt;
    return decoded;
}

ImageRef Graphics::imageOfFile(const std::string& path) {
    auto img = std::make_shared<Image>();
    img->path = path;
    // Another image of the same, unchanged file shows the picture already.
    const auto stamp = DecodedPictureCache::stampOf(path);
    if (stamp)
        if (auto shown = livePictures_->find(path, *stamp)) {
            // The picture is shared as it is, so it is neither charged nor uploaded a second time.
            // The Image around it is new, and its cell layout can differ from that of the others.
            img->picture = std::move(shown);
            img->width = img->cellWidth = img->picture->width;
            img->height = img->cellHeight = img->picture->height;
            return img;
        }
    // The stamp was taken before reading. If the file changes in between, the old stamp does not
    // match the next load, which then reads the file afresh.
    PictureSource source{stamp};
    auto decoded = readPicture(path, source);
    if (!decoded) return nullptr;
    // Only a picture with a stamp gets the deleter that returns its pixels to the cache; without
    // one a later load could not tell whether they are still current.
    img->picture = source.stamp ? std::shared_ptr<PictureData>(new PictureData,
                                                               ReturnPixelsToCache{pictureCache_, path, *source.stamp})
                                : std::make_shared<PictureData>();
    PictureData& picture = *img->picture;
    picture.width = img->width = img->cellWidth = decoded->width;
    picture.height = img->height = img->cellHeight = decoded->height;
    picture.rgba = std::move(decoded->rgba);
    // Measured after the move, from the picture's own buffer, since the decoded one has given its
    // pixels away. From here the bytes count until the picture is deleted.
    picture.charge = PictureCharge(budget_, picture.rgba.size());
    picture.opaque = allOpaque(picture.rgba);
    if (source.stamp) livePictures_->add(path, *source.stamp, img->picture);
    uploadTexture(*img);
    return img;
}

ImageRef Graphics::loadImage(const std::string& path) { return imageOfFile(path); }

ImageRef Graphics::loadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstFrame,
                                 int frameCount) {
    // Checked before the file is touched, because the sizes are divided by below.
    if (cellWidth <= 0 || cellHeight <= 0 || firstFrame < 0) {
        if (log_) log_->console("Bad animation cell size or first frame for image: " + path);
        return nullptr;
    }
    ImageRef img = imageOfFile(path);
    if (!img) return nullptr;
    // Only whole cells count. A 256 x 128 picture with 64 x 64 cells has 4 x 2 = 8; from
    // firstFrame 6 two frames remain, even if frameCount asks for 5. A frameCount of 0 or less
    // takes all that remain.
    const int across = img->width / cellWidth, down = img->height / cellHeight;
    const long long cells = static_cast<long long>(across) * down;
    long long frames = cells - firstFrame;
    if (frameCount > 0) frames = std::min<long long>(frames, frameCount);
    if (frames <= 0) {
        if (log_) log_->console("Animation image has no frames of that cell size: " + path);
        return nullptr;
    }
    // The cut is stored in this Image alone; other images sharing the picture keep theirs.
    img->cellWidth = cellWidth;
    img->cellHeight = cellHeight;
    img->firstCell = firstFrame;
    img->frames = static_cast<int>(frames);
    return img;
}

ImageRef Graphics::createImage(int width, int height, std::vector<std::uint8_t> rgba, std::string name) {
    // The pixel buffer must match the size exactly; the alpha bits and box passes read it by width
    // and height.
    if (!imageSizeAcceptable(width, height) ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4)
        return nullptr;
    // The name is only passed on here and moved into the image later, so the refusal message can
    // still show it.
    if (!budgetAllows(rgba.size(), name.empty() ? std::string("a picture made in memory") : name, width, height))
        return nullptr;
    auto img = std::make_shared<Image>();
    img->path = std::move(name);
    img->width = img->cellWidth = width;
    img->height = img->cellHeight = height;
    PictureData& picture = *img->picture;
    picture.width = width;
    picture.height = height;
    picture.rgba = std::move(rgba);
    // Such a picture is charged like one from a file, but it does not enter livePictures_ and its
    // pixels do not go to the cache.
    picture.charge = PictureCharge(budget_, picture.rgba.size());
    picture.opaque = allOpaque(picture.rgba);
    uploadTexture(*img);
    return img;
}

ImageRef Graphics::createVideoImage(int width, int height, std::string name) {
    if (!imageSizeAcceptable(width, height)) return nullptr;
    auto img = std::make_shared<Image>();
    img->path = std::move(name);
    img->width = img->cellWidth = width;
    img->height = img->cellHeight = height;
    // The picture gets a size but no pixels and no charge. Per-pixel questions therefore fall
    // back: alphaAt gives 0 and visibleBox the whole cell.
    img->picture->width = width;
    img->picture->height = height;
    img->video = true;
    uploadTexture(*img);
    return img;
}

bool Graphics::updateVideoImage(Image& img, const YuvPlanes& frame) {
    // The u and v planes have half the width, rounded up: a frame 5 pixels wide needs 3 samples
    // per row.
    const int cw = (frame.width + 1) / 2;
    // A frame that does not fit is turned down before any upload, so the image keeps what it
    // showed. A pitch may be larger than the row, not smaller.
    if (!img.video || frame.width != img.width || frame.height != img.height || !frame.y || !frame.u || !frame.v ||
        frame.yPitch < frame.width || frame.uPitch < cw || frame.vPitch < cw)
        return false;
    uploadVideoFrame(img, frame);
    return true;
}

FontRef Graphics::loadFont(const std::string& path, int pixelSize) {
    std::string why;
    auto bytes = files::readFile(path, kMaxFontFileBytes, &why);
    if (!bytes) {
        if (log_) log_->console("Font file cannot be read: " + path + " (" + why + ")");
        return nullptr;
    }
    std::string damage;
    FontRef font = Font::open(std::move(*bytes), pixelSize, &damage);
    // A damaged font is reported but still returned; only an unusable one comes back as null.
    // `damage` stays empty when open fails early, so the null case is tested first.
    const std::string problem = !font             ? "Font file cannot be used: " + path
                                : !damage.empty() ? "Font file damaged: " + path + " (" + damage + ")"
                                                  : std::string();
    if (!problem.empty() && log_) {
        log_->line(problem);
        log_->console(problem);
    }
    return font;
}

// Without a font set, text has no width and no height.
int Graphics::textWidth(std::string_view utf8) const { return state_.font ? state_.font->width(utf8) : 0; }

int Graphics::textHeight() const { return state_.font ? state_.font->lineHeight() : 0; }

// ---------------------------------------------------------------- batches

void Graphics::drawImageBatch(const Image& img, const BatchQuad* quads, std::size_t count) {
    // The scales below divide by the cell size.
    if (img.cellWidth <= 0 || img.cellHeight <= 0) return;
    // drawImage takes its colour, alpha, scale and rotation from state_, so each quad overwrites
    // them and the caller's state is put back after the last one.
    const DrawState saved = state_;
    for (std::size_t i = 0; i < count; ++i) {
        const BatchQuad& q = quads[i];
        state_.colour = {float(q.r), float(q.g), float(q.b)};
        // Alpha is multiplied with the caller's, while colour, scale and rotation are replaced: a
        // = 51 under a state alpha of 0.5 draws at 0.1.
        state_.alpha = saved.alpha * q.a / 255.0f;
        // The quad gives its size in drawing units: 32 wide with a 64 pixel cell is a scale of
        // 0.5.
        state_.scaleX = q.w / img.cellWidth;
        state_.scaleY = q.h / img.cellHeight;
        state_.rotation = q.rotation;
        // drawImage puts the handle on the point: move it so the centre lands there.
        const float dx = (img.cellWidth / 2.0f - img.handleX) * state_.scaleX;
        const float dy = (img.cellHeight / 2.0f - img.handleY) * state_.scaleY;
        // The offset from handle to centre is turned with the quad and then subtracted. Unturned,
        // a 64 pixel cell drawn 32 wide with its handle at 0 has dx = 16, so it is drawn from q.x
        // - 16.
        const float rad = q.rotation * 0.017453292519943295f, c = std::cos(rad), s = std::sin(rad);
        drawImage(img, q.x - (dx * c - dy * s), q.y - (dx * s + dy * c), q.frame);
    }
    state_ = saved;
}

// ---------------------------------------------------------------- collisions

void Graphics::collideImage(const ImageRef& img, float x, float y, int frame, int layer) {
    if (!img || layer < 1 || layer > kCollisionLayers || !img->hasFrame(frame)) return;
    // Scale, rotation and handle are copied as they are now, so later changes to the state or the
    // image's handle do not move this entry. The stored reference keeps the image alive.
    collisions_.push_back(
        {img, x, y, frame, layer, state_.scaleX, state_.scaleY, state_.rotation, img->handleX, img->handleY});
}

namespace {

// Whether an opaque pixel of the frame, placed so, lies in the rectangle
// (finite, w and h not negative).
bool placedFrameTouches(const Image& img, int frame, const FramePlacement& placement, float x, float y, float w,
                        float h) {
    if (!placement.visible()) return false;
    const PlacementMath math(placement);

    // Only the part of the rectangle over the drawn frame can hit.
    float minX, minY, maxX, maxY;
    if (placement.rotation == 0) {
        // The corners unturned: the same sums as toScreen's, without the turn.
        const float ax = placement.x + (0 - placement.handleX) * placement.scaleX;
        const float bx = placement.x + (float(img.cellWidth) - placement.handleX) * placement.scaleX;
        const float ay = placement.y + (0 - placement.handleY) * placement.scaleY;
        const float by = placement.y + (float(img.cellHeight) - placement.handleY) * placement.scaleY;
        // A negative scale mirrors the frame and swaps the corners, hence the sorting. With x 100,
        // handle 32, cell width 64 and scale 0.5 the span is 84 to 116; with -0.5 the same two
        // values come in reverse.
        minX = std::min(ax, bx), maxX = std::max(ax, bx), minY = std::min(ay, by), maxY = std::max(ay, by);
    } else {
        // Starting from the opposite infinities, the first corner sets all four bounds. Turned,
        // any corner may be the outermost, so all four are mapped.
        minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
        const float cornersU[4] = {0, float(img.cellWidth), 0, float(img.cellWidth)};
        const float cornersV[4] = {0, 0, float(img.cellHeight), float(img.cellHeight)};
        for (int c = 0; c < 4; ++c) {
            float sx, sy;
            math.toScreen(cornersU[c], cornersV[c], sx, sy);
            minX = std::min(minX, sx);
            maxX = std::max(maxX, sx);
            minY = std::min(minY, sy);
            maxY = std::max(maxY, sy);
        }
    }
    // One unit of margin leaves room for rounding; the exact test against the frame follows below.
    const float left = std::max(x, minX - 1), right = std::min(x + w, maxX + 1);
    const float top = std::max(y, minY - 1), bottom = std::min(y + h, maxY + 1);
    // Equal edges go on, so a rectangle of zero width or height still tests as a line or a point.
    if (left > right || top > bottom) return false;

    if (placement.rotation == 0) {
        // Unturned: the rectangle covers a block of frame pixels, found
        // directly (edges included, as the samples below include them).
        float u0, v0, u1, v1;
        math.toFrame(left, top, u0, v0);
        math.toFrame(right, bottom, u1, v1);
        // Pixel k covers k up to k + 1, so flooring gives the pixel index: u from 2.3 to 5.0
        // covers pixels 2 to 5. Min and max undo the swap that a negative scale causes.
        const int i0 = std::max(0, static_cast<int>(std::floor(std::min(u0, u1))));
        const int i1 = std::min(img.cellWidth - 1, static_cast<int>(std::floor(std::max(u0, u1))));
        const int j0 = std::max(0, static_cast<int>(std::floor(std::min(v0, v1))));
        const int j1 = std::min(img.cellHeight - 1, static_cast<int>(std::floor(std::max(v0, v1))));
        return blockHasAlpha(img, frame, i0, j0, i1, j1);
    }
    // Sample at least every virtual unit and at least twice per drawn
    // pixel, always including the edges.
    const float pixel = std::min(std::fabs(placement.scaleX), std::fabs(placement.scaleY));
    // Half the smaller scale gives two samples per drawn pixel, held between 1/16 and 1: scale 0.5
    // steps by 0.25, scale 4 by 1.
    const float step = std::clamp(pixel * 0.5f, 1.0f / 16.0f, 1.0f);
    constexpr float kMaxSamples = 4096;  // per axis; only absurd rectangles reach it
    // The count is rounded up to whole intervals, and the loops run one past it to reach the far
    // edge: 10 units at a step of 0.25 give 40 intervals and 41 samples.
    const int nx = static_cast<int>(std::min(kMaxSamples, std::ceil((right - left) / step)));
    const int ny = static_cast<int>(std::min(kMaxSamples, std::ceil((bottom - top) / step)));
    for (int j = 0; j <= ny; ++j) {
        // With no height there are no intervals; the single row sits at top and the division by
        // zero is avoided.
        const float sy = ny ? top + (bottom - top) * static_cast<float>(j) / static_cast<float>(ny) : top;
        for (int i = 0; i <= nx; ++i) {
            const float sx = nx ? left + (right - left) * static_cast<float>(i) / static_cast<float>(nx) : left;
            float u, v;
            math.toFrame(sx, sy, u, v);
            // Samples in the margin or beyond a turned edge fall outside the cell. Written as a
            // negation, the test also rejects NaN, which must not reach the integer casts below.
            if (!(u >= 0 && v >= 0 && u < float(img.cellWidth) && v < float(img.cellHeight))) continue;
            if (img.alphaAt(frame, static_cast<int>(u), static_cast<int>(v)) > 0) return true;
        }
    }
    return false;
}

}  // namespace

bool Graphics::collideRect(float x, float y, float w, float h, int layer) const {
    // placedFrameTouches needs a finite rectangle without negative sides, so others are answered
    // with no hit before it is called.
    if (!normalRect(x, y, w, h)) return false;
    for (const CollisionEntry& e : collisions_) {
        if (e.layer != layer) continue;
        const Image& img = *e.img;
        // Built from the values stored by collideImage, not from the current drawing state. Only
        // the cell size is read from the image now.
        const FramePlacement placement{e.x,      e.y,        e.handleX,     e.handleY,     e.scaleX,
                                       e.scaleY, e.rotation, img.cellWidth, img.cellHeight};
        if (placedFrameTouches(img, e.frame, placement, x, y, w, h)) return true;
    }
    return false;
}

bool Graphics::imageTouchesRect(const Image& img, float x, float y, int frame, float rx, float ry, float rw,
                                float rh) const {
    // Tests one image directly, without adding it to or reading the collision layers. Unlike
    // collideRect it uses the scale and rotation set at this moment and the image's present
    // handle.
    if (!img.hasFrame(frame) || !normalRect(rx, ry, rw, rh)) return false;
    const FramePlacement placement{
        x, y, img.handleX, img.handleY, state_.scaleX, state_.scaleY, state_.rotation, img.cellWidth, img.cellHeight};
    return placedFrameTouches(img, frame, placement, rx, ry, rw, rh);
}

}  // namespace qm
