/*
 * Builds small PNG and JPEG pictures in memory and checks how the image codec decodes, measures
 * and refuses them. The writer helpers at the top drive libpng and libjpeg directly, so the
 * decoders also meet colour types, CMYK and progressive scans made without the codec's own
 * encoder. The size tests patch a header in a finished file, since a really huge picture would be
 * costly to make. The last test damages good files in many ways with a fixed random seed and
 * accepts either a refusal or a picture whose size and buffer agree.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>

#include <jpeglib.h>
#include <png.h>

#include "platform/image_codec.h"
#include "platform/random.h"

namespace qm {
namespace {

using Bytes = std::vector<std::uint8_t>;

// ---- encoders for the test inputs (libpng's simple writer, libjpeg) ----

Bytes writePng(const void* pixels, int width, int height, png_uint_32 format, const void* colormap = nullptr,
               int colormapEntries = 0) {
    png_image image;
    // libpng's simple API wants the structure zeroed, its opaque pointer above all, and the
    // version set before any call.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = format;
    image.colormap_entries = static_cast<png_uint_32>(colormapEntries);
    png_alloc_size_t size = 0;
    EXPECT_TRUE(png_image_write_get_memory_size(image, size, 0, pixels, 0, colormap));
    Bytes out(size);
    // The first 0 keeps 16-bit samples 16 bits wide in the file instead of reducing them to 8,
    // which the linear formats rely on; the second lets libpng work out the stride of tightly
    // packed rows. The call above only measured the size, so the buffer exists before anything is
    // written.
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, pixels, 0, colormap));
    out.resize(size);
    return out;
}

Bytes writeJpeg(const std::uint8_t* pixels, int width, int height, int components, J_COLOR_SPACE space,
                bool progressive = false) {
    jpeg_compress_struct info;
    jpeg_error_mgr errors;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so a failed encode stops the
    // whole test program.
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0, libjpeg allocates the memory itself and may move it as the
    // output grows. The pointer and size are therefore read only after jpeg_finish_compress, and
    // the caller has to free the buffer.
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = components;
    info.in_color_space = space;
    // The defaults are chosen from in_color_space, so that must be set first; quality and
    // progression then adjust these defaults and would be overwritten if set earlier.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 95, TRUE);
    if (progressive) jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        // jpeg_write_scanlines advances next_scanline, which both ends the loop and picks the row.
        // The cast is needed because the library's row type is not const, though compression only
        // reads the samples.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + static_cast<std::size_t>(info.next_scanline) * width * components);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    Bytes out(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return out;
}

std::span<const std::uint8_t> view(const Bytes& b) { return {b.data(), b.size()}; }

// Packs a pixel as 0xRRGGBBAA, the form the expected values are written in. Red is widened to
// unsigned before the shift because a value of 128 or more would reach the sign bit of an int.
std::uint32_t pixelAt(const DecodedImage& img, int x, int y) {
    const std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * img.width + x) * 4];
    return (std::uint32_t(p[0]) << 24) | (p[1] << 16) | (p[2] << 8) | p[3];
}

// Compares the four bytes one by one, so a difference in one channel cannot carry into the next;
// alpha is held to the same tolerance as the colours.
bool near(std::uint32_t a, std::uint32_t b, int tolerance) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

Bytes patternRgba(int width, int height) {
    Bytes rgba(static_cast<std::size_t>(width) * height * 4);
    // The i >> 5 term shifts the sequence every 32 bytes so it does not simply repeat every 256:
    // byte 32 is 1184 + 1 = 1185, stored as 161.
    for (std::size_t i = 0; i < rgba.size(); ++i) rgba[i] = static_cast<std::uint8_t>(i * 37 + (i >> 5));
    return rgba;
}

// ---- PNG ----

TEST(PngCodec, EncodeDecodeRoundTrip) {
    const Bytes rgba = patternRgba(7, 5);
    // Compression levels change only the file's size, so the pixels must come back byte for byte
    // at each of them.
    for (int compression : {0, 6, 9}) {
        auto png = encodePng(rgba.data(), 7, 5, compression);
        ASSERT_TRUE(png);
        auto back = decodeImage(view(*png));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->width, 7);
        EXPECT_EQ(back->height, 5);
        EXPECT_EQ(back->rgba, rgba);
    }
    EXPECT_FALSE(encodePng(rgba.data(), 0, 5, 9));
    EXPECT_FALSE(encodePng(nullptr, 7, 5, 9));
}

// Two-pixel pictures use only the extreme sample values, 0 and full. These come out the same
// whether samples are linear or gamma encoded, so the 16-bit linear cases can share exact
// expectations with the 8-bit ones.
TEST(PngCodec, EveryColourTypeBecomesRgba) {
    const std::uint8_t grey[2] = {0, 255};
    const std::uint8_t greyAlpha[4] = {255, 0, 255, 255};
    const std::uint8_t rgb[6] = {255, 0, 0, 0, 0, 255};
    const std::uint16_t grey16[2] = {0, 65535};
    const std::uint16_t rgba16[8] = {65535, 65535, 65535, 65535, 0, 0, 0, 0};
    const std::uint8_t palette[2 * 4] = {0, 255, 0, 255, 0, 0, 255, 0};  // green opaque, blue transparent
    const std::uint8_t indices[2] = {0, 1};
    struct Case {
        const char* name;
        Bytes png;
        std::uint32_t first, second;
    };
    const Case cases[] = {
        {"grey 8", writePng(grey, 2, 1, PNG_FORMAT_GRAY), 0x000000FF, 0xFFFFFFFF},
        {"grey+alpha", writePng(greyAlpha, 2, 1, PNG_FORMAT_GA), 0x00000000, 0xFFFFFFFF},
        {"rgb 8", writePng(rgb, 2, 1, PNG_FORMAT_RGB), 0xFF0000FF, 0x0000FFFF},
        {"grey 16", writePng(grey16, 2, 1, PNG_FORMAT_LINEAR_Y), 0x000000FF, 0xFFFFFFFF},
        {"rgba 16", writePng(rgba16, 2, 1, PNG_FORMAT_LINEAR_RGB_ALPHA), 0xFFFFFFFF, 0x00000000},
        {"palette+tRNS", writePng(indices, 2, 1, PNG_FORMAT_RGBA_COLORMAP, palette, 2), 0x00FF00FF, 0x00000000},
    };
    for (const Case& c : cases) {
        auto img = decodePng(view(c.png));
        ASSERT_TRUE(img) << c.name;
        ASSERT_EQ(img->rgba.size(), 8u) << c.name;
        // A fully transparent pixel's colour does not matter.
        auto masked = [](std::uint32_t v) { return (v & 0xFF) ? v : 0u; };
        EXPECT_TRUE(near(masked(pixelAt(*img, 0, 0)), c.first, 1)) << c.name << std::hex << " " << pixelAt(*img, 0, 0);
        EXPECT_TRUE(near(masked(pixelAt(*img, 1, 0)), c.second, 1)) << c.name << std::hex << " " << pixelAt(*img, 1, 0);
    }
}

// Rewrites the IHDR size of a PNG (with a valid CRC) to claim another size.
Bytes withPngSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    // Writes a big-endian 32-bit number, as PNG stores them. The 8-byte signature, 4-byte chunk
    // length and 4-byte type put the width at 16 and the height at 20.
    auto put = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
    };
    put(16, width);
    put(20, height);
    std::uint32_t crc = 0xFFFFFFFFu;  // over the chunk type and data: bytes 12..28
    for (std::size_t i = 12; i < 29; ++i) {
        crc ^= png[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    // The checksum follows the 13 data bytes that start at 16, hence offset 29, and is stored
    // inverted. Without a matching value the file could be refused for its checksum and the size
    // limits would go untested.
    put(29, ~crc);
    return png;
}

TEST(PngCodec, RefusesSizesBeyondTheLimitsBeforeDecoding) {
    const Bytes rgba = patternRgba(1, 1);
    const Bytes png = *encodePng(rgba.data(), 1, 1, 6);
    ASSERT_TRUE(decodePng(view(withPngSize(png, 1, 1))));  // the patch itself is sound
    EXPECT_FALSE(decodePng(view(withPngSize(png, 16385, 1))));
    EXPECT_FALSE(decodePng(view(withPngSize(png, 1, 16385))));
    EXPECT_FALSE(decodePng(view(withPngSize(png, 9000, 9000))));  // 81M pixels
    EXPECT_FALSE(decodePng(view(withPngSize(png, 0, 1))));
    EXPECT_TRUE(imageSizeAcceptable(16384, 4096));
    // 16384 x 4096 is 67,108,864 pixels and just passes; one more row fails although both sides
    // are within the side limit, so the area is limited separately.
    EXPECT_FALSE(imageSizeAcceptable(16384, 4097));
}

// ---- JPEG ----

TEST(JpegCodec, RgbGreyAndCmykBecomeRgba) {
    const std::uint8_t rgb[8 * 8 * 3] = {};  // black
    std::uint8_t red[8 * 8 * 3];
    for (int i = 0; i < 64; ++i) {
        red[i * 3] = 255;
        red[i * 3 + 1] = 0;
        red[i * 3 + 2] = 0;
    }
    std::uint8_t grey[8 * 8];
    std::memset(grey, 128, sizeof grey);
    // With no cyan or black ink, red stays full, while full magenta and yellow remove green and
    // blue; the expected result is therefore the same red as in the RGB cases.
    std::uint8_t cmyk[8 * 8 * 4];  // stored the Adobe way (255 = no ink): full magenta and yellow
    for (int i = 0; i < 64; ++i) {
        cmyk[i * 4] = 255;
        cmyk[i * 4 + 1] = 0;
        cmyk[i * 4 + 2] = 0;
        cmyk[i * 4 + 3] = 255;
    }
    struct Case {
        const char* name;
        Bytes jpeg;
        std::uint32_t expected;
    };
    const Case cases[] = {
        {"black", writeJpeg(rgb, 8, 8, 3, JCS_RGB), 0x000000FF},
        {"red", writeJpeg(red, 8, 8, 3, JCS_RGB), 0xFF0000FF},
        {"red progressive", writeJpeg(red, 8, 8, 3, JCS_RGB, true), 0xFF0000FF},
        {"grey", writeJpeg(grey, 8, 8, 1, JCS_GRAYSCALE), 0x808080FF},
        {"cmyk", writeJpeg(cmyk, 8, 8, 4, JCS_CMYK), 0xFF0000FF},
    };
    for (const Case& c : cases) {
        auto img = decodeImage(view(c.jpeg));
        ASSERT_TRUE(img) << c.name;
        EXPECT_EQ(img->width, 8);
        EXPECT_EQ(img->height, 8);
        // JPEG is lossy, so a difference of up to 6 per channel is allowed. Each picture is one
        // flat colour, so a single inner pixel stands for the whole.
        EXPECT_TRUE(near(pixelAt(*img, 3, 3), c.expected, 6)) << c.name << std::hex << " " << pixelAt(*img, 3, 3);
    }
}

TEST(JpegCodec, RefusesZeroAndHugeSizes) {
    std::uint8_t grey[16] = {};
    Bytes jpeg = writeJpeg(grey, 4, 4, 1, JCS_GRAYSCALE);
    // The SOF0 marker holds height then width, two bytes each.
    std::size_t sof = 0;
    // Finds the baseline frame header, which is why the input is not written as progressive: that
    // kind uses another marker. Offset 0 can mean "not found" because a JPEG starts with its FF D8
    // marker.
    for (std::size_t i = 0; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {
            sof = i;
            break;
        }
    ASSERT_NE(sof, 0u);
    auto withSize = [&](int w, int h) {
        Bytes b = jpeg;
        // The marker's two bytes, a two-byte length and one precision byte come before the height,
        // so it starts at sof + 5. A width of 20000 is stored as 0x4E, 0x20.
        b[sof + 5] = static_cast<std::uint8_t>(h >> 8);
        b[sof + 6] = static_cast<std::uint8_t>(h);
        b[sof + 7] = static_cast<std::uint8_t>(w >> 8);
        b[sof + 8] = static_cast<std::uint8_t>(w);
        return b;
    };
    EXPECT_TRUE(decodeJpeg(view(withSize(4, 4))));
    EXPECT_FALSE(decodeJpeg(view(withSize(0, 4))));
    EXPECT_FALSE(decodeJpeg(view(withSize(20000, 4))));
    // Each side is below the 16384 that is accepted elsewhere, so this case is refused for its 81
    // million pixels.
    EXPECT_FALSE(decodeJpeg(view(withSize(9000, 9000))));
}

// A picture cut short would decode with grey past the cut and never be
// reported; it is refused like any other damage.
TEST(JpegCodec, RefusesAFileCutShort) {
    // Noisy samples (0, 138, 25, ...) compress badly, so most of the file is scan data and a cut
    // at two thirds falls well after the headers. That is why the size can still be peeked while
    // decoding must fail.
    std::vector<std::uint8_t> noise(64 * 48 * 3);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 7919 % 251);
    for (bool progressive : {false, true}) {
        SCOPED_TRACE(progressive ? "progressive" : "baseline");
        const Bytes whole = writeJpeg(noise.data(), 64, 48, 3, JCS_RGB, progressive);
        EXPECT_TRUE(decodeJpeg(view(whole)));
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(whole.size() * 2 / 3));
        EXPECT_TRUE(peekImageSize(view(cut)));
        EXPECT_FALSE(decodeJpeg(view(cut)));
    }
}

// The size is known from the header alone, before any pixel memory is taken.
TEST(ImageCodec, PeekReadsTheDeclaredSize) {
    const Bytes rgba = patternRgba(37, 21);
    const Bytes png = *encodePng(rgba.data(), 37, 21, 6);
    // Width and height differ in both pictures, so swapping them would be noticed.
    Bytes rgb(static_cast<std::size_t>(23) * 45 * 3, 90);
    for (bool progressive : {false, true}) {
        const Bytes jpeg = writeJpeg(rgb.data(), 23, 45, 3, JCS_RGB, progressive);
        const auto size = peekImageSize(view(jpeg));
        ASSERT_TRUE(size) << progressive;
        EXPECT_EQ(size->width, 23);
        EXPECT_EQ(size->height, 45);
    }
    const auto size = peekImageSize(view(png));
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 37);
    EXPECT_EQ(size->height, 21);
    // Twenty bytes reach the end of the width but stop before the height, so half a size must not
    // be reported.
    EXPECT_FALSE(peekImageSize(view(Bytes(png.begin(), png.begin() + 20))));
    // Only the start and end markers: a recognised JPEG that has no frame header to take a size
    // from.
    EXPECT_FALSE(peekImageSize(view(Bytes{0xFF, 0xD8, 0xFF, 0xD9})));
    EXPECT_FALSE(peekImageSize(view(Bytes{'G', 'I', 'F', '8'})));
}

TEST(ImageCodec, UnknownOrEmptyInputIsRefused) {
    EXPECT_FALSE(decodeImage({}));
    const Bytes text{'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0};
    EXPECT_FALSE(decodeImage(view(text)));
    EXPECT_FALSE(decodePng(view(text)));
    EXPECT_FALSE(decodeJpeg(view(text)));
}

// ---- damaged input: every decoder must return or refuse, never crash ----

void expectSane(const std::optional<DecodedImage>& img) {
    if (!img) return;
    ASSERT_TRUE(imageSizeAcceptable(img->width, img->height));
    ASSERT_EQ(img->rgba.size(), static_cast<std::size_t>(img->width) * img->height * 4);
}

TEST(ImageCodecFuzz, TruncatedAndBitFlippedInputsNeverCrash) {
    const Bytes rgba = patternRgba(16, 12);
    std::uint8_t rgb[16 * 12 * 3], grey[16 * 12];
    for (int i = 0; i < 16 * 12 * 3; ++i) rgb[i] = rgba[static_cast<std::size_t>(i)];
    for (int i = 0; i < 16 * 12; ++i) grey[i] = rgba[static_cast<std::size_t>(i)];
    // The palette mixes opaque, half clear, fully clear and nearly clear entries, and the indices
    // below stay within its four.
    const std::uint8_t palette[4 * 4] = {0, 0, 0, 255, 255, 0, 0, 128, 0, 255, 0, 0, 9, 9, 9, 9};
    std::uint8_t indices[16 * 12];
    for (int i = 0; i < 16 * 12; ++i) indices[i] = static_cast<std::uint8_t>(i % 4);

    const std::vector<Bytes> seeds = {
        *encodePng(rgba.data(), 16, 12, 9),        writePng(indices, 16, 12, PNG_FORMAT_RGBA_COLORMAP, palette, 4),
        writeJpeg(rgb, 16, 12, 3, JCS_RGB),        writeJpeg(rgb, 16, 12, 3, JCS_RGB, true),
        writeJpeg(grey, 16, 12, 1, JCS_GRAYSCALE),
    };
    // A fixed seed repeats the same mutations on each run, so a failure can be reproduced.
    Random random(12345);
    int decoded = 0, refused = 0;
    for (const Bytes& seed : seeds) {
        // An undamaged seed has to decode, otherwise the refusals counted below would say nothing
        // about the damage.
        ASSERT_TRUE(decodeImage(view(seed)));
        // Tries each shorter prefix, from no bytes at all to one byte short of the whole file.
        for (std::size_t length = 0; length < seed.size(); ++length) {
            auto img = decodeImage({seed.data(), length});
            expectSane(img);
            (img ? decoded : refused)++;
        }
        for (int round = 0; round < 1500; ++round) {
            // Starts again from the intact file, so damage does not pile up from round to round.
            Bytes mutated = seed;
            const int edits = random.range(1, 6);
            for (int e = 0; e < edits; ++e) {
                // The position is drawn from the current size, since an earlier edit in the same
                // round may have shortened the data.
                const std::size_t at = static_cast<std::size_t>(random.range(0, static_cast<int>(mutated.size()) - 1));
                switch (random.range(0, 2)) {
                case 0: mutated[at] ^= static_cast<std::uint8_t>(1u << random.range(0, 7)); break;
                case 1: mutated[at] = static_cast<std::uint8_t>(random.range(0, 255)); break;
                // Keeps at least one byte; an empty buffer would leave the next edit no valid
                // position to pick.
                default: mutated.resize(std::max<std::size_t>(at, 1)); break;
                }
            }
            auto img = decodeImage(view(mutated));
            expectSane(img);
            (img ? decoded : refused)++;
        }
    }
    // Both outcomes occur: the mutations reach past the signature checks.
    EXPECT_GT(decoded, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
}  // namespace qm
