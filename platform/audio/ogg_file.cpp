#include "platform/audio/ogg_file.h"

#include "base/regular_file.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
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

namespace {

// A damaged file can report holes forever; give up after this many in a row.
constexpr int kMaxConsecutiveErrors = 64;

}  // namespace

VorbisReader::VorbisReader() { std::memset(&file_, 0, sizeof file_); }

VorbisReader::~VorbisReader() { close(); }

void VorbisReader::close() {
    if (open_) ov_clear(&file_);
    std::memset(&file_, 0, sizeof file_);
    open_ = false;
    ended_ = false;
}

bool VorbisReader::open(const std::filesystem::path& path, std::string& error) {
    close();
    if (!openOggFile(path, &file_, &error)) return false;
    open_ = true;
    path_ = path;
    vorbis_info* info = ov_info(&file_, -1);
    if (!info || (info->channels != 1 && info->channels != 2) || info->rate < 4000 || info->rate > 192000) {
        error = "unsupported channel count or sample rate: " + path.generic_string();
        return false;
    }
    channels_ = info->channels;
    rate_ = info->rate;
    ogg_int64_t total = ov_pcm_total(&file_, -1);
    frames_ = total > 0 ? static_cast<std::int64_t>(total) : 0;
    return true;
}

std::size_t VorbisReader::read(char* out, std::size_t bytes) {
    std::size_t done = 0;
    int errors = 0;
    while (open_ && done < bytes && !ended_) {
        int section = 0;
        int want = static_cast<int>(std::min<std::size_t>(bytes - done, 1u << 16));
        long got = ov_read(&file_, out + done, want, 0, 2, 1, &section);
        if (got == OV_HOLE) {
            if (++errors > kMaxConsecutiveErrors) ended_ = true;
        } else if (got <= 0) {  // the end, or a fault the file cannot recover from
            ended_ = true;
        } else {
            vorbis_info* info = ov_info(&file_, section);
            // A chained file whose later part changes format cannot be fed
            // into the same buffers: treat the change as the end.
            if (!info || info->channels != channels_ || info->rate != rate_) {
                ended_ = true;
                break;
            }
            errors = 0;
            done += static_cast<std::size_t>(got);
        }
    }
    return done - done % bytesPerFrame();
}

bool VorbisReader::rewind() {
    // Opened afresh rather than sought back: the decoder's seek over a
    // damaged file can leave its page buffer inconsistent, and the next read
    // then overruns it. A fresh open replays exactly the decoding that
    // already succeeded once.
    if (!open_) return false;
    const int channels = channels_;
    const long rate = rate_;
    const std::filesystem::path path = path_;
    std::string ignored;
    // A file that changed under the game is not the sound being played.
    if (!open(path, ignored) || channels_ != channels || rate_ != rate) {
        close();
        return false;
    }
    return true;
}

}  // namespace qm
