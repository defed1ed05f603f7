/*
 * Checks how the OpenAL play buffer streams a sound, using OpenAL's null output, which plays in
 * real time with no sound server. Each test makes a sound of a chosen number of 882-byte chunks
 * through the fixture's engine and wraps it in a play buffer. Streaming moves forward only when
 * the test calls the engine's Update. The results are read back two ways: the source's queue
 * through direct OpenAL queries, and the sound's per-chunk reference counts. Waits on playback are
 * bounded, so a stream that stalls makes the test fail rather than hang.
 */
#include <chrono>
#include <cstdlib>
#include <numeric>
#include <thread>

#include <AL/al.h>
#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"
#include "GameEngine2D/Audio/OpenAL/OALPlayBuffer.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace AudioTestFixtures;

namespace {

// OpenAL's null output plays in real time without a sound server.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Owns one engine per test and disposes it in TearDown, so sources and uploaded chunks made in one
// test never carry over to the next.
class OALPlayBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The environment variable is set during static initialisation, before any engine exists.
        // If setenv failed, OpenAL could pick a real driver, so every test stops here.
        ASSERT_TRUE(g_nullOutput);
        ASSERT_TRUE(engine_.IsInitialized());
    }
    void TearDown() override { engine_.Dispose(); }

    // A 22050 Hz 8-bit mono sound of that many chunks (882 bytes each).
    std::shared_ptr<OALSoundBuffer> Sound(int chunks) {
        const std::string path = dir_.File("s" + std::to_string(chunks) + ".wav");
        // The tone lasts chunks/25 seconds at 22050 one-byte frames a second, which gives chunks ×
        // 882 bytes. For example, 10 chunks are 0.4 s, or 8820 bytes.
        TestSupport::WriteBytes(path, WavBytes(1, 22050, 8, Tone8(22050, chunks / 25.0, 441.0)));
        auto buffer = std::dynamic_pointer_cast<OALSoundBuffer>(engine_.GetWaveSound(path));
        // Confirms the sound buffer cut the file into exactly the requested number of chunks,
        // since the tests count queued buffers against that figure.
        EXPECT_EQ(buffer->ChunkCount(), chunks);
        return buffer;
    }

    std::shared_ptr<OALPlayBuffer> Player(const std::shared_ptr<OALSoundBuffer>& sound) {
        return std::dynamic_pointer_cast<OALPlayBuffer>(engine_.CreatePlayBuffer(sound));
    }

    static ALint SourceValue(const OALPlayBuffer& player, ALenum what) {
        ALint value = -1;
        alGetSourcei(player.Source(), what, &value);
        return value;
    }

    static int HeldChunks(const OALSoundBuffer& sound) {
        int held = 0;
        // Sums the reference counts of all chunks. Zero means every chunk the player acquired has
        // been released again.
        for (int c = 0; c < sound.ChunkCount(); ++c) held += sound.References(c);
        return held;
    }

    // Runs engine updates every 5 ms until done() or the bound passes.
    bool UpdateUntil(const std::function<bool()>& done, std::chrono::milliseconds bound = std::chrono::seconds(5)) {
        // Update runs before each check, so done() sees the state right after an update. The
        // method returns false only once the bound has passed without done() holding.
        const auto end = std::chrono::steady_clock::now() + bound;
        while (std::chrono::steady_clock::now() < end) {
            engine_.Update();
            if (done()) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }

    TestSupport::TempDir dir_;
    OALAudioEngine engine_;
};

}  // namespace

TEST_F(OALPlayBufferTest, StartsPausedWithItsDefaults) {
    const auto sound = Sound(50);
    const auto player = Player(sound);
    EXPECT_TRUE(player->IsPaused());
    EXPECT_FALSE(player->IsStarted());
    // The window is at most 25 chunks, one second of sound. A 10-chunk sound gets a window of 10,
    // as the next test shows.
    EXPECT_EQ(player->Window(), 25);
    EXPECT_EQ(player->GetSoundBuffer(), sound);
    ASSERT_TRUE(player->Position().has_value());
    // The default position sits slightly off the listener on the z axis, and the setter copies it
    // into the OpenAL source.
    EXPECT_TRUE(player->Position()->Equals(Common::Point3D(0.0f, 0.0f, 0.001f)));
    ALfloat position[3] = {};
    alGetSourcefv(player->Source(), AL_POSITION, position);
    EXPECT_FLOAT_EQ(position[2], 0.001f);
    EXPECT_EQ(SourceValue(*player, AL_SOURCE_STATE), AL_INITIAL);

    // Updates of an unplayed buffer queue nothing.
    engine_.Update();
    // Until Play is called, Update neither queues buffers nor acquires chunks.
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(HeldChunks(*sound), 0);
}

TEST_F(OALPlayBufferTest, AShortSoundPlaysToItsEndAndRewinds) {
    const auto sound = Sound(10);
    const auto player = Player(sound);
    EXPECT_EQ(player->Window(), 10);
    player->Play();
    EXPECT_TRUE(player->IsStarted());

    // The first update queues every chunk, and so ends the streaming.
    engine_.Update();
    // All 10 chunks fit the window, so NextChunk reaches the chunk count. IsStarted turns false
    // because there is nothing left to stream, while the source itself keeps playing.
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 10);
    EXPECT_EQ(player->NextChunk(), 10);
    EXPECT_FALSE(player->IsStarted());
    EXPECT_FALSE(player->IsPaused());
    EXPECT_EQ(SourceValue(*player, AL_SOURCE_STATE), AL_PLAYING);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(sound->References(c), 1) << c;
    // The names are copied now because releasing a chunk zeroes its slot in Buffers(). The old
    // names are needed later to check that the AL buffers were deleted.
    const auto names = sound->Buffers();

    // Once the 0.4 s source runs dry, an update releases every chunk, rewinds to chunk 0 and
    // pauses the player.
    ASSERT_TRUE(UpdateUntil([&] { return player->IsPaused(); }));
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 0);
    EXPECT_EQ(player->FirstChunk(), 0);
    EXPECT_EQ(player->NextChunk(), 0);
    EXPECT_EQ(HeldChunks(*sound), 0);
    for (const auto name : names) EXPECT_EQ(alIsBuffer(name), AL_FALSE);
    EXPECT_EQ(player->PlayPosition(), 0.0);

    // It stays rewound, and plays again.
    engine_.Update();
    EXPECT_TRUE(player->IsPaused());
    // A rewound player starts over, and its first update queues all 10 chunks again.
    player->Play();
    engine_.Update();
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 10);
}

TEST_F(OALPlayBufferTest, TheLastChunkOfALongerSoundIsQueuedToo) {
    const auto sound = Sound(30);
    const auto player = Player(sound);
    player->Play();
    int mostQueued = 0;
    // With 30 chunks and a window of 25, the first update queues chunks 0 to 24. Later updates add
    // chunks 25 to 29 as earlier ones finish, and mostQueued is sampled after every update, so it
    // reaches 30 before streaming ends.
    ASSERT_TRUE(UpdateUntil([&] {
        mostQueued = std::max(mostQueued, player->NextChunk());
        return !player->IsStarted();
    }));
    EXPECT_EQ(mostQueued, 30);
    // After the last chunk has been queued, the source still has to drain before everything is
    // released.
    ASSERT_TRUE(UpdateUntil([&] { return player->IsPaused(); }));
    EXPECT_EQ(HeldChunks(*sound), 0);
}

TEST_F(OALPlayBufferTest, ALoopingSoundKeepsItsWindowQueued) {
    const auto sound = Sound(30);
    const auto player = Player(sound);
    player->SetLoop(true);
    player->Play();
    engine_.Update();
    // Only the window of 25 chunks is queued and held, not all 30.
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 25);
    EXPECT_EQ(HeldChunks(*sound), 25);

    // Let ten chunks play, then one update swaps exactly those.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    // This loop polls the source without calling Update, so finished buffers pile up. More than
    // ten may finish before the update runs, which is why swapped is only bounded from below.
    while (SourceValue(*player, AL_BUFFERS_PROCESSED) < 10 && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const int first = player->FirstChunk();
    engine_.Update();
    const int swapped = player->FirstChunk() - first;
    EXPECT_GE(swapped, 10);
    // The window stays 25 wide. For example, if 10 chunks were swapped, FirstChunk becomes 10 and
    // NextChunk becomes 35.
    EXPECT_EQ(player->NextChunk(), 25 + swapped);
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 25);
    EXPECT_EQ(HeldChunks(*sound), 25);

    // Round the end of the sound: the running numbers pass the chunk count.
    bool windowKept = true;
    ASSERT_TRUE(UpdateUntil([&] {
        windowKept = windowKept && SourceValue(*player, AL_BUFFERS_QUEUED) == 25 && HeldChunks(*sound) == 25 &&
                     player->NextChunk() - player->FirstChunk() == 25;
        // FirstChunk above 35 means the window has passed running number 30 and wrapped back to
        // the start of the sound. References maps a running number onto a chunk modulo the count,
        // so 36 refers to chunk 6.
        return player->FirstChunk() > 35;
    }));
    EXPECT_TRUE(windowKept);
    // A looping player never runs out of chunks to stream, so it stays started.
    EXPECT_TRUE(player->IsStarted());
    for (int i = player->FirstChunk(); i < player->NextChunk(); ++i) EXPECT_EQ(sound->References(i), 1) << i;
    EXPECT_EQ(SourceValue(*player, AL_SOURCE_STATE), AL_PLAYING);

    // Stop unqueues and releases at once, without waiting for an update. The update that follows
    // then finds the player paused.
    player->Stop();
    EXPECT_EQ(HeldChunks(*sound), 0);
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 0);
    engine_.Update();
    EXPECT_TRUE(player->IsPaused());
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 0);
}

TEST_F(OALPlayBufferTest, SeekDropsTheQueueAndGoesOnFromItsChunk) {
    const auto sound = Sound(25);
    const auto player = Player(sound);
    player->Play();
    engine_.Update();
    ASSERT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 25);

    // 0.5 s at 25 chunks a second is 12.5 chunks, which truncates to chunk 12. Seek drops the
    // queue and releases every chunk immediately, and it leaves the player unpaused so the next
    // update resumes playback.
    player->Seek(0.5);
    EXPECT_EQ(player->FirstChunk(), 12);
    EXPECT_EQ(player->NextChunk(), 12);
    EXPECT_EQ(HeldChunks(*sound), 0);
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 0);
    EXPECT_FALSE(player->IsPaused());

    engine_.Update();
    // Chunks 12 to 24 make 13, and chunk 11 is never acquired again.
    EXPECT_EQ(SourceValue(*player, AL_BUFFERS_QUEUED), 13);
    EXPECT_EQ(player->NextChunk(), 25);
    EXPECT_EQ(sound->References(11), 0);
    EXPECT_EQ(sound->References(12), 1);
    EXPECT_EQ(sound->References(24), 1);
    EXPECT_EQ(SourceValue(*player, AL_SOURCE_STATE), AL_PLAYING);
    // Playback resumes at chunk 12, which is 12/25 = 0.48 s into the sound.
    EXPECT_GE(player->PlayPosition(), 0.48);
}

TEST_F(OALPlayBufferTest, SeekRefusesTimesOutsideTheSound) {
    const auto sound = Sound(10);
    const auto player = Player(sound);
    // 10 chunks last 0.4 s, so 0.44 s would be chunk 11, past the end. Negative times and NaN are
    // refused with the same message, which names the chunk count.
    for (const double seconds : {0.44, 100.0, -0.01, std::nan("")}) {
        try {
            player->Seek(seconds);
            ADD_FAILURE() << "seek to " << seconds;
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), "Seek failed, Länge des Buffers 10 ist überschritten.") << seconds;
        }
    }
    // Up to the end is allowed; 25 chunks per second whatever the window.
    player->Seek(0.4);
    EXPECT_EQ(player->FirstChunk(), 10);
    player->Seek(0.2);
    EXPECT_EQ(player->FirstChunk(), 5);
    EXPECT_TRUE(player->IsPaused());
}

TEST_F(OALPlayBufferTest, SourcePropertiesFollowTheSetters) {
    const auto player = Player(Sound(5));
    const auto sourceFloat = [&](ALenum what) {
        ALfloat value = -1.0f;
        alGetSourcef(player->Source(), what, &value);
        return value;
    };
    player->SetRange(256.0f);
    // The rolloff factor is 1/range, so 1/256 gives 0.00390625.
    EXPECT_FLOAT_EQ(sourceFloat(AL_ROLLOFF_FACTOR), 0.00390625f);
    player->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(sourceFloat(AL_GAIN), 0.5f);
    EXPECT_FLOAT_EQ(player->Volume(), 0.5f);
    player->SetVolume(-2.0f);
    // A negative volume is clamped to a gain of 0.
    EXPECT_FLOAT_EQ(sourceFloat(AL_GAIN), 0.0f);
    player->SetGain(0.25f);
    EXPECT_FLOAT_EQ(sourceFloat(AL_GAIN), 0.25f);
    player->SetPitch(1.5f);
    EXPECT_FLOAT_EQ(sourceFloat(AL_PITCH), 1.5f);
    player->SetPosition(Common::Point3D(1.0f, 2.0f, 3.0f));
    player->SetVelocity(Common::Point3D(4.0f, 5.0f, 6.0f));
    ALfloat position[3] = {};
    ALfloat velocity[3] = {};
    alGetSourcefv(player->Source(), AL_POSITION, position);
    alGetSourcefv(player->Source(), AL_VELOCITY, velocity);
    EXPECT_EQ((std::vector<float>{position[0], position[1], position[2]}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((std::vector<float>{velocity[0], velocity[1], velocity[2]}), (std::vector<float>{4, 5, 6}));
}

TEST_F(OALPlayBufferTest, DisposeReleasesTheSourceOnce) {
    const auto sound = Sound(10);
    const auto player = Player(sound);
    player->Play();
    engine_.Update();
    const uint32_t source = player->Source();
    // Disposing through the engine deletes the source, releases the queued chunks, drops the
    // player's sound and removes it from the engine's list.
    engine_.DisposePlayBuffer(player);
    EXPECT_EQ(alIsSource(source), AL_FALSE);
    EXPECT_EQ(HeldChunks(*sound), 0);
    EXPECT_EQ(player->GetSoundBuffer(), nullptr);
    EXPECT_TRUE(engine_.PlayBuffers().empty());
    // Further Dispose, Update and Stop calls on a disposed player have to pass without throwing.
    player->Dispose();
    player->Update();
    player->Stop();
}

TEST_F(OALPlayBufferTest, ANullSoundIsRefused) {
    try {
        engine_.CreatePlayBuffer(nullptr);
        ADD_FAILURE() << "made a play buffer without a sound";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Can't create PlayBuffer - soundBuffer is null");
    }
    // A refused creation adds nothing to the engine's list of play buffers.
    EXPECT_TRUE(engine_.PlayBuffers().empty());
}
