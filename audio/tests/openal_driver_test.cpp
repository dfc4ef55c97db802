// The OpenAL Soft backend through its file-output device: no sound card is
// needed. A definition is played through the real mixer and found in the
// written WAV file at the expected level and pan; damaged files are refused
// without a crash.
#include "audio/audio_menager.h"
#include "platform/audio/openal_driver.h"

#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace qm {
namespace {

namespace fs = std::filesystem;

constexpr double kPi = 3.14159265358979;

// Time counts from this object's construction, so millis() starts near zero and cannot jump when
// the system clock is changed. delay() really sleeps, which the tests need because the device
// renders in real time.
class SteadyClock final : public Clock {
public:
    std::int64_t millis() const override {
        return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start_).count();
    }
    void delay(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// Encodes mono float samples as OGG Vorbis.
std::string encodeOgg(const std::vector<float>& samples, int rate) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // Quality 0.5 selects variable bitrate. A non-zero result means libvorbis refused the channel
    // count, rate or quality, and the test is marked failed here.
    EXPECT_EQ(vorbis_encode_init_vbr(&vi, 1, rate, 0.5f), 0);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block vb;
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    // The serial number tells logical streams in one Ogg file apart. There is a single stream
    // here, so any value would do.
    ogg_stream_init(&os, 7);

    std::string out;
    ogg_page og;
    // Moves finished pages from the Ogg stream into out. Without flush, a page appears once enough
    // packets have gathered; with flush, a part-filled page is forced out as well.
    auto takePages = [&](bool flush) {
        while (flush ? ogg_stream_flush(&os, &og) : ogg_stream_pageout(&os, &og)) {
            out.append(reinterpret_cast<const char*>(og.header), static_cast<std::size_t>(og.header_len));
            out.append(reinterpret_cast<const char*>(og.body), static_cast<std::size_t>(og.body_len));
        }
    };
    ogg_packet h, hc, hcode;
    vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
    ogg_stream_packetin(&os, &h);
    ogg_stream_packetin(&os, &hc);
    ogg_stream_packetin(&os, &hcode);
    // The three header packets are flushed before any audio goes in, because Vorbis in Ogg
    // requires the audio to begin on a fresh page.
    takePages(true);

    std::size_t pos = 0;
    bool done = false;
    while (!done) {
        // Feeds the encoder at most 1024 samples at a time. For 11025 samples that is ten full
        // chunks, one of 785, and then n == 0.
        int n = static_cast<int>(std::min<std::size_t>(1024, samples.size() - pos));
        if (n > 0) {
            float** buf = vorbis_analysis_buffer(&vd, n);
            std::memcpy(buf[0], samples.data() + pos, static_cast<std::size_t>(n) * sizeof(float));
            pos += static_cast<std::size_t>(n);
        }
        // Writing 0 samples is how libvorbis is told that the input has ended. It lets the encoder
        // finish its last block and mark the final packet as end of stream.
        vorbis_analysis_wrote(&vd, n);
        // The flag is set before the loop below, so the blocks released by the end mark are still
        // drained before the outer loop stops.
        done = n == 0;
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                takePages(false);
            }
        }
    }
    takePages(true);
    // The block and the analysis state refer to the structures set up before them, so they are
    // cleared in reverse order and vi goes last.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

std::vector<float> sine(double hz, double seconds, double amplitude, int rate) {
    // The sample count is cut down to a whole number: 2.0 s at 44100 gives 88200 samples.
    std::vector<float> s(static_cast<std::size_t>(seconds * rate));
    for (std::size_t i = 0; i < s.size(); ++i)
        s[i] = static_cast<float>(amplitude * std::sin(2 * kPi * hz * static_cast<double>(i) / rate));
    return s;
}

void writeFile(const fs::path& p, const std::string& bytes) {
    // Makes the missing parent folders first, since ofstream does not create them. The temporary
    // stream on the next line is closed at the end of its statement, so the bytes are on file when
    // this returns.
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

struct Wav {
    int channels = 0;
    int rate = 0;
    std::vector<float> samples;  // interleaved, -1 .. 1
};

// Reads the 16-bit PCM WAV the file-output device writes.
Wav readWav(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Wav wav;
    // Reads a little-endian 16-bit value: bytes 34 12 in hex give 0x1234. The casts to unsigned
    // char keep a byte of 0x80 or more from being sign-extended and spoiling the upper bits.
    auto u16 = [&](std::size_t at) {
        return static_cast<int>(static_cast<unsigned char>(bytes[at]) |
                                (static_cast<unsigned char>(bytes[at + 1]) << 8));
    };
    auto u32 = [&](std::size_t at) {
        return static_cast<std::uint32_t>(u16(at)) | (static_cast<std::uint32_t>(u16(at + 2)) << 16);
    };
    // Anything that isn't RIFF comes back as an empty Wav with 0 channels, which the caller's
    // channel check then catches.
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0) return wav;
    int bits = 0;
    // Walks the chunks that follow the 12-byte RIFF header. Each has a 4-byte id and a 4-byte size
    // before its body, and ids other than the two handled here are stepped over.
    for (std::size_t at = 12; at + 8 <= bytes.size();) {
        std::string id = bytes.substr(at, 4);
        std::size_t size = u32(at + 4);
        std::size_t body = at + 8;
        if (id == "fmt ") {
            wav.channels = u16(body + 2);
            wav.rate = static_cast<int>(u32(body + 4));
            bits = u16(body + 14);
        } else if (id == "data") {
            // bits is still 0 if no fmt chunk came before the data, so that case also returns
            // without samples.
            if (bits != 16) return wav;
            // A size of 0 is taken to mean the rest of the file, and a size that runs past the end
            // is clamped to the bytes really there.
            std::size_t end = std::min(bytes.size(), body + (size ? size : bytes.size()));
            for (std::size_t i = body; i + 1 < end; i += 2)
                wav.samples.push_back(static_cast<float>(static_cast<std::int16_t>(u16(i))) / 32768.0f);
            return wav;
        }
        // RIFF pads chunks to an even length, so a body of 5 bytes moves at by 8 + 5 + 1 = 14.
        at = body + size + (size & 1);
    }
    return wav;
}

// All OpenAL tests share one process-wide configuration: the library reads it
// once, on first use, so it is set before any device is touched.
class OpenALTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The process id in the folder name keeps test runs going on at the same time out of each
        // other's files.
        dir() = fs::temp_directory_path() / ("qm_openal_" + std::to_string(::getpid()));
        fs::create_directories(dir());
        // Every device opened in this suite is pointed at the same out.wav, in a format readWav
        // understands: 16-bit stereo at 44100 Hz.
        std::ofstream(dir() / "alsoft.conf") << "[general]\n"
                                                "drivers = wave\n"
                                                "channels = stereo\n"
                                                "sample-type = int16\n"
                                                "frequency = 44100\n"
                                                "hrtf = false\n"
                                                "[wave]\n"
                                                "file = "
                                             << (dir() / "out.wav").string() << "\n";
        ::setenv("ALSOFT_CONF", (dir() / "alsoft.conf").c_str(), 1);
        ::setenv("ALSOFT_DRIVERS", "wave", 1);
        ::setenv("ALSOFT_LOGLEVEL", "0", 1);
    }
    static void TearDownTestSuite() { fs::remove_all(dir()); }
    // Returns a reference to a function-local static, so SetUpTestSuite can assign the path and
    // the tests then read the same object.
    static fs::path& dir() {
        static fs::path d;
        return d;
    }

    void SetUp() override { log.setQuiet(true); }

    // The fixture is built anew for each test, so log.saw() cannot match a message left by an
    // earlier one.
    Log log;
};

TEST_F(OpenALTest, DefinitionPlaysThroughTheMixerAtItsLevelAndPan) {
    fs::path game = dir() / "game";
    writeFile(game / "data/audio/fx/tone.ogg", encodeOgg(sine(440.0, 2.0, 0.8, 44100), 44100));
    writeFile(
        game / "data/managed/sounds.xml",
        R"(<sounds><Sound name="tone" filename="fx/tone.ogg" looping="0" areaSound="0" volume="0.5" rate="1" pan="-0.6" depth="1" channel="effects"/></sounds>)");

    SteadyClock clock;
    Random random(3);
    {
        OpenALDriver driver;
        ASSERT_GT(driver.deviceCount(), 0);
        AudioMenager audio(driver, clock, random, log, game);
        ASSERT_EQ(AudioMenager::OpenOutput(driver, log), 0) << driver.lastError();
        EXPECT_FALSE(driver.deviceName().empty());
        EXPECT_TRUE(log.saw("Info - Sound device: " + driver.deviceName()));
        audio.LoadSounds();
        // Pushes the next music change out of reach, so that no music mixes with the tone being
        // measured.
        audio.nextMusicTime = std::numeric_limits<std::int64_t>::max();  // no rotation here
        ASSERT_NE(audio.PlaySnd("tone", 1.0f, 0), nullptr);
        ASSERT_EQ(audio.isPlaying("tone"), 1);
        AudioFrame frame;
        int pauseState = 0;
        // Plays 1.5 s of the 2 s tone, so it is still sounding when the loop ends, with room for
        // the window measured below, which closes 1.1 s after the start.
        std::int64_t end = clock.millis() + 1500;
        while (clock.millis() < end) {
            audio.Update(frame, pauseState);
            clock.delay(10);
        }
        // The device is closed before out.wav is read, so that its output is complete. audio is
        // destroyed after this call, so its teardown has to cope with a driver already closed.
        driver.close();
    }

    Wav wav = readWav(dir() / "out.wav");
    ASSERT_EQ(wav.channels, 2);
    ASSERT_EQ(wav.rate, 44100);
    // Find where the sound begins, then measure a stretch well after its fade-in.
    std::size_t frames = wav.samples.size() / 2;
    std::size_t start = 0;
    // Skips frames in which both sides are below 0.01, about 328 in 16-bit steps. The output may
    // open with silence of unknown length, so the window is placed relative to the first audible
    // frame.
    while (start < frames && std::fabs(wav.samples[2 * start]) < 0.01f && std::fabs(wav.samples[2 * start + 1]) < 0.01f)
        ++start;
    ASSERT_LT(start, frames) << "no sound in the output";
    // The window runs from 0.6 s to 1.1 s after the start: frames 26460 to 48510, or 22050 in all.
    std::size_t from = start + 44100 * 6 / 10, to = start + 44100 * 11 / 10;
    ASSERT_LT(to, frames);
    double l2 = 0, r2 = 0;
    int crossings = 0;
    for (std::size_t i = from; i < to; ++i) {
        l2 += wav.samples[2 * i] * wav.samples[2 * i];
        r2 += wav.samples[2 * i + 1] * wav.samples[2 * i + 1];
        // Counts sign changes on the left side, which the pan of -0.6 makes the louder one. The i
        // > from test keeps the comparison inside the window.
        if (i > from && (wav.samples[2 * i] >= 0) != (wav.samples[2 * (i - 1)] >= 0)) ++crossings;
    }
    double n = static_cast<double>(to - from);
    double left = std::sqrt(l2 / n), right = std::sqrt(r2 / n);
    // 0.8 amplitude x 0.5 definition volume: an RMS of 0.283 spread over both sides.
    double total = std::sqrt(left * left + right * right);
    // Adding the squares of both sides gives a level that doesn't depend on how the pan splits the
    // power. The tolerance accepts about 0.223 to 0.343, so a tone played without its 0.5 volume,
    // near 0.566, would fail.
    EXPECT_NEAR(total, 0.8 * 0.5 / std::sqrt(2.0), 0.06) << "left " << left << " right " << right;
    EXPECT_GT(left, right * 1.5) << "left " << left << " right " << right;
    // 440 Hz: 880 zero crossings a second, 440 in half a second.
    EXPECT_NEAR(crossings, 440, 10);
}

TEST_F(OpenALTest, MissingAndCorruptFilesAreWarnedAndSilent) {
    fs::path game = dir() / "game2";
    // The text starts with the genuine Ogg page mark, so looking at the first four bytes is not
    // enough to refuse it.
    writeFile(game / "data/audio/fx/corrupt.ogg", "OggS this is not really a vorbis stream");
    writeFile(game / "data/managed/sounds.xml",
              R"(<sounds>
                   <Sound name="corrupt" filename="fx/corrupt.ogg" looping="0" channel="effects"/>
                   <Sound name="gone" filename="fx/gone.ogg" looping="1" channel="environment"/>
                 </sounds>)");
    SteadyClock clock;
    Random random(3);
    OpenALDriver driver;
    AudioMenager audio(driver, clock, random, log, game);
    ASSERT_EQ(AudioMenager::OpenOutput(driver, log), 0);
    audio.LoadSounds();
    for (const char* name : {"corrupt", "gone"}) {
        // PlaySnd still returns the sound when its file can't be loaded; the empty channel is what
        // shows that nothing is playing.
        MFSound* s = audio.PlaySnd(name, 1.0f, 0);
        ASSERT_NE(s, nullptr);
        EXPECT_FALSE(s->channel);
    }
    EXPECT_TRUE(log.saw("#######  Warning ! - Can't load the sound file: data/audio/fx/corrupt.ogg"));
    EXPECT_TRUE(log.saw("#######  Warning ! - Can't load the sound file: data/audio/fx/gone.ogg"));
    int pauseState = 0;
    // Runs an update while both sounds lack a channel, which it must survive.
    audio.Update(AudioFrame{}, pauseState);
    EXPECT_EQ(audio.isPlaying("corrupt"), 0);
}

TEST_F(OpenALTest, StreamedLoopKeepsPlayingPastItsBuffers) {
    fs::path file = dir() / "loop.ogg";
    // At 0.7 s the file is short enough for the loop to come round several times during the test.
    writeFile(file, encodeOgg(sine(220.0, 0.7, 0.3, 22050), 22050));
    OpenALDriver driver;
    ASSERT_TRUE(driver.open());
    auto sound = driver.load(file, true, true);
    ASSERT_NE(sound, nullptr);
    EXPECT_NEAR(static_cast<double>(sound->lengthMs()), 700.0, 30.0);
    // cue() hands back a channel that is prepared but not yet playing; resume() starts it.
    auto channel = sound->cue();
    ASSERT_NE(channel, nullptr);
    EXPECT_FALSE(channel->isPlaying());
    channel->resume();
    // Three times the file's length, pumping as frames would.
    for (int i = 0; i < 210; ++i) {
        driver.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(channel->isPlaying());
    channel->stop();
    EXPECT_FALSE(channel->isPlaying());
    channel->resume();  // a stopped channel stays stopped
    EXPECT_FALSE(channel->isPlaying());

    // A one-shot finishes and is released once nobody holds it.
    auto once = driver.load(file, false, false);
    ASSERT_NE(once, nullptr);
    // The channel handle is dropped at the end of this statement, yet the count below is still 2,
    // so the driver itself keeps a playing channel alive. The other one counted is the stopped
    // loop, which this test still holds, and that is why the count falls to 1 and not 0.
    once->cue()->resume();
    EXPECT_EQ(driver.activeChannels(), 2u);
    // Waits up to about 1.2 s for a 0.7 s sound and leaves early once the channel is released.
    for (int i = 0; i < 120 && driver.activeChannels() > 1; ++i) {
        driver.pump();
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(driver.activeChannels(), 1u);
}

TEST_F(OpenALTest, DamagedFilesNeverCrashTheDecoder) {
    std::string good = encodeOgg(sine(330.0, 0.5, 0.5, 22050), 22050);
    OpenALDriver driver;
    ASSERT_TRUE(driver.open());
    // A missing file gives a null sound, and the error text names the file.
    EXPECT_EQ(driver.load(dir() / "absent.ogg", false, false), nullptr);
    EXPECT_NE(driver.lastError().find("absent.ogg"), std::string::npos);

    // A fixed seed repeats the same damage on every run, so a failure can be reproduced.
    Random random(99);
    fs::path file = dir() / "fuzz.ogg";
    // Loads the given bytes both ways, decoded whole and then streamed. Refusing them is a valid
    // outcome; if they load, the sound is started, pumped and stopped. The streamed load also
    // loops, since stream is passed for both flags.
    auto exercise = [&](const std::string& bytes) {
        writeFile(file, bytes);
        for (bool stream : {false, true}) {
            auto sound = driver.load(file, stream, stream);
            if (!sound) continue;
            auto channel = sound->cue();
            if (!channel) continue;
            channel->resume();
            for (int i = 0; i < 3; ++i) driver.pump();
            channel->stop();
        }
    };
    // Cuts the file at every fortieth of its length, from the empty file at cut 0 to the whole
    // file at cut 40.
    for (int cut = 0; cut <= 40; ++cut) exercise(good.substr(0, good.size() * static_cast<std::size_t>(cut) / 40));
    for (int round = 0; round < 80; ++round) {
        std::string bad = good;
        int flips = random.range(1, 8);
        for (int f = 0; f < flips; ++f) {
            std::size_t at = static_cast<std::size_t>(random.range(0, static_cast<int>(bad.size()) - 1));
            // Flips a single bit. Two flips may land on the same bit and cancel out, so a round
            // can carry less damage than flips suggests.
            bad[at] = static_cast<char>(bad[at] ^ (1 << random.range(0, 7)));
        }
        exercise(bad);
    }
    // A crash or a bad read here is reported by the sanitizer build. What a
    // plain run checks: the damage left the driver whole. Every channel it
    // made was stopped and let go, and the undamaged file still plays, both
    // decoded whole and streamed.
    driver.pump();
    EXPECT_EQ(driver.activeChannels(), 0u);
    writeFile(file, good);
    for (bool stream : {false, true}) {
        SCOPED_TRACE(stream ? "streamed" : "decoded whole");
        auto sound = driver.load(file, false, stream);
        ASSERT_NE(sound, nullptr);
        auto channel = sound->cue();
        ASSERT_NE(channel, nullptr);
        channel->resume();
        driver.pump();
        // The file lasts 0.5 s and has been pumped once, so it must still be sounding here.
        EXPECT_TRUE(channel->isPlaying());
        channel->stop();
    }
}

}  // namespace
}  // namespace qm
