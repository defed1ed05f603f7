/*
 * Tests the SDL_mixer audio engine end to end, with OpenAL pointed at a back end that opens no
 * device and SDL mixing into its dummy driver. A fixture builds the engine through
 * AudioEngine::Create, captures the log so tests can compare printed lines in order, and in
 * TearDown disposes the engine and quits SDL. The tests cover the fallback from OpenAL to the
 * mixer and its log lines, the mixer's output format, which channel a play buffer holds as it
 * plays, finishes and is disposed, how volume and pan values map into the mixer's integer ranges,
 * and loading Ogg files along with the errors for bad input.
 */
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>
#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMAudioEngine.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMPlayBuffer.h"
#include "GameEngine2D/Audio/SDLMixer/SDLMSoundBuffer.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace AudioTestFixtures;

namespace {

// OpenAL gets a back end that does not exist, so it opens no device; SDL
// mixes into its dummy driver, which needs no sound server.
const bool g_environment = [] {
    // The lambda runs during static initialisation, so both variables are set before any test
    // reads them; the third argument 1 overwrites values already in the environment. SetUp asserts
    // the result, so a failed setenv fails every test instead of letting it reach real devices.
    return setenv("ALSOFT_DRIVERS", "vistrel-no-such-backend", 1) == 0 && setenv("SDL_AUDIODRIVER", "dummy", 1) == 0;
}();

// Gives back the message of a Common::Error thrown by the action, or "(no error)" when it returns
// normally; other exception types pass on to the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// Checks done first, then polls every 5 ms until it holds or the bound passes (5 s by default); on
// timeout it returns false so the caller can assert instead of hanging while the mixer's thread
// changes state.
bool WaitFor(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
    const auto end = std::chrono::steady_clock::now() + bound;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class SDLMAudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_environment);
        // Logging must be on for capture_ to see the engine's lines that the tests compare.
        Common::MyLog::ShowLog = true;
    }
    void TearDown() override {
        // Tests that already called Dispose reach this line too, so Dispose runs a second time for
        // them; SDL_Quit gives the next test a fresh SDL state.
        if (engine_ != nullptr) engine_->Dispose();
        engine_.reset();
        SDL_Quit();
    }

    void StartMixer() {
        bool fellBack = true;
        // fellBack starts true, so the assertion shows that Create cleared it; false as the first
        // argument asks for no OpenAL.
        engine_ = AudioEngine::Create(false, fellBack);
        ASSERT_FALSE(fellBack);
        ASSERT_TRUE(engine_->IsInitialized());
    }

    // Writes a mono, 8-bit, 22050 Hz WAV holding a 441 Hz tone of the given length, e.g. 0.5 s
    // gives 11025 sample bytes, and returns its path in the fixture's temp folder.
    std::string WriteWave(const std::string& name, double seconds) {
        const std::string path = dir_.File(name);
        TestSupport::WriteBytes(path, WavBytes(1, 22050, 8, Tone8(22050, seconds, 441.0)));
        return path;
    }

    TestSupport::LogCapture capture_;
    TestSupport::TempDir dir_;
    std::unique_ptr<AudioEngine> engine_;
};

}  // namespace

TEST_F(SDLMAudioEngineTest, FallsBackWhenOpenALOpensNoDevice) {
    // Starts false, so EXPECT_TRUE shows that Create set it when OpenAL failed.
    bool fellBack = false;
    engine_ = AudioEngine::Create(true, fellBack);
    EXPECT_TRUE(fellBack);
    ASSERT_NE(dynamic_cast<SDLMAudioEngine*>(engine_.get()), nullptr);
    EXPECT_TRUE(engine_->IsInitialized());

    // Between keeps both markers, so the six lines are the opening marker, the failure, the check,
    // the OpenAL error name, the mixer start and "Loading Audioengine".
    const auto texts = TestSupport::Between(capture_.PrintedTexts(), "Init OpenAL Checking Default Device", "Loading Audioengine");
    ASSERT_EQ(texts.size(), 6u);
    EXPECT_EQ(texts[1], "Failed to get Sound ready. :(");
    EXPECT_TRUE(capture_.PrintedEndsWith("Warning| Failed to get Sound ready. :("));
    EXPECT_EQ(texts[2], "Checking possible AudioError");
    EXPECT_EQ(texts[3], "AL_INVALID_OPERATION");  // no context to hold an error
    EXPECT_EQ(texts[4], "Lade SDLMixer");

    // The visualiser needs capture: this is where its start-up ends.
    EXPECT_EQ(ErrorOf([&] { engine_->CreateRecorder(1, 16000, 8); }),
              "Aufnahme wird bei SDL Audio nicht unterstützt - OpenAL verwenden.");
    // Both capture entry points throw on the mixer, each with its own message.
    EXPECT_EQ(ErrorOf([&] { engine_->DefaultCaptureDevice(); }), "SDLMixer, DefaultCaptureDevice is not yet implemented");

    engine_->Dispose();
    EXPECT_EQ(TestSupport::Between(capture_.PrintedTexts(), "Disposing Playbuffers", "AudioEngine disposed"),
              (std::vector<std::string>{"Disposing Playbuffers", "Disposing SoundBuffers", "Disposing AudioEngine",
                                        "Closing SDLMixer", "AudioEngine disposed"}));
    // After Dispose the engine reports itself uninitialised, so TearDown's second Dispose runs on
    // an engine already closed.
    EXPECT_FALSE(engine_->IsInitialized());
}

TEST_F(SDLMAudioEngineTest, WithoutOpenALWantedTheMixerStartsDirectly) {
    StartMixer();
    ASSERT_NE(dynamic_cast<SDLMAudioEngine*>(engine_.get()), nullptr);
    const auto texts = capture_.PrintedTexts();
    // A count of zero shows that no OpenAL start was tried.
    EXPECT_EQ(std::count(texts.begin(), texts.end(), "Init AudioEngine"), 0);
    // Only two lines means "Loading Audioengine" directly follows the mixer's start line.
    EXPECT_EQ(TestSupport::Between(texts, "Lade SDLMixer", "Loading Audioengine").size(), 2u);
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    // Mix_QuerySpec returns how many times audio was opened, 0 if never; 1 means a single open at
    // 44.1 kHz, signed 16-bit in native byte order, stereo.
    ASSERT_EQ(Mix_QuerySpec(&frequency, &format, &channels), 1);
    EXPECT_EQ(frequency, 44100);
    EXPECT_EQ(format, AUDIO_S16SYS);
    EXPECT_EQ(channels, 2);
}

TEST_F(SDLMAudioEngineTest, AFinishedChannelFreesThePlayBuffer) {
    StartMixer();
    const auto sound = engine_->GetWaveSound(WriteWave("short.wav", 0.5));
    const auto player = std::dynamic_pointer_cast<SDLMPlayBuffer>(engine_->CreatePlayBuffer(sound));
    ASSERT_NE(player, nullptr);
    // -1 means the play buffer holds no mixer channel.
    EXPECT_EQ(player->Channel(), -1);

    player->SetVolume(0.5f);
    player->Play();
    const int channel = player->Channel();
    ASSERT_NE(channel, -1);
    // A volume of -1 only queries; 0.5 of the mixer's maximum of 128 gives 64.
    EXPECT_EQ(Mix_Volume(channel, -1), 64);
    // Playing again while the channel is held does nothing.
    player->Play();
    EXPECT_EQ(player->Channel(), channel);

    // The mixer's thread reports the end.
    ASSERT_TRUE(WaitFor([&] { return player->Channel() == -1; }));
    // Once the channel is released, Play takes one again.
    player->Play();
    EXPECT_NE(player->Channel(), -1);
    player->Stop();
    EXPECT_EQ(player->Channel(), -1);
    // Mix_Playing(-1) counts every playing channel, so 0 shows that Stop halted it.
    EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(SDLMAudioEngineTest, DisposingPlayBuffersHaltsTheirChannels) {
    StartMixer();
    // Two seconds is long enough that both buffers are still playing when disposal happens.
    const auto sound = engine_->GetWaveSound(WriteWave("long.wav", 2.0));
    const auto looping = engine_->CreatePlayBuffer(sound);
    const auto other = engine_->CreatePlayBuffer(sound);
    looping->SetLoop(true);
    looping->Play();
    other->Play();
    EXPECT_EQ(Mix_Playing(-1), 2);

    engine_->DisposePlayBuffer(looping);
    // Only the disposed buffer's channel stops; the other plays on.
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_EQ(engine_->PlayBuffers(), (std::vector<std::shared_ptr<PlayBuffer>>{other}));
    // A disposed play buffer also lets go of its sound buffer.
    EXPECT_EQ(looping->GetSoundBuffer(), nullptr);

    // Disposing the engine releases the remaining channel and the sound's chunk.
    engine_->Dispose();
    EXPECT_EQ(std::dynamic_pointer_cast<SDLMPlayBuffer>(other)->Channel(), -1);
    EXPECT_EQ(std::dynamic_pointer_cast<SDLMSoundBuffer>(sound)->Chunk(), nullptr);
}

TEST_F(SDLMAudioEngineTest, VolumeAndPanningStayInTheMixersRanges) {
    // The float is scaled by 128 and clamped to 0..128, with NaN giving 0: 0.5 gives 64, 2.0 gives
    // 128 and -1.0 gives 0.
    const std::pair<float, int> volumes[] = {{0.5f, 64}, {1.0f, 128}, {0.0f, 0}, {2.0f, 128}, {-1.0f, 0}, {NAN, 0}};
    for (const auto& [volume, expected] : volumes) EXPECT_EQ(SDLMPlayBuffer::MixerVolume(volume), expected) << volume;

    // The side away from x is cut by |x| of 255 and the near side stays 255, e.g. -0.5 gives right
    // 255 × 0.5 = 127.5, which rounds to 128; x is clamped to -1..1 and NaN counts as centre.
    const struct {
        float x;
        int left;
        int right;
    } pans[] = {{-0.5f, 255, 128}, {0.5f, 128, 255}, {0.0f, 255, 255}, {1.0f, 0, 255},
                {-1.0f, 255, 0},   {3.0f, 0, 255},   {-3.0f, 255, 0},  {NAN, 255, 255}};
    for (const auto& pan : pans) {
        // Both start at 1, so each expectation proves that Panning wrote the value.
        uint8_t left = 1;
        uint8_t right = 1;
        SDLMPlayBuffer::Panning(pan.x, left, right);
        EXPECT_EQ(left, pan.left) << pan.x;
        EXPECT_EQ(right, pan.right) << pan.x;
    }
}

TEST_F(SDLMAudioEngineTest, LoadsOggThroughTheMixerAndReportsFailures) {
    StartMixer();
    const std::string ogg = dir_.File("tone.ogg");
    // 4410 stereo frames at 44.1 kHz, a tenth of a second of a low sine.
    WriteOgg(ogg, 2, 44100, 4410, [](long i, int) { return 0.3f * static_cast<float>(std::sin(i * 0.2)); });
    const auto sound = std::dynamic_pointer_cast<SDLMSoundBuffer>(engine_->GetOggSound(ogg));
    ASSERT_NE(sound, nullptr);
    ASSERT_NE(sound->Chunk(), nullptr);
    // The chunk holds the mixer's format of stereo 16-bit, so 4 bytes for each of the 4410 frames.
    EXPECT_EQ(sound->Chunk()->alen, 4410u * 4u);

    const std::string missing = dir_.File("missing.wav");
    const std::string error = ErrorOf([&] { engine_->GetWaveSound(missing); });
    // rfind at position 0 tests for a prefix: the message begins with "Can't load <path>:" and a
    // line break, followed by further text.
    EXPECT_EQ(error.rfind("Can't load " + missing + ":\n", 0), 0u) << error;
    // The same message is also logged as a warning.
    EXPECT_TRUE(capture_.PrintedEndsWith("Warning| " + error));

    // A null sound is refused, and nothing is added to the play-buffer list.
    EXPECT_EQ(ErrorOf([&] { engine_->CreatePlayBuffer(nullptr); }), "Can't create PlayBuffer - soundBuffer is null");
    EXPECT_TRUE(engine_->PlayBuffers().empty());
}
