// Opens an OGG Vorbis file for decoding through the checked file opener: a
// folder, a device or a pipe named like a sound file is refused instead of
// being read for ever or blocking the game.
#pragma once

#include <vorbis/vorbisfile.h>

#include <cstdint>
#include <filesystem>
#include <string>

namespace qm {

// A sound file larger than this is not one the game ships.
inline constexpr std::size_t kMaxOggFileBytes = 256u << 20;

// True when `file` is ready for decoding (release it with ov_clear); false
// with the reason in *why otherwise (nothing to release then).
bool openOggFile(const std::filesystem::path& path, OggVorbis_File* file, std::string* why);

// One OGG Vorbis file open for decoding to signed 16-bit little-endian PCM,
// mono or stereo. A damaged file ends the sound early; it never loops or
// reads past what it holds.
class VorbisReader {
public:
    VorbisReader();
    ~VorbisReader();
    VorbisReader(const VorbisReader&) = delete;
    VorbisReader& operator=(const VorbisReader&) = delete;

    // False with the reason in `error` when the file is not a sound the game
    // can play.
    bool open(const std::filesystem::path& path, std::string& error);

    int channels() const { return channels_; }
    long rate() const { return rate_; }
    // As the file's header claims (0 when unknown): a damaged file may hold less.
    std::int64_t frames() const { return frames_; }
    std::size_t bytesPerFrame() const { return static_cast<std::size_t>(channels_) * 2; }

    // Fills up to `bytes` (whole frames); returns the bytes written, 0 at the
    // end of the stream or when the data cannot be decoded any further.
    std::size_t read(char* out, std::size_t bytes);
    // Back to the start of the sound; false when the file no longer opens
    // as the same sound (the reader is closed then and reads nothing).
    bool rewind();

private:
    void close();

    OggVorbis_File file_;
    std::filesystem::path path_;
    bool open_ = false;
    bool ended_ = false;
    int channels_ = 0;
    long rate_ = 0;
    std::int64_t frames_ = 0;
};

}  // namespace qm
