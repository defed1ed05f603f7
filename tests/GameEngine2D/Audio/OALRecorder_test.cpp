/*
 * Checks the OpenAL recorder against a scripted capture device injected through its opener
 * function, so no capture hardware is needed. FakeCapture reports whatever frames the test puts in
 * Log::pending and fills each read with a running byte sequence. Comparing blocks with Stream()
 * then shows order and continuity across reads. FakeOpener records the arguments the recorder
 * opened the device with, and the log capture checks the recorder's printed messages. The last
 * test instead uses a real engine on OpenAL's null output, where there is no capture device.
 */
#include <cstdlib>
#include <deque>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/OpenAL/OALAudioEngine.h"
#include "GameEngine2D/Audio/OpenAL/OALRecorder.h"
#include "support/TestSupport.h"

using namespace GameEngine2D;

namespace {

// OpenAL's null output: no sound server and no capture device.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// A capture device that delivers what the test says has arrived; byte i of
// the stream has the value i modulo 251, so order and continuity show.
struct FakeCapture : OALRecorder::CaptureDevice {
    // Shared between the test and the fake device. The fake keeps only a reference, so the Log has
    // to outlive the recorder that owns the device.
    struct Log {
        int pending = 0;  // frames waiting in the device
        int starts = 0;
        int stops = 0;
        int closes = 0;
        int64_t delivered = 0;  // bytes handed out so far
        // This must match the bytes per frame of the recorder's format, or the byte stream stops
        // lining up with Stream(). Tests of 16-bit stereo set it to 4.
        int frameSize = 1;
        std::vector<std::string> calls;
    };
    explicit FakeCapture(Log& log) : log_(log) {}
    int AvailableFrames() override { return log_.pending; }
    void Capture(uint8_t* target, int frames) override {
        // Reading more frames than have arrived fails the test. Each byte continues the count from
        // delivered, so a block starts where the previous one ended.
        EXPECT_LE(frames, log_.pending);
        for (int i = 0; i < frames * log_.frameSize; ++i) target[i] = static_cast<uint8_t>(log_.delivered++ % 251);
        log_.pending -= frames;
    }
    void Start() override { ++log_.starts; log_.calls.push_back("start"); }
    void Stop() override { ++log_.stops; log_.calls.push_back("stop"); }
    void Close() override { ++log_.closes; log_.calls.push_back("close"); }
    Log& log_;
};

struct Opened {
    int frequency = 0;
    int format = 0;
    int bufferSize = 0;
};

// The lambda captures log by reference and opened by pointer. Both have to outlive the recorder,
// and opened may be null when the arguments don't matter.
OALRecorder::CaptureOpener FakeOpener(FakeCapture::Log& log, Opened* opened = nullptr) {
    return [&log, opened](int frequency, int format, int bufferSize) {
        if (opened != nullptr) *opened = Opened{frequency, format, bufferSize};
        return std::make_unique<FakeCapture>(log);
    };
}

std::vector<uint8_t> Stream(int64_t from, size_t count) {
    std::vector<uint8_t> bytes(count);
    // Gives the bytes expected from stream offset from. For example, Stream(8000, 3) is 219, 220,
    // 221, because 8000 mod 251 is 219.
    for (size_t i = 0; i < count; ++i) bytes[i] = static_cast<uint8_t>((from + static_cast<int64_t>(i)) % 251);
    return bytes;
}

int Count(const std::vector<std::string>& texts, const std::string& text) {
    return static_cast<int>(std::count(texts.begin(), texts.end(), text));
}

class OALRecorderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_nullOutput);
        // Logging is switched on so the recorder's messages reach capture_.
        Common::MyLog::ShowLog = true;
    }
    TestSupport::LogCapture capture_;
    FakeCapture::Log device_;
};

}  // namespace

TEST_F(OALRecorderTest, OpensTheDeviceForOneSecondAndHoldsHalfASecond) {
    Opened opened;
    OALRecorder recorder(1, 16000, 8, FakeOpener(device_, &opened));
    // For 16000 Hz mono 8-bit, one frame is one byte. The device is opened for 16000 bytes, one
    // second, and the recorder holds 8000 bytes, half a second.
    EXPECT_EQ(opened.frequency, 16000);
    // The format passed to the opener is the same value the recorder reports from Format().
    EXPECT_EQ(opened.format, 0x1100);
    EXPECT_EQ(opened.bufferSize, 16000);
    EXPECT_EQ(recorder.Buffer().size(), 8000u);
    EXPECT_EQ(recorder.Format(), 0x1100);
    const auto texts = capture_.PrintedTexts();
    EXPECT_EQ(Count(texts, "SoundRecorder.Buffer.size: 8000"), 1);
    EXPECT_EQ(Count(texts, "alcCaptureOpenDevice - intern buffer Size: 16000"), 1);
}

TEST_F(OALRecorderTest, ReadCapsAtHalfASecondAndTheRestComesNext) {
    OALRecorder recorder(1, 16000, 8, FakeOpener(device_));
    recorder.Start();

    // 0.7 s arrived: 8000 bytes fit, 3200 wait in the device.
    device_.pending = 11200;
    const auto first = recorder.Read();
    EXPECT_EQ(first, Stream(0, 8000));
    const auto texts = capture_.PrintedTexts();
    EXPECT_EQ(Count(texts, "AudioRecordBuffer.size: 8000"), 1);
    EXPECT_EQ(Count(texts, "Size recorded: 11200"), 1);
    // 11200 − 8000 = 3200 bytes did not fit into one read.
    EXPECT_TRUE(capture_.PrintedEndsWith("Warning| Recorded data too big for estimated buffer (3200 bytes lost)"));

    // The remaining 3200 plus what arrived since, in order.
    device_.pending += 480;
    // The 3200 bytes left in the device plus 480 new ones make 3680, and they continue from byte
    // 8000 with no gap.
    EXPECT_EQ(recorder.Read(), Stream(8000, 3680));

    // Nothing arrived: an empty block.
    EXPECT_TRUE(recorder.Read().empty());
    // An empty read prints no further size line.
    EXPECT_EQ(Count(capture_.PrintedTexts(), "Size recorded: 11200"), 1);
}

TEST_F(OALRecorderTest, FramesOfSixteenBitStereoCountFourBytes) {
    Opened opened;
    device_.frameSize = 4;
    OALRecorder recorder(2, 44100, 16, FakeOpener(device_, &opened));
    EXPECT_EQ(opened.format, 0x1103);
    // 44100 frames × 2 channels × 2 bytes = 176400 bytes for one second, and half of that is
    // 88200.
    EXPECT_EQ(opened.bufferSize, 176400);
    ASSERT_EQ(recorder.Buffer().size(), 88200u);

    // 30000 frames of 4 bytes are 120000 bytes. The first read takes 88200 bytes, or 22050 frames,
    // which leaves 7950 frames, or 31800 bytes, for the next read.
    device_.pending = 30000;
    EXPECT_EQ(recorder.Read().size(), 88200u);
    EXPECT_TRUE(capture_.PrintedEndsWith("Recorded data too big for estimated buffer (31800 bytes lost)"));
    EXPECT_EQ(recorder.Read(), Stream(88200, 7950 * 4));
}

TEST_F(OALRecorderTest, StartTwiceStartsOnceAndStopStops) {
    OALRecorder recorder(1, 16000, 8, FakeOpener(device_));
    EXPECT_FALSE(recorder.IsRecording());
    recorder.Start();
    recorder.Start();
    EXPECT_TRUE(recorder.IsRecording());
    // The second Start does not reach the device and prints nothing.
    EXPECT_EQ(device_.starts, 1);
    EXPECT_EQ(Count(capture_.PrintedTexts(), "Start Audio Capture"), 1);

    recorder.Stop();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_EQ(device_.stops, 1);
    EXPECT_EQ(Count(capture_.PrintedTexts(), "Stop Audio Capture"), 1);
}

TEST_F(OALRecorderTest, DisposeStopsThenClosesOnce) {
    OALRecorder recorder(1, 16000, 8, FakeOpener(device_));
    recorder.Start();
    recorder.Dispose();
    recorder.Dispose();
    EXPECT_TRUE(recorder.IsDisposed());
    EXPECT_FALSE(recorder.IsRecording());
    // Dispose stops a running device before closing it, and the second Dispose adds no calls.
    EXPECT_EQ(device_.calls, (std::vector<std::string>{"start", "stop", "close"}));
    // Late calls do nothing.
    recorder.Start();
    device_.pending = 100;
    EXPECT_TRUE(recorder.Read().empty());
    // After disposal, Start never reaches the device and Read returns nothing, even though frames
    // are waiting.
    EXPECT_EQ(device_.starts, 1);
}

TEST_F(OALRecorderTest, RefusesOtherChannelAndBitCounts) {
    const struct {
        uint8_t channels;
        int bits;
    } cases[] = {{3, 8}, {1, 24}, {0, 16}, {2, 32}};
    for (const auto& c : cases) {
        bool opened = false;
        auto opener = [&opened](int, int, int) {
            opened = true;
            return std::unique_ptr<OALRecorder::CaptureDevice>();
        };
        try {
            OALRecorder recorder(c.channels, 16000, c.bits, opener);
            ADD_FAILURE() << "accepted " << int(c.channels) << " channels of " << c.bits << " bits";
        } catch (const Common::Error& e) {
            // The format is checked before the opener runs, so a refused format never opens a
            // device.
            EXPECT_STREQ(e.what(), "Es werden nur 8/16 Bit und max. 2 Kanäle zur Soundaufnahme unterstützt");
        }
        EXPECT_FALSE(opened);
    }
    // A frequency of 0 is refused with a different error type from the format check.
    EXPECT_THROW(OALRecorder(1, 0, 8, FakeOpener(device_)), Common::IllegalArgument);
}

TEST_F(OALRecorderTest, WithoutADeviceTheRecorderIsInert) {
    // An opener that returns null models a device that failed to open. The recorder only warns,
    // and every later call does nothing.
    OALRecorder recorder(1, 16000, 8, [](int, int, int) { return std::unique_ptr<OALRecorder::CaptureDevice>(); });
    EXPECT_FALSE(recorder.HasDevice());
    EXPECT_TRUE(capture_.PrintedEndsWith("Warning| Kein Aufnahmegerät: alcCaptureOpenDevice ist fehlgeschlagen"));
    recorder.Start();
    EXPECT_FALSE(recorder.IsRecording());
    EXPECT_TRUE(recorder.Read().empty());
    recorder.Stop();
    recorder.Dispose();
    EXPECT_TRUE(recorder.IsDisposed());
    EXPECT_EQ(Count(capture_.PrintedTexts(), "Start Audio Capture"), 0);
}

TEST_F(OALRecorderTest, TheEngineAllowsOneLiveRecorder) {
    OALAudioEngine engine;
    ASSERT_TRUE(engine.IsInitialized());
    // OpenAL's null output has no capture device: the recorders are inert.
    EXPECT_EQ(engine.DefaultCaptureDevice(), "");

    const auto first = engine.CreateRecorder(1, 16000, 8);
    ASSERT_NE(first, nullptr);
    try {
        // While one recorder is alive and undisposed, the engine refuses to make another.
        engine.CreateRecorder(1, 16000, 8);
        ADD_FAILURE() << "a second recorder was made";
    } catch (const Common::Error& e) {
        EXPECT_STREQ(e.what(), "Es wird nur ein Audio Aufnahmegerät unterstützt");
    }
    // A refused format leaves the live recorder in place.
    EXPECT_THROW(engine.CreateRecorder(3, 16000, 8), Common::Error);

    first->Dispose();
    // Disposing the first recorder frees the slot, so a new recorder with a different frequency
    // can be made.
    const auto second = engine.CreateRecorder(1, 22050, 8);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    EXPECT_EQ(second->Frequency(), 22050);
    EXPECT_THROW(engine.CreateRecorder(1, 16000, 8), Common::Error);

    engine.Dispose();
    // Disposing the engine also disposes the live recorder.
    EXPECT_TRUE(second->IsDisposed());
}
