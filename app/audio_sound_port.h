// The audio manager behind the ambient effects' AmbientSound (the rules'
// SoundPort is logic/audio_sound_port.h).
#pragma once

#include "audio/audio_menager.h"
#include "ambient/ambient_behaviours.h"
#include "logic/audio_sound_port.h"

namespace qm {

// The thunder through the audio manager.
class AudioAmbientSound final : public AmbientSound {
public:
    explicit AudioAmbientSound(AudioMenager& audio) : audio_(audio) {}
    void PlaySnd(const std::string& name, float volume, int flag) override { audio_.PlaySnd(name, volume, flag); }
    void setRate(const std::string& name, float rate) override { audio_.setRate(name, rate); }
    void setPan(const std::string& name, float pan) override { audio_.setPan(name, pan); }

private:
    AudioMenager& audio_;
};

}  // namespace qm
