#include "platform/audio/recording_driver.h"

#include "platform/audio/ogg_file.h"

#include <algorithm>

namespace qm {

class RecordingAudioDriver::Channel final : public AudioChannel {
public:
    Channel(RecordingAudioDriver& driver, int id) : driver_(driver), id_(id) {}

    void resume() override {
        ChannelState& s = state();
        driver_.record("resume", id_, s.path, 0.0f);
        if (s.state == State::Cued || s.state == State::Paused) {
            s.state = State::Playing;
            s.resumedAt = driver_.clock_.millis();
            s.fedAt = s.resumedAt;
            ++s.resumes;
        }
    }
    void pause() override {
        ChannelState& s = state();
        driver_.record("pause", id_, s.path, 0.0f);
        if (s.state == State::Playing) {
            s.playedMs += driver_.clock_.millis() - s.resumedAt;
            s.state = State::Paused;
        }
    }
    void stop() override {
        ChannelState& s = state();
        driver_.record("stop", id_, s.path, 0.0f);
        if (s.state != State::Finished) s.state = State::Stopped;
    }
    bool isPlaying() const override { return state().state == State::Playing; }
    void setVolume(float volume) override {
        driver_.record("volume", id_, state().path, volume);
        state().volume = volume;
    }
    void setPan(float pan) override {
        driver_.record("pan", id_, state().path, pan);
        state().pan = pan;
    }
    void setRate(float rate) override {
        driver_.record("rate", id_, state().path, rate);
        state().rate = rate;
    }

private:
    ChannelState& state() const {
        ChannelState& s = driver_.states_[static_cast<std::size_t>(id_ - 1)];
        driver_.advance(s);
        return s;
    }

    RecordingAudioDriver& driver_;
    int id_;
};

class RecordingAudioDriver::Sound final : public AudioSound {
public:
    Sound(RecordingAudioDriver& driver, std::string path, bool loop, bool stream, std::int64_t length)
        : driver_(driver), path_(std::move(path)), loop_(loop), stream_(stream), length_(length) {}

    std::shared_ptr<AudioChannel> cue() override {
        ChannelState s;
        s.id = static_cast<int>(driver_.states_.size()) + 1;
        s.path = path_;
        s.loop = loop_;
        s.stream = stream_;
        s.lengthMs = length_;
        driver_.states_.push_back(s);
        driver_.record("cue", s.id, path_, 0.0f);
        return std::make_shared<Channel>(driver_, s.id);
    }
    std::int64_t lengthMs() const override { return length_; }

private:
    RecordingAudioDriver& driver_;
    std::string path_;
    bool loop_;
    bool stream_;
    std::int64_t length_;
};

class RecordingAudioDriver::Pcm final : public PcmStream {
public:
    // As much as the real driver queues ahead.
    static constexpr std::int64_t kCapacityMs = 1200;

    Pcm(RecordingAudioDriver& driver, int id, int channels, int rate)
        : driver_(driver), id_(id), channels_(channels), rate_(rate), last_(driver.clock_.millis()) {}

    void resume() override {
        settle();
        driver_.record("resume", id_, "pcm", 0.0f);
        ChannelState& s = state();
        if (s.state == State::Cued || s.state == State::Paused) {
            s.state = State::Playing;
            ++s.resumes;
        }
    }
    void pause() override {
        settle();
        driver_.record("pause", id_, "pcm", 0.0f);
        if (state().state == State::Playing) state().state = State::Paused;
    }
    void stop() override {
        settle();
        driver_.record("stop", id_, "pcm", 0.0f);
        if (state().state != State::Finished) state().state = State::Stopped;
    }
    bool isPlaying() const override {
        settle();
        return state().state == State::Playing;
    }
    void setVolume(float volume) override {
        driver_.record("volume", id_, "pcm", volume);
        state().volume = volume;
    }
    void setPan(float pan) override { state().pan = pan; }
    void setRate(float) override {}

    std::size_t write(const std::int16_t*, std::size_t frames) override {
        settle();
        const std::int64_t room = kCapacityMs * rate_ / 1000 - (written_ - static_cast<std::int64_t>(played_));
        const std::size_t taken = std::min<std::size_t>(frames, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
        written_ += static_cast<std::int64_t>(taken);
        return taken;
    }
    std::int64_t playedFrames() const override {
        settle();
        return static_cast<std::int64_t>(played_);
    }
    std::int64_t queuedFrames() const override { return written_ - playedFrames(); }
    void finish() override { finished_ = true; }

private:
    ChannelState& state() const { return driver_.states_[static_cast<std::size_t>(id_ - 1)]; }
    // Brings the heard position up to the clock: frames are heard at the
    // rate while playing, never beyond what was written.
    void settle() const {
        const std::int64_t now = driver_.clock_.millis();
        ChannelState& s = state();
        if (s.state == State::Playing) {
            played_ = std::min(static_cast<double>(written_), played_ + static_cast<double>(now - last_) * rate_ / 1000.0);
            s.playedMs = static_cast<std::int64_t>(played_ * 1000.0 / rate_);
            if (finished_ && played_ >= static_cast<double>(written_)) s.state = State::Finished;
        }
        last_ = now;
    }

    RecordingAudioDriver& driver_;
    int id_;
    int channels_;
    int rate_;
    std::int64_t written_ = 0;
    bool finished_ = false;
    mutable double played_ = 0;
    mutable std::int64_t last_;
};

std::shared_ptr<PcmStream> RecordingAudioDriver::openPcmStream(int channels, int rate) {
    if (!open_ || !pcm_ || channels < 1 || channels > 2 || rate < 4000 || rate > 192000) {
        record("pcm-failed", 0, "pcm", 0.0f);
        return nullptr;
    }
    ChannelState s;
    s.id = static_cast<int>(states_.size()) + 1;
    s.path = "pcm";
    s.loop = true;  // its end is its own (see Pcm), not a length on the clock
    s.stream = true;
    states_.push_back(s);
    record("cue", s.id, "pcm", 0.0f);
    return std::make_shared<Pcm>(*this, s.id, channels, rate);
}

bool RecordingAudioDriver::open() {
    record("open", 0, {}, 0.0f);
    if (devices_ <= 0 || openFails_) {
        lastError_ = devices_ <= 0 ? "no audio device" : "the audio device could not be opened";
        return false;
    }
    open_ = true;
    return true;
}

std::shared_ptr<AudioSound> RecordingAudioDriver::load(const std::filesystem::path& path, bool loop, bool stream) {
    std::string key = path.generic_string();
    auto it = files_.find(key);
    std::string why;
    if (it == files_.end() && readDisk_) {
        if (auto length = oggLengthMs(path, &why)) it = files_.emplace(key, *length).first;
    }
    if (!open_ || it == files_.end()) {
        record("load-failed", 0, key, loop ? 1.0f : 0.0f);
        lastError_ = !open_ ? "the audio device is not open" : why.empty() ? "no such file: " + key : why;
        return nullptr;
    }
    record("load", 0, key, loop ? 1.0f : 0.0f);
    return std::make_shared<Sound>(*this, key, loop, stream, it->second);
}

std::optional<std::int64_t> RecordingAudioDriver::oggLengthMs(const std::filesystem::path& path, std::string* why) {
    OggVorbis_File file;
    if (!openOggFile(path, &file, why)) return std::nullopt;
    const double seconds = ov_time_total(&file, -1);
    ov_clear(&file);
    if (seconds <= 0) return std::nullopt;
    return static_cast<std::int64_t>(seconds * 1000.0);
}

void RecordingAudioDriver::pump() {
    const std::int64_t now = clock_.millis();
    for (ChannelState& s : states_) {
        advance(s);
        if (s.path == "pcm" || !s.stream || s.state != State::Playing) continue;
        const std::int64_t dry = now - s.fedAt - kStreamAheadMs;
        if (dry > 0) s.starvedMs += dry;
        s.fedAt = now;
    }
}

std::size_t RecordingAudioDriver::count(const std::string& op, const std::string& path) const {
    std::size_t n = 0;
    for (const Call& c : calls_)
        if (c.op == op && (path.empty() || c.path == path)) ++n;
    return n;
}

const RecordingAudioDriver::ChannelState* RecordingAudioDriver::channel(int id) const {
    if (id < 1 || static_cast<std::size_t>(id) > states_.size()) return nullptr;
    ChannelState& s = states_[static_cast<std::size_t>(id - 1)];
    advance(s);
    return &s;
}

const RecordingAudioDriver::ChannelState* RecordingAudioDriver::lastChannel(const std::string& path) const {
    for (auto it = states_.rbegin(); it != states_.rend(); ++it)
        if (it->path == path) return channel(it->id);
    return nullptr;
}

std::vector<const RecordingAudioDriver::ChannelState*> RecordingAudioDriver::channelsOf(const std::string& path) const {
    std::vector<const ChannelState*> out;
    for (const ChannelState& s : states_)
        if (s.path == path) out.push_back(channel(s.id));
    return out;
}

int RecordingAudioDriver::playingCount() const {
    int n = 0;
    for (const ChannelState& s : states_)
        if (channel(s.id)->state == State::Playing) ++n;
    return n;
}

void RecordingAudioDriver::record(const std::string& op, int channel, const std::string& path, float value) {
    calls_.push_back(Call{op, channel, path, value, clock_.millis()});
}

void RecordingAudioDriver::advance(ChannelState& s) const {
    if (s.state != State::Playing || s.loop) return;
    float rate = s.rate > 0.0f ? s.rate : 1.0f;
    std::int64_t played = s.playedMs + static_cast<std::int64_t>(
        static_cast<float>(clock_.millis() - s.resumedAt) * rate);
    if (played >= s.lengthMs) {
        s.playedMs = s.lengthMs;
        s.state = State::Finished;
    }
}

} // namespace qm
