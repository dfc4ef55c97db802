// PNG through libpng, JPEG through libjpeg. Both libraries report fatal errors
// by longjmp; every setjmp below sits in a small function whose frame holds
// only trivially destructible objects, so the jump never skips a destructor.
// Buffers live in the callers and the library structures are released by the
// callers on every path.
#include "platform/image_codec.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <jerror.h>
#include <png.h>

namespace qm {

bool imageSizeAcceptable(std::int64_t width, std::int64_t height) {
    return width > 0 && height > 0 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

// ---------------------------------------------------------------- PNG decode

std::optional<DecodedImage> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) return std::nullopt;
    // libpng's simplified reader converts every colour type and bit depth
    // (palette, grey, tRNS, 16 bits, interlace) and traps its own errors.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (!imageSizeAcceptable(image.width, image.height)) {
        png_image_free(&image);
        return std::nullopt;
    }
    image.format = PNG_FORMAT_RGBA;
    DecodedImage out;
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    try {
        out.rgba.resize(static_cast<std::size_t>(out.width) * static_cast<std::size_t>(out.height) * 4);
    } catch (const std::bad_alloc&) {
        png_image_free(&image);
        return std::nullopt;
    }
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return std::nullopt;
    }
    png_image_free(&image);
    return out;
}

// ---------------------------------------------------------------- PNG encode

namespace {

struct PngOutput {
    std::vector<std::uint8_t>* bytes;
    bool outOfMemory;
};

[[noreturn]] void pngFail(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void pngIgnoreWarning(png_structp, png_const_charp) {}

void pngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<PngOutput*>(png_get_io_ptr(png));
    try {
        out->bytes->insert(out->bytes->end(), data, data + length);
    } catch (...) { out->outOfMemory = true; }
    if (out->outOfMemory) png_error(png, "out of memory");
}

void pngFlush(png_structp) {}

// Only trivially destructible locals: the error handler longjmps back here.
bool pngWriteRows(png_structp png, png_infop info, const std::uint8_t* rgba, int width, int height, int compression) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_compression_level(png, compression);
    // A fast level asks for speed: one cheap row filter instead of trying
    // all five on every row (the file grows a little, the time falls a lot).
    if (compression <= 3) png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_write_info(png, info);
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(rgba + stride * static_cast<std::size_t>(y)));
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const std::uint8_t* rgba, int width, int height, int compression) {
    if (!rgba || !imageSizeAcceptable(width, height)) return std::nullopt;
    if (compression < 0) compression = 0;
    if (compression > 9) compression = 9;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, pngFail, pngIgnoreWarning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    PngOutput output{&bytes, false};
    png_set_write_fn(png, &output, pngWrite, pngFlush);
    bool ok = pngWriteRows(png, info, rgba, width, height, compression);
    png_destroy_write_struct(&png, &info);
    if (!ok) return std::nullopt;
    return bytes;
}

// ---------------------------------------------------------------- JPEG decode

namespace {

struct JpegErrors {
    jpeg_error_mgr mgr;  // first member: libjpeg hands back a pointer to it
    std::jmp_buf jump;
};

[[noreturn]] void jpegFail(j_common_ptr info) {
    auto* errors = reinterpret_cast<JpegErrors*>(info->err);
    std::longjmp(errors->jump, 1);
}
void jpegQuiet(j_common_ptr) {}
// The decoder pads a file cut short with grey and only warns: such a picture
// would show damaged and never be reported. Refused instead, like any other
// damage, so the loader says so and uses its stand-in.
void jpegWarnings(j_common_ptr info, int level) {
    if (level < 0 && info->err->msg_code == JWRN_JPEG_EOF) jpegFail(info);
}

struct JpegHeader {
    int width, height, components;
    bool cmyk, adobeInverted;
};

// Reads the header and starts the decoder. Trivial locals only (longjmp).
bool jpegStart(jpeg_decompress_struct* info, JpegErrors* errors, const std::uint8_t* data, std::size_t size,
               JpegHeader* header) {
    if (setjmp(errors->jump)) return false;
    jpeg_mem_src(info, const_cast<unsigned char*>(data), static_cast<unsigned long>(size));
    if (jpeg_read_header(info, TRUE) != JPEG_HEADER_OK) return false;
    if (!imageSizeAcceptable(info->image_width, info->image_height)) return false;
    header->cmyk = info->jpeg_color_space == JCS_CMYK || info->jpeg_color_space == JCS_YCCK;
    header->adobeInverted = info->saw_Adobe_marker;
    info->out_color_space = header->cmyk ? JCS_CMYK : JCS_RGB;
    if (!jpeg_start_decompress(info)) return false;
    header->width = static_cast<int>(info->output_width);
    header->height = static_cast<int>(info->output_height);
    header->components = info->output_components;
    return imageSizeAcceptable(header->width, header->height) && header->components == (header->cmyk ? 4 : 3);
}

std::uint8_t mul255(int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); }

// Decodes every scanline into RGBA. Trivial locals only (longjmp).
bool jpegRows(jpeg_decompress_struct* info, JpegErrors* errors, const JpegHeader* header, std::uint8_t* row,
              std::uint8_t* rgba) {
    if (setjmp(errors->jump)) return false;
    const std::size_t width = static_cast<std::size_t>(header->width);
    while (info->output_scanline < info->output_height) {
        std::uint8_t* out = rgba + static_cast<std::size_t>(info->output_scanline) * width * 4;
        JSAMPROW rows[1] = {row};
        if (jpeg_read_scanlines(info, rows, 1) != 1) return false;
        for (std::size_t x = 0; x < width; ++x) {
            if (header->cmyk) {
                const std::uint8_t* s = row + x * 4;
                // Adobe writers store CMYK inverted (255 = no ink).
                int c = header->adobeInverted ? s[0] : 255 - s[0];
                int m = header->adobeInverted ? s[1] : 255 - s[1];
                int y = header->adobeInverted ? s[2] : 255 - s[2];
                int k = header->adobeInverted ? s[3] : 255 - s[3];
                out[x * 4 + 0] = mul255(c, k);
                out[x * 4 + 1] = mul255(m, k);
                out[x * 4 + 2] = mul255(y, k);
            } else {
                const std::uint8_t* s = row + x * 3;
                out[x * 4 + 0] = s[0];
                out[x * 4 + 1] = s[1];
                out[x * 4 + 2] = s[2];
            }
            out[x * 4 + 3] = 255;
        }
    }
    jpeg_finish_decompress(info);
    return true;
}

}  // namespace

std::optional<DecodedImage> decodeJpeg(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 3 || bytes[0] != 0xFF || bytes[1] != 0xD8 || bytes[2] != 0xFF) return std::nullopt;
    jpeg_decompress_struct info;
    JpegErrors errors;
    std::memset(&info, 0, sizeof info);
    info.err = jpeg_std_error(&errors.mgr);
    errors.mgr.error_exit = jpegFail;
    errors.mgr.output_message = jpegQuiet;
    errors.mgr.emit_message = jpegWarnings;
    jpeg_create_decompress(&info);

    JpegHeader header{};
    std::optional<DecodedImage> result;
    if (jpegStart(&info, &errors, bytes.data(), bytes.size(), &header)) {
        DecodedImage out;
        std::vector<std::uint8_t> row;
        bool allocated = true;
        try {
            out.width = header.width;
            out.height = header.height;
            out.rgba.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.height) * 4);
            row.resize(static_cast<std::size_t>(header.width) * static_cast<std::size_t>(header.components));
        } catch (const std::bad_alloc&) { allocated = false; }
        if (allocated && jpegRows(&info, &errors, &header, row.data(), out.rgba.data())) result = std::move(out);
    }
    jpeg_destroy_decompress(&info);
    return result;
}

namespace {

std::uint32_t bigEndian(const std::uint8_t* p, int bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < bytes; ++i) v = (v << 8) | p[i];
    return v;
}

}  // namespace

std::optional<PictureSize> peekImageSize(std::span<const std::uint8_t> bytes) {
    const std::uint8_t* p = bytes.data();
    const std::size_t n = bytes.size();
    if (n >= 24 && png_sig_cmp(p, 0, 8) == 0) {
        if (std::memcmp(p + 12, "IHDR", 4) != 0) return std::nullopt;
        const std::uint32_t w = bigEndian(p + 16, 4), h = bigEndian(p + 20, 4);
        if (w > 0x7fffffffu || h > 0x7fffffffu) return std::nullopt;
        return PictureSize{static_cast<int>(w), static_cast<int>(h)};
    }
    if (n < 4 || p[0] != 0xFF || p[1] != 0xD8) return std::nullopt;
    // Walk the marker segments up to the frame header (SOF0..SOF15 without
    // DHT, JPG and DAC, which share the range).
    std::size_t at = 2;
    while (at + 4 <= n) {
        if (p[at] != 0xFF) return std::nullopt;
        const std::uint8_t marker = p[at + 1];
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        if (marker == 0xD8 || (marker >= 0xD0 && marker <= 0xD7) || marker == 0x01) {
            at += 2;
            continue;
        }
        if (marker == 0xD9 || marker == 0xDA) return std::nullopt;  // no frame header before the data
        const std::size_t length = bigEndian(p + at + 2, 2);
        if (length < 2) return std::nullopt;
        const bool frameHeader = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frameHeader) {
            if (at + 9 > n || length < 7) return std::nullopt;
            return PictureSize{static_cast<int>(bigEndian(p + at + 7, 2)), static_cast<int>(bigEndian(p + at + 5, 2))};
        }
        at += 2 + length;
    }
    return std::nullopt;
}

std::optional<DecodedImage> decodeImage(std::span<const std::uint8_t> bytes) {
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return decodePng(bytes);
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF) return decodeJpeg(bytes);
    return std::nullopt;
}

}  // namespace qm
