// Opens an OGG Vorbis file for decoding through the checked file opener: a
// folder, a device or a pipe named like a sound file is refused instead of
// being read for ever or blocking the game.
#pragma once

#include <vorbis/vorbisfile.h>

#include <filesystem>
#include <string>

namespace qm {

// A sound file larger than this is not one the game ships.
inline constexpr std::size_t kMaxOggFileBytes = 256u << 20;

// True when `file` is ready for decoding (release it with ov_clear); false
// with the reason in *why otherwise (nothing to release then).
bool openOggFile(const std::filesystem::path& path, OggVorbis_File* file, std::string* why);

} // namespace qm
