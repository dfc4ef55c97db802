// Stand-in pictures for the names a fuzzed data file gives in its
// "imageName" elements, so the loaders' image-map and animation arithmetic
// runs on real picture sizes instead of stopping at a missing file.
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

// Writes a 24 x 16 picture (every other pixel transparent) at where(name) for
// each picture name in the document that is not there yet.
inline void writeStandInPictures(std::string_view xml, const std::function<std::filesystem::path(const std::string&)>& where) {
    std::optional<XmlDocument> doc = XmlDocument::parse(xml);
    if (!doc || !doc->root()) return;
    std::set<std::string> names;
    collectPictureNames(doc->root(), names, 0);
    static const std::vector<std::uint8_t> picture = [] {
        std::vector<std::uint8_t> rgba(24 * 16 * 4, 255);
        for (std::size_t i = 3; i < rgba.size(); i += 8) rgba[i] = 0;
        return *encodePng(rgba.data(), 24, 16, 1);
    }();
    for (const std::string& name : names) {
        std::error_code ec;
        const std::filesystem::path file = where(name);
        if (std::filesystem::exists(file, ec)) continue;
        writeBytes(file, {reinterpret_cast<const char*>(picture.data()), picture.size()});
    }
}

} // namespace qm::fuzz
