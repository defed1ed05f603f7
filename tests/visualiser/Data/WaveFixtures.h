#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Canonical 44-byte WAV files made by the tests.
namespace WaveFixtures {

inline void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

inline void PutU16(std::string& out, uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}

// Header followed directly by data; declaredSize is the data size written
// into the header, the real size when unset.
inline std::string Wave(uint16_t channels, uint32_t rate, uint16_t bits, const std::string& data,
                        std::optional<uint32_t> declaredSize = std::nullopt) {
    std::string out = "RIFF";
    PutU32(out, static_cast<uint32_t>(36 + data.size()));
    out += "WAVEfmt ";
    PutU32(out, 16);
    PutU16(out, 1);
    PutU16(out, channels);
    PutU32(out, rate);
    const uint16_t blockAlign = static_cast<uint16_t>(channels * (bits / 8));
    PutU32(out, rate * blockAlign);
    PutU16(out, blockAlign);
    PutU16(out, bits);
    out += "data";
    PutU32(out, declaredSize.value_or(static_cast<uint32_t>(data.size())));
    return out + data;
}

inline std::string Bytes8(const std::vector<uint8_t>& samples) { return std::string(samples.begin(), samples.end()); }

inline std::string Bytes16(const std::vector<int16_t>& samples) {
    std::string out;
    for (int16_t s : samples) PutU16(out, static_cast<uint16_t>(s));
    return out;
}

}  // namespace WaveFixtures
