// The baselines' plain use of the libraries: a file read whole, a PNG or JPEG
// decoded into RGBA with libpng's or libjpeg's own calls, an XML file parsed
// and walked with libxml2. Nothing of the game's code is used here.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace qm::bench {

struct BarePicture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
};
// False when the file cannot be read or decoded.
bool bareDecodePicture(const std::string& path, BarePicture& picture);
// Elements walked (0 when the file does not parse).
int bareParseXml(const std::string& path);

}  // namespace qm::bench
