/*
 * Checks a capture format and sizes the recorder's buffer to half a second of sound before the
 * recorder is built.
 */
#include "GameEngine2D/Audio/SoundRecorder.h"

#include "Common/Error.h"
#include "Common/Helper.h"

namespace GameEngine2D {

namespace {

size_t HalfSecondBytes(uint8_t channels, int frequency, int bits) {
    // 64-bit, so that absurd rates cannot overflow into a small buffer.
    const int64_t bytes = static_cast<int64_t>(bits / 8) * frequency * channels / 2;
    // For 16 bits, 44100 Hz and 2 channels: 2 × 44100 × 2 / 2 = 88200 bytes. A frequency of 0 or
    // less, a negative result, or more than 2^29 bytes throws IllegalArgument.
    if (frequency <= 0 || bytes < 0 || bytes > (int64_t{1} << 29)) {
        throw Common::IllegalArgument("SoundRecorder: ungültige Aufnahmeparameter (" +
                                      Common::Helper::IntToString(channels, 0) + " Kanäle, " +
                                      Common::Helper::IntToString(frequency, 0) + " Hz, " +
                                      Common::Helper::IntToString(bits, 0) + " Bit)");
    }
    return static_cast<size_t>(bytes);
}

}  // namespace

// The buffer is built in the initializer, so a rejected format throws before the recorder exists.
SoundRecorder::SoundRecorder(uint8_t channels, int frequency, int bits)
    : channels_(channels), frequency_(frequency), bits_(bits),
      buffer_(HalfSecondBytes(channels, frequency, bits)) {}

}  // namespace GameEngine2D
