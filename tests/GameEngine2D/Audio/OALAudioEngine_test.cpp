/*
 * Tests OALAudioEngine against OpenAL Soft's null output, covering start-up and its log lines,
 * error names, sound caching, play-buffer registration, disposal order and how Update reports
 * errors. The fixture sets up a log capture and a temporary directory for each test. Test sounds
 * come from AudioTestFixtures and are written into that directory. Several tests switch on
 * MyLog::ShowLog and compare exact sequences of printed lines, so the wording and order of the
 * engine's log messages are part of what is tested.
 */
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include <AL/al.h>
#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"
#include "GameEngine2D/Audio/OpenAL/OALPlayBuffer.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace AudioTestFixtures;

namespace {

// OpenAL's null output: a playback device without a sound server, no capture.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Returns the message of a Common::Error thrown by action, or "(no error)" when none is thrown;
// other exception types pass through.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "(no error)";
}

// A mono, 8-bit, 22050 Hz WAV file holding a 441 Hz tone of the given length.
std::string WriteWave(const TestSupport::TempDir& dir, const std::string& name, double seconds) {
    const std::string path = dir.File(name);
    TestSupport::WriteBytes(path, WavBytes(1, 22050, 8, Tone8(22050, seconds, 441.0)));
    return path;
}

class OALAudioEngineTest : public ::testing::Test {
protected:
    // The driver choice is made during static initialisation, before any test opens a device. A
    // failed setenv stops every test here.
    void SetUp() override { ASSERT_TRUE(g_nullOutput); }
    TestSupport::LogCapture capture_;
    TestSupport::TempDir dir_;
};

}  // namespace

TEST_F(OALAudioEngineTest, StartsInItsOrderAndPrintsTheForcedLines) {
    {
        // The first engine is made without ShowLog, so the capture holds only the five lines it
        // prints regardless.
        OALAudioEngine quiet;
        quiet.Dispose();
    }
    // Without showLog only the forced lines reach the console.
    const auto forced = capture_.PrintedTexts();
    ASSERT_EQ(forced.size(), 5u);
    EXPECT_EQ(forced[0], "Init AudioEngine");
    EXPECT_EQ(forced[1], "Audio informations");
    EXPECT_EQ(forced[2], "Audio Device: OpenAL Soft");
    // The null driver offers no capture device, so the device name is empty.
    EXPECT_EQ(forced[3], "Audio Capture Device: ");
    EXPECT_EQ(forced[4], "Init AudioEngine done");

    Common::MyLog::ShowLog = true;
    OALAudioEngine engine;
    EXPECT_TRUE(engine.IsDeviceOpen());
    EXPECT_TRUE(engine.IsInitialized());
    const auto texts = capture_.PrintedTexts();
    // The second engine's lines start after the five from the first one, at index 5.
    EXPECT_EQ(std::vector<std::string>(texts.begin() + 5, texts.end()),
              (std::vector<std::string>{"Init AudioEngine", "Loading OpenAL...", "Audio informations",
                                        "Audio Device: OpenAL Soft", "Audio Capture Device: ", "Loading Vorbis...",
                                        "Loading VorbisFile...", "Init OpenAL", "Init OpenAL Open Default Device",
                                        "Init OpenAL Checking Default Device", "Init OpenAL CreateContext",
                                        "Init OpenAL MakeContextCurrent", "Init OpenAL Checking Context",
                                        "Init OpenAL Setting Listener", "Init AudioEngine done",
                                        "Loading Audioengine"}));
    // The listener values are filled with 1s first, so reading zeros shows that start-up set the
    // position.
    ALfloat listener[3] = {1, 1, 1};
    alGetListenerfv(AL_POSITION, listener);
    EXPECT_EQ((std::vector<float>{listener[0], listener[1], listener[2]}), (std::vector<float>{0, 0, 0}));
    engine.Dispose();
}

TEST_F(OALAudioEngineTest, ErrorNames) {
    // Codes 0xA001 to 0xA005 are OpenAL's error enums. 0xA006 and -1 stand for any other value,
    // which gets the fallback text.
    const std::pair<int, const char*> cases[] = {
        {0, "AL_NO_ERROR"},          {0xA001, "AL_INVALID_NAME"},      {0xA002, "AL_INVALID_ENUM"},
        {0xA003, "AL_INVALID_VALUE"}, {0xA004, "AL_INVALID_OPERATION"}, {0xA005, "AL_OUT_OF_MEMORY"},
        {0xA006, "Unbekannter Fehler"}, {-1, "Unbekannter Fehler"},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(OALAudioEngine::ErrorName(code), name) << code;
}

TEST_F(OALAudioEngineTest, SoundsAreLoadedOnceByName) {
    OALAudioEngine engine;
    const std::string wave = WriteWave(dir_, "a.wav", 0.2);
    const std::string ogg = dir_.File("b.ogg");
    WriteOgg(ogg, 1, 22050, 4410, [](long i, int) { return 0.2f * static_cast<float>(std::sin(i * 0.3)); });

    const auto first = engine.GetWaveSound(wave);
    const auto firstOgg = engine.GetOggSound(ogg);
    // Both files are deleted after the first load, so the equal pointers that follow must come
    // from the engine's cache, keyed by name.
    std::filesystem::remove(wave);
    std::filesystem::remove(ogg);
    EXPECT_EQ(engine.GetWaveSound(wave), first);
    EXPECT_EQ(engine.GetOggSound(ogg), firstOgg);
    EXPECT_EQ(first->Name(), wave);
    EXPECT_NE(first, firstOgg);
    // Only the cache knew them: a fresh load fails.
    EXPECT_THROW(engine.LoadWaveSound(wave), Common::Error);
    engine.Dispose();
}

TEST_F(OALAudioEngineTest, PlayBuffersAreRegisteredAndDisposedWithTheirLines) {
    Common::MyLog::ShowLog = true;
    OALAudioEngine engine;
    const std::string wave = WriteWave(dir_, "p.wav", 0.2);
    const auto sound = engine.GetWaveSound(wave);
    const auto player = engine.CreatePlayBuffer(sound);
    // Between picks out the captured lines from the first marker to the second; creating one play
    // buffer prints exactly these three.
    EXPECT_EQ(TestSupport::Between(capture_.PrintedTexts(), "Creating PlayBuffer for " + wave, "Created PlayBuffer for " + wave),
              (std::vector<std::string>{"Creating PlayBuffer for " + wave, "CreateNewPlayBuffer",
                                        "Created PlayBuffer for " + wave}));
    EXPECT_EQ(engine.PlayBuffers(), (std::vector<std::shared_ptr<PlayBuffer>>{player}));

    engine.DisposePlayBuffer(player);
    EXPECT_TRUE(engine.PlayBuffers().empty());
    // Disposing prints only its two bounding lines, with nothing in between.
    EXPECT_EQ(TestSupport::Between(capture_.PrintedTexts(), "Disposing PlayBuffer " + wave, "Playbuffer were successfully disposed").size(),
              2u);
    EXPECT_EQ(ErrorOf([&] { engine.DisposePlayBuffer(nullptr); }), "Can't dispose Playbuffer, it is null");
    engine.Dispose();
}

TEST_F(OALAudioEngineTest, DisposeReleasesEverythingInItsOrderOnce) {
    Common::MyLog::ShowLog = true;
    OALAudioEngine engine;
    const auto recorder = engine.CreateRecorder(1, 16000, 8);
    const auto sound = std::dynamic_pointer_cast<OALSoundBuffer>(engine.GetWaveSound(WriteWave(dir_, "d.wav", 1.0)));
    const auto player = std::dynamic_pointer_cast<OALPlayBuffer>(engine.CreatePlayBuffer(sound));
    player->SetLoop(true);
    player->Play();
    engine.Update();
    const auto names = sound->Buffers();
    const uint32_t source = player->Source();
    ASSERT_EQ(alIsSource(source), AL_TRUE);

    // Disposal goes recorder, play buffers, sound buffers, then OpenAL. After it the recorder is
    // disposed and the player has let go of its sound.
    engine.Dispose();
    EXPECT_EQ(TestSupport::Between(capture_.PrintedTexts(), "Disposing SoundRecorder", "AudioEngine disposed"),
              (std::vector<std::string>{"Disposing SoundRecorder", "Disposing Playbuffers", "Disposing SoundBuffers",
                                        "Disposing AudioEngine", "Closing OpenAL", "OpenAL closed",
                                        "AudioEngine disposed"}));
    EXPECT_TRUE(recorder->IsDisposed());
    EXPECT_EQ(player->GetSoundBuffer(), nullptr);
    EXPECT_FALSE(engine.IsInitialized());
    EXPECT_TRUE(engine.PlayBuffers().empty());

    const size_t printed = capture_.Printed().size();
    // A second Dispose, and an Update after disposal, print nothing more.
    engine.Dispose();
    engine.Update();
    EXPECT_EQ(capture_.Printed().size(), printed);
}

TEST_F(OALAudioEngineTest, UpdateErrorsAreLoggedAndWrapped) {
    Common::MyLog::ShowLog = true;
    OALAudioEngine engine;
    const std::string wave = WriteWave(dir_, "u.wav", 0.4);
    const auto sound = std::dynamic_pointer_cast<OALSoundBuffer>(engine.GetWaveSound(wave));
    const auto player = std::dynamic_pointer_cast<OALPlayBuffer>(engine.CreatePlayBuffer(sound));
    player->Play();
    engine.Update();

    // Chunk 0 queued on a second source cannot be deleted once the player lets go of it.
    ALuint other = 0;
    // Queuing the sound's first buffer on a second source keeps it in use there, so the engine's
    // later attempt to delete it fails.
    alGenSources(1, &other);
    ALuint shared = sound->Buffers()[0];
    alSourceQueueBuffers(other, 1, &shared);

    std::string error;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // The failure comes only when streaming reaches that buffer, so Update is polled every 5 ms
    // for up to 5 seconds.
    while (error.empty() && std::chrono::steady_clock::now() < end) {
        try {
            engine.Update();
        } catch (const Common::Error& e) {
            error = e.what();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(error, "Error in AudioEngine.Update");
    const auto texts = capture_.PrintedTexts();
    // The PlayBuffer failure is logged with the sound's name before Update throws its general
    // "Error in AudioEngine.Update" message.
    EXPECT_EQ(TestSupport::Between(texts, "Sound buffer could not be deleted; probably because it is in use",
                      "PlayBuffer.Update error at " + wave),
              (std::vector<std::string>{"Sound buffer could not be deleted; probably because it is in use", "blub",
                                        "PlayBuffer.Update error at " + wave}));

    // The buffer is detached from the extra source first, so that both the source and the buffer
    // can then be deleted.
    alSourcei(other, AL_BUFFER, 0);
    alDeleteSources(1, &other);
    alDeleteBuffers(1, &shared);
    engine.Dispose();
}
