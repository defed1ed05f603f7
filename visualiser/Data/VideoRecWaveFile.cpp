/*
 * Reads a whole PCM wave file into memory and serves it as unsigned 8-bit samples at the fixed
 * output rate. The constructor checks the RIFF/WAVE header at fixed offsets, reads channel count,
 * sample rate and bit depth, and bounds the data size by what the file holds. It also sets step_,
 * the number of source samples per output sample. GetSample and GetSamples map each output index
 * to a source position and interpolate linearly between the two neighbouring source samples, with
 * silence outside the data.
 */
#include "visualiser/Data/VideoRecWaveFile.h"

#include <algorithm>
#include <cstring>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/Helper.h"

namespace Vistrel {

namespace {

// The midpoint of unsigned 8-bit samples, which reads as quiet; it is returned for any position
// outside the data.
constexpr uint8_t Silence = 128;

// Little-endian, as wave headers are; the caller must leave four bytes from at.
uint32_t ReadU32(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint32_t>(bytes[at]) | static_cast<uint32_t>(bytes[at + 1]) << 8 |
           static_cast<uint32_t>(bytes[at + 2]) << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

uint16_t ReadU16(const std::vector<uint8_t>& bytes, size_t at) {
    return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

// Compares exactly four bytes, so the tag needs no terminator inside the file.
bool HasTag(const std::vector<uint8_t>& bytes, size_t at, const char* tag) {
    return std::memcmp(bytes.data() + at, tag, 4) == 0;
}

}  // namespace

VideoRecWaveFile::VideoRecWaveFile(const std::string& path) : path_(path) {
    bytes_ = Common::File::ReadAllBytes(path);
    const std::string invalid = "'" + path + "' is no valid Wave-File";
    if (bytes_.size() < static_cast<size_t>(HeaderSize)) {
        throw Common::Error(invalid);
    }
    if (!HasTag(bytes_, 0, "RIFF") || !HasTag(bytes_, 8, "WAVE")) {
        throw Common::Error(invalid);
    }
    // The data chunk must directly follow the format chunk; a file with extra chunks such as an
    // info list is refused.
    if (!HasTag(bytes_, 36, "data")) {
        throw Common::Error("'" + path + "' please save your file without info (artist, title, year, comment...)");
    }
    // Only the low byte of the two-byte channel field is read.
    channels_ = bytes_[22];
    sampleRate_ = static_cast<int32_t>(ReadU32(bytes_, 24));
    bits_ = ReadU16(bytes_, 34);
    // A rate of 0 would make every output sample the first source sample and
    // the song endless; a negative one has no meaning.
    if (sampleRate_ <= 0) {
        throw Common::Error(invalid);
    }
    // A truncated file keeps what it holds instead of reading past its end.
    const uint64_t declared = ReadU32(bytes_, 40);
    const uint64_t available = bytes_.size() - HeaderSize;
    // Example: a header claiming 1,000,000 data bytes in a file with 500 bytes after the header
    // gives 500; the third bound keeps the value inside int32_t.
    dataSize_ = static_cast<int32_t>(std::min<uint64_t>({declared, available, 0x7fffffffu}));
    // For example, a source rate twice the output rate gives 2.0, so each output sample advances
    // two source samples.
    step_ = static_cast<float>(sampleRate_) / static_cast<float>(OutputRate);
}

uint8_t VideoRecWaveFile::GetChannels() const { return channels_; }

void VideoRecWaveFile::SetChannels(uint8_t channels) { channels_ = channels; }

int32_t VideoRecWaveFile::GetSampleRate() const { return sampleRate_; }

void VideoRecWaveFile::SetSampleRate(int32_t sampleRate) { sampleRate_ = sampleRate; }

int32_t VideoRecWaveFile::GetOutputBits() const { return 8; }

int VideoRecWaveFile::BytesPerSample() const {
    // Any other depth throws here on first use, not in the constructor.
    if (bits_ == 8) return 1;
    if (bits_ == 16) return 2;
    throw Common::Error("no 8 or 16 Bit Wave-File");
}

int32_t VideoRecWaveFile::GetSampleCount() const {
    // Example: 2000 source samples with step_ 0.5 give 4000 output samples.
    const int32_t sourceSamples = dataSize_ / BytesPerSample();
    return Common::Helper::ToIntSaturated(static_cast<float>(sourceSamples) / step_);
}

std::string VideoRecWaveFile::GetPath() const { return path_; }

uint8_t VideoRecWaveFile::Source(int64_t j, int bytesPerSample) const {
    // Positions before the start or past the last whole sample read as silence, so a trailing
    // partial sample is never read.
    if (j < 0 || j >= dataSize_ / bytesPerSample) {
        return Silence;
    }
    const size_t at = HeaderSize + static_cast<size_t>(j) * bytesPerSample;
    if (bytesPerSample == 1) {
        return bytes_[at];
    }
    const auto s = static_cast<int16_t>(ReadU16(bytes_, at));
    // Maps signed 16-bit to unsigned 8-bit: -32768 gives 0, 0 gives 128 and 32767 gives 255.
    return static_cast<uint8_t>((s + 32768) / 256);
}

uint8_t VideoRecWaveFile::Interpolate(int32_t index, int bytesPerSample) const {
    if (index < 0) {
        return Silence;
    }
    // Example with step_ 2.5: index 3 gives x 7.5, j 7 and f 0.5, so the result is the mean of
    // source samples 7 and 8. The last sample is blended with silence.
    const float x = static_cast<float>(index) * step_;
    const float whole = static_cast<float>(static_cast<int64_t>(x));
    const auto j = static_cast<int64_t>(whole);
    const float f = x - whole;
    const float value = static_cast<float>(Source(j, bytesPerSample)) * (1.0f - f) +
                        static_cast<float>(Source(j + 1, bytesPerSample)) * f;
    // Rounding is kept inside 0 to 255 before narrowing to a byte.
    return static_cast<uint8_t>(std::clamp(Common::Helper::ToIntSaturated(value), 0, 255));
}

uint8_t VideoRecWaveFile::GetSample(int32_t index) const { return Interpolate(index, BytesPerSample()); }

std::vector<uint8_t> VideoRecWaveFile::GetSamples(int32_t start, int32_t count) const {
    const int bytesPerSample = BytesPerSample();
    std::vector<uint8_t> samples(static_cast<size_t>(std::max(count, 0)));
    for (int32_t i = 0; i < count; ++i) {
        const int64_t index = static_cast<int64_t>(start) + i;
        // Indices beyond the int32_t range would wrap in the cast, so they read as silence; a
        // negative count gives an empty vector.
        samples[static_cast<size_t>(i)] =
            index > 0x7fffffff ? Silence : Interpolate(static_cast<int32_t>(index), bytesPerSample);
    }
    return samples;
}

int32_t VideoRecWaveFile::GetOutputRate() const { return OutputRate; }

float VideoRecWaveFile::GetDuration() const {
    // Seconds are output samples divided by the output rate, so the source rate matters only
    // through GetSampleCount.
    return static_cast<float>(GetSampleCount()) / static_cast<float>(OutputRate);
}

}  // namespace Vistrel
