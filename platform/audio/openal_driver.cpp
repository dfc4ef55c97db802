/*
 * Plays sound through OpenAL, either from one fully decoded buffer that the channels of a sound
 * share or from a queue of short buffers that each channel decodes as it plays. Sounds, channels,
 * shared buffers and PCM streams each hold a reference to one Device, so the context outlives the
 * sources and buffers made in it. load() picks the way a file is played, cue() makes a source that
 * waits, resume() starts it, and pump() has to run regularly to refill queues and release finished
 * channels. PCM streams stay outside pump(): their owner's write() calls both recycle and fill
 * their buffers.
 */
#include "platform/audio/openal_driver.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <vorbis/vorbisfile.h>

#include <unistd.h>

#include "platform/audio/ogg_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <system_error>
#include <vector>

namespace qm {

namespace fs = std::filesystem;

namespace {

constexpr float kPi = 3.14159265358979f;
// Sounds decoding to more than this are streamed even when asked to decode
// whole, so one odd file cannot take the memory of a level.
constexpr std::size_t kMaxDecodedBytes = 48u << 20;
// Streams keep this many buffers of this length queued: two seconds of sound,
// enough to ride over a slow frame such as a level load.
constexpr int kStreamBuffers = 4;
constexpr int kStreamBufferMs = 500;
// The buffer format of what a reader decodes.
ALenum alFormat(const VorbisReader& reader) { return reader.channels() == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16; }

// The sound libraries below OpenAL (ALSA above all) print their own errors
// to stderr when the machine has no sound card. The game plays on silently
// and says so once in its log, so what they print while the device is looked
// for is caught here instead of reaching the player's terminal.
class StderrCapture {
public:
    // Points the stderr descriptor itself at a temporary file, so that C libraries writing to it
    // are caught as well. When a step fails, saved_ is left at -1 and stderr stays as it was.
    StderrCapture() {
        // Text already buffered belongs to the real stderr and has to leave before the descriptor
        // changes its target.
        std::fflush(stderr);
        file_ = std::tmpfile();
        if (!file_) return;
        saved_ = ::dup(STDERR_FILENO);
        if (saved_ >= 0 && ::dup2(::fileno(file_), STDERR_FILENO) < 0) {
            ::close(saved_);
            saved_ = -1;
        }
    }
    ~StderrCapture() { finish(); }
    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    // Puts stderr back; returns the last line printed meanwhile.
    std::string finish() {
        // Works once: saved_ and file_ are reset on the way, so the destructor's call after an
        // explicit finish() has nothing left to do.
        std::string text;
        if (saved_ >= 0) {
            // Text still held by stdio has to go out while the descriptor points at the temporary
            // file; flushed later it would reach the terminal.
            std::fflush(stderr);
            ::dup2(saved_, STDERR_FILENO);
            ::close(saved_);
            saved_ = -1;
            // The writes through stderr moved the offset that this file shares with it, so reading
            // must first go back to the start.
            std::rewind(file_);
            char buf[4096];
            std::size_t n = 0;
            while (text.size() < (64u << 10) && (n = std::fread(buf, 1, sizeof buf, file_)) > 0) text.append(buf, n);
        }
        if (file_) std::fclose(file_);
        file_ = nullptr;
        while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
        // Text trimmed to "a\nb" has its last newline at 1 and gives "b"; a single line has none
        // and comes back whole.
        const auto start = text.find_last_of('\n');
        return start == std::string::npos ? text : text.substr(start + 1);
    }

private:
    std::FILE* file_ = nullptr;
    // -1 while stderr is not redirected.
    int saved_ = -1;
};

// Multiplies before dividing to keep the fraction: 66150 frames at 44100 Hz give 1500 ms, where
// dividing first would give 1000.
std::int64_t framesToMs(std::int64_t frames, long rate) { return rate > 0 ? frames * 1000 / rate : 0; }

}  // namespace

// The open output. Shared by the driver, every sound and every channel, so
// the context is destroyed only after the last source and buffer are gone.
struct OpenALDriver::Device {
    ALCdevice* device = nullptr;
    ALCcontext* context = nullptr;
    // Set once in open(). Without the extension stereo sounds play unpanned (see applyPan).
    bool stereoAngles = false;
    // Channels kept alive while they play (see AudioDriver).
    std::vector<std::shared_ptr<AudioChannel>> active;

    // Works from the dependents down: the context goes before the device that it was made on, and
    // stops being current before it is destroyed. Either handle may be null here when open()
    // failed half-way.
    ~Device() {
        if (context) makeCurrent();
        active.clear();
        if (alcGetCurrentContext() == context) alcMakeContextCurrent(nullptr);
        if (context) alcDestroyContext(context);
        if (device) alcCloseDevice(device);
    }
    // Selects the context that the AL calls after it act on; when it is current already the switch
    // is skipped.
    void makeCurrent() const {
        if (alcGetCurrentContext() != context) alcMakeContextCurrent(context);
    }
};

namespace {

using Device = OpenALDriver::Device;

// One AL buffer holding a whole decoded sound.
struct SharedBuffer {
    // Keeps the context alive until the buffer has been deleted in it.
    std::shared_ptr<Device> device;
    // 0 means that no buffer was generated, and the destructor then deletes nothing.
    ALuint id = 0;
    ~SharedBuffer() {
        if (id) {
            device->makeCurrent();
            alDeleteBuffers(1, &id);
        }
    }
};

// The decoder and queue of one streamed channel.
struct Stream {
    VorbisReader reader;
    ALuint buffers[kStreamBuffers] = {};
    // cue() sizes this to one queue buffer, and that size is how much fill() decodes at a time.
    std::vector<char> scratch;
    bool loop = false;
    // Set when nothing more can be decoded and not reset after that; what is queued may still be
    // playing.
    bool ended = false;

    // Decodes the next piece into `buffer`; false when there is nothing left.
    bool fill(ALuint buffer) {
        if (ended) return false;
        // A tail shorter than scratch is queued as it comes. A looping stream wraps on the call
        // after that, when the read gives 0.
        std::size_t got = reader.read(scratch.data(), scratch.size());
        if (got == 0 && loop) {
            // Wrap to the start; a file that yields nothing from its start
            // would spin forever, so it ends instead.
            if (reader.rewind()) got = reader.read(scratch.data(), scratch.size());
        }
        if (got == 0) {
            ended = true;
            return false;
        }
        // AL copies the samples, so scratch is free for the next piece as soon as this returns.
        alBufferData(buffer, alFormat(reader), scratch.data(), static_cast<ALsizei>(got),
                     static_cast<ALsizei>(reader.rate()));
        return true;
    }
};

// Stopped and Finished are final: resume() acts on Cued and Paused alone, so a channel that has
// ended does not start again.
enum class PlayState { Cued, Playing, Paused, Stopped, Finished };

// One source that plays either a shared buffer or a queue of its own; cue() attaches one of the
// two before handing the channel out. state_ holds what the caller asked for, while the source
// stops by itself when its data runs out, so isPlaying() and service() have to reconcile the two.
class ALChannel final : public AudioChannel {
public:
    // Takes over the source, which the destructor deletes. With no rolloff and a position relative
    // to the listener, the position gives only a direction, so panning does not change the
    // distance gain.
    ALChannel(std::shared_ptr<Device> device, ALuint source, bool stereo)
          : device_(std::move(device)), source_(source), stereo_(stereo) {
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
        applyPan();
    }
    // The source lets go of its buffers first, because AL refuses to delete a buffer that a source
    // still uses. Setting AL_BUFFER to 0 also empties a queue.
    ~ALChannel() override {
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        if (stream_) alDeleteBuffers(kStreamBuffers, stream_->buffers);
    }

    // Looping is left to AL here, since the whole sound is in one buffer. On a queue AL_LOOPING
    // would repeat the queued pieces, so streams wrap in Stream::fill() instead.
    void attachBuffer(std::shared_ptr<SharedBuffer> buffer, bool loop) {
        buffer_ = std::move(buffer);
        alSourcei(source_, AL_BUFFER, static_cast<ALint>(buffer_->id));
        alSourcei(source_, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    }

    // Fills the queue ahead of the first resume(), so that playback can start at once. Returns
    // false when AL has no buffers to give.
    bool attachStream(std::unique_ptr<Stream> stream) {
        stream_ = std::move(stream);
        alGenBuffers(kStreamBuffers, stream_->buffers);
        if (alGetError() != AL_NO_ERROR) {
            // A failed alGenBuffers creates nothing, so the names are cleared and the stream
            // dropped; the destructor then finds no buffers to delete.
            std::fill(std::begin(stream_->buffers), std::end(stream_->buffers), 0u);
            stream_.reset();
            return false;
        }
        // A short sound leaves some buffers unqueued: without looping, 1.2 seconds fill 500, 500
        // and 200 ms, and the fourth fill() returns false. The unused one is still deleted with
        // the channel.
        for (ALuint b : stream_->buffers) {
            if (!stream_->fill(b)) break;
            alSourceQueueBuffers(source_, 1, &b);
        }
        return true;
    }

    void resume() override {
        if (state_ != PlayState::Cued && state_ != PlayState::Paused) return;
        state_ = PlayState::Playing;
        alSourcePlay(source_);
    }
    void pause() override {
        // Asks isPlaying() and not just state_, so that a sound which ran out by itself becomes
        // Finished here. Marked Paused, it would play again from the start on the next resume().
        if (!isPlaying()) return;
        state_ = PlayState::Paused;
        alSourcePause(source_);
    }
    void stop() override {
        if (state_ == PlayState::Finished) return;
        state_ = PlayState::Stopped;
        alSourceStop(source_);
    }
    // When the source has stopped by itself, a shared buffer is finished at once, but a stream
    // only when its decoder has ended and each queued buffer is processed. The end is then stored
    // in the mutable state_, so later calls answer without asking AL.
    bool isPlaying() const override {
        if (state_ != PlayState::Playing) return false;
        ALint st = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &st);
        if (st == AL_PLAYING) return true;
        // A stream that ran dry while data remains is only starved (pump()
        // restarts it); it has not finished.
        if (stream_) {
            if (!stream_->ended) return true;
            ALint processed = 0;
            alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
            if (queued() > processed) return true;
        }
        state_ = PlayState::Finished;
        return false;
    }
    void setVolume(float volume) override {
        // std::clamp would pass a NaN through unchanged, so an invalid volume is turned into
        // silence first.
        if (!std::isfinite(volume)) volume = 0.0f;
        alSourcef(source_, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    }
    void setPan(float pan) override {
        // An invalid pan leaves the last good one in place.
        if (!std::isfinite(pan)) return;
        pan_ = std::clamp(pan, -1.0f, 1.0f);
        applyPan();
    }
    void setRate(float rate) override {
        // Zero, negative or invalid rates would freeze the sound; ignore them.
        if (!std::isfinite(rate) || rate <= 0.0f) return;
        // The rate also sets how fast a stream uses up its queue: at 8.0 the two seconds queued
        // last a quarter of a second between calls to pump().
        alSourcef(source_, AL_PITCH, std::clamp(rate, 0.1f, 8.0f));
    }

    // Refills a playing stream and restarts it after a starved frame.
    void service() {
        // A cued or paused stream uses up nothing, and the restart at the end of this method would
        // undo its pause.
        if (!stream_ || state_ != PlayState::Playing) return;
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        // Each processed buffer leaves the queue but returns only if fill() had data for it, so
        // after the end of the sound the queue shrinks to nothing.
        while (processed-- > 0) {
            ALuint b = 0;
            alSourceUnqueueBuffers(source_, 1, &b);
            if (stream_->fill(b)) alSourceQueueBuffers(source_, 1, &b);
        }
        ALint st = AL_STOPPED;
        alGetSourcei(source_, AL_SOURCE_STATE, &st);
        // Queueing data does not restart a source that has stopped. The processed buffers were
        // removed above, so playback takes up the new data and does not repeat old pieces.
        if (st != AL_PLAYING && queued() > 0) alSourcePlay(source_);
    }

private:
    // Includes processed buffers that have not been unqueued yet, which is why isPlaying()
    // compares it with the processed count.
    ALint queued() const {
        ALint n = 0;
        alGetSourcei(source_, AL_BUFFERS_QUEUED, &n);
        return n;
    }
    void applyPan() {
        if (stereo_) {
            if (!device_->stereoAngles) return;
            // Turn both channels of a stereo sound toward the pan side.
            ALfloat angles[2] = {kPi / 6 - pan_ * kPi / 3, -kPi / 6 - pan_ * kPi / 3};
            // Radians, left channel first, positive to the left. Pan 0 gives 30 and -30 degrees,
            // pan 1 gives -30 and -90, pan -1 gives 90 and 30.
            alSourcefv(source_, AL_STEREO_ANGLES, angles);
            return;
        }
        // Each side covers a quarter circle at distance 1: pan 0 gives (0, 0, -1), straight ahead
        // in AL's axes, pan 1 gives (1, 0, 0), fully right, and pan -1 fully left.
        float a = pan_ * kPi / 2;
        alSource3f(source_, AL_POSITION, std::sin(a), 0.0f, -std::cos(a));
    }

    std::shared_ptr<Device> device_;
    ALuint source_;
    bool stereo_;
    float pan_ = 0.0f;
    // Keeps the buffer alive while the source plays it, even after the sound that loaded it is
    // gone. Members are destroyed after the destructor's body, so the source has gone by then.
    std::shared_ptr<SharedBuffer> buffer_;
    // Null for a channel on a shared buffer. Stream does not delete its AL buffers itself; the
    // channel's destructor does.
    std::unique_ptr<Stream> stream_;
    mutable PlayState state_ = PlayState::Cued;
};

// Registers the new channel in active, so that pump() serves it and it plays on when the caller
// drops its handle. Null when AL has no source to give.
std::shared_ptr<ALChannel> newChannel(const std::shared_ptr<Device>& device, bool stereo) {
    device->makeCurrent();
    // AL keeps an error until it is read, so an old one is discarded here; the check below would
    // otherwise blame it on alGenSources.
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) return nullptr;
    auto channel = std::make_shared<ALChannel>(device, source, stereo);
    device->active.push_back(channel);
    return channel;
}

// Cueing decodes nothing: each channel puts its own source on the same buffer, so a sound can
// overlap itself.
class DecodedSound final : public AudioSound {
public:
    DecodedSound(std::shared_ptr<Device> device, std::shared_ptr<SharedBuffer> buffer, bool loop, bool stereo,
                 std::int64_t lengthMs)
          : device_(std::move(device)), buffer_(std::move(buffer)), loop_(loop), stereo_(stereo), length_(lengthMs) {}

    std::shared_ptr<AudioChannel> cue() override {
        auto channel = newChannel(device_, stereo_);
        if (channel) channel->attachBuffer(buffer_, loop_);
        return channel;
    }
    std::int64_t lengthMs() const override { return length_; }

private:
    std::shared_ptr<Device> device_;
    std::shared_ptr<SharedBuffer> buffer_;
    bool loop_;
    bool stereo_;
    std::int64_t length_;
};

// Holds a path and no decoder. Each cue() opens the file anew, so several channels can read it at
// different positions.
class StreamedSound final : public AudioSound {
public:
    StreamedSound(std::shared_ptr<Device> device, fs::path path, bool loop, bool stereo, std::int64_t lengthMs)
          : device_(std::move(device)), path_(std::move(path)), loop_(loop), stereo_(stereo), length_(lengthMs) {}

    std::shared_ptr<AudioChannel> cue() override {
        auto stream = std::make_unique<Stream>();
        std::string error;
        if (!stream->reader.open(path_, error)) return nullptr;  // the file went away
        stream->loop = loop_;
        // One queue buffer's worth: at 44100 Hz, 44100 * 500 / 1000 = 22050 frames, which is 88200
        // bytes in stereo.
        std::size_t frames = static_cast<std::size_t>(stream->reader.rate()) * kStreamBufferMs / 1000;
        stream->scratch.resize(frames * stream->reader.bytesPerFrame());
        auto channel = newChannel(device_, stereo_);
        if (!channel) return nullptr;
        if (!channel->attachStream(std::move(stream))) {
            // newChannel() has just appended this channel, so the last entry is the one to take
            // back.
            device_->active.pop_back();
            return nullptr;
        }
        return channel;
    }
    std::int64_t lengthMs() const override { return length_; }

private:
    std::shared_ptr<Device> device_;
    fs::path path_;
    bool loop_;
    bool stereo_;
    std::int64_t length_;
};

// A source fed by its owner through a ring of small buffers. Processed
// buffers are taken back before each write, so a source that ran dry and is
// started again plays only the new sound.
class ALPcmStream final : public PcmStream {
public:
    // Twelve buffers of 100 ms let the owner queue at most 1200 ms ahead.
    static constexpr int kBuffers = 12;
    static constexpr int kBufferMs = 100;

    ALPcmStream(std::shared_ptr<Device> device, ALuint source, int channels, int rate)
          : device_(std::move(device)), source_(source), channels_(channels), rate_(rate) {
        alSourcef(source_, AL_ROLLOFF_FACTOR, 0.0f);
        alSourcei(source_, AL_SOURCE_RELATIVE, AL_TRUE);
    }
    ~ALPcmStream() override {
        device_->makeCurrent();
        alSourceStop(source_);
        alSourcei(source_, AL_BUFFER, 0);
        alDeleteSources(1, &source_);
        if (!ids_.empty()) alDeleteBuffers(static_cast<ALsizei>(ids_.size()), ids_.data());
    }

    // Has to succeed before the stream is used. On failure ids_ is emptied, so the destructor
    // deletes no buffers but still releases the source.
    bool init() {
        ids_.resize(kBuffers);
        alGetError();
        alGenBuffers(kBuffers, ids_.data());
        if (alGetError() != AL_NO_ERROR) {
            ids_.clear();
            return false;
        }
        // ids_ keeps all the names for deletion, while free_ holds those not queued at the moment.
        free_ = ids_;
        return true;
    }

    void resume() override {
        if (state_ != PlayState::Cued && state_ != PlayState::Paused) return;
        device_->makeCurrent();
        state_ = PlayState::Playing;
        // With nothing queued the source would stop at once; write() starts it when the first data
        // arrives.
        if (!sizes_.empty()) alSourcePlay(source_);
    }
    void pause() override {
        if (state_ != PlayState::Playing) return;
        device_->makeCurrent();
        state_ = PlayState::Paused;
        alSourcePause(source_);
    }
    void stop() override {
        device_->makeCurrent();
        state_ = PlayState::Stopped;
        alSourceStop(source_);
    }
    bool isPlaying() const override {
        if (state_ != PlayState::Playing) return false;
        // Running dry is not the end, since the owner may still write more. Only after finish()
        // does an empty queue count as over.
        return !(finished_ && queuedFrames() <= 0);
    }
    void setVolume(float volume) override {
        if (!std::isfinite(volume)) volume = 0.0f;
        device_->makeCurrent();
        alSourcef(source_, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
    }
    // The owner's clock depends on this sound keeping its own speed and place.
    void setPan(float) override {}
    void setRate(float) override {}

    // Takes what the free buffers can hold and returns that number of frames; the caller keeps the
    // rest for a later call. Each call begins a new buffer, so tiny writes use up the ring
    // quickly: twelve of 10 ms fill it with only 120 ms of sound.
    std::size_t write(const std::int16_t* samples, std::size_t frames) override {
        device_->makeCurrent();
        reclaim();
        // At 44100 Hz this is 4410 frames, so a write of 10000 goes into buffers of 4410, 4410 and
        // 1180.
        const std::size_t perBuffer = static_cast<std::size_t>(rate_) * kBufferMs / 1000;
        std::size_t taken = 0;
        while (taken < frames && !free_.empty()) {
            const std::size_t n = std::min(frames - taken, perBuffer);
            ALuint id = free_.back();
            alBufferData(id, channels_ == 2 ? AL_FORMAT_STEREO16 : AL_FORMAT_MONO16,
                         samples + taken * static_cast<std::size_t>(channels_),
                         static_cast<ALsizei>(n * static_cast<std::size_t>(channels_) * 2), rate_);
            alSourceQueueBuffers(source_, 1, &id);
            free_.pop_back();
            sizes_.push_back(static_cast<std::int64_t>(n));
            written_ += static_cast<std::int64_t>(n);
            taken += n;
        }
        // A cued or paused stream just gathers data here; resume() starts it.
        if (taken > 0 && state_ == PlayState::Playing) {
            ALint st = AL_STOPPED;
            alGetSourcei(source_, AL_SOURCE_STATE, &st);
            if (st != AL_PLAYING) alSourcePlay(source_);  // it had run dry
        }
        return taken;
    }
    // Adds the frames of the buffers taken back to the offset in the queue, which AL counts from
    // the oldest buffer still queued. With 8820 frames taken back and an offset of 1000, 9820 have
    // been heard.
    std::int64_t playedFrames() const override {
        device_->makeCurrent();
        ALint st = AL_INITIAL, offset = 0;
        alGetSourcei(source_, AL_SOURCE_STATE, &st);
        // A source that ran dry has heard its whole queue (and reports offset 0).
        if (st == AL_STOPPED) return written_;
        alGetSourcei(source_, AL_SAMPLE_OFFSET, &offset);
        return std::min(written_, heard_ + offset);
    }
    std::int64_t queuedFrames() const override { return written_ - playedFrames(); }
    void finish() override { finished_ = true; }

private:
    // Moves processed buffers back to free_. Their frames go into heard_ at the same time, because
    // the offset that AL reports shrinks by as much once they leave the queue.
    void reclaim() {
        ALint processed = 0;
        alGetSourcei(source_, AL_BUFFERS_PROCESSED, &processed);
        while (processed-- > 0 && !sizes_.empty()) {
            ALuint id = 0;
            // Buffers come back in the order they were queued, so the front of sizes_ belongs to
            // this one.
            alSourceUnqueueBuffers(source_, 1, &id);
            heard_ += sizes_.front();
            sizes_.erase(sizes_.begin());
            free_.push_back(id);
        }
    }

    std::shared_ptr<Device> device_;
    ALuint source_;
    int channels_;
    int rate_;
    std::vector<ALuint> ids_, free_;
    std::vector<std::int64_t> sizes_;  // frames in each queued buffer, oldest first
    std::int64_t heard_ = 0;           // frames of the buffers taken back
    std::int64_t written_ = 0;
    bool finished_ = false;
    PlayState state_ = PlayState::Cued;
};

}  // namespace

// Accepts the same channel counts and rates as VorbisReader::open(). The stream is not added to
// active, so it lives only as long as its owner holds it.
std::shared_ptr<PcmStream> OpenALDriver::openPcmStream(int channels, int rate) {
    if (!device_ || channels < 1 || channels > 2 || rate < 4000 || rate > 192000) return nullptr;
    device_->makeCurrent();
    alGetError();
    ALuint source = 0;
    alGenSources(1, &source);
    if (alGetError() != AL_NO_ERROR) {
        lastError_ = "no room for another sound source";
        return nullptr;
    }
    auto stream = std::make_shared<ALPcmStream>(device_, source, channels, rate);
    if (!stream->init()) {
        lastError_ = "out of audio buffers";
        return nullptr;
    }
    return stream;
}

OpenALDriver::OpenALDriver() = default;

OpenALDriver::~OpenALDriver() { close(); }

int OpenALDriver::deviceCount() const {
    StderrCapture quiet;
    const ALCchar* list = nullptr;
    if (alcIsExtensionPresent(nullptr, "ALC_ENUMERATE_ALL_EXT"))
        list = alcGetString(nullptr, ALC_ALL_DEVICES_SPECIFIER);
    else list = alcGetString(nullptr, ALC_DEVICE_SPECIFIER);
    int count = 0;
    // The list is a run of NUL-terminated names ended by an empty one.
    while (list && *list) {
        ++count;
        // Steps over a name and its NUL: for "Out\0Line\0\0" by 4, then by 5, which lands on the
        // empty name with a count of 2.
        list += std::strlen(list) + 1;
    }
    return count;
}

// Builds the Device in a local and stores it in device_ only when it is complete, so a failure on
// the way is undone by its destructor and isOpen() stays false.
bool OpenALDriver::open() {
    if (device_) return true;
    auto device = std::make_shared<Device>();
    StderrCapture quiet;
    device->device = alcOpenDevice(nullptr);
    // Ends the capture right after the attempt, so that later messages reach stderr again.
    const std::string said = quiet.finish();
    if (!device->device) {
        lastError_ = "no audio device could be opened";
        if (!said.empty()) lastError_ += ": " + said;
        return false;
    }
    device->context = alcCreateContext(device->device, nullptr);
    if (!device->context || !alcMakeContextCurrent(device->context)) {
        lastError_ = "the audio device has no usable context";
        return false;
    }
    // Extension and distance model belong to the current context, so both calls have to follow
    // alcMakeContextCurrent.
    device->stereoAngles = alIsExtensionPresent("AL_EXT_STEREO_ANGLES") == AL_TRUE;
    alDistanceModel(AL_NONE);
    device_ = std::move(device);
    return true;
}

std::string OpenALDriver::deviceName() const {
    if (!device_) return {};
    const ALCchar* name = nullptr;
    if (alcIsExtensionPresent(device_->device, "ALC_ENUMERATE_ALL_EXT"))
        name = alcGetString(device_->device, ALC_ALL_DEVICES_SPECIFIER);
    if (!name || !*name) name = alcGetString(device_->device, ALC_DEVICE_SPECIFIER);
    return name ? std::string(name) : std::string();
}

void OpenALDriver::close() {
    if (!device_) return;
    device_->makeCurrent();
    // A channel still held elsewhere survives the clearing below, so it has to be silenced
    // explicitly.
    for (auto& channel : device_->active) channel->stop();
    // The Device holds these channels and each of them holds the Device; clearing the list breaks
    // that cycle. Handles kept outside still delay the Device's destruction until the last one
    // goes.
    device_->active.clear();
    device_.reset();
}

std::size_t OpenALDriver::activeChannels() const { return device_ ? device_->active.size() : 0; }

// Each failure returns null with the reason in lastError_.
std::shared_ptr<AudioSound> OpenALDriver::load(const fs::path& path, bool loop, bool stream) {
    if (!device_) {
        lastError_ = "the audio device is not open";
        return nullptr;
    }
    device_->makeCurrent();
    VorbisReader reader;
    if (!reader.open(path, lastError_)) return nullptr;
    bool stereo = reader.channels() == 2;
    // An estimate from the header's frame count, 0 when that is unknown. Five minutes of stereo at
    // 44100 Hz come to 52920000 bytes, above the limit of 50331648, and are streamed.
    std::size_t expected = static_cast<std::size_t>(reader.frames()) * reader.bytesPerFrame();
    if (stream || expected > kMaxDecodedBytes) {
        // Read a little to make sure the file decodes before promising it.
        std::vector<char> probe(4096 * reader.bytesPerFrame());
        if (reader.read(probe.data(), probe.size()) == 0) {
            lastError_ = "no sound could be decoded from " + path.generic_string();
            return nullptr;
        }
        return std::make_shared<StreamedSound>(device_, path, loop, stereo, framesToMs(reader.frames(), reader.rate()));
    }

    std::vector<char> pcm;
    pcm.reserve(expected);
    std::vector<char> chunk(1u << 16);
    // Enforces the limit on what is really decoded, for files whose header gives no length or too
    // short a one; the sound is cut off there.
    while (pcm.size() < kMaxDecodedBytes) {
        std::size_t got = reader.read(chunk.data(), chunk.size());
        if (got == 0) break;
        pcm.insert(pcm.end(), chunk.data(), chunk.data() + got);
    }
    if (pcm.empty()) {
        lastError_ = "no sound could be decoded from " + path.generic_string();
        return nullptr;
    }
    alGetError();
    auto buffer = std::make_shared<SharedBuffer>();
    buffer->device = device_;
    alGenBuffers(1, &buffer->id);
    if (alGetError() != AL_NO_ERROR) {
        buffer->id = 0;
        lastError_ = "out of audio buffers";
        return nullptr;
    }
    alBufferData(buffer->id, alFormat(reader), pcm.data(), static_cast<ALsizei>(pcm.size()),
                 static_cast<ALsizei>(reader.rate()));
    if (alGetError() != AL_NO_ERROR) {
        lastError_ = "the decoded sound was refused by the mixer: " + path.generic_string();
        return nullptr;
    }
    // Counts the decoded frames and not the header's claim, so a damaged file reports the length
    // that it plays.
    std::int64_t frames = static_cast<std::int64_t>(pcm.size() / reader.bytesPerFrame());
    return std::make_shared<DecodedSound>(device_, std::move(buffer), loop, stereo, framesToMs(frames, reader.rate()));
}

void OpenALDriver::pump() {
    if (!device_) return;
    device_->makeCurrent();
    auto& active = device_->active;
    // Entries come only from newChannel(), which makes the cast valid. Serving comes before the
    // sweep, so a starved stream is refilled before it is judged. A use count of 1 leaves just
    // this list, and a paused or cued channel goes too, since nobody could resume it.
    for (auto& channel : active) static_cast<ALChannel&>(*channel).service();
    // Release channels nobody else holds once they no longer play.
    active.erase(
        std::remove_if(active.begin(), active.end(),
                       [](const std::shared_ptr<AudioChannel>& c) { return c.use_count() == 1 && !c->isPlaying(); }),
        active.end());
}

}  // namespace qm
