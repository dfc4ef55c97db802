// Theora + Vorbis in Ogg, decoded on the game thread. The file is in memory;
// pages are taken from it as the streams need them. Every header is read and
// checked against the limits before the decoders allocate anything sized by
// the clip. Sound is decoded ahead into a PCM channel of the audio driver,
// whose heard position is the clip's clock; pictures are decoded when their
// time has come, and a picture whose successor is already due is decoded but
// not handed over (Theora pictures depend on their predecessors, so none can
// be skipped undecoded).
#include "platform/video/video_clip.h"

#include <ogg/ogg.h>
#include <theora/theoradec.h>
#include <vorbis/codec.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "base/log.h"
#include "platform/audio/audio_driver.h"
#include "platform/clock.h"
#include "platform/files.h"

namespace qm {

namespace {

constexpr std::size_t kReadChunk = 4096;
constexpr std::int64_t kSoundAheadMs = 800;  // decoded sound kept queued ahead of the position
// Caps how many frames one pass of the loop in decodeSoundPacket() converts; the loop comes round
// again for the rest, so no sound is lost to the cap.
constexpr std::size_t kMaxPendingFrames = 1u << 16;

// Time on the injected clock that can stop and go, starting from a base.
class Timeline {
public:
    explicit Timeline(const Clock& clock) : clock_(clock) {}
    // While stopped the value is frozen at base_. While running, the clock time since start() is
    // added: start(5000) at clock 1000 gives 5250 at clock 1250.
    std::int64_t ms() const { return base_ + (running_ ? clock_.millis() - since_ : 0); }
    void start(std::int64_t from) {
        base_ = from;
        since_ = clock_.millis();
        running_ = true;
    }
    // ms() has to be read while running_ is still true; clearing the flag first would lose the
    // time run since start().
    void stop() {
        base_ = ms();
        running_ = false;
    }
    bool running() const { return running_; }

private:
    // Held by reference, so the clock must outlive the timeline and the clip that owns it.
    const Clock& clock_;
    std::int64_t base_ = 0, since_ = 0;
    bool running_ = false;
};

// Sound and pictures draw on one page reader: whichever side runs out of packets pulls the next
// page, and routePage() queues it for the stream it belongs to, so each side may feed the other.
// open() must have succeeded before update() is called, because update() relies on the decoder and
// on a checked frame rate. The log and clock are kept by reference and must outlive the clip.
class TheoraClip final : public VideoClip {
public:
    TheoraClip(std::string bytes, std::string name, const Clock& clock, Log& log, AudioDriver* audio,
               const ClipLimits& limits)
          : data_(std::move(bytes)),
            name_(std::move(name)),
            log_(log),
            audio_(audio),
            limits_(limits),
            timeline_(clock) {
        // These structures are initialised before anything can fail, so the destructor may clear
        // them even when open() gives up at the first page.
        ogg_sync_init(&sync_);
        th_info_init(&ti_);
        th_comment_init(&tc_);
        vorbis_info_init(&vi_);
        vorbis_comment_init(&vc_);
    }

    // Frees whatever open() got as far as creating. The Vorbis block goes before the synthesis
    // state, and that before the vorbis_info it points to. The stream states are cleared only
    // while their have-flag is set; code that drops a stream early clears the flag too, which
    // prevents a double free.
    ~TheoraClip() override {
        if (pcm_) pcm_->stop();
        if (dec_) th_decode_free(dec_);
        if (setup_) th_setup_free(setup_);
        th_comment_clear(&tc_);
        th_info_clear(&ti_);
        if (vorbisReady_) {
            vorbis_block_clear(&vb_);
            vorbis_dsp_clear(&vd_);
        }
        vorbis_comment_clear(&vc_);
        vorbis_info_clear(&vi_);
        if (haveVideo_) ogg_stream_clear(&vs_);
        if (haveAudio_) ogg_stream_clear(&as_);
        ogg_sync_clear(&sync_);
    }
    // The library structures own heap memory through raw pointers, so a member-wise copy would
    // free it twice.
    TheoraClip(const TheoraClip&) = delete;
    TheoraClip& operator=(const TheoraClip&) = delete;

    // Reads and checks the headers, then allocates the decoders. False
    // (after a log line) when the clip cannot be played.
    bool open();

    void update() override;
    int width() const override { return picW_; }
    int height() const override { return picH_; }
    // Reading the flag resets it, so several pictures copied between two calls are reported once,
    // and frame() then holds the latest.
    bool takeNewFrame() override {
        const bool fresh = newFrame_;
        newFrame_ = false;
        return fresh;
    }
    // The planes point into the clip's own buffers, which open() sizes once. They stay valid for
    // the clip's lifetime, but a later update() may overwrite their contents; a caller that needs
    // an older picture must copy it.
    YuvPlanes frame() const override {
        YuvPlanes p;
        p.width = picW_, p.height = picH_;
        p.y = y_.data(), p.u = u_.data(), p.v = v_.data();
        p.yPitch = picW_, p.uPitch = p.vPitch = chromaW();
        return p;
    }
    double timePosition() const override {
        return static_cast<double>(std::max<std::int64_t>(positionMs(), 0)) / 1000.0;
    }
    bool isDone() const override { return done_; }
    void play() override;
    void pause() override;
    bool hasSound() const override { return pcm_ != nullptr; }
    void setVolume(float volume) override {
        if (pcm_) pcm_->setVolume(volume);
    }

    const ClipStats& stats() const { return stats_; }

private:
    // End means the data is used up and no further whole page is left in it; Damaged means bytes
    // had to be skipped or no buffer could be had.
    enum class Page { Got, End, Damaged };

    // Returns false in every case, so a header check can log and give up in one statement.
    bool fail(const std::string& why) {
        log_.line("Video - cannot play " + name_ + ": " + why);
        return false;
    }
    // The done_ test keeps a second problem from being logged after playback has already ended.
    // Callers must return at once, since done_ is now set.
    void damaged(const std::string& why) {
        if (done_) return;
        log_.line("Video - damaged clip " + name_ + ": " + why + "; the video ends here");
        finish();
    }
    // The planes are left alone, so the last picture can still be read through frame().
    void finish() {
        done_ = true;
        if (pcm_) pcm_->stop();
    }

    Page nextPage(ogg_page& page);
    bool routePage(ogg_page& page);
    bool readHeaders();
    bool checkHeaders();
    bool identify(ogg_page& page);
    void fillSound();
    bool decodeSoundPacket();
    void decodePictures(std::int64_t now);
    void copyPicture();
    std::int64_t positionMs() const;
    // Start time of a frame, rounded down. At 15 frames per second frame 1 starts at 66 ms, frame
    // 2 at 133 ms and frame 3 at 200 ms. Needs the non-zero frame rate that checkHeaders()
    // ensures.
    std::int64_t frameTimeMs(std::int64_t index) const {
        // In doubles: a 32-bit denominator times a long clip's frame number
        // would overflow 64-bit integers.
        return static_cast<std::int64_t>(
            std::floor(static_cast<double>(index) * 1000.0 * ti_.fps_denominator / ti_.fps_numerator));
    }
    // Rounded up so that an odd last column or row still has a chroma sample: a width of 5 gives
    // 3.
    int chromaW() const { return (picW_ + 1) / 2; }
    int chromaH() const { return (picH_ + 1) / 2; }

    std::string data_;
    // Bytes of data_ already handed to sync_; it also measures how far the header search has gone.
    std::size_t readPos_ = 0;
    std::string name_;
    Log& log_;
    AudioDriver* audio_;
    ClipLimits limits_;

    ogg_sync_state sync_{};
    // Initialised only once identify() has found the matching stream; the have-flags must be
    // tested before either is touched.
    ogg_stream_state vs_{}, as_{};
    bool haveVideo_ = false, haveAudio_ = false;
    int theoraHeaders_ = 0, vorbisHeaders_ = 0;
    th_info ti_{};
    th_comment tc_{};
    // Filled by th_decode_headerin() during the headers, needed by th_decode_alloc(), and freed in
    // the destructor.
    th_setup_info* setup_ = nullptr;
    th_dec_ctx* dec_ = nullptr;
    vorbis_info vi_{};
    vorbis_comment vc_{};
    vorbis_dsp_state vd_{};
    vorbis_block vb_{};
    bool vorbisReady_ = false;

    // Null when the clip plays silently, and then timeline_ gives the position from the start.
    std::shared_ptr<PcmStream> pcm_;
    // Samples are interleaved by channel, whereas pendingAt_ counts frames, so an index into it
    // must be multiplied by the channel count.
    std::vector<std::int16_t> pending_;  // decoded sound the channel had no room for
    std::size_t pendingAt_ = 0;          // frames of pending_ already written
    bool soundEnded_ = false;            // every sound packet decoded
    std::int64_t soundEndMs_ = 0;        // position when the sound ran out

    int picX_ = 0, picY_ = 0, picW_ = 0, picH_ = 0;
    std::vector<std::uint8_t> y_, u_, v_;
    std::int64_t nextIndex_ = 0;  // frame number of the next video packet
    bool pictureStale_ = false;   // decoded since the last copy
    bool videoEnded_ = false;
    // Set when the video stream's last page arrives; its absence at the end of the data is how a
    // cut file is told from a complete one.
    bool videoEos_ = false;
    bool newFrame_ = false;

    Timeline timeline_;  // the clock when the sound is not the clock
    // Set by the first update(). Until then the position is 0, and play() and pause() only change
    // paused_.
    bool started_ = false;
    bool paused_ = false;
    bool done_ = false;
    ClipStats stats_;
};

// The returned page points into memory owned by sync_, so it must be routed or identified before
// the next call, which may overwrite it.
TheoraClip::Page TheoraClip::nextPage(ogg_page& page) {
    for (;;) {
        const int r = ogg_sync_pageout(&sync_, &page);
        if (r == 1) return Page::Got;
        if (r < 0) return Page::Damaged;  // bytes skipped: a page failed its checksum or sync was lost
        if (readPos_ >= data_.size()) return Page::End;
        // The last piece is shorter: 10000 bytes go in as 4096, 4096 and 1808.
        const std::size_t n = std::min(kReadChunk, data_.size() - readPos_);
        char* buffer = ogg_sync_buffer(&sync_, static_cast<long>(n));
        if (!buffer) return Page::Damaged;
        std::memcpy(buffer, data_.data() + readPos_, n);
        ogg_sync_wrote(&sync_, static_cast<long>(n));
        readPos_ += n;
    }
}

// Hands a page to the stream it belongs to; pages of other streams (and of
// a sound track that is not played) are dropped.
bool TheoraClip::routePage(ogg_page& page) {
    // The have-flag comes first because the stream state holds no real serial number before
    // identify() fills it. The library copies the page's contents, so they outlive the page.
    if (haveVideo_ && ogg_page_serialno(&page) == vs_.serialno) {
        if (ogg_stream_pagein(&vs_, &page) != 0) return false;
        if (ogg_page_eos(&page)) videoEos_ = true;
    } else if (haveAudio_ && ogg_page_serialno(&page) == as_.serialno) {
        if (ogg_stream_pagein(&as_, &page) != 0) return false;
    }
    return true;
}

// A first page: keeps the stream when it is the first Theora or Vorbis one.
bool TheoraClip::identify(ogg_page& page) {
    // The page goes into a temporary stream first, since its kind is known only after its first
    // packet has been examined.
    ogg_stream_state probe;
    if (ogg_stream_init(&probe, ogg_page_serialno(&page)) != 0) return false;
    ogg_stream_pagein(&probe, &page);
    ogg_packet op;
    // Peeking leaves the packet in place, so both decoders can be offered the same one. A first
    // page without a complete packet is passed over and does not fail the clip.
    if (ogg_stream_packetpeek(&probe, &op) != 1) {
        ogg_stream_clear(&probe);
        return true;
    }
    if (!haveVideo_ && th_decode_headerin(&ti_, &tc_, &setup_, &op) > 0) {
        ogg_stream_packetout(&probe, &op);
        // The struct copy hands the buffers owned by probe over to vs_. From here probe must not
        // be cleared, or vs_ would point to freed memory.
        std::memcpy(&vs_, &probe, sizeof probe);
        haveVideo_ = true;
        theoraHeaders_ = 1;
        return true;
    }
    // vorbis_synthesis_idheader() only tests the packet, so vi_ is not touched by a stream of
    // another kind.
    if (!haveAudio_ && vorbis_synthesis_idheader(&op) == 1 && vorbis_synthesis_headerin(&vi_, &vc_, &op) == 0) {
        ogg_stream_packetout(&probe, &op);
        std::memcpy(&as_, &probe, sizeof probe);
        haveAudio_ = true;
        vorbisHeaders_ = 1;
        return true;
    }
    // Neither kind, or a second stream of a kind already found: it is released, and routePage()
    // will drop its later pages.
    ogg_stream_clear(&probe);
    return true;
}

// Each turn drains the header packets already queued, tests whether both streams are complete, and
// only then pulls another page. An Ogg file announces its streams with first pages ahead of all
// other pages, so the first ordinary page settles which streams exist.
bool TheoraClip::readHeaders() {
    int streams = 0;
    bool pastFirstPages = false;
    ogg_page page;
    for (;;) {
        // Header packets waiting in the streams.
        ogg_packet op;
        // Stopping at three headers leaves any data packet that shares a page with them in the
        // stream, where decodePictures() finds it.
        while (haveVideo_ && theoraHeaders_ < 3) {
            const int r = ogg_stream_packetout(&vs_, &op);
            if (r == 0) break;
            if (r < 0 || th_decode_headerin(&ti_, &tc_, &setup_, &op) <= 0) return fail("bad Theora header");
            ++theoraHeaders_;
        }
        while (haveAudio_ && vorbisHeaders_ < 3) {
            const int r = ogg_stream_packetout(&as_, &op);
            if (r == 0) break;
            if (r < 0 || vorbis_synthesis_headerin(&vi_, &vc_, &op) != 0) {
                // A broken sound track does not stop the pictures.
                log_.line("Video - " + name_ + ": bad Vorbis header; the clip plays without its sound");
                // Clearing the flag along with the stream makes routePage() drop the remaining
                // sound pages and keeps the destructor from clearing the stream again. vi_ is
                // initialised anew because the destructor clears it later.
                ogg_stream_clear(&as_);
                haveAudio_ = false;
                vorbis_info_clear(&vi_);
                vorbis_info_init(&vi_);
                break;
            }
            ++vorbisHeaders_;
        }
        const bool videoReady = haveVideo_ && theoraHeaders_ >= 3;
        // A clip without a sound stream counts as ready, which is why pastFirstPages is also
        // required: before that, a sound stream might still be announced.
        const bool audioReady = !haveAudio_ || vorbisHeaders_ >= 3;
        if (pastFirstPages && videoReady && audioReady) return true;

        // Stops a file whose headers never complete from being read to its end. readPos_ advances
        // in whole chunks, so it can run somewhat ahead of the page being examined.
        if (readPos_ > limits_.maxHeaderBytes) return fail("headers not complete within the first bytes");
        switch (nextPage(page)) {
        case Page::End: return fail(haveVideo_ ? "the file ends inside the headers" : "no Theora video stream");
        case Page::Damaged: return fail("damaged data among the headers");
        case Page::Got: break;
        }
        if (ogg_page_bos(&page)) {
            if (pastFirstPages) return fail("a stream starts after the headers");
            // Counts streams of unknown kind as well, since each one costs a probe.
            if (++streams > limits_.maxStreams) return fail("too many streams");
            if (!identify(page)) return fail("cannot read a stream");
        } else {
            pastFirstPages = true;
            // The first ordinary page ends the announcements, so a video stream can no longer turn
            // up.
            if (!haveVideo_) return fail("no Theora video stream");
            if (!routePage(page)) return fail("damaged header page");
        }
    }
}

// Has to run before th_decode_alloc(), whose memory use grows with the frame size. Problems with
// the pictures refuse the clip, while an unsuitable sound track is only dropped.
bool TheoraClip::checkHeaders() {
    if (ti_.frame_width == 0 || ti_.frame_height == 0 ||
        ti_.frame_width > static_cast<ogg_uint32_t>(limits_.maxFrameWidth) ||
        ti_.frame_height > static_cast<ogg_uint32_t>(limits_.maxFrameHeight))
        return fail("frame size " + std::to_string(ti_.frame_width) + " x " + std::to_string(ti_.frame_height) +
                    " is out of bounds");
    if (ti_.pic_width == 0 || ti_.pic_height == 0 || ti_.pic_x + ti_.pic_width > ti_.frame_width ||
        ti_.pic_y + ti_.pic_height > ti_.frame_height)
        return fail("the picture lies outside the frame");
    // The zero tests come first because the rate is divided by the denominator here and by the
    // numerator in frameTimeMs().
    if (ti_.fps_numerator == 0 || ti_.fps_denominator == 0 ||
        static_cast<double>(ti_.fps_numerator) / ti_.fps_denominator > 240.0 ||
        static_cast<double>(ti_.fps_numerator) / ti_.fps_denominator < 0.1)
        return fail("frame rate out of bounds");
    if (ti_.pixel_fmt != TH_PF_420 && ti_.pixel_fmt != TH_PF_422 && ti_.pixel_fmt != TH_PF_444)
        return fail("unknown pixel format");
    // The lower limit on the rate also guarantees that the later divisions by vi_.rate are never
    // by zero.
    if (haveAudio_ && (vi_.channels < 1 || vi_.channels > 2 || vi_.rate < 4000 || vi_.rate > 192000)) {
        log_.line("Video - " + name_ + ": sound track of " + std::to_string(vi_.channels) + " channels at " +
                  std::to_string(vi_.rate) + " Hz is not played");
        ogg_stream_clear(&as_);
        haveAudio_ = false;
    }
    return true;
}

bool TheoraClip::open() {
    if (!readHeaders() || !checkHeaders()) return false;
    dec_ = th_decode_alloc(&ti_, setup_);
    if (!dec_) return fail("the video decoder refused the headers");
    // Even offsets keep the chroma planes aligned with the picture.
    picX_ = static_cast<int>(ti_.pic_x) & ~1;
    // An offset of 5 becomes 4. The copied rectangle then starts one row earlier and still ends
    // inside the frame, because rounding only moves it towards zero.
    picY_ = static_cast<int>(ti_.pic_y) & ~1;
    picW_ = static_cast<int>(ti_.pic_width);
    picH_ = static_cast<int>(ti_.pic_height);
    // Luma 16 with chroma 128 is black in video-range YUV, so frame() shows black before the first
    // picture has been copied.
    y_.assign(static_cast<std::size_t>(picW_) * static_cast<std::size_t>(picH_), 16);
    u_.assign(static_cast<std::size_t>(chromaW()) * static_cast<std::size_t>(chromaH()), 128);
    v_ = u_;
    if (haveAudio_ && audio_) {
        if (vorbis_synthesis_init(&vd_, &vi_) == 0) {
            vorbis_block_init(&vd_, &vb_);
            // Set apart from pcm_, because the synthesis state needs clearing in the destructor
            // even if the driver then supplies no channel.
            vorbisReady_ = true;
            pcm_ = audio_->openPcmStream(vi_.channels, static_cast<int>(vi_.rate));
        }
    }
    if (haveAudio_ && !pcm_) {
        // Without a channel for it the sound is not decoded at all.
        ogg_stream_clear(&as_);
        haveAudio_ = false;
    }
    return true;
}

// Decodes one sound packet into pending_; false when none is left or the
// data is damaged.
bool TheoraClip::decodeSoundPacket() {
    ogg_packet op;
    // Pulls pages until one completes a sound packet. Video pages met on the way are queued in vs_
    // for decodePictures().
    for (;;) {
        const int r = ogg_stream_packetout(&as_, &op);
        if (r < 0) {
            damaged("a gap in the sound data");
            return false;
        }
        if (r == 1) break;
        ogg_page page;
        const Page p = nextPage(page);
        if (p == Page::Damaged) {
            damaged("a page failed its check");
            return false;
        }
        // The plain end of the data returns false without calling damaged(); fillSound() tells the
        // two apart by done_.
        if (p == Page::End) return false;
        if (!routePage(page)) {
            damaged("a page does not fit its stream");
            return false;
        }
    }
    if (vorbis_synthesis(&vb_, &op) != 0 || vorbis_synthesis_blockin(&vd_, &vb_) != 0) {
        damaged("a sound packet cannot be decoded");
        return false;
    }
    float** pcm = nullptr;
    const int channels = vi_.channels;
    int n = 0;
    // One packet may yield no samples, as the first one of a Vorbis stream does, so a true result
    // does not promise that pending_ has grown.
    while ((n = vorbis_synthesis_pcmout(&vd_, &pcm)) > 0) {
        const std::size_t take = std::min<std::size_t>(static_cast<std::size_t>(n), kMaxPendingFrames);
        for (std::size_t i = 0; i < take; ++i) {
            for (int c = 0; c < channels; ++c) {
                // Decoded Vorbis can overshoot the range from -1 to 1. Without the clamp, 1.2
                // would scale to 39320 and not fit in 16 bits; clamped, it becomes 32767.
                const float s = std::clamp(pcm[c][i], -1.0f, 1.0f);
                pending_.push_back(static_cast<std::int16_t>(std::lrint(s * 32767.0f)));
            }
        }
        // Tells the decoder how many frames were used; without it the next
        // vorbis_synthesis_pcmout() would return the same samples again.
        vorbis_synthesis_read(&vd_, static_cast<int>(take));
    }
    return true;
}

// Alternates between writing what is pending and decoding one more packet, until the channel
// refuses frames, enough is queued, or the sound ends.
void TheoraClip::fillSound() {
    if (!pcm_ || done_) return;
    // The lead in frames: 800 ms at 44100 Hz is 35280.
    const std::int64_t ahead = kSoundAheadMs * vi_.rate / 1000;
    const auto channels = static_cast<std::size_t>(vi_.channels);
    while (!done_) {
        // Leftovers go out before anything new is decoded, which keeps the samples in order and
        // pending_ small.
        if (pendingAt_ * channels < pending_.size()) {
            const std::size_t frames = pending_.size() / channels - pendingAt_;
            const std::size_t taken = pcm_->write(pending_.data() + pendingAt_ * channels, frames);
            pendingAt_ += taken;
            // The unwritten remainder stays in pending_ and is offered again at the next update().
            if (taken < frames) return;  // the channel is full
            pending_.clear();
            pendingAt_ = 0;
        }
        if (soundEnded_ || pcm_->queuedFrames() >= ahead) return;
        if (!decodeSoundPacket()) {
            // With done_ set, the data was damaged and the channel has already been stopped.
            // Otherwise the sound ended normally, and finish() tells the channel that no more will
            // come, so what is queued can play out.
            if (!done_) {
                soundEnded_ = true;
                pcm_->finish();
            }
            return;
        }
    }
}

// Time comes from timeline_ before the start, in silent clips and after the sound has played out;
// in between it is what the channel has played. For example, 66150 frames at 44100 Hz are 1500 ms.
std::int64_t TheoraClip::positionMs() const {
    if (!pcm_ || timeline_.running() || !started_) return timeline_.ms();
    return pcm_->playedFrames() * 1000 / vi_.rate;
}

void TheoraClip::copyPicture() {
    th_ycbcr_buffer buffer;
    // On failure the previous picture stays in the planes, and pictureStale_ stays set so that a
    // later call tries again.
    if (th_decode_ycbcr_out(dec_, buffer) != 0) return;
    // Copied row by row, because the decoder's rows cover the whole frame plus padding while y_
    // holds just the visible picture, tightly packed.
    for (int row = 0; row < picH_; ++row)
        std::memcpy(&y_[static_cast<std::size_t>(row) * static_cast<std::size_t>(picW_)],
                    buffer[0].data + static_cast<std::ptrdiff_t>(picY_ + row) * buffer[0].stride + picX_,
                    static_cast<std::size_t>(picW_));
    // Chroma planes of 4:2:2 and 4:4:4 clips are sampled down to 4:2:0.
    const int sx = buffer[1].width * 2 / static_cast<int>(buffer[0].width);
    // sx and sy are the steps between the source samples used. For a 640-wide frame, 320 chroma
    // columns give 320 * 2 / 640 = 1 and 640 columns give 2, which takes every second sample.
    const int sy = buffer[1].height * 2 / static_cast<int>(buffer[0].height);
    const int cw = chromaW(), ch = chromaH();
    for (int plane = 1; plane <= 2; ++plane) {
        std::uint8_t* out = plane == 1 ? u_.data() : v_.data();
        const th_img_plane& in = buffer[plane];
        for (int row = 0; row < ch; ++row) {
            // The offset is halved because chroma is counted in 4:2:0 samples, then scaled to the
            // plane's real density. The minimum keeps the row inside the plane.
            const int srcRow = std::min((picY_ / 2 + row) * sy, in.height - 1);
            const unsigned char* src = in.data + static_cast<std::ptrdiff_t>(srcRow) * in.stride;
            std::uint8_t* dst = out + static_cast<std::size_t>(row) * static_cast<std::size_t>(cw);
            // Where source and target columns match one to one, the row is copied whole; otherwise
            // samples are picked singly, with the column held inside the plane.
            if (sx == 1 && picX_ / 2 + cw <= in.width) {
                std::memcpy(dst, src + picX_ / 2, static_cast<std::size_t>(cw));
            } else {
                for (int col = 0; col < cw; ++col) dst[col] = src[std::min((picX_ / 2 + col) * sx, in.width - 1)];
            }
        }
    }
    pictureStale_ = false;
}

// Decodes each frame whose start time has come and shows the last of them. At 15 frames per second
// with now at 200 and nothing decoded yet, frames 0, 1 and 2 are dropped and frame 3 is shown,
// since frame 4 starts at 266.
void TheoraClip::decodePictures(std::int64_t now) {
    while (!videoEnded_ && !done_ && frameTimeMs(nextIndex_) <= now) {
        ogg_packet op;
        const int r = ogg_stream_packetout(&vs_, &op);
        if (r < 0) return damaged("a gap in the video data");
        if (r == 0) {
            ogg_page page;
            const Page p = nextPage(page);
            if (p == Page::Damaged) return damaged("a page failed its check");
            if (p == Page::End) {
                // The end of the data is not an error here: update() lets the sound and the last
                // picture run out before finishing.
                videoEnded_ = true;
                if (!videoEos_) log_.line("Video - " + name_ + " ends early (the file is cut short)");
                break;
            }
            if (!routePage(page)) return damaged("a page does not fit its stream");
            continue;
        }
        ogg_int64_t granule = -1;
        const int d = th_decode_packetin(dec_, &op, &granule);
        if (d < 0) return damaged("a video packet cannot be decoded");
        // Zero means a new picture. A positive result marks a repeat of the previous one, which
        // needs no decoding but still takes up a frame number.
        if (d == 0) {
            pictureStale_ = true;
            ++stats_.decoded;
        }
        const std::int64_t index = nextIndex_++;
        // pictureStale_ is left set on this path. If the next packet only repeats the dropped
        // picture, it is still copied then, and the viewer gets the right image.
        if (frameTimeMs(nextIndex_) <= now) {
            ++stats_.dropped;  // a later picture is already due
            continue;
        }
        if (pictureStale_) {
            copyPicture();
            newFrame_ = true;
        }
        // Repeated pictures count as shown too, though they raise no new-frame flag.
        ++stats_.shown;
        stats_.shownIndex = static_cast<int>(index);
        stats_.shownTimeMs = frameTimeMs(index);
    }
}

void TheoraClip::update() {
    if (done_ || paused_) return;
    // Runs before the channel is resumed, so that playback begins with sound already queued.
    fillSound();
    if (!started_) {
        started_ = true;
        if (pcm_) pcm_->resume();
        else timeline_.start(0);
    }
    // Once the sound has played out, the clock carries on from its end.
    if (pcm_ && !timeline_.running() && soundEnded_ && pcm_->queuedFrames() <= 0) {
        soundEndMs_ = pcm_->playedFrames() * 1000 / vi_.rate;
        timeline_.start(soundEndMs_);
    }
    // Read after the handover above, so that the pictures follow whichever clock is now in charge.
    const std::int64_t now = positionMs();
    decodePictures(now);
    // Damage found while decoding has already ended the clip.
    if (done_) return;
    const bool soundDone = !pcm_ || (soundEnded_ && pcm_->queuedFrames() <= 0);
    // nextIndex_ is now one past the last frame, so its start time is the end of that frame: 450
    // frames at 15 per second finish at 30000 ms. Without this test the last picture would vanish
    // as soon as it appeared.
    if (videoEnded_ && soundDone && now >= frameTimeMs(nextIndex_)) finish();
}

void TheoraClip::play() {
    if (!paused_ || done_) return;
    paused_ = false;
    // Nothing is running before the first update(), which will itself start the sound or the
    // clock.
    if (!started_) return;
    if (pcm_ && !timeline_.running()) pcm_->resume();
    else timeline_.start(timeline_.ms());
}

void TheoraClip::pause() {
    if (paused_ || done_) return;
    paused_ = true;
    if (!started_) return;
    if (pcm_ && !timeline_.running()) pcm_->pause();
    else timeline_.stop();
}

}  // namespace

std::unique_ptr<VideoClip> openTheoraClip(std::string bytes, const std::string& name, const Clock& clock, Log& log,
                                          AudioDriver* audio, const ClipLimits& limits) {
    // Checked before the clip is built; the shift by 20 turns bytes into whole megabytes for the
    // message, so 67108864 reads as 64.
    if (bytes.size() > limits.maxFileBytes) {
        log.line("Video - cannot play " + name + ": larger than " + std::to_string(limits.maxFileBytes >> 20) + " MB");
        return nullptr;
    }
    auto clip = std::make_unique<TheoraClip>(std::move(bytes), name, clock, log, audio, limits);
    // A refused clip has already logged its reason, and its destructor releases whatever the
    // headers had allocated.
    if (!clip->open()) return nullptr;
    return clip;
}

std::unique_ptr<VideoClip> openTheoraClipFile(const std::filesystem::path& path, const Clock& clock, Log& log,
                                              AudioDriver* audio, const ClipLimits& limits) {
    const std::string name = path.generic_string();
    if (!files::isFile(path)) {
        log.line("Video - no such file: " + name);
        return nullptr;
    }
    // The limit is passed on to the read, so an oversized file comes back empty-handed here and
    // does not reach the check in openTheoraClip().
    auto bytes = files::readFile(path, limits.maxFileBytes);
    if (!bytes) {
        log.line("Video - cannot read " + name + " (unreadable or larger than " +
                 std::to_string(limits.maxFileBytes >> 20) + " MB)");
        return nullptr;
    }
    return openTheoraClip(std::move(*bytes), name, clock, log, audio, limits);
}

ClipStats theoraClipStats(const VideoClip& clip) {
    // A clip of another class gives a null pointer here and so default statistics, which lets
    // callers pass any VideoClip.
    const auto* theora = dynamic_cast<const TheoraClip*>(&clip);
    return theora ? theora->stats() : ClipStats{};
}

}  // namespace qm
