/*
 * Reads a picture file whole, picks the PNG or JPEG decoder from its first bytes and fills a
 * BarePicture with tightly packed RGBA rows. The XML side parses a file, walks its tree while
 * fetching attribute and text strings, and returns the element count. No state is kept between
 * calls.
 */
#include "bare_decode.h"

#include <jpeglib.h>
#include <libxml/parser.h>
#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>
#include <iterator>

namespace qm::bench {

namespace {

std::vector<unsigned char> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool decodePng(const std::vector<unsigned char>& bytes, BarePicture& out) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // Set after the begin call, which stores the file's own format here. libpng then converts to 4
    // bytes a pixel, and PNG_IMAGE_SIZE depends on it: 10 x 5 pixels give 200 bytes.
    image.format = PNG_FORMAT_RGBA;
    out.rgba.resize(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    return true;
}

// mgr must stay the first member: error_exit receives a pointer to it and casts that back to
// JpegError to reach jump.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

bool decodeJpeg(const std::vector<unsigned char>& bytes, BarePicture& out) {
    jpeg_decompress_struct info{};
    JpegError error{};
    info.err = jpeg_std_error(&error.mgr);
    error.mgr.error_exit = [](j_common_ptr c) { std::longjmp(reinterpret_cast<JpegError*>(c->err)->jump, 1); };
    // libjpeg does not expect error_exit to return, so errors land here; the jump point has to be
    // set before the first call that can fail.
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes.data(), static_cast<unsigned long>(bytes.size()));
    jpeg_read_header(&info, TRUE);
    info.out_color_space = JCS_EXT_RGBA;
    jpeg_start_decompress(&info);
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * 4;
    out.rgba.resize(stride * info.output_height);
    out.width = static_cast<int>(info.output_width);
    out.height = static_cast<int>(info.output_height);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = out.rgba.data() + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}

// Loops over siblings and recurses into children: a root with two empty child elements counts 3, a
// null node 0.
int walk(xmlNode* node) {
    int count = 0;
    for (xmlNode* n = node; n; n = n->next)
        if (n->type == XML_ELEMENT_NODE) {
            ++count;
            for (xmlAttr* a = n->properties; a; a = a->next) {
                xmlChar* value = xmlNodeListGetString(n->doc, a->children, 1);
                xmlFree(value);
            }
            if (n->children && n->children->type == XML_TEXT_NODE) {
                xmlChar* text = xmlNodeGetContent(n);
                xmlFree(text);
            }
            count += walk(n->children);
        }
    return count;
}

}  // namespace

bool bareDecodePicture(const std::string& path, BarePicture& picture) {
    const auto bytes = readAll(path);
    // An unreadable file gives an empty vector, which fails both size checks and so returns false.
    if (bytes.size() >= 8 && png_sig_cmp(bytes.data(), 0, 8) == 0) return decodePng(bytes, picture);
    if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xD8) return decodeJpeg(bytes, picture);
    return false;
}

int bareParseXml(const std::string& path) {
    xmlDoc* doc = xmlReadFile(path.c_str(), nullptr, XML_PARSE_NONET | XML_PARSE_NOBLANKS);
    if (!doc) return 0;
    const int count = walk(xmlDocGetRootElement(doc));
    xmlFreeDoc(doc);
    return count;
}

}  // namespace qm::bench
