#include <algorithm>
#include <chrono>
#include <span>
#include <string>
#include <vector>
#include <thread>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"
#include "GameEngine2D/Audio/OpenAL/OALRecorder.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"
#include "visualiser/Data/DataProcessor.h"

// Runs against the sound server of ./test.sh: its default sink is a null
// sink and the default source that sink's monitor, so what is played comes
// back through the recorder.

using namespace GameEngine2D;
using namespace AudioTestFixtures;

namespace {

// The band of a 2000 Hz tone (bins 62.2 to 66.9 of 31.25 Hz).
constexpr size_t ToneBand = 26;

// The analysis' bands of the last 800 captured bytes, as a record session
// hands them over.
std::vector<float> Bands(const std::vector<uint8_t>& captured) {
    Vistrel::DataProcessor processor([] { return 0u; });
    processor.Process(std::span<const uint8_t>(captured.data() + captured.size() - 800, 800));
    return processor.GetSpectrum();
}

// The tone is heard when its band is the strongest and stands well clear of
// every band away from it. Judged relative to the bands, not by amplitude:
// a stereo sink's down-mix into the mono capture makes the tone quieter.
bool ToneHeard(const std::vector<float>& bands) {
    if (bands.size() != 46) return false;
    float elsewhere = 0.0f;
    for (size_t i = 0; i < bands.size(); ++i) {
        if (i + 2 < ToneBand || i > ToneBand + 2) elsewhere = std::max(elsewhere, bands[i]);
    }
    return bands[ToneBand] > 0.0f && bands[ToneBand] > 4.0f * elsewhere &&
           std::max_element(bands.begin(), bands.end()) - bands.begin() == static_cast<long>(ToneBand);
}

std::string Text(const std::vector<float>& bands) {
    std::string text;
    for (const float band : bands) text += std::to_string(band) + " ";
    return text;
}

}  // namespace

TEST(OALCaptureAudioTest, ATonePlayedIntoTheSinkComesBackThroughTheRecorder) {
    REQUIRE_SOUND_SERVER();
    TestSupport::LogCapture capture;
    Common::MyLog::ShowLog = true;
    TestSupport::TempDir dir;

    OALAudioEngine engine;
    ASSERT_TRUE(engine.IsDeviceOpen());
    EXPECT_FALSE(engine.DefaultCaptureDevice().empty());

    // A looping 2000 Hz tone, streamed by our own play buffer into the sink.
    const std::string tone = dir.File("tone.wav");
    TestSupport::WriteBytes(tone, WavBytes(1, 16000, 8, Tone8(16000, 1.0, 2000.0, 100.0)));
    const auto player = engine.CreatePlayBuffer(engine.GetWaveSound(tone));
    player->SetLoop(true);
    player->Play();

    const auto recorder = engine.CreateRecorder(1, 16000, 8);
    ASSERT_TRUE(std::dynamic_pointer_cast<OALRecorder>(recorder)->HasDevice());
    recorder->Start();
    recorder->Start();
    const auto started = capture.PrintedTexts();
    EXPECT_EQ(std::count(started.begin(), started.end(), "Start Audio Capture"), 1);

    // Capture arrives in lumps of any size: read on a tick as the
    // application does until the analysis hears the tone, within a bound.
    std::vector<uint8_t> captured;
    size_t largestRead = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        engine.Update();
        const auto block = recorder->Read();
        largestRead = std::max(largestRead, block.size());
        captured.insert(captured.end(), block.begin(), block.end());
        if (captured.size() >= 8000 && ToneHeard(Bands(captured))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ASSERT_GE(captured.size(), 8000u) << "too little came back in time";
    const auto bands = Bands(captured);
    ASSERT_TRUE(ToneHeard(bands)) << "the tone did not come back: " << Text(bands);
    EXPECT_LE(largestRead, 8000u);
    // The strongest frequency of the last half second is the tone's own.
    const std::vector<uint8_t> last(captured.end() - 8000, captured.end());
    EXPECT_EQ(DominantFrequency(last, 128.0, 16000.0), 2000.0);

    // One recorder at a time.
    EXPECT_THROW(engine.CreateRecorder(1, 16000, 8), Common::Error);

    engine.Dispose();
    EXPECT_EQ(TestSupport::Between(capture.PrintedTexts(), "Disposing SoundRecorder", "AudioEngine disposed"),
              (std::vector<std::string>{"Disposing SoundRecorder", "Stop Audio Capture", "Disposing Playbuffers",
                                        "Disposing SoundBuffers", "Disposing AudioEngine", "Closing OpenAL",
                                        "OpenAL closed", "AudioEngine disposed"}));
    EXPECT_TRUE(recorder->IsDisposed());
    EXPECT_FALSE(recorder->IsRecording());
}
