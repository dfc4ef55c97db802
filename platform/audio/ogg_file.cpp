#include "platform/audio/ogg_file.h"

#include "base/regular_file.h"

#include <cstdio>
#include <optional>

namespace qm {

bool openOggFile(const std::filesystem::path& path, OggVorbis_File* file, std::string* why) {
    std::string reason;
    std::optional<RegularFile> opened = RegularFile::open(path, kMaxOggFileBytes, &reason);
    if (!opened) {
        if (why) *why = path.generic_string() + " " + reason;
        return false;
    }
    std::FILE* stream = opened->releaseToStream();
    if (!stream) {
        if (why) *why = path.generic_string() + " cannot be opened";
        return false;
    }
    // On success the decoder owns the stream and ov_clear closes it; on
    // failure it stays ours.
    if (ov_open(stream, file, nullptr, 0) != 0) {
        std::fclose(stream);
        if (why) *why = "not an OGG Vorbis file: " + path.generic_string();
        return false;
    }
    return true;
}

} // namespace qm
