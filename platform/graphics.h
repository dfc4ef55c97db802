// The 2D drawing layer. Everything is drawn in virtual units (the virtual
// resolution, 1200 x 750 for the game), stretched separately in x and y over
// the whole back buffer. Drawing state (colour, alpha, blend, scale, rotation,
// font) is kept here; backends only turn calls into pixels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/draw_transform.h"

namespace qm {

class Log;
struct DecodedImage;
class DecodedPictureCache;

// The memory of all decoded pictures together (scene pictures, GUI pictures,
// items and anything else loaded through Graphics): one budget, so that many
// pictures each under the size cap cannot together take the machine's memory.
struct PictureBudget {
    std::size_t limitBytes = 0;
    std::size_t usedBytes = 0;
};

// A picture's share of the budget, given back when the picture goes.
class PictureCharge {
public:
    PictureCharge() = default;
    PictureCharge(std::shared_ptr<PictureBudget> budget, std::size_t bytes);
    ~PictureCharge();
    PictureCharge(PictureCharge&& other) noexcept;
    PictureCharge& operator=(PictureCharge&& other) noexcept;
    PictureCharge(const PictureCharge&) = delete;
    PictureCharge& operator=(const PictureCharge&) = delete;

private:
    std::shared_ptr<PictureBudget> budget_;
    std::size_t bytes_ = 0;
};

// Backend data attached to a picture (a texture); opaque to the game.
struct ImageTexture {
    virtual ~ImageTexture() = default;
};

// The part of a frame that shows: the smallest box, in the frame's own
// pixels (right and bottom exclusive), holding every pixel with alpha above
// a level, and the ranges of x + y and x - y of those pixels (the box with
// its corners cut); empty (left >= right) for a frame with no such pixel.
struct FrameBox {
    int left = 0, top = 0, right = 0, bottom = 0;
    int sumMin = 0, sumMax = 0, diffMin = 0, diffMax = 0;
    bool empty() const { return left >= right || top >= bottom; }
    static FrameBox whole(int width, int height) {
        return {0, 0, width, height, 0, width + height - 2, 1 - height, width - 1};
    }
};

// The decoded pixels of one picture and the backend's texture of them. Every
// image loaded from the same file shares one (sprites naming the same
// picture): it is decoded once, made a texture once, counted once in the
// picture budget, and goes when the last image showing it goes.
struct PictureData {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes, straight alpha
    bool opaque = false;             // every alpha is 255: a full-alpha copy needs no blending
    bool pixelsChanged = false;      // rgba changed since decoding (refreshImage): not shared or cached again
    // One bit a pixel, set where its alpha is above 0, rows of alphaRowWords
    // words: what the pixel-exact hit test reads, a 32nd of rgba, so a test
    // touches a few cache lines instead of one per row. Made by the first
    // hit test of the picture; refreshImage drops it.
    mutable std::vector<std::uint64_t> alphaBits;
    mutable std::size_t alphaRowWords = 0;
    std::unique_ptr<ImageTexture> texture;
    PictureCharge charge;  // its share of the picture budget
    // The visible boxes of every cell of one cut, a cell's boxes for each
    // level of Image::kVisibleLevels side by side (found when first asked;
    // forgotten when the pixels change or another cut asks).
    struct VisibleCells {
        int cellWidth = 0, cellHeight = 0;
        std::vector<FrameBox> boxes;
    } visibleCells;
};

// A picture or animation strip as one user sees it: how it is cut into
// frames and where its handle is, over pixels decoded into RGBA and kept on
// the CPU so that pixel-exact hit tests never read back from the GPU. Frames
// are cells of cellWidth x cellHeight laid left to right, top to bottom.
struct Image {
    std::string path;
    int width = 0, height = 0;          // the whole picture
    int cellWidth = 0, cellHeight = 0;  // one frame
    int frames = 1;
    int firstCell = 0;               // cell of frame 0 (animation strips may start later)
    float handleX = 0, handleY = 0;  // drawing origin inside a frame
    bool video = false;              // pixels come as YUV frames (no CPU copy, no hit tests)
    std::shared_ptr<PictureData> picture = std::make_shared<PictureData>();  // never null

    // Alpha (0..255) of frame pixel (x, y); 0 outside the frame or for a
    // frame number that does not exist.
    std::uint8_t alphaAt(int frame, int x, int y) const;
    // Top-left corner of the frame's cell inside the picture.
    int frameX(int frame) const;
    int frameY(int frame) const;
    // Where the frame's pixels with alpha above `above` lie (FrameBox), or
    // rather above the largest of the levels below that is at most `above`
    // (so the box may hold more, never less); the whole cell when the pixels
    // are not at hand.
    static constexpr std::uint8_t kVisibleLevels[] = {0, 3, 15};
    FrameBox visibleBox(int frame, std::uint8_t above = 0) const;
    bool hasFrame(int frame) const { return frame >= 0 && frame < frames; }
};
using ImageRef = std::shared_ptr<Image>;

// One decoded video picture in YUV 4:2:0: a full-size luma plane and two
// chroma planes of half the width and height (rounded up), each with its
// row pitch in bytes.
struct YuvPlanes {
    int width = 0, height = 0;
    const std::uint8_t* y = nullptr;
    const std::uint8_t* u = nullptr;
    const std::uint8_t* v = nullptr;
    int yPitch = 0, uPitch = 0, vPitch = 0;
};

struct Font;  // a FreeType face at one pixel size, with its glyph cache
using FontRef = std::shared_ptr<Font>;

enum class BlendMode : std::uint8_t { Solid, Mask, Alpha, Light, Shade };

struct Colour {
    float r = 255, g = 255, b = 255;
};

// One textured quad of a batch: a frame of the image centred on (x, y),
// w x h units, turned by rotation degrees (clockwise), tinted by r, g, b, a.
struct BatchQuad {
    float x = 0, y = 0, w = 0, h = 0;
    float rotation = 0;
    int frame = 0;
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
};

struct DrawState {
    Colour colour;
    float alpha = 1.0f;
    BlendMode blend = BlendMode::Alpha;
    float scaleX = 1.0f, scaleY = 1.0f;
    float rotation = 0.0f;  // degrees, clockwise on screen
    FontRef font;
};

class Graphics {
public:
    Graphics();
    virtual ~Graphics() = default;

    // Where load failures are reported (console lines); none by default.
    void setLog(Log* log) { log_ = log; }

    // --- state ---
    void setVirtualResolution(float width, float height) {
        virtualW_ = width;
        virtualH_ = height;
    }
    float virtualWidth() const { return virtualW_; }
    float virtualHeight() const { return virtualH_; }
    void setClsColour(int r, int g, int b) { cls_ = {float(r), float(g), float(b)}; }
    void setColour(float r, float g, float b) { state_.colour = {r, g, b}; }
    Colour colour() const { return state_.colour; }
    void setAlpha(float a) { state_.alpha = a; }
    float alpha() const { return state_.alpha; }
    void setBlend(BlendMode m) { state_.blend = m; }
    BlendMode blend() const { return state_.blend; }
    void setScale(float sx, float sy) {
        state_.scaleX = sx;
        state_.scaleY = sy;
    }
    float scaleX() const { return state_.scaleX; }
    float scaleY() const { return state_.scaleY; }
    void setRotation(float degrees) { state_.rotation = degrees; }
    float rotation() const { return state_.rotation; }
    void setFont(FontRef font) { state_.font = std::move(font); }
    const DrawState& state() const { return state_; }

    // --- images ---
    // Decoded pictures alive at once may take this many bytes together; a
    // picture that would go past it is refused with a log line.
    static constexpr std::size_t kDefaultPictureBudget = 512u << 20;
    void setPictureBudget(std::size_t bytes) { budget_->limitBytes = bytes; }
    std::size_t pictureBytesInUse() const { return budget_->usedBytes; }
    // Decoded pictures kept for the next load of the same file (a scene
    // visited again), bounded by bytes; 0 keeps none.
    void setPictureCacheLimit(std::size_t bytes);
    const DecodedPictureCache& pictureCache() const { return *pictureCache_; }
    // A whole picture as one frame; nullptr (after a console line) when the
    // file is missing or not a valid PNG/JPEG.
    ImageRef loadImage(const std::string& path);
    // An animation strip cut into cells; frames beyond the picture are dropped.
    ImageRef loadAnimImage(const std::string& path, int cellWidth, int cellHeight, int firstFrame, int frameCount);
    // A picture made in memory (video frames, generated pictures): rgba holds
    // width * height * 4 bytes; nullptr when the size does not match.
    ImageRef createImage(int width, int height, std::vector<std::uint8_t> rgba, std::string name = {});
    // A picture fed with video frames: the backend keeps a streaming texture
    // and converts YUV to colour while drawing (on the GPU where it can).
    // nullptr for an unacceptable size.
    ImageRef createVideoImage(int width, int height, std::string name = {});
    // Hands a frame to a video picture; false when the planes do not fit it.
    bool updateVideoImage(Image& img, const YuvPlanes& frame);
    // Hands the image's changed pixels to the backend again.
    // Whoever changes an image's pixels calls this. Images loaded from one
    // file share their pixels, so all of them show the change; the next load
    // of the file decodes it anew.
    void refreshImage(Image& img) {
        img.picture->pixelsChanged = true;
        img.picture->visibleCells = {};
        img.picture->opaque = allOpaque(img.picture->rgba);
        img.picture->alphaBits.clear();
        uploadTexture(img);
    }
    // Whether every pixel of an RGBA buffer has alpha 255.
    static bool allOpaque(const std::vector<std::uint8_t>& rgba);
    static void setHandle(Image& img, float x, float y) {
        img.handleX = x;
        img.handleY = y;
    }
    static void midHandle(Image& img) {
        img.handleX = img.cellWidth / 2.0f;
        img.handleY = img.cellHeight / 2.0f;
    }

    // --- drawing (virtual units) ---
    virtual void cls() = 0;
    // The frame's handle lands on (x, y); scale and rotation turn about it.
    virtual void drawImage(const Image& img, float x, float y, int frame = 0) = 0;
    // The frame stretched over the rectangle (no handle, no rotation).
    virtual void drawImageRect(const Image& img, float x, float y, float w, float h, int frame = 0) = 0;
    // Many frames of one image in one call (particles): only the current
    // blend mode applies; each quad brings its own size, turn and tint. The
    // backends draw the whole batch as one textured geometry; this fallback
    // draws quad by quad.
    virtual void drawImageBatch(const Image& img, const BatchQuad* quads, std::size_t count);
    // Shapes use the current colour, alpha and blend; scale and rotation do
    // not apply to them.
    virtual void drawRect(float x, float y, float w, float h, bool filled = true) = 0;
    virtual void drawOval(float x, float y, float w, float h, bool filled = true) = 0;
    virtual void drawLine(float x1, float y1, float x2, float y2) = 0;

    // --- text ---
    // nullptr (after a console line) when the font file cannot be used.
    FontRef loadFont(const std::string& path, int pixelSize);
    // (x, y) is the top-left of the text's line box, or its centre along the
    // axes asked for. Colour, alpha and scale apply; rotation does not.
    virtual void drawText(std::string_view utf8, float x, float y, bool centreX = false, bool centreY = false) = 0;
    int textWidth(std::string_view utf8) const;
    int textHeight() const;
    // How often a drawn text was found already rendered (backends that keep
    // rendered texts count; the others answer zeros).
    struct TextCacheCounts {
        std::uint64_t hits = 0, misses = 0;
    };
    virtual TextCacheCounts textCacheCounts() const { return {}; }
    // What the presented frames asked of the rasteriser: the draw calls run
    // and the output pixels they covered, overlaps counted each time
    // (backends that present count; the others answer zeros).
    struct DrawCounts {
        std::uint64_t frames = 0, calls = 0;
        double pixels = 0;
    };
    virtual DrawCounts drawCounts() const { return {}; }

    // Shows the frame.
    virtual void present() = 0;
    // Saves the rectangle (back-buffer pixels, clipped) as a PNG file.
    virtual bool grabToPng(const std::string& path, int x, int y, int w, int h) = 0;

    // --- collision layers (pixel-exact tests against what is drawn) ---
    // Inline, as imageMayTouchRect: the scene pass calls both for every
    // sprite under the mouse's square, every frame.
    void resetCollisions() { collisions_.clear(); }
    // Records the frame as it would be drawn at (x, y) with the current
    // handle, scale and rotation into a layer (1..32).
    void collideImage(const ImageRef& img, float x, float y, int frame, int layer);
    // True when any opaque pixel recorded in the layer lies in the rectangle.
    bool collideRect(float x, float y, float w, float h, int layer) const;
    // The pixel-exact test of one frame as it would be drawn at (x, y) with
    // the current handle, scale and rotation: what collideRect answers for a
    // layer holding only this frame, without recording it.
    bool imageTouchesRect(const Image& img, float x, float y, int frame, float rx, float ry, float rw, float rh) const;
    // A quick bounding test with the current handle, scale and rotation:
    // false only when the frame drawn at (x, y) cannot touch the rectangle,
    // so the pixel-exact test is needed only when this says true.
    bool imageMayTouchRect(const Image& img, float x, float y, float rx, float ry, float rw, float rh) const {
        if (rw < 0) {
            rx += rw;
            rw = -rw;
        }
        if (rh < 0) {
            ry += rh;
            rh = -rh;
        }
        const FramePlacement placement{x,
                                       y,
                                       img.handleX,
                                       img.handleY,
                                       state_.scaleX,
                                       state_.scaleY,
                                       state_.rotation,
                                       img.cellWidth,
                                       img.cellHeight};
        return frameMayTouch(placement, rx, ry, rw, rh);
    }

protected:
    // Backends turn a decoded picture into their texture (or do nothing).
    virtual void uploadTexture(Image& img) = 0;
    // Backends that draw pictures take the frame into the image's texture.
    virtual void uploadVideoFrame(Image& img, const YuvPlanes& frame) {}

    DrawState state_;
    Colour cls_{0, 0, 0};
    Log* log_ = nullptr;
    float virtualW_ = 1200, virtualH_ = 750;

private:
    struct PictureSource;  // where a decoded picture came from (for the cache)
    struct LivePictures;   // the pictures of files some image still shows
    // The file's picture from the cache (when kept under source's stamp) or decoded.
    std::optional<DecodedImage> readPicture(const std::string& path, const PictureSource& source);
    // A new whole-picture image of the file: over the picture another image
    // of it already shows, or over one read now and made a texture; nullptr
    // when it cannot be read.
    ImageRef imageOfFile(const std::string& path);
    // Whether `bytes` more fit; logs the refusal of `what` otherwise.
    bool budgetAllows(std::size_t bytes, const std::string& what, int width, int height) const;

    std::shared_ptr<PictureBudget> budget_ = std::make_shared<PictureBudget>(PictureBudget{kDefaultPictureBudget, 0});
    std::shared_ptr<DecodedPictureCache> pictureCache_;
    std::shared_ptr<LivePictures> livePictures_;

    struct CollisionEntry {
        ImageRef img;
        float x, y;
        int frame;
        int layer;
        float scaleX, scaleY, rotation;
        float handleX, handleY;  // the image's handle when recorded
    };
    std::vector<CollisionEntry> collisions_;
};

}  // namespace qm
