// Theora clips (the intro film): the bytes are opened as a clip with its
// sound on the recording driver and played on a virtual clock until the clip
// says it is done, which it must within a bounded time: a damaged film ends,
// it never hangs the intro.
#include "base/log.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/video/video_clip.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::Log log;
    log.setQuiet(true);
    qm::VirtualClock clock(1000);
    qm::RecordingAudioDriver audio(clock);
    audio.open();
    std::unique_ptr<qm::VideoClip> clip =
        qm::openTheoraClip(std::string(reinterpret_cast<const char*>(data), size), "fuzz", clock, log, &audio);
    if (!clip) return 0;
    clip->play();
    // 10 minutes of clip time in 100 ms passes: far beyond what these bytes
    // can hold at any frame rate the player accepts.
    for (int pass = 0; pass < 6000 && !clip->isDone(); ++pass) {
        clip->update();
        if (clip->takeNewFrame()) {
            // Every luma byte of the picture must be readable.
            const qm::YuvPlanes frame = clip->frame();
            unsigned sum = 0;
            for (int y = 0; frame.y && y < frame.height; ++y)
                for (int x = 0; x < frame.width; ++x) sum += frame.y[static_cast<std::ptrdiff_t>(y) * frame.yPitch + x];
            if (frame.width > 0 && frame.u && frame.v) sum += frame.u[0] + frame.v[0];
            volatile unsigned keep = sum;
            (void)keep;
        }
        audio.pump();
        clock.advance(100);
    }
    if (!clip->isDone()) __builtin_trap();
    return 0;
}
