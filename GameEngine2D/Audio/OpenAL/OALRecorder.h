#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "GameEngine2D/Audio/SoundRecorder.h"

namespace GameEngine2D {

// Captures the system's default capture device through OpenAL.
class OALRecorder : public SoundRecorder {
public:
    // What the recorder needs of an open capture device; OpenAL's by
    // default, a scripted one in tests.
    class CaptureDevice {
    public:
        virtual ~CaptureDevice() = default;
        virtual int AvailableFrames() = 0;
        // Moves frames sample frames, oldest first, into target.
        virtual void Capture(uint8_t* target, int frames) = 0;
        virtual void Start() = 0;
        virtual void Stop() = 0;
        virtual void Close() = 0;
    };
    // Opens a capture device for (frequency, OpenAL format, buffer size in
    // bytes); returns null when none opens.
    using CaptureOpener = std::function<std::unique_ptr<CaptureDevice>(int frequency, int format, int bufferSize)>;

    // Throws Common::Error for other than 1 or 2 channels of 8 or 16 bit.
    // A device that does not open leaves an inert recorder and a warning.
    OALRecorder(uint8_t channels, int frequency, int bits, const CaptureOpener& opener = {});

    // Every frame captured since the previous read, at most half a second;
    // the rest stays in the device for the next read.
    std::vector<uint8_t> Read() override;
    void Stop() override;
    void Start() override;
    // Stops, closes the device; a second call does nothing.
    void Dispose() override;

    bool HasDevice() const { return device_ != nullptr; }
    int Format() const { return format_; }

private:
    uint32_t alBuffer_ = 0;
    std::unique_ptr<CaptureDevice> device_;
    int format_ = 0;
};

}  // namespace GameEngine2D
