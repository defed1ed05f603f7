/*
 * Tests the WaveFile and OggFile readers against files that the fixtures write into temp folders.
 * The tests check the header fields, and Read, which returns a view of a byte range or an empty
 * optional when the range lies outside the data. They check that a claimed data length is cut to
 * what exists and check the Common::Error messages for files that are unusable or missing. The Ogg
 * tests decode synthetic tones and check each channel's frequency, compare reads out of order with
 * one read from the start, and forge a header page that claims a very large length.
 */
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>
#include <ogg/ogg.h>

#include "Common/Error.h"
#include "GameEngine2D/Audio/OggFile.h"
#include "GameEngine2D/Audio/WaveFile.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace AudioTestFixtures;

namespace {

// Returns the Common::Error message thrown by the action, or "(no error)" when none is thrown.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace

TEST(WaveFileTest, ReadsTheHeaderAndGivesViewsOfTheData) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("tone.wav");
    // One second at 22050 Hz, 8-bit mono, gives 22050 data bytes.
    const std::string data = Tone8(22050, 1.0, 441.0);
    TestSupport::WriteBytes(path, WavBytes(1, 22050, 8, data));

    WaveFile wave(path);
    EXPECT_EQ(wave.Channels(), 1);
    EXPECT_EQ(wave.Frequency(), 22050);
    EXPECT_EQ(wave.Bits(), 8);
    EXPECT_EQ(wave.Size(), 22050);
    EXPECT_EQ(wave.Name(), path);

    // 22046 + 4 = 22050, so the read ends exactly at the size.
    const auto tail = wave.Read(22046, 4);
    ASSERT_TRUE(tail.has_value());
    ASSERT_EQ(tail->size(), 4u);
    EXPECT_EQ(std::memcmp(tail->data(), data.data() + 22046, 4), 0);
    // A zero-length read at exactly the end is still allowed.
    EXPECT_TRUE(wave.Read(22050, 0).has_value());

    // One byte beyond the size, or a negative range, gives nothing.
    EXPECT_FALSE(wave.Read(22047, 4).has_value());
    // Negative offsets and negative lengths are both refused.
    EXPECT_FALSE(wave.Read(-1, 4).has_value());
    EXPECT_FALSE(wave.Read(0, -1).has_value());
}

TEST(WaveFileTest, DataSizeBeyondTheFileIsCutToIt) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("short.wav");
    // The header claims 1,000,000 data bytes but only 400 follow, so Size gives 400.
    TestSupport::WriteBytes(path, WavBytes(2, 44100, 16, std::string(400, '\x01'), 1000000));

    WaveFile wave(path);
    EXPECT_EQ(wave.Size(), 400);
    // 396 + 4 reaches the size exactly; 397 + 4 goes one byte past it.
    EXPECT_TRUE(wave.Read(396, 4).has_value());
    EXPECT_FALSE(wave.Read(397, 4).has_value());
}

TEST(WaveFileTest, RefusesWhatIsNoUsableWaveFile) {
    // The standard 44-byte header holds "RIFF" at bytes 0 to 3, the form type at bytes 8 to 11 and
    // the sample rate at bytes 24 to 27; each case below breaks one of these.
    const std::string good = WavBytes(1, 8000, 8, std::string(100, '\x80'));
    std::string notRiff = good;
    notRiff.replace(0, 4, "RIFX");
    std::string otherKind = good;
    otherKind.replace(8, 4, "AVI ");
    std::string rateZero = good;
    rateZero.replace(24, 4, std::string(4, '\0'));
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"not RIFF", notRiff},
        {"RIFF of another kind", otherKind},
        {"shorter than its header", good.substr(0, 43)},
        {"empty", ""},
        {"sample rate 0", rateZero},
    };
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        const std::string path = dir.File("bad.wav");
        TestSupport::WriteBytes(path, c.bytes);
        // Every bad input gives the same message, naming the path in quotes.
        EXPECT_EQ(ErrorOf([&] { WaveFile wave(path); }), "'" + path + "' ist keine gültige Wavedatei") << c.what;
    }
}

TEST(WaveFileTest, MissingFileRaises) {
    TestSupport::TempDir dir;
    // A missing file throws instead of giving an empty reader.
    EXPECT_THROW(WaveFile(dir.File("none.wav")), Common::Error);
}

TEST(OggFileTest, DecodesToSixteenBitPcmOfTheRightSize) {
    TestSupport::TempDir dir;
    const struct {
        int channels;
        long rate;
        long frames;
    } cases[] = {{1, 22050, 33075}, {2, 44100, 30000}};
    for (const auto& c : cases) {
        const std::string path = dir.File("sound.ogg");
        WriteOgg(path, c.channels, c.rate, c.frames, [&](long i, int channel) {
            // Channel 0 carries 1000 Hz and channel 1 carries 3000 Hz, so mixed-up channels would
            // show the wrong peak.
            return 0.5f * static_cast<float>(std::sin(2.0 * M_PI * (channel == 0 ? 1000.0 : 3000.0) * i / c.rate));
        });
        OggFile ogg(path);
        EXPECT_EQ(ogg.Channels(), c.channels);
        EXPECT_EQ(ogg.Frequency(), c.rate);
        EXPECT_EQ(ogg.Bits(), 16);
        // Size counts decoded bytes: frames × 2 × channels, e.g. 30000 × 2 × 2 = 120000.
        EXPECT_EQ(ogg.Size(), c.frames * 2 * c.channels);

        // Little-endian signed words that carry the tone of each channel.
        const int frameBytes = 2 * c.channels;
        // 4096 frames read from frame 8000; 8000 + 4096 stays inside both streams.
        const int count = 4096 * frameBytes;
        const auto pcm = ogg.Read(8000 * frameBytes, count);
        ASSERT_TRUE(pcm.has_value());
        ASSERT_EQ(pcm->size(), static_cast<size_t>(count));
        for (int channel = 0; channel < c.channels; ++channel) {
            std::vector<int16_t> samples;
            for (int i = 0; i < 4096; ++i) {
                const size_t at = static_cast<size_t>(i * frameBytes + channel * 2);
                // The low byte comes first and the high byte is shifted 8 bits; the cast to
                // int16_t makes the word signed.
                samples.push_back(static_cast<int16_t>((*pcm)[at] | (*pcm)[at + 1] << 8));
            }
            // Each channel's analysed peak must equal its own tone exactly.
            EXPECT_EQ(DominantFrequency(samples, 0.0, static_cast<double>(c.rate)), channel == 0 ? 1000.0 : 3000.0);
        }
    }
}

TEST(OggFileTest, ReadSeeksToItsOffsetAndStopsAtTheSize) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("ramp.ogg");
    // 12000 mono frames at 16 bits make 24000 bytes.
    WriteOgg(path, 1, 8000, 12000, [](long i, int) { return 0.3f * static_cast<float>(std::sin(i * 0.05)); });
    OggFile ogg(path);
    ASSERT_EQ(ogg.Size(), 24000);

    const auto whole = ogg.Read(0, ogg.Size());
    ASSERT_TRUE(whole.has_value());
    const std::vector<uint8_t> all(whole->begin(), whole->end());
    // Reads out of order land where a read from the start would.
    for (const int offset : {20000, 2000, 23000}) {
        const auto part = ogg.Read(offset, 1000);
        ASSERT_TRUE(part.has_value()) << offset;
        EXPECT_EQ(std::vector<uint8_t>(part->begin(), part->end()),
                  std::vector<uint8_t>(all.begin() + offset, all.begin() + offset + 1000))
            << offset;
    }
    // 23000 + 1000 ends at the size; 23001 goes one byte past it.
    EXPECT_FALSE(ogg.Read(23001, 1000).has_value());

    ogg.Close();
    // A second Close must not throw; after it, Read gives nothing.
    ogg.Close();
    EXPECT_FALSE(ogg.Read(0, 2).has_value());
}

TEST(OggFileTest, AStreamClaimingMoreThanTheLargestSizeIsCutToIt) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("long.ogg");
    WriteOgg(path, 2, 8000, 400, [](long i, int) { return 0.3f * static_cast<float>(std::sin(i * 0.05)); });
    const auto written = TestSupport::ReadBytes(path);
    std::string bytes(written.begin(), written.end());
    // Only the two header pages stay; the second claims 2^62 frames.
    const size_t audio = bytes.find("OggS", bytes.find("OggS", 4) + 4);
    ASSERT_NE(audio, std::string::npos);
    bytes.resize(audio);
    const size_t last = bytes.find("OggS", 4);
    // The granule position sits at bytes 6 to 13 of a page, little-endian, so 0x40 in the top byte
    // gives 2^62.
    for (int i = 0; i < 8; ++i) bytes[last + 6 + i] = i == 7 ? '\x40' : '\0';
    auto* page = reinterpret_cast<unsigned char*>(bytes.data() + last);
    // The page header is 27 bytes plus the segment table, whose length is byte 26.
    const long headerLength = 27 + page[26];
    // The fields are header, header length, body and body length; the checksum is recomputed,
    // since the altered granule would otherwise fail the page's CRC.
    ogg_page header{page, headerLength, page + headerLength, static_cast<long>(bytes.size() - last) - headerLength};
    ogg_page_checksum_set(&header);
    TestSupport::WriteBytes(path, bytes);

    OggFile ogg(path);
    EXPECT_EQ(ogg.Channels(), 2);
    // The size in bytes is capped at the largest int.
    EXPECT_EQ(ogg.Size(), std::numeric_limits<int>::max());
}

TEST(OggFileTest, RefusesOtherFilesAndMissingOnes) {
    TestSupport::TempDir dir;
    const std::string wav = dir.File("a.wav");
    TestSupport::WriteBytes(wav, WavBytes(1, 8000, 8, std::string(800, '\x80')));
    // A WAV passed to OggFile gives this message, which ends with a line break.
    EXPECT_EQ(ErrorOf([&] { OggFile ogg(wav); }), "'" + wav + "' is not an Ogg Vorbis file.\n");
    EXPECT_THROW(OggFile(dir.File("none.ogg")), Common::Error);
}
