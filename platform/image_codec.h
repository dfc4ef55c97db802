// Picture decoding and encoding on bytes in memory. Every decoder returns
// straight-alpha RGBA8 or nullopt for anything it cannot read safely: wrong
// signature, truncated or corrupt data, or a size beyond the limits below.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace qm {

struct DecodedImage {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;  // width * height * 4 bytes
};

// Larger pictures are refused before any pixel memory is allocated.
inline constexpr int kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImagePixels = 64ll << 20;
bool imageSizeAcceptable(std::int64_t width, std::int64_t height);

std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> bytes);
std::optional<DecodedImage> decodeJpeg(std::span<const std::uint8_t> bytes);
struct PictureSize {
    int width = 0, height = 0;
};
// The size a PNG or JPEG file declares, read from its header alone (no pixel
// memory); nullopt when the header cannot be found.
std::optional<PictureSize> peekImageSize(std::span<const std::uint8_t> bytes);

// Picks the decoder from the file signature.
std::optional<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes);

// A PNG file (RGBA, 8 bits per channel) of the picture; compression 0..9.
std::optional<std::vector<std::uint8_t>> encodePng(const std::uint8_t* rgba, int width, int height, int compression);

}  // namespace qm
