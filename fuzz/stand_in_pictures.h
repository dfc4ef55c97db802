// Stand-in pictures for the names a fuzzed data file gives (the "imageName"
// elements of levels and layouts, the pictures of the diary's pages), so the
// loaders' image-map, animation and drawing arithmetic runs on real picture
// sizes instead of stopping at a missing file.
#pragma once

#include "base/xml.h"
#include "fuzz/scratch.h"
#include "platform/image_codec.h"

#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace qm::fuzz {

inline bool isPlainPictureName(const std::string& name) {
    if (name.empty() || name.size() > 64 || name.find("..") != std::string::npos) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
                        c == '-' || c == '.' || c == '/';
        if (!ok) return false;
    }
    return name.front() != '/';
}

inline void collectPictureNames(const XmlNode& node, std::set<std::string>& names, int depth) {
    if (depth > 8 || names.size() >= 6) return;
    if (node.name() == "imageName" && isPlainPictureName(node.text())) names.insert(node.text());
    for (const XmlNode& child : node.children()) collectPictureNames(child, names, depth + 1);
}

// Writes a 24 x 16 PNG picture (every other pixel transparent) to the file
// unless it is there already.
inline void writeStandInPicture(const std::filesystem::path& file) {
    static const std::vector<std::uint8_t> picture = [] {
        std::vector<std::uint8_t> rgba(24 * 16 * 4, 255);
        for (std::size_t i = 3; i < rgba.size(); i += 8) rgba[i] = 0;
        return *encodePng(rgba.data(), 24, 16, 1);
    }();
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) return;
    writeBytes(file, {reinterpret_cast<const char*>(picture.data()), picture.size()});
}

// A stand-in picture at where(name) for each picture name in the document.
inline void writeStandInPictures(std::string_view xml,
                                 const std::function<std::filesystem::path(const std::string&)>& where) {
    std::optional<XmlDocument> doc = XmlDocument::parse(xml);
    if (!doc || !doc->root()) return;
    std::set<std::string> names;
    collectPictureNames(doc->root(), names, 0);
    for (const std::string& name : names) writeStandInPicture(where(name));
}

}  // namespace qm::fuzz
