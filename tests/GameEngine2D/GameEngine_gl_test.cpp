// The engine object for real: a window under Xvfb, SDL_mixer on SDL's dummy
// audio driver, the frame loop with its clocks, saved frames and screenshots.
// Every test starts and closes its own engine.

#include <gtest/gtest.h>

#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>
#include <dlfcn.h>
#include <png.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "Common/Error.h"
#include "Common/FileSystem/PackageFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/FboFactory.h"
#include "Video/GlTestSupport.h"
#include "Video/PictureFixtures.h"

using namespace GameEngine2D;
using Common::Color;
using Common::Point2D;
using Common::Point3D;

// Every file this program syncs, by name; the call goes on to the C library.
std::mutex g_syncedLock;
// Paths gathered by the fsync override below, guarded by g_syncedLock.
std::vector<std::string> g_synced;

// Defined with C linkage in the test program, this fsync is the one that calls in the process
// reach; readlink of /proc/self/fd/N gives the descriptor's path without a terminating NUL, so the
// returned length sets the string's size.
extern "C" int fsync(int fd) {
    char name[4096];
    const ssize_t length = readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), name, sizeof name);
    if (length > 0) {
        const std::lock_guard<std::mutex> hold(g_syncedLock);
        g_synced.emplace_back(name, static_cast<size_t>(length));
    }
    // dlsym with RTLD_NEXT finds the next fsync in search order, the C library's; the static
    // resolves it only on the first call.
    static const auto real = reinterpret_cast<int (*)(int)>(dlsym(RTLD_NEXT, "fsync"));
    return real(fd);
}

namespace {

// True when any synced path starts with prefix.
bool Synced(const std::string& prefix) {
    const std::lock_guard<std::mutex> hold(g_syncedLock);
    for (const std::string& name : g_synced) {
        if (name.rfind(prefix, 0) == 0) return true;
    }
    return false;
}

// Rows of 37 pixels are 111 bytes: not a multiple of 4.
constexpr int W = 37;
constexpr int H = 20;

// Records its updates and runs a test's action in each.
class TestScene : public Scene {
public:
    TestScene(GameEngine2D::GameEngine* engine, std::string name, std::vector<std::string>* disposed = nullptr)
        : Scene(engine, std::move(name)), disposed_(disposed) {}

    // The frame number passed to onUpdate is the 1-based count of updates so far.
    void Update(uint32_t time) override {
        times.push_back(time);
        if (onUpdate) onUpdate(static_cast<int>(times.size()), time);
    }
    // Records the scene's name only when a list was given.
    void Dispose() override {
        if (disposed_) disposed_->push_back(GetName());
    }

    std::vector<uint32_t> times;
    std::function<void(int frame, uint32_t time)> onUpdate;

private:
    std::vector<std::string>* disposed_;
};

class FailingScene : public Scene {
public:
    explicit FailingScene(GameEngine2D::GameEngine* engine) : Scene(engine, "failing") {}
    void Dispose() override {
        // Throws while fail is set; the test clears it so that TearDown's Close can succeed.
        if (fail) throw Common::Error("dispose kaputt");
    }
    bool fail = true;
};

class GameEngineGl : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // Playback needs no sound server here.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        // Close runs even when a test stopped early, so the next test starts without a live
        // engine.
        if (engine) engine->Close();
    }

    void Start() {
        engine = std::make_unique<GameEngine>(VideoSettings(Point2D(W, H), 32, false, false, 4096), "Vistrel", false);
        GlTest::PinGlDriver();
    }

    std::shared_ptr<TestScene> AddScene(const std::string& name, std::vector<std::string>* disposed = nullptr) {
        // The scene is created, registered with the engine and handed back so tests can set
        // onUpdate.
        auto scene = std::make_shared<TestScene>(engine.get(), name, disposed);
        engine->AddScene(scene);
        return scene;
    }

    // The picture every drawing scene makes: a (10, 20, 30) frame with a
    // (200, 0, 100) block of 5 x 3 at the top left.
    void DrawPattern() {
        Engine& video = *engine->Video();
        video.SetClearColor(Color(10, 20, 30, 255));
        video.InitFrame();
        video.Set2DView(Point3D(0, 0, 100), Point3D(0, 0, 0), Point3D(0, 1, 0), Point2D(W, H));
        video.DrawQuad(Point2D(5, 3), Color(200, 0, 100, 255));
    }
    // The colour DrawPattern leaves at column x and row yFromTop (0 is the top row).
    static std::array<int, 3> PatternAt(int x, int yFromTop) {
        if (x < 5 && yFromTop < 3) return {200, 0, 100};
        return {10, 20, 30};
    }

    std::unique_ptr<GameEngine> engine;
    TestSupport::TempDir dir;
};

std::vector<std::string> Files(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Sorting makes the comparisons independent of directory order.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

// Reads a little-endian value of 1 to 4 bytes from the highest byte down, e.g. bytes 36 00 00 00
// give 54.
uint32_t Le(const std::vector<unsigned char>& b, size_t at, int bytes) {
    uint32_t v = 0;
    for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[at + static_cast<size_t>(i)];
    return v;
}

}  // namespace

TEST_F(GameEngineGl, StartsItsPartsInOrder) {
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    Start();
    const char* order[] = {"Init GameEngine",  "Lade SDL",           "Lade SDLImage",
                           "Lade TTF",         "Lade GL",            "Lade GLU",
                           "VideoEngine",      "Init Videoengine",   "Init Videoengine done",
                           "loading OpenGL 2.1", "loading OpenGL Extensions", "AudioEngine",
                           "Initialisiere Standardklassen", "Init GameEngine done"};
    // Each line is looked for after the previous match and by suffix, since printed lines carry a
    // level prefix; a line not found leaves previous unchanged, so later lines are still checked.
    int previous = -1;
    for (const char* line : order) {
        int index = -1;
        for (size_t i = static_cast<size_t>(previous + 1); i < log.Printed().size(); ++i) {
            const std::string& l = log.Printed()[i];
            if (l.size() >= std::strlen(line) && l.compare(l.size() - std::strlen(line), std::strlen(line), line) == 0) {
                index = static_cast<int>(i);
                break;
            }
        }
        EXPECT_GT(index, previous) << line;
        if (index > previous) previous = index;
    }
    ASSERT_NE(engine->Video(), nullptr);
    ASSERT_NE(engine->Audio(), nullptr);
    ASSERT_NE(engine->EventManager(), nullptr);
    EXPECT_FALSE(engine->AudioFellBack());
    EXPECT_TRUE(TTF_WasInit());
    EXPECT_EQ(engine->Video()->GetGameEngine(), engine.get());
    EXPECT_TRUE(engine->Scenes().empty());
    EXPECT_EQ(engine->Package(), nullptr);
    // The picture counter starts at 10000, which is why saved names end in 10000 and up.
    EXPECT_EQ(engine->FileCounter(), 10000);
}

TEST_F(GameEngineGl, QuitFromSdlEndsTheLoopAfterDispatchingButBeforeDrawing) {
    Start();
    auto scene = AddScene("scene");
    int frameDispatches = 0;
    engine->EventManager()->AddInputHandler("frames", std::nullopt,
                                            [&](bool, EventType kind, const KeyStateArray*, const Point2D&) {
                                                if (kind == EventType::FrameUpdate) ++frameDispatches;
                                            });
    int frames = 0;
    engine->OnFrame().Add(Common::EventHandler<>(this, "count", [&] { ++frames; }));
    // The quit is queued before the key press, so the loop sees the quit first.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_a;
    SDL_PushEvent(&key);

    engine->Run();
    // Only one frame-update dispatch ran, and neither the scene update nor the OnFrame handlers
    // did.
    EXPECT_EQ(frameDispatches, 1);
    EXPECT_TRUE(scene->times.empty());
    EXPECT_EQ(frames, 0);
    // Events after the quit stay queued.
    SDL_Event left{};
    ASSERT_EQ(SDL_PollEvent(&left), 1);
    EXPECT_EQ(left.type, SDL_KEYDOWN);
}

TEST_F(GameEngineGl, StopEndsTheLoopAfterTheCurrentFrame) {
    Start();
    auto first = AddScene("first");
    auto second = AddScene("second");
    std::vector<std::string> order;
    first->onUpdate = [&](int frame, uint32_t) {
        order.push_back("first");
        // Stop in frame 3's first scene still lets the second scene and the OnFrame handlers
        // finish that frame.
        if (frame == 3) engine->Stop();
    };
    second->onUpdate = [&](int, uint32_t) { order.push_back("second"); };
    int frames = 0;
    engine->OnFrame().Add(Common::EventHandler<>(this, "count", [&] { ++frames; }));
    engine->Run();
    EXPECT_EQ(first->times.size(), 3u);
    EXPECT_EQ(second->times.size(), 3u);
    EXPECT_EQ(frames, 3);
    EXPECT_EQ(order, (std::vector<std::string>{"first", "second", "first", "second", "first", "second"}));
    // Real time: SDL's tick count, never going back.
    EXPECT_LE(first->times[0], first->times[2]);
    // CurrentTime equals the time handed to the last update.
    EXPECT_EQ(engine->CurrentTime(), first->times[2]);
}

TEST_F(GameEngineGl, RecordingClockStepsAThousandOverFpsFromItsStartAndSavesEverySecondFrame) {
    Start();
    // A fixed tick source shows that the recording clock does not follow real time.
    engine->SetTickSource([] { return 5000u; });
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        if (frame == 7) engine->Stop();
    };
    const std::string prefix = dir.File("frame");
    engine->StartRecording(prefix);
    EXPECT_TRUE(engine->IsRecording());
    EXPECT_EQ(engine->CurrentTime(), 5000u);
    engine->Run();

    // Frame n at 5000 + n * 1000 / 60, whole milliseconds.
    EXPECT_EQ(scene->times, (std::vector<uint32_t>{5016, 5033, 5050, 5066, 5083, 5100, 5116}));
    // Saves fall on frames 2, 4 and 6 and take counter values 10000 to 10002, in BMP by default.
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"frame10000.bmp", "frame10001.bmp", "frame10002.bmp"}));
    EXPECT_EQ(engine->FileCounter(), 10003);

    engine->StopRecording();
    EXPECT_FALSE(engine->IsRecording());
}

// However long the program has run, ten seconds of recording are 600 frames
// of 1000 / 60 ms each; the clock wraps as tick counts do.
TEST_F(GameEngineGl, RecordingClockKeepsItsStepAfterAnyUptime) {
    Start();
    // Sixty-five seconds, five hours, seven days, and 256 ms before the 32-bit tick count wraps,
    // so the last run's ten seconds cross the wrap.
    const std::vector<uint32_t> starts = {65'000u, 5u * 3'600'000u, 7u * 86'400'000u, 0xFFFFFF00u};
    size_t which = 0;
    uint32_t ticks = starts[0];
    engine->SetTickSource([&ticks] { return ticks; });
    std::vector<std::vector<uint32_t>> times(starts.size());
    auto scene = AddScene("scene");
    // A live frame at each start's tick count, then ten seconds recorded.
    scene->onUpdate = [&](int, uint32_t time) {
        // Each start's first update is live, at that start's tick count; it starts the recording.
        if (!engine->IsRecording()) {
            engine->StartRecording(dir.File("f"));
            return;
        }
        // Unsigned subtraction wraps too, so the offset stays right across the wrap.
        times[which].push_back(time - starts[which]);
        if (times[which].size() < 600) return;
        engine->StopRecording();
        if (++which == starts.size()) {
            engine->Stop();
            return;
        }
        // The next update is live again at the new start and begins the next recording.
        ticks = starts[which];
    };
    engine->Run();

    std::vector<uint32_t> expected;
    // 16, 33, 50 and so on to 10000: n × 1000 / 60 with integer division.
    for (uint32_t n = 1; n <= 600; ++n) expected.push_back(n * 1000 / 60);
    for (size_t i = 0; i < starts.size(); ++i) EXPECT_EQ(times[i], expected) << "start " << starts[i];
}

// Started inside the frame loop, the recording's first frame follows the last
// frame drawn by one step, however late in its frame the start came.
TEST_F(GameEngineGl, ARecordingStartedInTheLoopStepsOnFromTheLastFrame) {
    Start();
    uint32_t ticks = 1000;
    engine->SetTickSource([&ticks] { return ticks; });
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        if (frame == 3) engine->Stop();
    };
    engine->OnFrame().Add(Common::EventHandler<>(this, "late", [&] {
        if (engine->IsRecording()) return;
        // The start comes 40 ms after frame 1, yet the first recorded frame is 1016, one step from
        // 1000 and not from 1040.
        ticks += 40;
        engine->StartRecording(dir.File("f"));
    }));
    engine->Run();
    EXPECT_EQ(scene->times, (std::vector<uint32_t>{1000, 1016, 1033}));
}

TEST_F(GameEngineGl, ScreenshotsShareTheCounterButLeaveTheRecordingItsPrefix) {
    Start();
    // Pictures are saved as PNG.
    engine->SetBmpCapture(false);
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        if (frame == 3) {
            engine->DoOneScreenshot(dir.File("shot"));
            // The screenshot is taken at the end of the frame, so it is pending until frame 4
            // begins.
            EXPECT_TRUE(engine->IsScreenshotPending());
        }
        if (frame == 4) {
            EXPECT_FALSE(engine->IsScreenshotPending());
            engine->Stop();
        }
    };
    // At 30 fps the saved frames still fall on 2 and 4 here, and the screenshot takes 10001
    // between them from the shared counter.
    engine->SetRecordFps(30);
    engine->StartRecording(dir.File("rec"));
    engine->Run();
    // Frame 2 recorded, frame 3's screenshot, frame 4 recorded under its own prefix.
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"rec10000.png", "rec10002.png", "shot10001.png"}));
}

TEST_F(GameEngineGl, RecordFpsOfZeroOrLessIsRefused) {
    Start();
    for (float fps : {0.0f, -5.0f, std::nanf("")}) {
        // NaN is refused as well as zero and negatives.
        EXPECT_THROW(engine->SetRecordFps(fps), Common::IllegalArgument) << fps;
    }
    engine->SetRecordFps(25);
    engine->SetTickSource([] { return 1000u; });
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int, uint32_t) { engine->Stop(); };
    engine->StartRecording(dir.File("f"));
    engine->Run();
    // At 25 fps one step is 1000 / 25 = 40 ms, so the first recorded frame is at 1040.
    EXPECT_EQ(scene->times, (std::vector<uint32_t>{1040}));
}

TEST_F(GameEngineGl, SavedBmpHoldsTheWindowBottomUpWithPaddedRows) {
    Start();
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int, uint32_t) {
        DrawPattern();
        engine->DoOneScreenshot(dir.File("screenshot"));
        engine->Stop();
    };
    engine->Run();
    const auto bytes = TestSupport::ReadBytes(dir.File("screenshot10000.bmp"));
    const size_t rowBytes = 112;  // 37 * 3 = 111, padded to 4
    // 54 header bytes, then H rows of 112 bytes.
    ASSERT_EQ(bytes.size(), 54u + rowBytes * H);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The fields are file size, reserved, pixel offset and info size 40, then width, height
    // (positive, so bottom-up), planes 1, 24 bits, no compression, image size, 2835 pixels per
    // metre each way and two empty palette counts.
    EXPECT_EQ(Le(bytes, 2, 4), 54u + rowBytes * H);
    EXPECT_EQ(Le(bytes, 6, 4), 0u);
    EXPECT_EQ(Le(bytes, 10, 4), 54u);
    EXPECT_EQ(Le(bytes, 14, 4), 40u);
    EXPECT_EQ(Le(bytes, 18, 4), static_cast<uint32_t>(W));
    EXPECT_EQ(Le(bytes, 22, 4), static_cast<uint32_t>(H));
    EXPECT_EQ(Le(bytes, 26, 2), 1u);
    EXPECT_EQ(Le(bytes, 28, 2), 24u);
    EXPECT_EQ(Le(bytes, 30, 4), 0u);
    EXPECT_EQ(Le(bytes, 34, 4), rowBytes * H);
    EXPECT_EQ(Le(bytes, 38, 4), 2835u);
    EXPECT_EQ(Le(bytes, 42, 4), 2835u);
    EXPECT_EQ(Le(bytes, 46, 4), 0u);
    EXPECT_EQ(Le(bytes, 50, 4), 0u);
    for (int row = 0; row < H; ++row) {
        // File row 0 is the window's bottom row.
        const int yFromTop = H - 1 - row;
        for (int x = 0; x < W; ++x) {
            const size_t i = 54u + static_cast<size_t>(row) * rowBytes + static_cast<size_t>(x) * 3u;
            const auto expected = PatternAt(x, yFromTop);
            // Pixels are stored blue, green, red, so they are reversed to compare with RGB.
            ASSERT_EQ((std::array<int, 3>{bytes[i + 2], bytes[i + 1], bytes[i]}), expected) << x << "," << yFromTop;
        }
        // Byte 111 of each row is the padding byte and is zero.
        EXPECT_EQ(bytes[54u + static_cast<size_t>(row) * rowBytes + 111u], 0);
    }
}

TEST_F(GameEngineGl, SavedPngDecodesToTheWindowTopRowFirst) {
    Start();
    engine->SetBmpCapture(false);
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int, uint32_t) {
        DrawPattern();
        engine->DoOneScreenshot(dir.File("screenshot"));
        engine->Stop();
    };
    engine->Run();
    const std::string file = dir.File("screenshot10000.png");
    FILE* in = std::fopen(file.c_str(), "rb");
    ASSERT_NE(in, nullptr);
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng errors longjmp back here with a nonzero value, which fails the assertion.
    ASSERT_EQ(setjmp(png_jmpbuf(png)), 0);
    png_init_io(png, in);
    png_read_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    EXPECT_EQ(png_get_image_width(png, info), static_cast<png_uint_32>(W));
    EXPECT_EQ(png_get_image_height(png, info), static_cast<png_uint_32>(H));
    EXPECT_EQ(png_get_color_type(png, info), PNG_COLOR_TYPE_RGB);
    EXPECT_EQ(png_get_bit_depth(png, info), 8);
    EXPECT_EQ(png_get_interlace_type(png, info), PNG_INTERLACE_NONE);
    // PNG rows come top first in RGB order, so PatternAt takes y directly.
    png_bytepp rows = png_get_rows(png, info);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            const png_bytep p = rows[y] + x * 3;
            ASSERT_EQ((std::array<int, 3>{p[0], p[1], p[2]}), PatternAt(x, y)) << x << "," << y;
        }
    }
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(in);
}

TEST_F(GameEngineGl, ScreenshotsOfBothFormatsAreSyncedAndRecordedFramesAreNot) {
    for (bool bmp : {true, false}) {
        SCOPED_TRACE(bmp ? "bmp" : "png");
        // Each format gets a fresh engine; the earlier one is closed first.
        if (engine) engine->Close();
        Start();
        engine->SetBmpCapture(bmp);
        // As the file descriptors name them.
        const std::string folder = std::filesystem::canonical(dir.Path()).string();
        const std::string shot = folder + (bmp ? "/shot-bmp" : "/shot-png");
        const std::string frame = folder + (bmp ? "/rec-bmp" : "/rec-png");
        auto scene = AddScene("scene");
        scene->onUpdate = [&](int count, uint32_t) {
            if (count == 1) engine->DoOneScreenshot(shot);
            if (count == 3) engine->Stop();
        };
        engine->StartRecording(frame);
        engine->Run();
        engine->StopRecording();
        // The temporary file beside the picture is synced before the rename.
        EXPECT_TRUE(Synced(shot + "10000." + (bmp ? "bmp" : "png") + ".tmp"));
        // Frame 2 was recorded under 10001, after the screenshot took 10000.
        EXPECT_TRUE(std::filesystem::exists(frame + "10001." + (bmp ? "bmp" : "png")));
        EXPECT_FALSE(Synced(frame));
    }
}

TEST_F(GameEngineGl, AFailedPictureWriteEndsTheLoop) {
    for (bool bmp : {true, false}) {
        SCOPED_TRACE(bmp ? "bmp" : "png");
        if (engine) engine->Close();
        Start();
        engine->SetBmpCapture(bmp);
        // The folder does not exist, so every write into it fails.
        const std::string prefix = dir.File("missing-folder/shot");
        auto scene = AddScene("scene");
        scene->onUpdate = [&](int, uint32_t) { engine->DoOneScreenshot(prefix); };
        TestSupport::LogCapture log;
        std::string error;
        try {
            engine->Run();
        } catch (const Common::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Fehler in Hauptschleife");
        EXPECT_EQ(scene->times.size(), 1u);
        // A failed write creates no folder on its way.
        EXPECT_FALSE(std::filesystem::exists(dir.Path() / "missing-folder"));
    }
    // The folder is missing; next, 5 bytes are too few for 2 × 1 RGB pixels.
    EXPECT_THROW(GameEngine::WriteBmp(dir.File("none/x.bmp"), std::vector<uint8_t>(6, 0), 2, 1), Common::Error);
    EXPECT_THROW(GameEngine::WriteBmp(dir.File("x.bmp"), std::vector<uint8_t>(5, 0), 2, 1), Common::Error);
    GameEngine::WriteBmp(dir.File("x.bmp"), {1, 2, 3, 4, 5, 6}, 2, 1);
    // A row of 6 bytes is padded to 8, after the 54 header bytes.
    EXPECT_EQ(TestSupport::ReadBytes(dir.File("x.bmp")).size(), 54u + 8u);
}

// The window of a frame is read back right after the frame drew a colour of
// its own into it: a frame that is not shown leaves the window alone.
TEST_F(GameEngineGl, WhileRecordingIntoACaptureFrameBufferTheWindowShowsEveryHundredMilliseconds) {
    Start();
    uint32_t ticks = 1000;
    engine->SetTickSource([&ticks] { return ticks; });
    std::vector<int> shown;
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        Engine& video = *engine->Video();
        video.SetClearColor(Color(frame, 100, 200, 255));
        video.InitFrame();
        // The clear reaches a window that is shown, once anything goes there.
        video.ClearWindowIfPending();
        // The red channel of pixel (1, 1) equals the frame number only when that frame's clear
        // reached the window.
        if (GlTest::PixelAt(1, 1, H)[0] == frame) shown.push_back(frame);
        if (frame == 34) engine->Stop();
        // At 10 ms a frame, 100 ms is ten frames, so frames 1, 11, 21 and 31 of 34 are shown.
        ticks += 10;
    };
    // With a capture frame buffer set, recorded frames go into it instead of the window.
    const auto capture = FboFactory::CreateFbo(*engine->Video(), "capture", Point2D(W, H), 1);
    engine->Video()->SetCaptureFbo(capture);
    engine->StartRecording(dir.File("frame"));
    engine->Run();
    // Every tenth frame at 10 ms a frame.
    EXPECT_EQ(shown, (std::vector<int>{1, 11, 21, 31}));
    engine->StopRecording();
    engine->Video()->SetCaptureFbo(nullptr);
    FboFactory::DeleteFbo(capture);
}

TEST_F(GameEngineGl, InRealTimeAndWhenRecordingTheWindowItselfEveryFrameIsShown) {
    Start();
    engine->SetTickSource([] { return 1000u; });
    std::vector<int> shown;
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        Engine& video = *engine->Video();
        video.SetClearColor(Color(frame, 100, 200, 255));
        video.InitFrame();
        // The clear reaches a window that is shown, once anything goes there.
        video.ClearWindowIfPending();
        if (GlTest::PixelAt(1, 1, H)[0] == frame) shown.push_back(frame);
        if (frame == 3) engine->StartRecording(dir.File("frame"));
        if (frame == 6) engine->Stop();
    };
    engine->Run();
    // With no capture frame buffer, every frame is shown, both before and after recording starts
    // in frame 3.
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 3, 4, 5, 6}));
    engine->StopRecording();
}

TEST_F(GameEngineGl, FramesAreSavedAtTheCaptureSize) {
    Start();
    // Saved frames are 6 × 4, while the window stays 37 × 20.
    engine->SetCaptureSize(Point2D(6, 4));
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        DrawPattern();
        if (frame == 2) engine->Stop();
    };
    engine->StartRecording(dir.File("small"));
    engine->Run();
    const auto bytes = TestSupport::ReadBytes(dir.File("small10000.bmp"));
    ASSERT_EQ(bytes.size(), 54u + 20u * 4u);  // 6 * 3 = 18, padded to 20
    EXPECT_EQ(Le(bytes, 18, 4), 6u);
    // The header's width and height are the capture size.
    EXPECT_EQ(Le(bytes, 22, 4), 4u);
}

TEST_F(GameEngineGl, AnErrorInASceneEndsTheLoopWithItsMessages) {
    Start();
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    auto scene = AddScene("broken");
    scene->onUpdate = [](int, uint32_t) { throw Common::Error("Fehler in Scene.Update broken"); };
    std::string error;
    try {
        engine->Run();
    } catch (const Common::Error& e) {
        error = e.what();
    }
    // Run throws its own message, not the scene's.
    EXPECT_EQ(error, "Fehler in Hauptschleife");
    const int warning = GlTest::LineIndex(log.Printed(), "Fehler in Scene.Update broken");
    const int info = GlTest::LineIndex(log.Printed(), "Fehler ist in Hauptschleife angelangt, Abbruch.");
    ASSERT_GE(warning, 0);
    // The scene's message is logged as a warning before the loop's closing line.
    EXPECT_NE(log.Printed()[static_cast<size_t>(warning)].find("Warn"), std::string::npos);
    EXPECT_GT(info, warning);
    EXPECT_EQ(scene->times.size(), 1u);
}

TEST_F(GameEngineGl, SetSceneReplacesAndCreateSceneDoesNotAdd) {
    Start();
    std::vector<std::string> disposed;
    AddScene("a", &disposed);
    AddScene("b", &disposed);
    // CreateScene makes a scene without adding it to the list.
    const auto plain = engine->CreateScene("plain");
    EXPECT_EQ(plain->GetName(), "plain");
    EXPECT_EQ(engine->Scenes().size(), 2u);
    auto c = std::make_shared<TestScene>(engine.get(), "c", &disposed);
    // With false, the scene is added and the others stay.
    engine->SetScene(c, false);
    EXPECT_EQ(engine->Scenes().size(), 3u);
    engine->SetScene(plain, true);
    // With true, every listed scene is disposed in order and only the new one is left.
    EXPECT_EQ(disposed, (std::vector<std::string>{"a", "b", "c"}));
    ASSERT_EQ(engine->Scenes().size(), 1u);
    EXPECT_EQ(engine->Scenes()[0], plain);
}

TEST_F(GameEngineGl, SetSceneReportsAFailingDisposalAndRaisesItsMessage) {
    Start();
    auto failing = std::make_shared<FailingScene>(engine.get());
    engine->AddScene(failing);
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    std::string error;
    try {
        // The failed disposal is logged as "Fehler in SetScene", and the scene's own message is
        // thrown on.
        engine->SetScene(engine->CreateScene("next"), true);
    } catch (const Common::Error& e) {
        error = e.what();
    }
    EXPECT_EQ(error, "dispose kaputt");
    EXPECT_TRUE(log.PrintedEndsWith("Fehler in SetScene"));
    // Close disposes the listed scenes again: let it succeed this time.
    failing->fail = false;
}

TEST_F(GameEngineGl, CloseDisposesScenesThenRendererThenAudioAndQuitsSdl) {
    Start();
    std::vector<std::string> disposed;
    AddScene("application", &disposed);
    AddScene("gui", &disposed);
    TestSupport::LogCapture log;
    Common::MyLog::ShowLog = true;
    engine->Close();
    // Scenes are disposed in the order they were added, and the list is emptied.
    EXPECT_EQ(disposed, (std::vector<std::string>{"application", "gui"}));
    EXPECT_TRUE(engine->Scenes().empty());
    const auto& lines = log.Printed();
    const int closing = GlTest::LineIndex(lines, "Closing GameEngine");
    const int video = GlTest::LineIndex(lines, "Dispose VideoEngine");
    const int videoDone = GlTest::LineIndex(lines, "VideoEngine disposed");
    const int closed = GlTest::LineIndex(lines, "GameEngine closed");
    EXPECT_GE(closing, 0);
    EXPECT_GT(video, closing);
    EXPECT_GT(videoDone, video);
    EXPECT_GT(closed, videoDone);
    // Audio, TTF and SDL video are all shut down.
    EXPECT_FALSE(engine->Audio()->IsInitialized());
    EXPECT_FALSE(TTF_WasInit());
    EXPECT_EQ(SDL_WasInit(SDL_INIT_VIDEO), 0u);
    // Closing again does nothing.
    const size_t printed = lines.size();
    engine->Close();
    EXPECT_EQ(log.Printed().size(), printed);
}

TEST_F(GameEngineGl, PicturesMissingOnDiskAreLoadedFromThePackage) {
    // The package holds pics/p.bmp; the working folder has no such file.
    const std::filesystem::path source = dir.Path() / "src";
    std::filesystem::create_directories(source / "pics");
    std::vector<PictureFixtures::Rgb> pixels = {{9, 8, 7}, {6, 5, 4}, {3, 2, 1}, {250, 251, 252}};
    TestSupport::WriteBytes((source / "pics" / "p.bmp").string(), PictureFixtures::EncodeBmp24(2, 2, pixels));
    const std::string packageName = dir.File("resources");
    // The base folder is stripped from the entries, so the package holds pics/p.bmp as the test
    // expects.
    Common::PackageFile(packageName).CreatePackage({(source / "pics").string()}, source.string() + "/");
    const std::filesystem::path run = dir.Path() / "run";
    std::filesystem::create_directories(run);
    TestSupport::ScopedWorkingDir inRun(run);

    Start();
    // With the working folder changed and no package loaded, the file is not found.
    EXPECT_EQ(engine->Video()->GetFactory()->CreateTextureFromFile("pics//p.bmp"), nullptr);
    engine->LoadPackage(packageName);
    ASSERT_NE(engine->Package(), nullptr);
    const auto texture = engine->Video()->GetFactory()->CreateTextureFromFile("pics//p.bmp");
    ASSERT_NE(texture, nullptr);
    // The texture keeps the requested name exactly, double slash included.
    EXPECT_EQ(texture->GetSurfaces()->GetId(), "pics//p.bmp");
    int w = 0, h = 0;
    const auto texels = GlTest::Texels(texture->GetSurfaces()->GetSurfaces()[0]->GetGlTextureId(), w, h);
    ASSERT_EQ(w, 2);
    // Texel (0, 0) is the first pixel given and (1, 1) the last, each with full alpha.
    EXPECT_EQ(GlTest::TexelAt(texels, w, 0, 0), (GlTest::Rgba{9, 8, 7, 255}));
    EXPECT_EQ(GlTest::TexelAt(texels, w, 1, 1), (GlTest::Rgba{250, 251, 252, 255}));

    TestSupport::LogCapture log;
    // A name missing from both disk and package gives null and logs its absence.
    EXPECT_EQ(engine->Video()->GetFactory()->CreateCachedTexture("pics//none.bmp", true), nullptr);
    EXPECT_TRUE(log.PrintedEndsWith("Datei pics//none.bmp ist nicht vorhanden"));
}

namespace {

// Top row first, three bytes a pixel; empty when the file is no PNG.
std::vector<uint8_t> DecodePng(const std::string& path, int& width, int& height) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // PNG_IMAGE_VERSION must be set before the read; a failed read returns empty and leaves width
    // and height unchanged.
    if (!png_image_begin_read_from_file(&image, path.c_str())) return {};
    image.format = PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means packed rows of width × 3 bytes, as PNG_IMAGE_SIZE sized the buffer.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return pixels;
}

}  // namespace

TEST_F(GameEngineGl, RecordedFramesAreOnDiskWhenStopRecordingReturns) {
    for (bool bmp : {true, false}) {
        SCOPED_TRACE(bmp ? "bmp" : "png");
        if (engine) engine->Close();
        Start();
        engine->SetBmpCapture(bmp);
        const std::filesystem::path folder = dir.Path() / (bmp ? "bmp" : "png");
        std::filesystem::create_directory(folder);
        const std::string ext = bmp ? ".bmp" : ".png";
        auto scene = AddScene("scene");
        std::vector<std::string> atStop;
        scene->onUpdate = [&](int frame, uint32_t) {
            DrawPattern();
            if (frame == 12) {
                // Frames 2, 4 ... 10 were saved; this one is not.
                engine->StopRecording();
                // Listing right after StopRecording shows that the saves of frames 2 to 10 were
                // already on disk.
                atStop = Files(folder);
                engine->Stop();
            }
        };
        engine->StartRecording((folder / "f").string());
        engine->Run();
        EXPECT_EQ(atStop, (std::vector<std::string>{"f10000" + ext, "f10001" + ext, "f10002" + ext, "f10003" + ext,
                                                    "f10004" + ext}));
        // Frame 12 came after the stop, so nothing was added later.
        EXPECT_EQ(Files(folder), atStop);
        for (const auto& name : atStop) {
            const std::string file = (folder / name).string();
            if (bmp) {
                const auto bytes = TestSupport::ReadBytes(file);
                ASSERT_EQ(bytes.size(), 54u + 112u * H) << name;
                // Bottom-up: the block's top row is the file's last row.
                const size_t top = 54u + 112u * (H - 1);
                EXPECT_EQ((std::array<int, 3>{bytes[top + 2], bytes[top + 1], bytes[top]}), PatternAt(0, 0)) << name;
                continue;
            }
            // Lossless: every pixel as drawn.
            int width = 0, height = 0;
            const std::vector<uint8_t> pixels = DecodePng(file, width, height);
            ASSERT_EQ(width, W) << name;
            ASSERT_EQ(height, H) << name;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    const size_t i = (static_cast<size_t>(y) * W + static_cast<size_t>(x)) * 3u;
                    ASSERT_EQ((std::array<int, 3>{pixels[i], pixels[i + 1], pixels[i + 2]}), PatternAt(x, y))
                        << name << " " << x << "," << y;
                }
            }
        }
    }
}

TEST_F(GameEngineGl, AFailedFrameWriteEndsTheLoopWithItsMessage) {
    for (bool bmp : {true, false}) {
        SCOPED_TRACE(bmp ? "bmp" : "png");
        if (engine) engine->Close();
        Start();
        engine->SetBmpCapture(bmp);
        const std::string prefix = dir.File("missing-folder/f");
        auto scene = AddScene("scene");
        // A lost error would let the loop run on to the limit.
        scene->onUpdate = [&](int frame, uint32_t) {
            if (frame == 40) engine->Stop();
        };
        TestSupport::LogCapture log;
        Common::MyLog::ShowLog = true;
        engine->StartRecording(prefix);
        std::string error;
        try {
            engine->Run();
        } catch (const Common::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Fehler in Hauptschleife");
        // The first failed save ends the loop long before frame 40.
        EXPECT_LT(scene->times.size(), 40u);
        const std::string message = (bmp ? "Fehler beim Schreiben von " + prefix + "10000.bmp"
                                         : "Can't write file " + prefix + "10000.png") +
                                    ": No such file or directory";
        const int warning = GlTest::LineIndex(log.Printed(), message);
        const int info = GlTest::LineIndex(log.Printed(), "Fehler ist in Hauptschleife angelangt, Abbruch.");
        ASSERT_GE(warning, 0);
        EXPECT_NE(log.Printed()[static_cast<size_t>(warning)].find("Warn"), std::string::npos);
        // The warning comes before the loop's closing line.
        EXPECT_GT(info, warning);
        // Reported once, not again when the engine closes.
        const size_t printed = log.Printed().size();
        engine->Close();
        for (size_t i = printed; i < log.Printed().size(); ++i) EXPECT_EQ(log.Printed()[i].find(message), std::string::npos);
    }
}

TEST_F(GameEngineGl, FramesOfAFailingSceneAreWrittenBeforeTheErrorLeavesTheLoop) {
    Start();
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        DrawPattern();
        if (frame == 7) throw Common::Error("Szene kaputt");
    };
    engine->StartRecording(dir.File("f"));
    EXPECT_THROW(engine->Run(), Common::Error);
    // Frames 2, 4 and 6 were handed over before the failing update.
    EXPECT_EQ(Files(dir.Path()), (std::vector<std::string>{"f10000.bmp", "f10001.bmp", "f10002.bmp"}));
}

TEST_F(GameEngineGl, PicturesNeverReplaceFilesAndNewFramesFollowTheOldOnes) {
    // Pictures of earlier runs, with gaps, and names the counter never makes.
    const std::vector<std::string> old = {"shot10000.bmp", "shot10001.png", "f10000.bmp",  "f10004.png",
                                          "f10006.bmp",    "f10019.txt",    "g10020.bmp",  "f010018.bmp",
                                          "f1x.bmp",       "f-10030.bmp",   "f99999999999.bmp"};
    // Each file's content is its own name, so overwriting would show.
    for (const auto& name : old) TestSupport::WriteBytes(dir.File(name), "old " + name);
    Start();
    auto scene = AddScene("scene");
    scene->onUpdate = [&](int frame, uint32_t) {
        DrawPattern();
        if (frame == 1) engine->DoOneScreenshot(dir.File("shot"));
        if (frame == 2) engine->StartRecording(dir.File("f"));
        // Taken while recording: passed over too, whatever its format.
        if (frame == 4) TestSupport::WriteBytes(dir.File("f10008.png"), "taken");
        if (frame == 7) engine->Stop();
    };
    engine->Run();
    engine->StopRecording();

    std::vector<std::string> expected = old;
    // shot10000.bmp and shot10001.png push the screenshot to 10002; among the f names only
    // f10000.bmp, f10004.png and f10006.bmp count, so recording starts at 10007, then skips the
    // f10008.png written in frame 4.
    for (const char* name : {"shot10002.bmp", "f10007.bmp", "f10008.png", "f10009.bmp", "f10010.bmp"}) {
        expected.push_back(name);
    }
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Files(dir.Path()), expected);
    for (const auto& name : old) {
        const auto bytes = TestSupport::ReadBytes(dir.File(name));
        EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "old " + name);
    }
    // f10009.bmp is a whole frame.
    EXPECT_EQ(TestSupport::ReadBytes(dir.File("f10009.bmp")).size(), 54u + 112u * H);
}

TEST_F(GameEngineGl, AFailedPictureWriteGoesToItsHandlerAndOnlyThatLetsTheLoopGoOn) {
    for (bool bmp : {true, false}) {
        SCOPED_TRACE(bmp ? "bmp" : "png");
        if (engine) engine->Close();
        Start();
        engine->SetBmpCapture(bmp);
        const std::string prefix = dir.File("missing-folder/");
        std::vector<std::pair<std::string, bool>> failures;
        // The flag tells a recorded frame from a screenshot; stopping the recording on a frame
        // failure drops the frames still queued.
        engine->SetPictureWriteFailedHandler([&](const std::string& message, bool frame) {
            failures.emplace_back(message, frame);
            if (frame) engine->StopRecording();
        });
        auto scene = AddScene("scene");
        scene->onUpdate = [&](int frame, uint32_t) {
            if (frame == 1) {
                engine->DoOneScreenshot(prefix + "shot");
                // The prefix ends in a slash, so recorded frames are named by their number alone.
                engine->StartRecording(prefix);
            }
            // Any other error still ends the loop.
            if (failures.size() == 2) throw Common::Error("Szene kaputt");
            // A lost report would let the loop run on to the limit.
            if (frame == 2000) engine->Stop();
        };
        std::string error;
        try {
            engine->Run();
        } catch (const Common::Error& e) {
            error = e.what();
        }
        EXPECT_EQ(error, "Fehler in Hauptschleife");
        const std::string ext = bmp ? ".bmp" : ".png";
        const std::string start = bmp ? "Fehler beim Schreiben von " : "Can't write file ";
        const std::string reason = ": No such file or directory";
        // The screenshot at the end of frame 1, then the first frame of frame 2;
        // the frames behind it were dropped.
        const std::vector<std::pair<std::string, bool>> expected = {
            {start + prefix + "shot10000" + ext + reason, false},
            {start + prefix + "10001" + ext + reason, true},
        };
        EXPECT_EQ(failures, expected);
        EXPECT_LT(scene->times.size(), 2000u);
        EXPECT_FALSE(engine->IsScreenshotPending());
        // Nothing is left pending, and the handler's StopRecording took effect.
        EXPECT_FALSE(engine->IsRecording());
    }
}
