#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Vistrel {

// The WAV file of a record session, served the way live capture is: mono,
// 16000 unsigned 8-bit samples per second (128 is silence), resampled on the
// fly from the file's own rate. Only the canonical 44-byte header is read;
// the whole file stays in memory.
class VideoRecWaveFile {
public:
    static constexpr int HeaderSize = 44;
    static constexpr int OutputRate = 16000;

    // Reads the whole file. Throws Common::Error
    // "'" + path + "' is no valid Wave-File" (no RIFF/WAVE, shorter than the
    // header, or a sample rate of 0 or less) and
    // "'" + path + "' please save your file without info (artist, title, year, comment...)"
    // when other chunks come before the data. A data size larger than the
    // file is cut to what the file holds.
    explicit VideoRecWaveFile(const std::string& path);
    virtual ~VideoRecWaveFile() = default;

    VideoRecWaveFile(const VideoRecWaveFile&) = delete;
    VideoRecWaveFile& operator=(const VideoRecWaveFile&) = delete;

    virtual uint8_t GetChannels() const;
    // Changes the stored field only.
    virtual void SetChannels(uint8_t channels);
    virtual int32_t GetSampleRate() const;
    // Changes the stored field only; the resampling step stays.
    virtual void SetSampleRate(int32_t sampleRate);
    virtual int32_t GetOutputBits() const;
    // Output samples at 16000 Hz; throws "no 8 or 16 Bit Wave-File" for
    // other sample widths.
    virtual int32_t GetSampleCount() const;
    virtual std::string GetPath() const;
    // count output samples from start; none for a count of 0 or less.
    virtual std::vector<uint8_t> GetSamples(int32_t start, int32_t count) const;
    // Output sample index, linearly interpolated between the two source
    // samples around index * step; 128 for indices outside the data.
    virtual uint8_t GetSample(int32_t index) const;
    virtual int32_t GetOutputRate() const;
    // Seconds at 16000 Hz.
    virtual float GetDuration() const;

    int32_t GetBits() const { return bits_; }
    int32_t GetDataSize() const { return dataSize_; }
    // Source samples per output sample.
    float GetStep() const { return step_; }

private:
    int BytesPerSample() const;
    // Source sample j as unsigned 8 bit; 128 outside the data.
    uint8_t Source(int64_t j, int bytesPerSample) const;
    uint8_t Interpolate(int32_t index, int bytesPerSample) const;

    uint8_t channels_ = 0;
    int32_t sampleRate_ = 0;
    int32_t bits_ = 0;
    int32_t dataSize_ = 0;
    float step_ = 0.0f;
    std::string path_;
    std::vector<uint8_t> bytes_;
};

}  // namespace Vistrel
