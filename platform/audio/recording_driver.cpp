/*
 * Imitates an audio device without making a sound: calls are logged with their time, and playback
 * is worked out from a clock. The driver owns the channel states in states_, while the handles
 * given to callers keep an id and look the state up at each use, so old ended states can be
 * discarded under them. Nothing advances by itself; progress is computed when someone asks, by
 * advance() for sounds and by Pcm::settle() for PCM streams. Sounds and handles refer back to the
 * driver, which must outlive them.
 */
#include "platform/audio/recording_driver.h"

#include "platform/audio/ogg_file.h"

#include <algorithm>

namespace qm {

namespace {

bool ended(const RecordingAudioDriver::ChannelState& s) {
    using State = RecordingAudioDriver::State;
    return s.state == State::Stopped || s.state == State::Finished;
}

// What a handle works on once the driver has let its ended state go: the
// state as it ended (nothing a call does to an ended channel shows).
RecordingAudioDriver::ChannelState endedState(int id, const std::string& path) {
    RecordingAudioDriver::ChannelState s;
    s.id = id;
    s.path = path;
    s.state = RecordingAudioDriver::State::Stopped;
    return s;
}

}  // namespace

class RecordingAudioDriver::Channel final : public AudioChannel {
public:
    Channel(RecordingAudioDriver& driver, int id, const std::string& path)
          : driver_(driver), id_(id), gone_(endedState(id, path)) {}

    void resume() override {
        ChannelState& s = state();
        // Logged before the state is checked, so a call without effect shows up in the log too.
        driver_.record("resume", id_, s.path, 0.0f);
        if (s.state == State::Cued || s.state == State::Paused) {
            s.state = State::Playing;
            s.resumedAt = driver_.clock_.millis();
            // The stream counts as freshly filled at this moment, and pump() measures starvation
            // from here.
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
        // A sound that had already run out stays Finished, which keeps a natural end apart from a
        // stop.
        if (s.state != State::Finished) s.state = State::Stopped;
    }
    bool isPlaying() const override { return state().state == State::Playing; }
    void setVolume(float volume) override {
        ChannelState& s = state();
        driver_.record("volume", id_, s.path, volume);
        // Stored as given, where the OpenAL channel clamps it.
        s.volume = volume;
    }
    void setPan(float pan) override {
        ChannelState& s = state();
        driver_.record("pan", id_, s.path, pan);
        s.pan = pan;
    }
    void setRate(float rate) override {
        ChannelState& s = state();
        driver_.record("rate", id_, s.path, rate);
        s.rate = rate;
    }

private:
    // Looks the state up each time because the driver may have erased it since the last call. It
    // is brought up to the clock first, so a sound whose time is over is already Finished when a
    // pause() or resume() arrives.
    ChannelState& state() const {
        ChannelState* s = driver_.stateOf(id_);
        if (!s) return gone_;
        driver_.advance(*s);
        return *s;
    }

    RecordingAudioDriver& driver_;
    int id_;
    // Mutable because the const state() hands out a writable reference to it.
    mutable ChannelState gone_;
};

class RecordingAudioDriver::Sound final : public AudioSound {
public:
    Sound(RecordingAudioDriver& driver, std::string path, bool loop, bool stream, std::int64_t length)
          : driver_(driver), path_(std::move(path)), loop_(loop), stream_(stream), length_(length) {}

    std::shared_ptr<AudioChannel> cue() override {
        ChannelState s;
        s.path = path_;
        s.loop = loop_;
        s.stream = stream_;
        s.lengthMs = length_;
        // Only the id is kept from the returned reference; addChannel() assigns it, and the handle
        // finds the state through it from then on.
        const int id = driver_.addChannel(std::move(s)).id;
        driver_.record("cue", id, path_, 0.0f);
        return std::make_shared<Channel>(driver_, id, path_);
    }
    std::int64_t lengthMs() const override { return length_; }

private:
    RecordingAudioDriver& driver_;
    std::string path_;
    bool loop_;
    bool stream_;
    std::int64_t length_;
};

// A PCM stream that ignores the samples and counts frames: write() raises written_, and settle()
// moves played_ after it as the clock runs.
class RecordingAudioDriver::Pcm final : public PcmStream {
public:
    // As much as the real driver queues ahead.
    static constexpr std::int64_t kCapacityMs = 1200;

    // The channel count does not change how long the queued frames last.
    Pcm(RecordingAudioDriver& driver, int id, int /*channels*/, int rate)
          : driver_(driver), id_(id), rate_(rate), last_(driver.clock_.millis()), gone_(endedState(id, "pcm")) {}

    void resume() override {
        // Settled before the state changes, so that the time since the last call is counted under
        // the state that held during it.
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
        // Capacity in frames less what is still queued. At 44100 Hz 52920 frames fit, so with
        // 50000 written and 10000 played another 12920 are taken.
        const std::int64_t room = kCapacityMs * rate_ / 1000 - (written_ - static_cast<std::int64_t>(played_));
        // The room is held at 0 or more before the cast, as a negative value would turn into a
        // huge unsigned count.
        const std::size_t taken =
            std::min<std::size_t>(frames, static_cast<std::size_t>(std::max<std::int64_t>(room, 0)));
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
    // Unlike Channel::state() this does not call advance(), because the end of a PCM stream
    // depends on the frames written and not on a length.
    ChannelState& state() const {
        ChannelState* s = driver_.stateOf(id_);
        return s ? *s : gone_;
    }
    // Brings the heard position up to the clock: frames are heard at the
    // rate while playing, never beyond what was written.
    void settle() const {
        const std::int64_t now = driver_.clock_.millis();
        ChannelState& s = state();
        if (s.state == State::Playing) {
            // 100 ms at 44100 Hz add 4410 frames. If only 3000 were waiting, the position stops at
            // written_ and the rest of the time passes in silence.
            played_ =
                std::min(static_cast<double>(written_), played_ + static_cast<double>(now - last_) * rate_ / 1000.0);
            s.playedMs = static_cast<std::int64_t>(played_ * 1000.0 / rate_);
            // Running dry ends the stream only after finish(); until then it stays Playing and
            // waits for more.
            if (finished_ && played_ >= static_cast<double>(written_)) s.state = State::Finished;
        }
        // Moves on in the other states too, so that paused time is not counted as heard after the
        // next resume().
        last_ = now;
    }

    RecordingAudioDriver& driver_;
    int id_;
    int rate_;
    std::int64_t written_ = 0;
    bool finished_ = false;
    // Kept as a fraction because calls can come close together: 1 ms at 44100 Hz is 44.1 frames,
    // and rounding at each step would let the position drift.
    mutable double played_ = 0;
    mutable std::int64_t last_;
    mutable ChannelState gone_;
};

std::shared_ptr<PcmStream> RecordingAudioDriver::openPcmStream(int channels, int rate) {
    if (!open_ || !pcm_ || channels < 1 || channels > 2 || rate < 4000 || rate > 192000) {
        // Calls that concern no channel are recorded under 0.
        record("pcm-failed", 0, "pcm", 0.0f);
        return nullptr;
    }
    ChannelState s;
    s.path = "pcm";
    s.loop = true;  // its end is its own (see Pcm), not a length on the clock
    s.stream = true;
    const int id = addChannel(std::move(s)).id;
    record("cue", id, "pcm", 0.0f);
    return std::make_shared<Pcm>(*this, id, channels, rate);
}

bool RecordingAudioDriver::open() {
    // Recorded before the outcome is known, so failed attempts are in the log as well.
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
    // A path missing from files_ is measured on disk only when readDisk_ allows it. The length
    // found is stored, so later loads of that path do not open the file again.
    if (it == files_.end() && readDisk_) {
        if (auto length = oggLengthMs(path, &why)) it = files_.emplace(key, *length).first;
    }
    if (!open_ || it == files_.end()) {
        record("load-failed", 0, key, loop ? 1.0f : 0.0f);
        // A closed device is reported first, then the reason found on disk, and a missing file
        // when there is no other reason.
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
    // Released before the result is checked, so that both returns below leave nothing open.
    ov_clear(&file);
    // ov_time_total() reports failure as a negative value; a sound without any length is refused
    // along with it.
    if (seconds <= 0) return std::nullopt;
    return static_cast<std::int64_t>(seconds * 1000.0);
}

void RecordingAudioDriver::pump() {
    const std::int64_t now = clock_.millis();
    for (auto& [id, s] : states_) {
        advance(s);
        // PCM streams are fed by their owner and not by pump(), so they are left out of the
        // starvation count.
        if (s.path == "pcm" || !s.stream || s.state != State::Playing) continue;
        // Each pump() counts as filling the queue for kStreamAheadMs, and time beyond that would
        // have been silent. Were the allowance 2000 ms, a gap of 2300 ms would add 300 to
        // starvedMs.
        const std::int64_t dry = now - s.fedAt - kStreamAheadMs;
        if (dry > 0) s.starvedMs += dry;
        s.fedAt = now;
    }
}

// The log and both tallies go together, so that count() starts from zero again; channel states are
// kept.
void RecordingAudioDriver::clearCalls() {
    calls_.clear();
    counts_.clear();
    opCounts_.clear();
}

// Reads the tallies and not the log, so calls that the log has already let go are still counted.
// An empty path asks for the operation over all paths.
std::size_t RecordingAudioDriver::count(const std::string& op, const std::string& path) const {
    if (path.empty()) {
        const auto it = opCounts_.find(op);
        return it == opCounts_.end() ? 0 : it->second;
    }
    std::string key;
    const auto it = counts_.find(countKey(key, op, path));
    return it == counts_.end() ? 0 : it->second;
}

// The newline keeps pairs apart that would otherwise join to the same text, such as "a" with "bc"
// and "ab" with "c". The key is built in the caller's string, whose memory is reused, and that
// same string is returned.
const std::string& RecordingAudioDriver::countKey(std::string& into, std::string_view op, const std::string& path) {
    return into.assign(op).append(1, '\n').append(path);
}

// Null once the state has been discarded. The state may lag behind the clock, so callers that need
// it current have to advance it.
RecordingAudioDriver::ChannelState* RecordingAudioDriver::stateOf(int id) const {
    const auto it = states_.find(id);
    return it == states_.end() ? nullptr : &it->second;
}

RecordingAudioDriver::ChannelState& RecordingAudioDriver::addChannel(ChannelState s) {
    // States are advanced first, because a sound whose time is over is not marked Finished until
    // advance() looks at it.
    std::size_t endedCount = 0;
    for (auto& [id, kept] : states_) {
        advance(kept);
        endedCount += ended(kept);
    }
    // Goes up from the lowest id, so the oldest ended states are dropped first, until fewer than
    // kKeptEndedChannels are left. With a limit of 3 and 3 ended, one goes. Channels that have not
    // ended are kept whatever their number.
    for (auto it = states_.begin(); it != states_.end() && endedCount >= kKeptEndedChannels;) {
        if (ended(it->second)) {
            it = states_.erase(it);
            --endedCount;
        } else {
            ++it;
        }
    }
    // Ids only go up, so a handle whose state was discarded cannot come upon a later channel's
    // state.
    s.id = nextId_++;
    return states_.emplace(s.id, std::move(s)).first->second;
}

// The pointer is good until a later addChannel() discards the state, which can happen once the
// channel has ended.
const RecordingAudioDriver::ChannelState* RecordingAudioDriver::channel(int id) const {
    ChannelState* s = stateOf(id);
    if (s) advance(*s);
    return s;
}

const RecordingAudioDriver::ChannelState* RecordingAudioDriver::lastChannel(const std::string& path) const {
    // Ids rise with each cue, so the search from the end finds the newest channel of the path
    // first.
    for (auto it = states_.rbegin(); it != states_.rend(); ++it)
        if (it->second.path == path) return channel(it->first);
    return nullptr;
}

std::vector<const RecordingAudioDriver::ChannelState*> RecordingAudioDriver::channelsOf(const std::string& path) const {
    std::vector<const ChannelState*> out;
    for (const auto& [id, s] : states_)
        if (s.path == path) out.push_back(channel(id));
    return out;
}

int RecordingAudioDriver::playingCount() const {
    int n = 0;
    // Goes through channel() instead of reading s directly, so that sounds which ran out since the
    // last look are marked Finished and not counted.
    for (const auto& [id, s] : states_)
        if (channel(id)->state == State::Playing) ++n;
    return n;
}

// A headless run records a few calls per sound every frame (an area sound
// sets its pan, rate and volume as the mouse moves), so a recording reuses
// the strings of the call it lets go and looks its counts up without
// building new keys once they exist.
void RecordingAudioDriver::record(std::string_view op, int channel, const std::string& path, float value) {
    Call call;
    if (calls_.size() >= kKeptCalls) {
        call = std::move(calls_.front());
        calls_.pop_front();
    }
    call.op.assign(op);
    call.channel = channel;
    call.path.assign(path);
    call.value = value;
    call.time = clock_.millis();
    calls_.push_back(std::move(call));

    // countKey() leaves the key in scratchKey_, and the insertion in the else branch relies on
    // finding it there.
    if (auto it = counts_.find(countKey(scratchKey_, op, path)); it != counts_.end()) ++it->second;
    else counts_.emplace(scratchKey_, 1);
    if (auto it = opCounts_.find(op); it != opCounts_.end()) ++it->second;
    else opCounts_.emplace(op, 1);
}

void RecordingAudioDriver::advance(ChannelState& s) const {
    // A looping sound has no end on the clock, and in the other states no time passes.
    if (s.state != State::Playing || s.loop) return;
    // A rate of zero or below counts as normal speed, so that the sound still comes to its end.
    float rate = s.rate > 0.0f ? s.rate : 1.0f;
    std::int64_t played =
        s.playedMs + static_cast<std::int64_t>(static_cast<float>(clock_.millis() - s.resumedAt) * rate);
    // With 500 ms played before the last resume and 1000 ms since then at rate 2, 2500 ms are
    // played, and a sound of 2000 ms is Finished. Until that point playedMs is not changed, so
    // repeated calls do not count the same time twice.
    if (played >= s.lengthMs) {
        s.playedMs = s.lengthMs;
        s.state = State::Finished;
    }
}

}  // namespace qm
