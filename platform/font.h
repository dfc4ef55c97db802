// A TrueType face at one pixel size with its glyph cache (antialiased
// coverage bitmaps). Internal to the platform: the game holds FontRef only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <ft2build.h>
#include FT_FREETYPE_H

#include "platform/graphics.h"

namespace qm {

struct Glyph {
    int width = 0, height = 0;           // bitmap size
    int left = 0, top = 0;               // bitmap offset from the pen (top is up from the baseline)
    int advance = 0;                     // pen movement in pixels
    unsigned index = 0;                  // glyph index, for kerning
    std::vector<std::uint8_t> coverage;  // width * height, 0..255
};

// Text rasterised into straight-alpha RGBA: white, coverage in alpha.
struct TextRaster {
    int width = 0, height = 0;
    int originX = 0;  // where the pen started; glyphs may reach left of it
    std::vector<std::uint8_t> rgba;
};

struct Font {
    // nullptr when the bytes are not a usable scalable font. A font that
    // opens but cannot draw every printable ASCII character is damaged:
    // `damage` says how (empty when whole); it is used all the same.
    static FontRef open(std::string bytes, int pixelSize, std::string* damage = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    int pixelSize() const { return pixelSize_; }
    int lineHeight() const { return lineHeight_; }
    // Advance width of the text in pixels (with kerning).
    int width(std::string_view utf8);
    TextRaster render(std::string_view utf8);

private:
    Font() = default;
    const Glyph& glyph(char32_t c);
    int kerning(unsigned leftIndex, unsigned rightIndex) const;
    template <class Visit>
    void layout(std::string_view utf8, Visit&& visit);

    std::string bytes_;  // FreeType reads the face from this buffer
    FT_Library library_ = nullptr;
    FT_Face face_ = nullptr;
    int pixelSize_ = 0, lineHeight_ = 0, ascender_ = 0;
    std::unordered_map<char32_t, Glyph> glyphs_;
};

}  // namespace qm
