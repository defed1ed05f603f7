#pragma once

#include <cstdint>
#include <vector>

namespace GameEngine2D {

// A capture device. Read hands out every byte captured since the previous
// read, oldest first, at most half a second at a time.
class SoundRecorder {
public:
    virtual ~SoundRecorder() = default;
    SoundRecorder(const SoundRecorder&) = delete;
    SoundRecorder& operator=(const SoundRecorder&) = delete;

    // Half a second of sound: bits / 8 x frequency x channels / 2 bytes.
    const std::vector<uint8_t>& Buffer() const { return buffer_; }
    uint8_t Channels() const { return channels_; }
    int Frequency() const { return frequency_; }
    int Bits() const { return bits_; }
    bool IsRecording() const { return recording_; }
    bool IsDisposed() const { return disposed_; }
    void SetRecording(bool recording) { recording_ = recording; }

    virtual void Dispose() { disposed_ = true; }
    // A copy of the bytes captured since the previous read.
    virtual std::vector<uint8_t> Read() = 0;
    virtual void Stop() = 0;
    virtual void Start() = 0;

protected:
    // Throws Common::IllegalArgument when the sizes make no buffer.
    SoundRecorder(uint8_t channels, int frequency, int bits);

    std::vector<uint8_t>& MutableBuffer() { return buffer_; }

private:
    uint8_t channels_;
    int frequency_;
    int bits_;
    std::vector<uint8_t> buffer_;
    bool recording_ = false;
    bool disposed_ = false;
};

}  // namespace GameEngine2D
