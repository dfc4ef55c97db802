// The headless audio backend: plays nothing, records every call with its
// values and simulates what a listener would observe. Sounds are "files" the
// test registers with a length; a channel that does not loop finishes when
// that length has passed on the injected clock (scaled by its rate), so
// isPlaying() turns false just as it would on a real device.
#pragma once

#include "platform/audio/audio_driver.h"
#include "platform/clock.h"

#include <deque>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qm {

class RecordingAudioDriver final : public AudioDriver {
public:
    struct Call {
        std::string op;      // "open", "load", "load-failed", "cue", "resume", "pause",
                             // "stop", "volume", "pan", "rate"
        int channel = 0;     // channel id (0 for driver-level calls)
        std::string path;    // the sound's path
        float value = 0.0f;  // volume / pan / rate; for "load": 1 when looping
        std::int64_t time = 0;
    };

    enum class State { Cued, Playing, Paused, Stopped, Finished };

    struct ChannelState {
        int id = 0;
        std::string path;
        bool loop = false;
        bool stream = false;
        State state = State::Cued;
        float volume = 1.0f;
        float pan = 0.0f;
        float rate = 1.0f;
        std::int64_t lengthMs = 0;
        std::int64_t playedMs = 0;  // played time before the last resume
        std::int64_t resumedAt = 0;
        int resumes = 0;
        // A streamed channel's queue: it is refilled by pump() and runs dry
        // when pump() is not called for longer than the queue lasts; the
        // time it spent dry while playing is counted here.
        std::int64_t fedAt = 0;
        std::int64_t starvedMs = 0;
    };

    // As much sound as the real driver queues ahead for a stream.
    static constexpr std::int64_t kStreamAheadMs = 2000;

    explicit RecordingAudioDriver(const Clock& clock) : clock_(clock) {}
    static std::optional<std::int64_t> oggLengthMs(const std::filesystem::path& path, std::string* why = nullptr);

    // Test setup.
    void addFile(const std::string& path, std::int64_t lengthMs) { files_[path] = lengthMs; }
    void removeFile(const std::string& path) { files_.erase(path); }
    void setDeviceCount(int count) { devices_ = count; }
    void setOpenFails(bool fails) { openFails_ = fails; }
    void setDeviceName(std::string name) { deviceName_ = std::move(name); }
    // Headless game runs: an unregistered path that is a readable OGG Vorbis
    // file on disk loads with its real length, so the game hears "silence"
    // exactly as long as the sound would play.
    void setReadFilesOnDisk(bool on) { readDisk_ = on; }

    // AudioDriver.
    int deviceCount() const override { return devices_; }
    bool open() override;
    bool isOpen() const override { return open_; }
    std::string deviceName() const override { return open_ ? deviceName_ : std::string(); }
    std::shared_ptr<AudioSound> load(const std::filesystem::path& path, bool loop, bool stream) override;
    // A simulated PCM channel: it "hears" its frames at its rate on the
    // clock while playing and stalls when the writer falls behind. Its
    // state is recorded under the path "pcm".
    std::shared_ptr<PcmStream> openPcmStream(int channels, int rate) override;
    void setPcmAvailable(bool on) { pcm_ = on; }
    void pump() override;
    std::string lastError() const override { return lastError_; }

    // The recording is bounded, so a long headless run stays in flat memory:
    // the last kKeptCalls calls, the count of every call by operation and
    // path, and the channels still held or ended among the last
    // kKeptEndedChannels.
    static constexpr std::size_t kKeptCalls = 4096;
    static constexpr std::size_t kKeptEndedChannels = 256;

    // Inspection.
    const std::deque<Call>& calls() const { return calls_; }
    void clearCalls();
    // Calls since the last clearCalls (all of them, not only the kept ones).
    std::size_t count(const std::string& op, const std::string& path = {}) const;
    // The state of a channel by id (ids start at 1), brought up to date with
    // the clock; nullptr for an unknown id.
    const ChannelState* channel(int id) const;
    // The most recently cued channel of a path; nullptr when none.
    const ChannelState* lastChannel(const std::string& path) const;
    std::vector<const ChannelState*> channelsOf(const std::string& path) const;
    // Channels currently producing sound.
    int playingCount() const;

private:
    class Sound;
    class Channel;
    class Pcm;
    friend class Sound;
    friend class Channel;
    friend class Pcm;

    void record(std::string_view op, int channel, const std::string& path, float value);
    // The key of counts_ (the operation and the path, apart), written into
    // `into`, whose buffer is reused.
    static const std::string& countKey(std::string& into, std::string_view op, const std::string& path);
    void advance(ChannelState& s) const;
    // A new channel's state, after the oldest ended ones beyond the kept
    // number are let go.
    ChannelState& addChannel(ChannelState s);
    // nullptr once an ended channel's state has been let go.
    ChannelState* stateOf(int id) const;

    const Clock& clock_;
    std::map<std::string, std::int64_t> files_;
    int devices_ = 1;
    bool readDisk_ = false;
    bool openFails_ = false;
    std::string deviceName_ = "Recording driver (silent)";
    bool pcm_ = true;
    bool open_ = false;
    std::string lastError_;
    std::deque<Call> calls_;
    std::unordered_map<std::string, std::size_t> counts_;  // by countKey(op, path)
    std::string scratchKey_;                               // countKey's buffer for record()
    std::map<std::string, std::size_t, std::less<>> opCounts_;
    // Channel states by id outlive the handles so a test can inspect them
    // after the manager has let a channel go.
    mutable std::map<int, ChannelState> states_;
    int nextId_ = 1;
};

}  // namespace qm
