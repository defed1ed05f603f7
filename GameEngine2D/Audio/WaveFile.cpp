/*
 * Reads a WAV file whole into memory and checks its RIFF and WAVE tags. Channels, rate, bits and
 * data size come from fixed offsets of the 44-byte header. Read hands out views into that vector,
 * bounded by the size set here, so a view never passes the file's end.
 */
#include "GameEngine2D/Audio/WaveFile.h"

#include <algorithm>
#include <cstring>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"

namespace GameEngine2D {

namespace {

// Little-endian reads. Offsets 22 to 43 always lie inside the bytes, since the header length was
// checked first.
uint32_t Le32(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
           static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t Le16(const std::vector<uint8_t>& b, size_t at) {
    return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

}  // namespace

WaveFile::WaveFile(const std::string& name) : SoundFile(name), bytes_(Common::File::ReadAllBytes(name)) {
    const auto refuse = [&name]() { return Common::Error("'" + name + "' ist keine gültige Wavedatei"); };
    if (bytes_.size() < HeaderSize || std::memcmp(bytes_.data(), "RIFF", 4) != 0 ||
        std::memcmp(bytes_.data() + 8, "WAVE", 4) != 0) {
        throw refuse();
    }
    const uint32_t frequency = Le32(bytes_, 24);
    // A rate above 0x7FFFFFFF would not fit the int frequency.
    if (frequency == 0 || frequency > 0x7FFFFFFFu) {
        throw refuse();
    }
    SetChannels(bytes_[22]);
    SetFrequency(static_cast<int>(frequency));
    SetBits(Le16(bytes_, 34));
    // A 1044-byte file whose header claims 5000 data bytes gets size 1000, the bytes actually
    // present after the header.
    const uint32_t available = static_cast<uint32_t>(std::min<size_t>(bytes_.size() - HeaderSize, 0x7FFFFFFFu));
    SetSize(static_cast<int>(std::min(Le32(bytes_, 40), available)));
}

std::optional<std::span<const uint8_t>> WaveFile::Read(int offset, int count) {
    if (!InRange(offset, count)) {
        return std::nullopt;
    }
    // offset counts from the start of the data, past the header. The span stays valid while bytes_
    // is unchanged.
    return std::span<const uint8_t>(bytes_.data() + HeaderSize + offset, static_cast<size_t>(count));
}

}  // namespace GameEngine2D
