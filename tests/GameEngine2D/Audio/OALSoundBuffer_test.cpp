/*
 * Checks how the OpenAL sound buffer cuts a decoded sound into chunks of a twenty-fifth of a
 * second and uploads them to OpenAL only when acquired. Wave writes a WAV file of a chosen layout
 * and wraps it directly in a sound buffer, bypassing the engine's loader. AcquireChunks and
 * ReleaseChunks take a starting running number and a count, and wrap past the last chunk. Their
 * per-chunk reference counts decide when an AL buffer is generated and when it is deleted, and
 * Buffers() shows 0 for a chunk that is not uploaded. The fixture's engine is kept for the OpenAL
 * calls and disposed after each test.
 */
#include <cstdlib>

#include <AL/al.h>
#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"
#include "GameEngine2D/Audio/OpenAL/OALSoundBuffer.h"
#include "GameEngine2D/Audio/WaveFile.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;
using namespace AudioTestFixtures;

namespace {

// OpenAL's null output needs no sound server and plays nothing anywhere.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

class OALSoundBufferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullOutput);
        ASSERT_TRUE(engine_.IsInitialized());
    }
    void TearDown() override { engine_.Dispose(); }

    // bytes counts raw sample bytes, not frames, so it should be a whole number of frames for the
    // layout.
    std::shared_ptr<OALSoundBuffer> Wave(const std::string& name, int channels, uint32_t rate, int bits, size_t bytes) {
        const std::string path = dir_.File(name);
        std::string data(bytes, '\0');
        for (size_t i = 0; i < bytes; ++i) data[i] = static_cast<char>(i * 7);
        TestSupport::WriteBytes(path, WavBytes(channels, rate, bits, data));
        return std::make_shared<OALSoundBuffer>(std::make_unique<WaveFile>(path));
    }

    static ALint BufferValue(uint32_t name, ALenum what) {
        ALint value = -1;
        alGetBufferi(name, what, &value);
        return value;
    }

    TestSupport::TempDir dir_;
    OALAudioEngine engine_;
};

}  // namespace

TEST_F(OALSoundBufferTest, CutsTheSoundIntoChunksOfOneTwentyFifthSecond) {
    const struct {
        int channels;
        uint32_t rate;
        int bits;
        size_t bytes;
        int chunks;
        int chunkSize;
        double duration;
    } cases[] = {
        {1, 22050, 8, 22050, 25, 882, 1.0},
        {1, 22050, 8, 55125, 62, 882, 2.5},     // whole part of 62.5
        {2, 44100, 16, 88200, 12, 7056, 0.5},
        {2, 8010, 16, 32040, 25, 1280, 1.0},    // 1281 bytes rounded down to whole frames
        {1, 8000, 8, 100, 0, 320, 0.0125},      // shorter than one chunk
    };
    for (const auto& c : cases) {
        const auto buffer = Wave("s.wav", c.channels, c.rate, c.bits, c.bytes);
        EXPECT_EQ(buffer->ChunkCount(), c.chunks) << c.rate << " " << c.bytes;
        EXPECT_EQ(buffer->ChunkSize(), c.chunkSize) << c.rate;
        EXPECT_DOUBLE_EQ(buffer->Duration(), c.duration) << c.rate;
        EXPECT_EQ(buffer->ChunksPerSecond(), 25);
        EXPECT_EQ(buffer->Frequency(), static_cast<int>(c.rate));
        EXPECT_EQ(buffer->Size(), static_cast<int>(c.bytes));
        // Each chunk has one name slot, and all slots are 0 before anything is acquired.
        EXPECT_EQ(buffer->Buffers(), std::vector<uint32_t>(static_cast<size_t>(c.chunks), 0u));
        buffer->Dispose();
    }
}

TEST_F(OALSoundBufferTest, ASoundWithoutWholeChunksHasNothingToLoad) {
    const auto buffer = Wave("tiny.wav", 1, 8000, 8, 100);
    // 100 bytes are less than one 320-byte chunk, so the sound has no chunks. Acquire, release and
    // GetBuffers then do nothing.
    buffer->AcquireChunks(0, 3);
    buffer->ReleaseChunks(0, 3);
    EXPECT_TRUE(buffer->GetBuffers(0, 3).empty());
    EXPECT_EQ(buffer->References(0), 0);
    buffer->Dispose();
}

TEST_F(OALSoundBufferTest, AcquireUploadsOnceAndTheLastReleaseDeletes) {
    const auto buffer = Wave("one.wav", 1, 22050, 8, 22050);
    // Starting at 24 with a count of 3 on a 25-chunk sound acquires chunks 24, 0 and 1.
    buffer->AcquireChunks(24, 3);
    const auto names = buffer->Buffers();
    for (const int c : {24, 0, 1}) {
        EXPECT_NE(names[c], 0u) << c;
        EXPECT_EQ(alIsBuffer(names[c]), AL_TRUE) << c;
        EXPECT_EQ(buffer->References(c), 1) << c;
        EXPECT_EQ(BufferValue(names[c], AL_SIZE), 882) << c;
        EXPECT_EQ(BufferValue(names[c], AL_FREQUENCY), 22050) << c;
        EXPECT_EQ(BufferValue(names[c], AL_BITS), 8) << c;
    }
    // Chunks outside the range keep their 0 slot.
    EXPECT_EQ(names[2], 0u);
    EXPECT_EQ(names[23], 0u);

    // Again: only the counts rise.
    buffer->AcquireChunks(24, 3);
    EXPECT_EQ(buffer->Buffers(), names);
    // Running number 49 maps to chunk 49 mod 25 = 24.
    EXPECT_EQ(buffer->References(49), 2);  // running numbers wrap

    // The first release only lowers the counts to 1. The second release deletes the AL buffers and
    // zeroes their slots.
    buffer->ReleaseChunks(24, 3);
    EXPECT_EQ(buffer->Buffers(), names);
    EXPECT_EQ(buffer->References(0), 1);
    buffer->ReleaseChunks(24, 3);
    for (const int c : {24, 0, 1}) {
        EXPECT_EQ(buffer->Buffers()[c], 0u) << c;
        EXPECT_EQ(alIsBuffer(names[c]), AL_FALSE) << c;
        EXPECT_EQ(buffer->References(c), 0) << c;
    }
    // A chunk at 0 stays at 0.
    buffer->ReleaseChunks(24, 3);
    EXPECT_EQ(buffer->References(24), 0);
    buffer->Dispose();
}

TEST_F(OALSoundBufferTest, GetBuffersWrapsPastTheEnd) {
    const auto buffer = Wave("one.wav", 1, 22050, 8, 22050);
    buffer->AcquireChunks(0, 25);
    const auto names = buffer->Buffers();
    // The end is exclusive, so 23 to 27 gives chunks 23, 24, 0, 1, and 50 to 52 gives chunks 0 and
    // 1. Equal start and end give nothing.
    EXPECT_EQ(buffer->GetBuffers(23, 27), (std::vector<uint32_t>{names[23], names[24], names[0], names[1]}));
    EXPECT_EQ(buffer->GetBuffers(50, 52), (std::vector<uint32_t>{names[0], names[1]}));
    EXPECT_TRUE(buffer->GetBuffers(5, 5).empty());
    buffer->Dispose();
    // Dispose deletes every AL buffer that is still uploaded.
    for (const auto name : names) EXPECT_EQ(alIsBuffer(name), AL_FALSE);
}

TEST_F(OALSoundBufferTest, ReleasingAChunkStillQueuedRaises) {
    const auto buffer = Wave("one.wav", 1, 22050, 8, 22050);
    buffer->AcquireChunks(3, 1);
    ALuint source = 0;
    alGenSources(1, &source);
    ALuint name = buffer->Buffers()[3];
    // The buffer is queued on a source so OpenAL refuses to delete it, which makes the release
    // throw.
    alSourceQueueBuffers(source, 1, &name);
    try {
        buffer->ReleaseChunks(3, 1);
        ADD_FAILURE() << "released a queued chunk";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Sound buffer could not be deleted; probably because it is in use");
    }
    // Setting AL_BUFFER to 0 unqueues the buffer, so the source and the buffer can then be deleted
    // by hand.
    alSourcei(source, AL_BUFFER, 0);
    alDeleteSources(1, &source);
    alDeleteBuffers(1, &name);
}

TEST_F(OALSoundBufferTest, RefusesWhatItCannotPlay) {
    EXPECT_THROW(
        {
            try {
                OALSoundBuffer buffer(nullptr);
            } catch (const Common::Error& e) {
                EXPECT_STREQ(e.what(), "soundFile is null");
                throw;
            }
        },
        Common::Error);
    // The engine's loader refuses 24-bit and 32-bit WAV data with its own message.
    for (const int bits : {24, 32}) {
        const std::string path = dir_.File("deep.wav");
        TestSupport::WriteBytes(path, WavBytes(1, 22050, bits, std::string(6000, '\0')));
        try {
            engine_.LoadWaveSound(path);
            ADD_FAILURE() << bits << " bits accepted";
        } catch (const Common::Error& e) {
            EXPECT_STREQ(e.what(), "Es werden nur 8 und 16 bit mono/steroe unterstützt Audiodaten unterstützt");
        }
    }
}

TEST_F(OALSoundBufferTest, OggSoundsAreChunkedFromTheirDecodedSize) {
    const std::string path = dir_.File("tone.ogg");
    WriteOgg(path, 2, 44100, 44100, [](long i, int) { return 0.4f * static_cast<float>(std::sin(i * 0.1)); });
    const auto buffer = std::dynamic_pointer_cast<OALSoundBuffer>(engine_.GetOggSound(path));
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->Name(), path);
    // One second of stereo decodes to 176400 bytes, 44100 frames × 4 bytes, so chunking follows
    // the decoded 16-bit size: 7056-byte chunks, 25 of them.
    EXPECT_EQ(buffer->Size(), 176400);
    EXPECT_EQ(buffer->ChunkCount(), 25);
    EXPECT_EQ(buffer->ChunkSize(), 7056);
    EXPECT_DOUBLE_EQ(buffer->Duration(), 1.0);
    buffer->AcquireChunks(24, 1);
    // The last chunk of an exact one-second sound is a full 7056 bytes, and it keeps both
    // channels.
    EXPECT_EQ(BufferValue(buffer->Buffers()[24], AL_SIZE), 7056);
    EXPECT_EQ(BufferValue(buffer->Buffers()[24], AL_CHANNELS), 2);
    buffer->ReleaseChunks(24, 1);
}
