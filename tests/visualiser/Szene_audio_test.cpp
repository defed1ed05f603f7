// The application scene listens: a tone played into the sound server's null
// sink comes back through the capture device (the sink's monitor), through
// the analysis, into the peak memory.

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <vector>

#include "GameEngine2D/Animation/AnimationManager.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "GameEngine2D/Audio/PlayBuffer.h"
#include "GameEngine2D/Audio/SoundRecorder.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/DataProcessor.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/WaveFixtures.h"

using Vistrel::Data;

namespace {

using SzeneTest::ToneBand;

class SzeneAudio : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        REQUIRE_SOUND_SERVER();
        SzeneTest::Fixture::SetUp();
        StartEngine();
    }
    const Vistrel::DataMemory::Bands& Memory() const { return Data::Get().GetDataMemory().GetMemory(); }
    std::string Bands() const {
        std::string text;
        for (const float band : Memory()) text += std::to_string(band) + " ";
        return text;
    }
    // A frame that stalls the stream leaves a gap in the tone, which spreads
    // into the neighbouring semitones; beyond them the bands stay low.
    float HighestBandBeyond(size_t distance) const {
        float highest = 0.0f;
        for (size_t i = 0; i < Memory().size(); ++i) {
            if (i + distance < ToneBand || i > ToneBand + distance) highest = std::max(highest, Memory()[i]);
        }
        return highest;
    }
    // Judged by the bands, not by a level: a stereo sink's down-mix into the
    // mono capture makes the tone quieter than it was played.
    bool ToneStandsOut() const {
        return Memory()[ToneBand] > 4.0f * HighestBandBeyond(2) &&
               std::max_element(Memory().begin(), Memory().end()) - Memory().begin() == static_cast<std::ptrdiff_t>(ToneBand);
    }

};

}  // namespace

TEST_F(SzeneAudio, AToneShowsInItsBandOfThePeakMemory) {
    StartSzene();
    // Played once the frame loop is about to feed the stream: a stream that
    // runs dry while the scene builds would leave a gap, heard as a click.
    PlayTone();
    EXPECT_TRUE(log.PrintedEndsWith("Info| Starting realtime mode, Audio Device: " +
                                    engine->Audio()->DefaultCaptureDevice()));
    // Until the analysis has seen the tone for a second, within a bound.
    uint32_t toneSeenAt = 0;
    RunUntil(
        [&] {
            if (toneSeenAt == 0 && ToneStandsOut()) toneSeenAt = szene->GetLastTick();
            return toneSeenAt != 0 && szene->GetLastTick() > toneSeenAt + 1000;
        },
        std::chrono::seconds(30));
    ASSERT_NE(toneSeenAt, 0u) << "the tone never reached the peak memory: " << Bands();
    EXPECT_GT(toneSeenAt, Vistrel::Szene::StartupPause);
    EXPECT_TRUE(szene->IsStarted());
    EXPECT_TRUE(szene->GetRecorder()->IsRecording());
    EXPECT_TRUE(ToneStandsOut()) << Bands();
}

TEST_F(SzeneAudio, SilenceLeavesEveryBandLow) {
    StartSzene();
    // Three seconds of analysed silence.
    ASSERT_TRUE(RunUntil([&] { return szene->GetLastTick() > Vistrel::Szene::StartupPause + 3000; },
                         std::chrono::seconds(30)));
    EXPECT_TRUE(szene->GetRecorder()->IsRecording());
    // Blocks did arrive and were analysed.
    EXPECT_GT(szene->GetDataProcessor()->GetSampleCount(), 0);
    for (const float band : Memory()) EXPECT_LT(band, 0.1f) << Bands();
}

TEST_F(SzeneAudio, AFailedRecordingStartLeavesCaptureAsItWas) {
    StartSzene();
    // Before the start-up pause capture has not begun, and a failed start does not begin it.
    szene->ToggleRecording();
    EXPECT_FALSE(szene->IsRecording());
    EXPECT_FALSE(szene->GetRecorder()->IsRecording());

    bool failedWhileCapturing = false;
    bool capturingAfter = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (!failedWhileCapturing && szene->GetRecorder()->IsRecording()) {
                szene->ToggleRecording();
                failedWhileCapturing = true;
                capturingAfter = szene->GetRecorder()->IsRecording();
            }
            return failedWhileCapturing;
        },
        std::chrono::seconds(30)));
    EXPECT_TRUE(capturingAfter);
    EXPECT_FALSE(szene->IsRecording());
    EXPECT_TRUE(log.PrintedEndsWith("Warning| can't record without videoWaveFile"));
}

// A recording started while a tone plays, after clock ticks have read and
// analysed live blocks: from its first tick to its end, the recording of a
// silent song analyses silent blocks of the song's size (the panel shows
// their 800 samples; all 46 bands at 0), and nothing of the tone reaches the
// held peaks. The last live block is of another size, so that a block left
// behind would show.
TEST_F(SzeneAudio, ARecordingStartedDuringAToneAnalysesOnlyItsSilentSong) {
    const std::filesystem::path frames = dir.Path() / "frames";
    std::filesystem::create_directory(frames);
    WriteSettings("[Record]\r\nVideoResolution = 160;120\r\nSaveVideoFramesTo = " + frames.string() + "\r\n");
    const std::vector<uint8_t> silence(16000, 128);
    TestSupport::WriteBytes(dir.File("silence.wav"), WaveFixtures::Wave(1, 16000, 8, WaveFixtures::Bytes8(silence)));
    StartSzene();
    PlayTone();
    Vistrel::DataProcessor& processor = *szene->GetDataProcessor();
    int liveBlock = 0;
    int ticks = 0;
    int recordedTicks = 0;
    bool started = false;
    const bool ended = RecordWhenReady(
        [&] {
            Data::Get().GetRecordSession()->SetWaveFile(dir.File("silence.wav"));
            ticks = szene->GetTickCount();
        },
        started,
        [&] {
            if (processor.GetSpectrumIfReady() == nullptr || !ToneStandsOut()) return false;
            liveBlock = processor.GetSampleCount();
            return liveBlock != Vistrel::RecordSession::BlockSize;
        },
        [&] {
            if (!started || !szene->IsRecording() || szene->GetTickCount() == ticks) return;
            ticks = szene->GetTickCount();
            SCOPED_TRACE("recorded tick " + std::to_string(++recordedTicks) + ", live block " +
                         std::to_string(liveBlock));
            EXPECT_EQ(processor.GetSampleCount(), Vistrel::RecordSession::BlockSize);
            EXPECT_EQ(processor.GetSpectrum(), std::vector<float>(Vistrel::DataProcessor::MaxBands, 0.0f));
            EXPECT_EQ(*std::max_element(Memory().begin(), Memory().end()), 0.0f) << Bands();
        });
    ASSERT_TRUE(started) << "the tone never stood out live: " << Bands();
    EXPECT_TRUE(ended) << "the recording did not run to its end";
    EXPECT_GT(recordedTicks, 30) << "the song's second was analysed";
}
