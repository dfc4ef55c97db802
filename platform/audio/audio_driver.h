// The audio driver seam: everything the audio manager asks of the machine's
// sound output. A loaded sound hands out channels; a channel is one playback
// of the sound, created paused at its start ("cued") and then resumed.
//
// Channels are shared handles. The driver keeps a channel alive while it
// plays, so a caller may let go of a channel and the sound still plays to its
// end; a channel nobody holds is released once it has finished.
//
// Single-threaded: every call comes from the game thread; long sounds are
// streamed in small buffers refilled by pump(), which the caller runs once per
// frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace qm {

class AudioChannel {
public:
    virtual ~AudioChannel() = default;
    // Starts or continues playback. A channel that was stopped or has played
    // to its end stays silent (a new one is cued instead).
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual void stop() = 0;
    // True while the channel produces sound (not paused, stopped or done).
    virtual bool isPlaying() const = 0;
    virtual void setVolume(float volume) = 0;  // 0 .. 1
    virtual void setPan(float pan) = 0;        // -1 left .. 1 right
    virtual void setRate(float rate) = 0;      // 1 = normal speed and pitch
};

// A channel fed by its owner with sound decoded elsewhere (a video's own
// sound track): signed 16-bit interleaved frames are appended as they are
// decoded, and the count of frames already heard is the owner's clock.
class PcmStream : public AudioChannel {
public:
    // Appends whole frames; returns how many were taken (fewer, or none,
    // while the queue is full).
    virtual std::size_t write(const std::int16_t* samples, std::size_t frames) = 0;
    // Frames heard since the start: the position of the sound.
    virtual std::int64_t playedFrames() const = 0;
    // Frames written and not yet heard.
    virtual std::int64_t queuedFrames() const = 0;
    // Nothing more will be written: running dry is now the end, not a stall.
    virtual void finish() = 0;
};

class AudioSound {
public:
    virtual ~AudioSound() = default;
    // A new channel, paused at the start of the sound; nullptr when the
    // output has no room for another voice.
    virtual std::shared_ptr<AudioChannel> cue() = 0;
    // Duration of one pass through the sound.
    virtual std::int64_t lengthMs() const = 0;
};

class AudioDriver {
public:
    virtual ~AudioDriver() = default;
    // Number of output devices the system reports.
    virtual int deviceCount() const = 0;
    // Opens the default output; false (with lastError()) when there is none
    // or it cannot be opened. Nothing is loaded before a successful open.
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    // The name of the open output as the system calls it; empty when none is open.
    virtual std::string deviceName() const = 0;
    // Loads a sound. loop: channels of it repeat until stopped. stream: the
    // file is decoded while it plays (music, long ambience) instead of whole.
    // nullptr, with the reason in lastError(), when the file is missing or
    // cannot be decoded.
    virtual std::shared_ptr<AudioSound> load(const std::filesystem::path& path, bool loop, bool stream) = 0;
    // A paused channel fed with PCM by the caller (channels: 1 or 2, rate in
    // Hz); nullptr when the driver has no such path or no room for it.
    virtual std::shared_ptr<PcmStream> openPcmStream(int channels, int rate) { return nullptr; }
    // Refills streaming buffers and releases finished channels nobody holds.
    virtual void pump() = 0;
    virtual std::string lastError() const = 0;
};

}  // namespace qm
