/*
 * Stores volume, pitch and position in the base class and pushes each to the back end's Apply
 * hooks when it is set, and again on every Play after StartPlayback.
 */
#include "GameEngine2D/Audio/PlayBuffer.h"

namespace GameEngine2D {

void PlayBuffer::Play() {
    StartPlayback();
    ApplyVolume(volume_);
    ApplyPitch(pitch_);
    ApplyPosition(position_);
}

void PlayBuffer::SetVolume(float volume) {
    volume_ = volume;
    ApplyVolume(volume);
}

void PlayBuffer::SetPitch(float pitch) {
    pitch_ = pitch;
    ApplyPitch(pitch);
}

void PlayBuffer::SetPosition(const Common::Point3D& position) {
    position_ = position;
    ApplyPosition(position_);
}

}  // namespace GameEngine2D
