// The sounds definition ("data/managed/sounds.xml"): read from the bytes
// into the audio manager, the music groups built, then every defined sound
// played, faded, panned and stopped and every piece of music faded in, over a
// few frames on the recording driver (no sound device needed). The files
// they name are missing: the manager must go on silently.
#include "audio/audio_menager.h"
#include "base/log.h"
#include "fuzz/scratch.h"
#include "platform/audio/recording_driver.h"
#include "platform/clock.h"
#include "platform/random.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    qm::Log log;
    log.setQuiet(true);
    qm::VirtualClock clock(1000);
    qm::Random random(3);
    qm::RecordingAudioDriver driver(clock);
    driver.open();
    qm::AudioMenager audio(driver, clock, random, log, qm::fuzz::Scratch::folder() / "no-game");
    audio.setNoSoundDevice(false);
    audio.LoadSoundsFromText(qm::fuzz::asText(data, size), "fuzz");
    audio.CreateGroups();

    std::vector<std::string> sounds, music;
    for (const qm::MFSound& s : audio.SoundList) {
        if (sounds.size() < 40) sounds.push_back(s.name);
    }
    for (const qm::MFMusic& m : audio.MusicList) {
        if (music.size() < 20) music.push_back(m.name);
    }
    qm::AudioFrame frame;
    int pause = 0;
    for (const std::string& name : sounds) {
        audio.PlaySnd(name, 0.1f, 1);
        audio.setVol(name, 0.5f, 0.05f);
        audio.setPan(name, -0.5f);
        audio.setAreaSnd(name, 1);
    }
    for (const std::string& name : music) audio.FadeInMusic(name, 0.05f);
    for (int group = 0; group < 5; ++group) audio.NextFromMusicGroup(group);
    for (int i = 0; i < 8; ++i) {
        frame.mouseX = 150.0f * static_cast<float>(i);
        audio.Update(frame, pause);
        clock.advance(500);
    }
    for (const std::string& name : sounds) audio.StopSnd(name, 0.2f);
    audio.PlayNextMusic(true);
    audio.Update(frame, pause);
    return 0;
}
