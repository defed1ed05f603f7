/*
 * Checks VideoRecWaveFile on WAV bytes built by WaveFixtures and written into a temporary
 * directory. Opening a file reads the header and fixes a step equal to the source rate divided by
 * the 16 kHz output rate. Reads interpolate the source linearly at multiples of that step and
 * return unsigned 8-bit values, with 128 for anything outside the data. Bad headers throw a
 * Common::Error when the file is opened. Unsupported widths throw only when samples or the
 * duration are requested.
 */
#include "visualiser/Data/VideoRecWaveFile.h"

#include <climits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "WaveFixtures.h"
#include "support/TestSupport.h"

namespace {

using Vistrel::VideoRecWaveFile;
using WaveFixtures::Bytes16;
using WaveFixtures::Bytes8;
using WaveFixtures::Wave;

class VideoRecWaveFileTest : public ::testing::Test {
protected:
    std::string Write(const std::string& bytes, const std::string& name = "song.wav") {
        const std::string path = dir.File(name);
        TestSupport::WriteBytes(path, bytes);
        return path;
    }

    TestSupport::TempDir dir;
    TestSupport::LogCapture log;
};

// Returns the message of the Common::Error thrown while the file is opened, or "no error" if none
// is thrown.
std::string ErrorOf(const std::string& path) {
    try {
        VideoRecWaveFile file(path);
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "no error";
}

// 441000 samples at 44100 Hz last 10 s and take 882000 bytes. The step is 44100 / 16000 = 2.75625,
// held as 2.7562499 in float, and 10 s at 16000 Hz gives 160000 output samples.
TEST_F(VideoRecWaveFileTest, TenSecondsAt44100Sixteen) {
    const std::string path = Write(Wave(1, 44100, 16, Bytes16(std::vector<int16_t>(441000, 0))));
    VideoRecWaveFile file(path);
    EXPECT_EQ(file.GetChannels(), 1);
    EXPECT_EQ(file.GetSampleRate(), 44100);
    EXPECT_EQ(file.GetBits(), 16);
    EXPECT_EQ(file.GetDataSize(), 882000);
    EXPECT_EQ(file.GetStep(), 2.7562499f);
    EXPECT_EQ(file.GetSampleCount(), 160000);
    EXPECT_EQ(file.GetDuration(), 10.0f);
    EXPECT_EQ(file.GetPath(), path);
    EXPECT_EQ(file.GetOutputRate(), 16000);
    EXPECT_EQ(file.GetOutputBits(), 8);
}

// At 16 kHz and 8 bits the step is 1, so the stored bytes come back unchanged; i * 7 wraps at 256
// through the cast.
TEST_F(VideoRecWaveFileTest, SixteenKilohertzEightBitIsServedUnchanged) {
    std::vector<uint8_t> data;
    for (int i = 0; i < 300; ++i) data.push_back(static_cast<uint8_t>(i * 7));
    VideoRecWaveFile file(Write(Wave(1, 16000, 8, Bytes8(data))));
    ASSERT_EQ(file.GetSampleCount(), 300);
    EXPECT_EQ(file.GetSamples(0, 300), data);
    EXPECT_EQ(file.GetSample(42), data[42]);
}

TEST_F(VideoRecWaveFileTest, LowerRatesInterpolateLinearlyAndRoundDown) {
    VideoRecWaveFile file(Write(Wave(1, 8000, 8, Bytes8({10, 13, 200, 0}))));
    // The step is 0.5, so the 4 source samples yield 8 outputs: 11 is 11.5 rounded down, 106 is
    // 106.5, 100 is the average of 200 and 0, and 64 is the average of 0 and the silence value
    // 128.
    EXPECT_EQ(file.GetSampleCount(), 8);
    // x = 0.5 per output sample; the last one blends with silence past the end.
    EXPECT_EQ(file.GetSamples(0, 8), (std::vector<uint8_t>{10, 11, 13, 106, 200, 100, 0, 64}));
}

TEST_F(VideoRecWaveFileTest, HigherRatesTakeTheWeightedPair) {
    // 44100 Hz: output 1 lies at x = 2.7562499, between source samples 2 and 3.
    VideoRecWaveFile file(Write(Wave(1, 44100, 16, Bytes16({0, 0, -32768, -1, 0, 0, 0}))));
    EXPECT_EQ(file.GetSample(1), 96);  // 0 * 0.2437501 + 127 * 0.7562499 = 96.04
    // Output 0 lies exactly on source sample 0, and a 16-bit 0 maps to 128.
    EXPECT_EQ(file.GetSample(0), 128);
}

// A 16-bit sample maps to its high byte plus 128: -32768 gives 0, -1 gives 127, 255 gives 128 and
// 256 gives 129.
TEST_F(VideoRecWaveFileTest, SixteenBitSamplesBecomeUnsignedBytes) {
    struct Case {
        int16_t sample;
        uint8_t expected;
    };
    const Case cases[] = {{-32768, 0}, {-1, 127}, {0, 128}, {255, 128}, {256, 129}, {32767, 255}};
    for (const Case& c : cases) {
        VideoRecWaveFile file(Write(Wave(1, 16000, 16, Bytes16({c.sample}))));
        EXPECT_EQ(file.GetSample(0), c.expected) << c.sample;
    }
    // Bytes FF FF read as -1.
    VideoRecWaveFile raw(Write(Wave(1, 16000, 16, std::string("\xff\xff", 2))));
    EXPECT_EQ(raw.GetSample(0), 127);
}

// Indices at the integer limits read 128 without fault. GetSamples(-2, 6) covers indices -2
// through 3, and a zero or negative count returns an empty vector.
TEST_F(VideoRecWaveFileTest, IndicesOutsideTheDataReadSilence) {
    VideoRecWaveFile file(Write(Wave(1, 16000, 8, Bytes8({1, 2, 3}))));
    EXPECT_EQ(file.GetSample(-1), 128);
    EXPECT_EQ(file.GetSample(INT_MIN), 128);
    EXPECT_EQ(file.GetSample(3), 128);
    EXPECT_EQ(file.GetSample(INT_MAX), 128);
    EXPECT_EQ(file.GetSamples(-2, 6), (std::vector<uint8_t>{128, 128, 1, 2, 3, 128}));
    EXPECT_EQ(file.GetSamples(INT_MAX - 1, 3), (std::vector<uint8_t>{128, 128, 128}));
    EXPECT_TRUE(file.GetSamples(0, 0).empty());
    EXPECT_TRUE(file.GetSamples(0, -5).empty());
}

// The header claims 1000000 bytes but the file holds 7. The seven bytes give three 16-bit samples,
// 32767, -32768 and 5, which map to 255, 0 and 128.
TEST_F(VideoRecWaveFileTest, DataSizePastTheEndIsCutToTheFile) {
    VideoRecWaveFile file(Write(Wave(1, 16000, 16, Bytes16({32767, -32768, 5}) + "\x01", 1000000)));
    EXPECT_EQ(file.GetDataSize(), 7);
    EXPECT_EQ(file.GetSampleCount(), 3);  // the odd last byte is no sample
    EXPECT_EQ(file.GetSamples(0, 5), (std::vector<uint8_t>{255, 0, 128, 128, 128}));

    // A declared size of 0xffffffff is likewise cut to the 2 bytes actually present.
    VideoRecWaveFile file2(Write(Wave(1, 16000, 8, Bytes8({9, 8}), 0xffffffffu), "huge.wav"));
    EXPECT_EQ(file2.GetDataSize(), 2);
    EXPECT_EQ(file2.GetSamples(0, 3), (std::vector<uint8_t>{9, 8, 128}));
}

// A 24-bit file opens and reports its width, but each sample or duration request throws.
TEST_F(VideoRecWaveFileTest, OtherWidthsAreRefusedWhenRead) {
    VideoRecWaveFile file(Write(Wave(1, 16000, 24, std::string(30, '\0'))));
    EXPECT_EQ(file.GetBits(), 24);
    for (auto call : {+[](const VideoRecWaveFile& f) { f.GetSampleCount(); },
                      +[](const VideoRecWaveFile& f) { f.GetSample(0); },
                      +[](const VideoRecWaveFile& f) { f.GetSamples(0, 2); },
                      +[](const VideoRecWaveFile& f) { f.GetDuration(); }}) {
        try {
            call(file);
            ADD_FAILURE() << "no error";
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), "no 8 or 16 Bit Wave-File");
        }
    }
}

// Each case below is refused when the file is opened: a file under 44 bytes, a wrong RIFF or WAVE
// tag, a zero rate, or a rate with the top bit set. A chunk placed between the format and the data
// gets its own message.
TEST_F(VideoRecWaveFileTest, HostileHeadersAreRefused) {
    const std::string good = Wave(1, 16000, 8, Bytes8({1, 2, 3, 4}));
    std::string notRiff = good;
    notRiff.replace(0, 4, "RIFX");
    std::string notWave = good;
    notWave.replace(8, 4, "AVI ");
    // A tag chunk between the format and the data.
    std::string tagged = good.substr(0, 36) + "LIST" + std::string("\x04\0\0\0", 4) + "INFO" + good.substr(36);
    struct Case {
        std::string name;
        std::string bytes;
        std::string message;  // after the quoted path
    };
    const std::string invalid = "' is no valid Wave-File";
    const Case cases[] = {
        {"empty", "", invalid},
        {"short", good.substr(0, 12), invalid},
        {"header43", good.substr(0, 43), invalid},
        {"riff", notRiff, invalid},
        {"wave", notWave, invalid},
        {"zeroRate", Wave(1, 0, 8, Bytes8({1, 2})), invalid},
        {"negativeRate", Wave(1, 0x80000000u, 8, Bytes8({1, 2})), invalid},
        {"tagged", tagged, "' please save your file without info (artist, title, year, comment...)"},
    };
    for (const Case& c : cases) {
        const std::string path = Write(c.bytes, c.name + ".wav");
        EXPECT_EQ(ErrorOf(path), "'" + path + c.message) << c.name;
    }
    const std::string missing = dir.File("missing.wav");
    EXPECT_EQ(ErrorOf(missing), "Datei " + missing + " ist nicht vorhanden");
}

// A 44-byte header with no data opens with no samples and a zero duration, and reads return
// silence.
TEST_F(VideoRecWaveFileTest, HeaderWithoutDataIsAnEmptySong) {
    VideoRecWaveFile file(Write(Wave(1, 22050, 16, "")));
    EXPECT_EQ(file.GetSampleCount(), 0);
    EXPECT_EQ(file.GetDuration(), 0.0f);
    EXPECT_EQ(file.GetSample(0), 128);
}

// A channel field of 0x0101 reads as 1, because only its low byte counts.
TEST_F(VideoRecWaveFileTest, StereoOpensAndOnlyTheLowChannelByteCounts) {
    VideoRecWaveFile stereo(Write(Wave(2, 16000, 8, Bytes8({1, 2, 3, 4}))));
    EXPECT_EQ(stereo.GetChannels(), 2);
    VideoRecWaveFile odd(Write(Wave(0x0101, 16000, 8, Bytes8({1})), "odd.wav"));
    EXPECT_EQ(odd.GetChannels(), 1);
}

// The step was fixed at 0.5 when the 8000 Hz file was opened and stays there after SetSampleRate.
// Output 1 therefore falls midway between 10 and 20, giving 15.
TEST_F(VideoRecWaveFileTest, SettersChangeOnlyTheStoredFields) {
    VideoRecWaveFile file(Write(Wave(1, 8000, 8, Bytes8({10, 20}))));
    file.SetChannels(2);
    file.SetSampleRate(16000);
    EXPECT_EQ(file.GetChannels(), 2);
    EXPECT_EQ(file.GetSampleRate(), 16000);
    EXPECT_EQ(file.GetStep(), 0.5f);
    EXPECT_EQ(file.GetSample(1), 15);
}

}  // namespace
