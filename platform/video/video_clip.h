// A playing video clip as the game sees it: updated once per frame, it
// hands over the latest decoded picture, tells its time position and whether
// it has ended, and can be paused. The clip's own sound, when it has one and
// the audio driver can take it, plays through the driver and is the clip's
// clock; otherwise the injected clock is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "platform/graphics.h"

namespace qm {

class AudioDriver;
class Clock;
class Log;

class VideoClip {
public:
    virtual ~VideoClip() = default;

    // Decodes what is due at the current time: sound ahead of its position,
    // pictures up to it (late pictures are skipped, early ones wait).
    virtual void update() = 0;
    // The picture size (the visible area of the clip).
    virtual int width() const = 0;
    virtual int height() const = 0;
    // True once when a new picture was decoded since the last call; frame()
    // then describes it until the next update.
    virtual bool takeNewFrame() = 0;
    virtual YuvPlanes frame() const = 0;
    // Seconds since the start of the clip (the sound's position when the
    // clip's sound plays).
    virtual double timePosition() const = 0;
    // True when pictures and sound have played to their end, or the clip
    // turned out to be damaged.
    virtual bool isDone() const = 0;
    virtual void play() = 0;
    virtual void pause() = 0;
    virtual bool hasSound() const = 0;
    virtual void setVolume(float volume) = 0;
};

// Bounds on what a clip may make the player allocate.
struct ClipLimits {
    std::size_t maxFileBytes = 128u << 20;
    std::size_t maxHeaderBytes = 1u << 20;  // read before every header is in
    int maxStreams = 16;                    // logical streams at the start
    int maxFrameWidth = 4096, maxFrameHeight = 4096;
};

struct ClipStats {
    int decoded = 0;               // pictures decoded
    int shown = 0;                 // pictures handed over
    int dropped = 0;               // pictures skipped because a later one was already due
    int shownIndex = -1;           // the frame number of the picture last handed over
    std::int64_t shownTimeMs = 0;  // and its time in the clip
};

// A Theora clip with an optional Vorbis sound track in an Ogg file, read
// whole from memory. nullptr (after a log line naming the reason) when the
// bytes hold no playable Theora stream or break a limit. `audio` may be
// null (a silent clip on the clock).
std::unique_ptr<VideoClip> openTheoraClip(std::string bytes, const std::string& name, const Clock& clock, Log& log,
                                          AudioDriver* audio, const ClipLimits& limits = {});
// The same from a file; a missing or oversized file is logged.
std::unique_ptr<VideoClip> openTheoraClipFile(const std::filesystem::path& path, const Clock& clock, Log& log,
                                              AudioDriver* audio, const ClipLimits& limits = {});
// Counters of a clip made by openTheoraClip (tests and benchmarks); zeros
// for any other clip.
ClipStats theoraClipStats(const VideoClip& clip);

}  // namespace qm
