// The audio manager behind the rules' SoundPort.
#pragma once

#include "audio/audio_menager.h"
#include "logic/interaction_context.h"

namespace qm {

// Forwards each SoundPort call unchanged to an AudioMenager, so rules that hold a SoundPort& in
// RulePresentation reach the real audio without including its header. It keeps no state of its
// own, so names, fades and restart flags mean whatever the manager makes of them.
class AudioMenagerSound final : public SoundPort {
public:
    explicit AudioMenagerSound(AudioMenager& audio) : audio_(audio) {}
    void PlaySnd(const std::string& name, float fadeStep, int restart) override {
        audio_.PlaySnd(name, fadeStep, restart);
    }
    void StopSnd(const std::string& name, float fade) override { audio_.StopSnd(name, fade); }
    void setVol(const std::string& name, float volume, float fadeStep) override {
        audio_.setVol(name, volume, fadeStep);
    }
    void setPan(const std::string& name, float pan) override { audio_.setPan(name, pan); }
    void setRate(const std::string& name, float rate) override { audio_.setRate(name, rate); }
    void StopAllSounds() override { audio_.StopAllSounds(); }
    void PlayMusicGroup(int group, const std::string& avoid) override { audio_.PlayMusicGroup(group, avoid); }
    void FadeInMusic(const std::string& name, float speed) override { audio_.FadeInMusic(name, speed); }

private:
    // Held by reference and not owned: the manager must outlive this adapter.
    AudioMenager& audio_;
};

}  // namespace qm
