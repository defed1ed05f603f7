#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace GameEngine2D {

// PCM source of a sound buffer: a decoded or raw sound file.
class SoundFile {
public:
    virtual ~SoundFile() = default;
    SoundFile(const SoundFile&) = delete;
    SoundFile& operator=(const SoundFile&) = delete;

    // count bytes of PCM starting offset bytes into the sound; nothing when the
    // range leaves the sound. The bytes stay valid until the next Read or Close.
    virtual std::optional<std::span<const uint8_t>> Read(int offset, int count) = 0;
    virtual void Close() = 0;

    uint8_t Channels() const { return channels_; }
    void SetChannels(uint8_t channels) { channels_ = channels; }
    int Frequency() const { return frequency_; }
    void SetFrequency(int frequency) { frequency_ = frequency; }
    int Bits() const { return bits_; }
    void SetBits(int bits) { bits_ = bits; }
    int Size() const { return size_; }
    void SetSize(int size) { size_ = size; }
    const std::string& Name() const { return name_; }

protected:
    explicit SoundFile(std::string name) : name_(std::move(name)) {}

    // True when offset and count name bytes inside the sound.
    bool InRange(int offset, int count) const {
        return offset >= 0 && count >= 0 && static_cast<int64_t>(offset) + count <= size_;
    }

private:
    uint8_t channels_ = 0;
    int frequency_ = 0;
    int bits_ = 0;
    int size_ = 0;
    std::string name_;
};

}  // namespace GameEngine2D
