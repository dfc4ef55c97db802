// The real audio backend: OpenAL Soft for mixing and output, libvorbisfile
// for decoding OGG Vorbis. Short sounds are decoded whole into one buffer that
// all their channels share; streamed sounds give each channel its own decoder
// and a few small buffers that pump() refills. Mono sounds are panned by
// placing the source around the listener; stereo sounds by turning their two
// channel angles.
#pragma once

#include "platform/audio/audio_driver.h"

#include <memory>
#include <string>

namespace qm {

class OpenALDriver final : public AudioDriver {
public:
    OpenALDriver();
    ~OpenALDriver() override;
    OpenALDriver(const OpenALDriver&) = delete;
    OpenALDriver& operator=(const OpenALDriver&) = delete;

    int deviceCount() const override;
    bool open() override;
    bool isOpen() const override { return device_ != nullptr; }
    std::string deviceName() const override;
    std::shared_ptr<AudioSound> load(const std::filesystem::path& path, bool loop, bool stream) override;
    std::shared_ptr<PcmStream> openPcmStream(int channels, int rate) override;
    void pump() override;
    std::string lastError() const override { return lastError_; }

    // Channels the driver currently keeps alive (playing or held elsewhere).
    std::size_t activeChannels() const;
    // Stops every channel and closes the device; the destructor does this too.
    void close();

    struct Device;

private:
    std::shared_ptr<Device> device_;
    std::string lastError_;
};

}  // namespace qm
