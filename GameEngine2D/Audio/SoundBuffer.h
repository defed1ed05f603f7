#pragma once

#include <string>

namespace GameEngine2D {

// A loaded sound that any number of play buffers can play.
class SoundBuffer {
public:
    virtual ~SoundBuffer() = default;
    SoundBuffer(const SoundBuffer&) = delete;
    SoundBuffer& operator=(const SoundBuffer&) = delete;

    virtual const std::string& Name() const { return name_; }
    // Releases the back end's resources; a second call does nothing.
    virtual void Dispose() = 0;

protected:
    explicit SoundBuffer(std::string name) : name_(std::move(name)) {}

private:
    std::string name_;
};

}  // namespace GameEngine2D
