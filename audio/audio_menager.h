// The audio manager: owns every sound and music definition, plays them by
// name through three volume channels and a master volume, rotates background
// music through its groups with random pauses, fades, pans area sounds with
// the mouse, and plays spoken voice lines.
//
// What it is handed: the driver, the clock, the random source and the log (in
// the constructor); per frame, the few process-wide values it reads
// (AudioFrame) and the window's pause state, which Update advances from "just
// suspended" (1) to "settled" (2). The master `volume` is set by the frame
// loop: 1 while the window is active, 0 while it is in the background.
#pragma once

#include "audio/audio_records.h"
#include "base/log.h"
#include "base/xml.h"
#include "platform/audio/audio_driver.h"
#include "platform/clock.h"
#include "platform/random.h"

#include <deque>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class AudioMenager;

// A spoken line, played straight from "data/audio/voice/" + name + ".ogg".
class Voice {
public:
    explicit Voice(std::string name = {}) : name(std::move(name)) {}
    static Voice Create(const std::string& name) { return Voice(name); }
    // Logs the line and plays a fresh voice of that name.
    static bool Play(AudioMenager& audio, const std::string& name);

    // Loads the file on the first attempt only; true when there is a channel.
    bool Load(AudioMenager& audio);
    // Plays when at least 5 s have passed since any voice started; a line
    // asked for sooner is dropped, not queued.
    bool PlaySnd(AudioMenager& audio);
    // Lets the line load and play again (the notes' reset).
    void Reset() { cnt = 0; }

    std::string name;
    std::shared_ptr<AudioSound> snd;
    std::shared_ptr<AudioChannel> channel;
    std::int32_t cnt = 0;  // load attempts
};

// The process-wide values the manager reads each frame.
struct AudioFrame {
    float mouseX = 600.0f;  // mouse x on the 1200 x 750 canvas (area sounds pan with it)
    bool inCave = false;    // the variable "IsInCave": the rotation plays only the cave group
};

class AudioMenager {
public:
    static constexpr const char* kDefinitionFile = "data/managed/sounds.xml";

    // gameDir: the game directory the data paths are relative to (empty: the
    // working directory).
    AudioMenager(AudioDriver& driver, const Clock& clock, Random& random, Log& log, std::filesystem::path gameDir = {});
    AudioMenager(const AudioMenager&) = delete;
    AudioMenager& operator=(const AudioMenager&) = delete;

    // Start-up: asks the driver for an output device and opens it. Returns the
    // no-sound flag (1 when there is no device or it cannot be opened), which
    // the caller keeps and hands to setNoSoundDevice.
    static int OpenOutput(AudioDriver& driver, Log& log);
    void setNoSoundDevice(bool on) { noSound_ = on; }
    bool noSoundDevice() const { return noSound_; }

    // Definitions.
    void LoadSounds();
    // The same from text already in memory; `source` names it in the log.
    bool LoadSoundsFromText(std::string_view xml, std::string_view source);
    void CreateGroups();

    // Sounds.
    MFSound* PlaySnd(const std::string& name, float fadeStep, int restart);
    void DropSnd(const std::string& name);
    void StopSnd(const std::string& name, float fade);
    void StopAllSounds();
    void setVol(const std::string& name, float volume, float fadeStep);
    void PouseSnd(const std::string& name);
    void ResumSnd(const std::string& name);
    void setPan(const std::string& name, float pan);
    void setRate(const std::string& name, float rate);
    void setDepth(const std::string& name, float depth);
    void reset(const std::string& name);
    void setAreaSnd(const std::string& name, int n);
    int isPlaying(const std::string& name) const;

    // Music.
    void FadeInMusic(const std::string& name, float speed);
    std::string NextFromMusicGroup(int group);
    void PlayMusicGroup(int group, const std::string& avoid);
    void PlayMusic(const std::string& name);
    void StopMusic(const std::string& name, float fade);
    void PouseMusic();
    void ResumMusic();
    void PlayNextMusic(bool inCave);

    // Voices (Voice::Play).
    bool PlayVoice(const std::string& name) { return Voice::Play(*this, name); }

    // Once per frame: pending music, every sound's fades and pan, the pause
    // state (1 becomes 2), the music rotation, and the driver's streams.
    void Update(const AudioFrame& frame, int& pauseState);

    // Lookups; nullptr for an undefined name (the first definition wins).
    MFSound* findSound(std::string_view name);
    const MFSound* findSound(std::string_view name) const;
    const MFMusic* findMusic(std::string_view name) const;
    MFChannel* findChannel(std::string_view channelName);

    MFChannel musicChannel;
    MFChannel effectsChannel;
    MFChannel environmentChannel;

    std::string driver;
    float volume = 1.0f;  // master: 1 while the window is active, 0 in the background
    std::vector<MFMusic> MusicList;
    std::deque<MFSound> SoundList;  // file order; a deque keeps MFSound pointers stable
    std::string curPoused;
    std::int16_t firstPlay = 1;
    std::int32_t timeLeft = 0;
    std::int64_t pouseStarted = 0;  // non-zero while music is paused
    MGroup group_all, group_scary, group_cave, group_melody, group_themes;
    std::int64_t nextMusicTime = 0;
    std::int64_t PNMT = 0;
    std::int32_t isMenuMusic = 0;
    std::int16_t NextGroupIdx = 0;
    std::string LastPlayed;
    std::string nextToPlay;
    std::int32_t isPlayingMusic = 0;
    std::int32_t meniMusic = 0;

private:
    friend class Voice;

    // The MFSound operations that need the driver and the manager's state.
    void Load(MFSound& s);
    void Play(MFSound& s);
    void setPause(MFSound& s, int flag);
    void UpdateSound(MFSound& s, const AudioFrame& frame);
    // Gives the channel its level, rate or pan; `IfChanged` leaves out a
    // value the channel already has from us (the refresh of every frame).
    enum class Send { Always, IfChanged };
    void applyVolume(MFSound& s, Send how = Send::Always);
    static void sendVolume(MFSound& s, float level, Send how = Send::Always);
    static void sendRate(MFSound& s, float rate, Send how = Send::Always);
    static void sendPan(MFSound& s, float pan, Send how = Send::Always);
    bool readDefinitions(const XmlDocument* doc, std::string_view source, const std::string& error);
    std::int64_t randomMusicPause() { return random_.range(10000, 25000); }
    // "data/audio/" + file under the game directory; nullopt when the name
    // would leave that folder.
    std::optional<std::filesystem::path> audioPath(const std::string& file) const;

    AudioDriver& driver_;
    const Clock& clock_;
    Random& random_;
    Log& log_;
    std::filesystem::path gameDir_;
    bool noSound_ = false;
    std::int64_t lastUpdate_ = 0;
    bool haveUpdated_ = false;
    std::optional<std::int64_t> lastVoiceStart_;  // one time for all voices
    std::set<std::string> undefinedReported_;     // names PlaySnd found no definition for
};

}  // namespace qm
