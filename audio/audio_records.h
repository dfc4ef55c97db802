// The audio manager's records: a volume channel, a sound definition with its
// playback state, a music piece and a music group.
#pragma once

#include "platform/audio/audio_driver.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace qm {

// Music group numbers of the `group` attribute of a Music definition.
constexpr int MELODY_MUSIC = 0;
constexpr int THEME_MUSIC = 1;
constexpr int SCARY_MUSIC = 2;
constexpr int CAVE_MUSIC = 3;

// One of the three volume channels (music, effects, environment).
struct MFChannel {
    float vol = 1.0f;  // 0 .. 1, set by the options screen and the profile
    std::int32_t pouse = 0;
    float rate = 1.0f;
    float pan = 0.0f;
};

// One Sound definition and the state of its current playback.
struct MFSound {
    std::string name;
    std::string filename;             // under "data/audio/"
    std::shared_ptr<AudioSound> snd;  // loaded on first play
    std::string channelName;          // "music", "effects" or "environment"
    MFChannel* gChannel = nullptr;    // the volume channel of channelName
    std::int16_t looping = 0;         // 1 = the sound loops
    std::int32_t loop_count = 0;
    std::int32_t loop_index = 0;
    std::shared_ptr<AudioChannel> channel;  // current playback, none when never played or dropped
    // The levels last given to `channel` (none yet for a new channel), so
    // the refresh of every frame passes on only what changed: dozens of
    // sounds hold channels at once.
    struct SentLevels {
        std::optional<float> vol, rate, pan;
    };
    SentLevels sent;
    std::int32_t areaSound = 0;     // 1 = pan follows the mouse
    std::int32_t pause = 0;         // last pause state set
    std::int32_t stoping = 0;       // 1 while fading out towards a stop
    std::int64_t delayToStart = 0;  // until then the volume is held at 0
    float def_vol = 1.0f, def_rate = 1.0f, def_pan = 0.0f, def_depth = 1.0f;
    float vol = 1.0f, rate = 1.0f, pan = 0.0f, depth = 1.0f;  // vol is the sound's own fade level
    float newVol = 1.0f, newPan = 0.0f, newRate = 1.0f, newDepth = 1.0f;
    std::int64_t timmer = 0;  // time of the last fade tick
    std::int32_t fadeTime = 0;
    float fadeStep = 0.01f;  // volume taken off per fade-out tick

    bool isMusic() const { return channelName == "music"; }
    // A one-shot that is not music: it starts at its level, with no silent
    // hold and no ramp (those are for music and loops, which would otherwise
    // start with a click).
    bool isShortEffect() const { return looping != 1 && !isMusic(); }
    // Copies the definition values into the current and target values.
    void init();
    // Targets back to the definition's values.
    void Reset();
    // Starts the fade-out towards a stop.
    void Stop(std::int64_t now);
};

struct MFMusic {
    std::string name;
    std::string snd_name;
    std::int16_t group = 0;
    std::int32_t length = 0;  // milliseconds
    std::int32_t started = 0;

    static MFMusic Create(const std::string& name, int group);
};

struct MGroup {
    std::string name;
    std::int16_t last = 0;
    std::vector<std::string> playList;
    std::int16_t idx = 0;
    std::int16_t cur = 0;  // index of the piece last taken

    void Clear() { playList.clear(); }
};

}  // namespace qm
