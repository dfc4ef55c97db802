// FreeType glyph rendering and text layout.
#include "platform/font.h"

#include <algorithm>

#include "platform/utf8.h"

namespace qm {

namespace {

// FreeType reads a face's tables only as glyphs are asked for, and takes a
// glyph whose data lie past the end of the file as an empty one, so a file
// cut short or overwritten opens fine and then draws nothing: the printable
// ASCII characters (each has ink) are loaded once, unscaled, to find out.
bool drawable(FT_Face face, char32_t c) {
    const FT_UInt index = FT_Get_Char_Index(face, c);
    // Index 0 is the face's missing-glyph entry, so a character the font does not map counts as
    // undrawable too.
    if (index == 0 || FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE) != 0) return false;
    const FT_GlyphSlot slot = face->glyph;
    return slot->format != FT_GLYPH_FORMAT_OUTLINE || slot->outline.n_points > 0;
}

std::string damageOf(FT_Face face) {
    int missing = 0;
    char32_t first = 0;
    // 0x21 to 0x7E makes the 94 characters named in the message. The space, 0x20, is left out
    // because it has no ink even in a whole font.
    for (char32_t c = 0x21; c < 0x7F; ++c) {
        if (drawable(face, c)) continue;
        // The count is still 0 at the first miss, so `first` is set once and later misses leave it
        // alone.
        if (!missing++) first = c;
    }
    if (!missing) return {};
    return std::to_string(missing) + " of the 94 printable ASCII characters cannot be drawn (the first: '" +
           std::string(1, static_cast<char>(first)) + "')";
}

}  // namespace

FontRef Font::open(std::string bytes, int pixelSize, std::string* damage) {
    if (pixelSize <= 0 || pixelSize > 2048 || bytes.empty()) return nullptr;
    FontRef font(new Font());
    // The bytes move into the object before the face is opened: FreeType keeps pointing into this
    // buffer, so it must live as long as the face.
    font->bytes_ = std::move(bytes);
    if (FT_Init_FreeType(&font->library_) != 0) {
        // Each early return destroys the half-built Font, and its destructor releases whatever
        // handle is not null. A handle whose creation failed is therefore reset first.
        font->library_ = nullptr;
        return nullptr;
    }
    if (FT_New_Memory_Face(font->library_, reinterpret_cast<const FT_Byte*>(font->bytes_.data()),
                           static_cast<FT_Long>(font->bytes_.size()), 0, &font->face_) != 0) {
        font->face_ = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(font->face_, 0, static_cast<FT_UInt>(pixelSize)) != 0) return nullptr;
    if (damage) *damage = damageOf(font->face_);
    font->pixelSize_ = pixelSize;
    const FT_Size_Metrics& m = font->face_->size->metrics;
    // FreeType metrics are in 1/64 pixel; adding 63 before the shift rounds up. 704 gives 11 rows
    // and 705 gives 12.
    font->ascender_ = static_cast<int>((m.ascender + 63) >> 6);
    font->lineHeight_ = std::max(1, static_cast<int>((m.height + 63) >> 6));
    return font;
}

Font::~Font() {
    // The face goes first: FT_Done_FreeType also destroys the faces still open in its library, and
    // face_ would then dangle.
    if (face_) FT_Done_Face(face_);
    if (library_) FT_Done_FreeType(library_);
}

// Renders a character once and keeps it. A glyph that fails to load or render is kept as well,
// empty and with no advance, so it is not tried again. The reference survives later insertions,
// since an unordered_map does not move its elements.
const Glyph& Font::glyph(char32_t c) {
    if (auto it = glyphs_.find(c); it != glyphs_.end()) return it->second;
    Glyph g;
    g.index = FT_Get_Char_Index(face_, c);
    if (FT_Load_Glyph(face_, g.index, FT_LOAD_DEFAULT) == 0 &&
        FT_Render_Glyph(face_->glyph, FT_RENDER_MODE_NORMAL) == 0) {
        const FT_GlyphSlot slot = face_->glyph;
        const FT_Bitmap& bm = slot->bitmap;
        // Adding 32 rounds to the nearest pixel: 95/64 becomes 1, 100/64 becomes 2.
        g.advance = static_cast<int>((slot->advance.x + 32) >> 6);
        g.left = slot->bitmap_left;
        g.top = slot->bitmap_top;
        g.width = static_cast<int>(bm.width);
        g.height = static_cast<int>(bm.rows);
        g.coverage.assign(static_cast<std::size_t>(g.width) * static_cast<std::size_t>(g.height), 0);
        for (int y = 0; y < g.height; ++y) {
            // Rows are pitch bytes apart, which can be more than the width because of padding; the
            // copy in coverage is packed tightly.
            const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
            for (int x = 0; x < g.width; ++x) {
                std::uint8_t v = 0;
                // Grey values are stretched to 0..255; with 256 greys they stay as they are. Mono
                // rows hold eight pixels a byte, leftmost in the top bit: x = 10 tests 0x20 of
                // byte 1. Other pixel modes leave 0.
                if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
                    v = static_cast<std::uint8_t>(row[x] * 255 / std::max(1, bm.num_grays - 1));
                else if (bm.pixel_mode == FT_PIXEL_MODE_MONO) v = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
                g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                           static_cast<std::size_t>(x)] = v;
            }
        }
    }
    return glyphs_.emplace(c, std::move(g)).first->second;
}

int Font::kerning(unsigned leftIndex, unsigned rightIndex) const {
    // Index 0 stands for a missing glyph and also for the start of a text, where layout has no
    // previous glyph yet.
    if (!FT_HAS_KERNING(face_) || leftIndex == 0 || rightIndex == 0) return 0;
    FT_Vector delta{};
    if (FT_Get_Kerning(face_, leftIndex, rightIndex, FT_KERNING_DEFAULT, &delta) != 0) return 0;
    return static_cast<int>((delta.x + 32) >> 6);
}

// Calls visit(glyph, penX) for each drawable character; returns the advance width.
template <class Visit>
void Font::layout(std::string_view utf8, Visit&& visit) {
    int pen = 0;
    unsigned previous = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        // decodeUtf8 moves i forward itself; the loop has no step of its own.
        char32_t c = decodeUtf8(utf8, i);
        if (c < 0x20 || c == 0x7F) continue;  // control characters take no room
        const Glyph& g = glyph(c);
        pen += kerning(previous, g.index);
        visit(g, pen);
        pen += g.advance;
        previous = g.index;
    }
    visit(Glyph{}, pen);  // the final pen position, with an empty glyph
}

int Font::width(std::string_view utf8) {
    int result = 0;
    // Each visit overwrites the result, so the closing call with the empty glyph leaves the full
    // advance, last character included. Empty text gives 0.
    layout(utf8, [&](const Glyph&, int pen) { result = pen; });
    return result;
}

TextRaster Font::render(std::string_view utf8) {
    // First pass: the ink extent, which may reach past the advance box.
    int minX = 0, maxX = 0;
    // Both bounds start at 0, so originX is not negative: a first glyph with left = -2 gives
    // originX 2. Counting the pen itself keeps the room of trailing spaces.
    layout(utf8, [&](const Glyph& g, int pen) {
        minX = std::min(minX, pen + g.left);
        maxX = std::max(maxX, std::max(pen, pen + g.left + g.width));
    });
    TextRaster out;
    out.originX = -minX;
    out.width = maxX - minX;
    out.height = lineHeight_;
    if (out.width <= 0) return out;
    out.rgba.assign(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4, 0);
    for (std::size_t p = 0; p < out.rgba.size(); p += 4) out.rgba[p] = out.rgba[p + 1] = out.rgba[p + 2] = 255;
    layout(utf8, [&](const Glyph& g, int pen) {
        // The baseline lies ascender_ rows below the top: with ascender 12, a glyph whose top is 9
        // starts at row 3. Ink outside the line height is clipped below.
        const int ox = out.originX + pen + g.left, oy = ascender_ - g.top;
        for (int y = 0; y < g.height; ++y) {
            const int ty = oy + y;
            if (ty < 0 || ty >= out.height) continue;
            for (int x = 0; x < g.width; ++x) {
                const int tx = ox + x;
                if (tx < 0 || tx >= out.width) continue;
                std::uint8_t& a = out.rgba[(static_cast<std::size_t>(ty) * static_cast<std::size_t>(out.width) +
                                            static_cast<std::size_t>(tx)) *
                                               4 +
                                           3];
                // Neighbouring glyphs can overlap after kerning; the stronger coverage wins, so an
                // empty pixel of one does not erase the other.
                a = std::max(a, g.coverage[static_cast<std::size_t>(y) * static_cast<std::size_t>(g.width) +
                                           static_cast<std::size_t>(x)]);
            }
        }
    });
    return out;
}

}  // namespace qm
