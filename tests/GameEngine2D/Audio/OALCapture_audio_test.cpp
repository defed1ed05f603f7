#include <algorithm>
#include <chrono>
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

bool Loud(const std::vector<uint8_t>& bytes) {
    const auto [low, high] = std::minmax_element(bytes.begin(), bytes.end());
    return *high - *low > 100;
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
    // application does until half a second of tone has come, within a bound.
    std::vector<uint8_t> captured;
    size_t largestRead = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    while (std::chrono::steady_clock::now() < end) {
        engine.Update();
        const auto block = recorder->Read();
        largestRead = std::max(largestRead, block.size());
        captured.insert(captured.end(), block.begin(), block.end());
        if (captured.size() >= 8000 && Loud(std::vector<uint8_t>(captured.end() - 8000, captured.end()))) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ASSERT_GE(captured.size(), 8000u) << "too little came back in time";
    const std::vector<uint8_t> last(captured.end() - 8000, captured.end());
    ASSERT_TRUE(Loud(last)) << "the tone did not come back";
    EXPECT_LE(largestRead, 8000u);

    EXPECT_EQ(DominantFrequency(last, 128.0, 16000.0), 2000.0);

    // The spectrum analysis puts it into band 26 (bins 62.2 to 66.9 of 31.25 Hz).
    Vistrel::DataProcessor processor([] { return 0u; });
    processor.Process(std::span<const uint8_t>(last.data() + last.size() - 800, 800));
    const auto& bands = processor.GetSpectrum();
    ASSERT_EQ(bands.size(), 46u);
    EXPECT_EQ(std::max_element(bands.begin(), bands.end()) - bands.begin(), 26);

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
