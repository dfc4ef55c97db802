// Small helpers shared by the platform tests.
#pragma once

#include <cctype>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics.h"

namespace qm::test {

// A fresh folder under the system temp folder, removed with everything in it.
class TempDir {
public:
    TempDir() {
        std::random_device rd;
        path_ = std::filesystem::temp_directory_path() /
                ("qm_platform_" + std::to_string(rd()) + "_" + std::to_string(rd()));
        std::filesystem::create_directories(path_);
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(path_, ec);
    }
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

// A picture whose pixels come from fn(x, y) -> 0xRRGGBBAA.
template <class Fn>
ImageRef makeImage(int width, int height, Fn fn) {
    auto img = std::make_shared<Image>();
    img->path = "test.png";
    img->width = img->cellWidth = width;
    img->height = img->cellHeight = height;
    img->picture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    img->picture->width = width;
    img->picture->height = height;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            std::uint32_t c = fn(x, y);
            std::uint8_t* p = &img->picture->rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                                                   static_cast<std::size_t>(x)) *
                                                  4];
            p[0] = static_cast<std::uint8_t>(c >> 24);
            p[1] = static_cast<std::uint8_t>(c >> 16);
            p[2] = static_cast<std::uint8_t>(c >> 8);
            p[3] = static_cast<std::uint8_t>(c);
        }
    return img;
}

// 20 x 20: left half transparent green, right half opaque red.
inline ImageRef halfOpaqueImage() {
    return makeImage(20, 20, [](int x, int) { return x < 10 ? 0x00FF0000u : 0xFF0000FFu; });
}

// A case description turned into a test name (letters, digits, '_').
inline std::string caseName(std::string name) {
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

inline const char* kSerifFont = "/usr/share/fonts/truetype/liberation/LiberationSerif-Regular.ttf";

}  // namespace qm::test
