#include "GameEngine2D/GameEngine.h"

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <SDL/SDL_ttf.h>

#include <atomic>
#include <charconv>
#include <climits>
#include <cmath>
#include <cstdio>
#include <deque>
#include <exception>
#include <filesystem>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/FileSystem/PackageFile.h"
#include "Common/FileSystem/SavePicture.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/Input/EventManager.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/FrameWriter.h"

namespace GameEngine2D {

using Common::Helper;
using Common::MyLog;
using Common::Point2D;

namespace {

// While recording, the window is shown about 10 times a second of wall
// time: enough to follow the progress, and the saved frames never come from
// the window.
constexpr uint32_t RecordingWindowInterval = 100;

// Milliseconds from a recording's start to its frame n, whole: computed
// afresh for every frame, so no rounding adds up, and wrapping as clock
// times do.
uint32_t RecordingOffset(uint64_t frame, float fps) {
    const double ms = std::floor(static_cast<double>(frame) * 1000.0 / static_cast<double>(fps));
    return static_cast<uint32_t>(static_cast<uint64_t>(std::fmod(ms, 4294967296.0)));
}

void PutLe(std::vector<uint8_t>& out, size_t at, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out[at + static_cast<size_t>(i)] = static_cast<uint8_t>((value >> (8 * i)) & 0xFF);
}

std::string_view AsText(const std::vector<uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Written beside the target and moved in only while its name is free: never
// half a picture, and never one in place of a picture saved before. The
// failure text gets the system's reason appended. Recorded frames skip the
// sync: a sync per frame would keep the frame writer waiting on the disk.
void WritePicture(const std::string& path, const std::vector<uint8_t>& bytes, const std::string& failure, bool sync) {
    Common::File::WriteNewFile(path, AsText(bytes), sync, failure);
}

bool PictureExists(const std::string& prefix, int number) {
    const std::string base = prefix + Helper::IntToString(number, 0);
    return Common::File::Exists(base + ".bmp") || Common::File::Exists(base + ".png");
}

// The highest number of a picture saved under prefix, of either format;
// -1 when there is none.
int HighestPictureNumber(const std::string& prefix) {
    const std::filesystem::path path(prefix);
    const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
    // A prefix ending in a separator names a folder: the pictures are bare numbers.
    const std::string start = prefix.empty() || prefix.back() == '/' ? "" : path.filename().string();
    int highest = -1;
    for (const std::string& name : Common::File::ListFiles(folder)) {
        if (name.size() <= start.size() + 4 || name.compare(0, start.size(), start) != 0) continue;
        const std::string_view extension = std::string_view(name).substr(name.size() - 4);
        if (extension != ".bmp" && extension != ".png") continue;
        const std::string_view digits = std::string_view(name).substr(start.size(), name.size() - start.size() - 4);
        // Only names the counter makes: no sign, no leading zero.
        if (digits.front() < '1' || digits.front() > '9') continue;
        int number = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
        if (error == std::errc() && end == digits.data() + digits.size()) highest = std::max(highest, number);
    }
    return highest;
}

// SDL keeps at most 127 events and drops the rest of what one pump reads
// from the window system: during a slow frame a burst of typing or a held
// key would lose input. While the loop runs, every event SDL makes passes
// this filter into a queue without a limit instead.
//
// SDL also runs the filter from its SIGINT/SIGTERM handler, with a quit
// event, at any point of the main thread, even inside malloc or inside this
// queue's own push or pop. A quit therefore only raises a flag: the filter
// must neither allocate nor touch the queue then.
class HeldEvents {
public:
    // Setting a filter empties SDL's queue: what is queued is taken along.
    HeldEvents() : previous_(SDL_GetEventFilter()) {
        TakeQueued();
        current_.store(this);
        SDL_SetEventFilter(&HeldEvents::Keep);
    }
    ~HeldEvents() {
        TakeQueued();
        SDL_SetEventFilter(previous_);
        current_.store(nullptr);
        // What the loop did not take stays for whoever polls next.
        if (quitRequested_.exchange(false)) {
            SDL_Event quit{};
            quit.type = SDL_QUIT;
            events_.push_back(quit);
        }
        for (SDL_Event& event : events_) {
            if (SDL_PushEvent(&event) != 0) break;
        }
    }
    HeldEvents(const HeldEvents&) = delete;
    HeldEvents& operator=(const HeldEvents&) = delete;

    // First what is in SDL's queue (queued before the loop, or pushed by
    // code, which never passes the filter), then what the filter kept.
    bool Next(SDL_Event& event) {
        if (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) return true;
        if (events_.empty()) return false;
        event = events_.front();
        events_.pop_front();
        return true;
    }

    // A quit the window system or a signal asked for since the last call.
    bool TakeQuit() { return quitRequested_.exchange(false); }

private:
    void TakeQueued() {
        SDL_Event event;
        while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_ALLEVENTS) > 0) events_.push_back(event);
    }
    static int Keep(const SDL_Event* event) {
        HeldEvents* held = current_.load();
        if (held == nullptr) return 1;
        if (event->type == SDL_QUIT) {
            held->quitRequested_.store(true);
            return 0;
        }
        held->events_.push_back(*event);
        return 0;
    }

    static_assert(std::atomic<HeldEvents*>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
                  "read from a signal handler");
    static inline std::atomic<HeldEvents*> current_{nullptr};
    SDL_EventFilter previous_;
    std::deque<SDL_Event> events_;
    std::atomic<bool> quitRequested_{false};
};

}  // namespace

GameEngine::GameEngine(const VideoSettings& settings, const std::string& title, bool useOpenAL)
    : frameWriter_(std::make_unique<FrameWriter>()) {
    MyLog::Info("Init GameEngine", true);
    // The libraries are linked to the program; these lines keep the start-up
    // log of the engine.
    MyLog::Info("Lade SDL");
    MyLog::Info("Lade SDLImage");
    MyLog::Info("Lade TTF");
    MyLog::Info("Lade GL");
    MyLog::Info("Lade GLU");

    if (TTF_Init() == -1) {
        Helper::ThrowException(std::string("Can't initialize SDL_TTF:\n") + SDL_GetError());
    }
    ttfStarted_ = true;

    MyLog::Info("VideoEngine");
    renderer_ = std::make_unique<Engine>(settings, title, this);
    captureSize_ = renderer_->GetResolution();

    MyLog::Info("loading OpenGL 2.1", true);
    Engine::LoadOpenGl();
    MyLog::Info("loading OpenGL Extensions", true);
    Engine::CheckExtensions();

    MyLog::Info("AudioEngine");
    audio_ = AudioEngine::Create(useOpenAL, audioFellBack_);

    MyLog::Info("Initialisiere Standardklassen");
    running_ = true;
    eventManager_ = std::make_unique<GameEngine2D::EventManager>();
    scenes_.clear();
    MyLog::Info("Init GameEngine done", true);
}

GameEngine::GameEngine(std::unique_ptr<Engine> renderer)
    : renderer_(std::move(renderer)), ownsSdl_(false), frameWriter_(std::make_unique<FrameWriter>()) {
    if (!renderer_) throw Common::IllegalArgument("renderer is null");
    captureSize_ = renderer_->GetResolution();
    eventManager_ = std::make_unique<GameEngine2D::EventManager>();
}

// GL, AL and SDL are released by Close while they still live. Scenes go
// before the members: an undisposed one still unregisters from the event
// manager.
GameEngine::~GameEngine() { scenes_.clear(); }

void GameEngine::SetRecordFps(float fps) {
    if (!(fps > 0.0f)) {
        throw Common::IllegalArgument("SetRecordFps: fps must be greater than 0, not " + Helper::FloatToString(fps, 2));
    }
    if (recording_ && fps != recordFps_) {
        recordStart_ = currentTime_;
        recordFrames_ = 0;
    }
    recordFps_ = fps;
}

void GameEngine::LoadPackage(const std::string& name) { package_ = std::make_unique<Common::PackageFile>(name); }

void GameEngine::AddScene(std::shared_ptr<Scene> scene) { scenes_.push_back(std::move(scene)); }

void GameEngine::SetScene(std::shared_ptr<Scene> scene, bool removeOthers) {
    try {
        if (removeOthers) {
            const auto old = scenes_;
            for (const auto& s : old) {
                if (s) s->Dispose();
            }
            scenes_.clear();
        }
        scenes_.push_back(std::move(scene));
    } catch (const std::exception& e) {
        MyLog::Info("Fehler in SetScene");
        throw Common::Error(e.what());
    }
}

std::shared_ptr<Scene> GameEngine::CreateScene(const std::string& name) {
    return std::make_shared<Scene>(this, name);
}

void GameEngine::DoOneScreenshot(const std::string& prefix) {
    screenshotPending_ = true;
    // Its own prefix: a recording's frames keep theirs.
    screenshotPrefix_ = prefix;
}

void GameEngine::StartRecording(const std::string& prefix) {
    const int highest = HighestPictureNumber(prefix);
    if (highest >= fileCounter_ && highest < INT_MAX) fileCounter_ = highest + 1;
    recording_ = true;
    frameToggle_ = false;
    filePrefix_ = prefix;
    // From the last frame drawn: the first recorded frame is one step after
    // it, whenever in that frame the recording was started.
    recordStart_ = framed_ ? currentTime_ : Ticks();
    recordFrames_ = 0;
    currentTime_ = recordStart_;
}

void GameEngine::StopRecording() {
    recording_ = false;
    frameWriter_->Wait();
}

uint32_t GameEngine::Ticks() const { return tickSource_ ? tickSource_() : SDL_GetTicks(); }

bool GameEngine::ShowsFrame() {
    // Without a capture frame buffer the recorded frames and screenshots are
    // the window's.
    const uint32_t now = Ticks();
    if (recording_ && renderer_->GetCaptureFbo() && now - shownAt_ < RecordingWindowInterval) return false;
    shownAt_ = now;
    return true;
}

void GameEngine::Run() {
    MyLog::Info("Starting Gameengine");
    try {
        const MyLog::RepeatLimit repeatLimit;  // a warning of every frame is logged once a minute
        HeldEvents held;
        while (running_) {
            SDL_Event event;
            SDL_PumpEvents();
            while (held.Next(event)) {
                if (event.type == SDL_QUIT) {
                    running_ = false;
                    break;
                }
                eventManager_->HandleEvent(event);
            }
            if (held.TakeQuit()) running_ = false;
            eventManager_->DispatchFrame();
            if (!running_) break;

            if (audio_) audio_->Update();
            // A window not shown is not drawn either; every node still runs
            // its frame.
            const bool shown = ShowsFrame();
            renderer_->SetWindowDiscarded(!shown);
            renderer_->InitFrame();

            uint32_t time;
            if (recording_) {
                ++recordFrames_;
                time = recordStart_ + RecordingOffset(recordFrames_, recordFps_);
            } else {
                time = Ticks();
            }
            currentTime_ = time;
            framed_ = true;

            // A scene may add or remove scenes while it updates.
            const auto scenes = scenes_;
            for (const auto& scene : scenes) scene->Update(time);

            // Frames are read from the back buffer, so they are saved before
            // the swap.
            if (recording_) {
                if (frameToggle_) QueueFrame(captureSize_);
                frameToggle_ = !frameToggle_;
            }
            ReportFrameWriteError();
            if (screenshotPending_) {
                MyLog::Info("DoOneScreenshot");
                SavePicture(renderer_->GetResolution());
                screenshotPending_ = false;
            }
            renderer_->SetWindowDiscarded(false);
            if (shown) renderer_->SwapBuffers();

            onFrame_.Fire();
            // Real time yields a little; a recording's clock is fixed-step,
            // so a pause there only makes the recording take longer.
            if (!recording_) SDL_Delay(3);
        }
        // Every frame is on disk when the loop returns.
        frameWriter_->Wait();
        ReportFrameWriteError();
    } catch (const std::exception& e) {
        const std::string writeError = FinishFrameWrites();
        MyLog::Warning(e.what());
        if (!writeError.empty() && writeError != e.what()) MyLog::Warning(writeError);
        MyLog::Info("Fehler ist in Hauptschleife angelangt, Abbruch.");
        throw Common::Error("Fehler in Hauptschleife");
    }
}

std::string GameEngine::NextPictureName(const std::string& prefix) {
    // At the last number the name stays taken and the write fails: nothing
    // is replaced.
    while (fileCounter_ < INT_MAX && PictureExists(prefix, fileCounter_)) fileCounter_ += 1;
    const std::string name =
        prefix + Helper::IntToString(fileCounter_, 0) + (bmpCapture_ ? ".bmp" : ".png");
    if (fileCounter_ < INT_MAX) fileCounter_ += 1;
    return name;
}

void GameEngine::QueueFrame(Point2D size) {
    const std::string name = NextPictureName(filePrefix_);
    const int width = std::max(0, Helper::ToIntSaturated(size.x));
    const int height = std::max(0, Helper::ToIntSaturated(size.y));
    // Packing, encoding and writing run on the writer's thread; only the
    // read-back stays in the frame.
    if (bmpCapture_) {
        frameWriter_->Add([name, width, height, pixels = renderer_->GetCurrentScreenRgba(size)]() mutable {
            Engine::PackPixels(pixels, true);
            WritePicture(name, EncodeBmp(name, pixels, width, height), "Fehler beim Schreiben von " + name, false);
        });
    } else {
        frameWriter_->Add([name, width, height, pixels = renderer_->GetCurrentScreenRgba(size)]() mutable {
            Engine::PackPixels(pixels, false);
            WritePicture(name, Common::SavePicture::EncodePng(name, pixels, width, height), "Can't write file " + name,
                         false);
        });
    }
}

void GameEngine::ReportFrameWriteError() {
    const std::string error = frameWriter_->TakeError();
    if (error.empty()) return;
    if (!pictureWriteFailed_) throw Common::Error(error);
    pictureWriteFailed_(error, true);
}

std::string GameEngine::FinishFrameWrites() {
    frameWriter_->Wait();
    return frameWriter_->TakeError();
}

void GameEngine::SavePicture(Point2D size) {
    const std::string name = NextPictureName(screenshotPrefix_);
    const int width = std::max(0, Helper::ToIntSaturated(size.x));
    const int height = std::max(0, Helper::ToIntSaturated(size.y));
    const std::vector<uint8_t> pixels = renderer_->GetCurrentScreen(size, bmpCapture_);
    // Synced: a screenshot is made once.
    try {
        if (bmpCapture_) {
            WritePicture(name, EncodeBmp(name, pixels, width, height), "Fehler beim Schreiben von " + name, true);
        } else {
            WritePicture(name, Common::SavePicture::EncodePng(name, pixels, width, height), "Can't write file " + name,
                         true);
        }
    } catch (const std::exception& e) {
        if (!pictureWriteFailed_) throw;
        screenshotPending_ = false;
        pictureWriteFailed_(e.what(), false);
    }
}

void GameEngine::WriteBmp(const std::string& path, const std::vector<uint8_t>& bgrBottomUp, int width, int height) {
    const std::vector<uint8_t> file = EncodeBmp(path, bgrBottomUp, width, height);
    try {
        Common::File::WriteAllBytes(path, AsText(file), false);
    } catch (const Common::Error&) {
        throw Common::Error("Fehler beim Schreiben von " + path);
    }
}

std::vector<uint8_t> GameEngine::EncodeBmp(const std::string& path, const std::vector<uint8_t>& bgrBottomUp, int width,
                                           int height) {
    if (width <= 0 || height <= 0) throw Common::Error("Bild ohne Pixel kann nicht gespeichert werden: " + path);
    const size_t tight = static_cast<size_t>(width) * 3u;
    if (bgrBottomUp.size() != tight * static_cast<size_t>(height)) {
        throw Common::Error("Falsche Pixelanzahl für " + path);
    }
    const size_t padded = (tight + 3u) / 4u * 4u;
    const size_t pixelBytes = padded * static_cast<size_t>(height);
    if (pixelBytes > 0xFFFFFFFFu - 54u) throw Common::Error("Bild zu groß für BMP: " + path);

    std::vector<uint8_t> file(54 + pixelBytes, 0);
    file[0] = 'B';
    file[1] = 'M';
    PutLe(file, 2, static_cast<uint32_t>(pixelBytes + 54), 4);
    PutLe(file, 10, 54, 4);
    PutLe(file, 14, 40, 4);
    PutLe(file, 18, static_cast<uint32_t>(width), 4);
    PutLe(file, 22, static_cast<uint32_t>(height), 4);
    PutLe(file, 26, 1, 2);
    PutLe(file, 28, 24, 2);
    PutLe(file, 30, 0, 4);
    PutLe(file, 34, static_cast<uint32_t>(pixelBytes), 4);
    PutLe(file, 38, 2835, 4);
    PutLe(file, 42, 2835, 4);
    for (size_t row = 0; row < static_cast<size_t>(height); ++row) {
        std::copy_n(bgrBottomUp.begin() + static_cast<std::ptrdiff_t>(row * tight), tight,
                    file.begin() + static_cast<std::ptrdiff_t>(54 + row * padded));
    }
    return file;
}

void GameEngine::Close() {
    if (closed_) return;
    closed_ = true;
    MyLog::Info("Closing GameEngine");
    // Frames are only queued inside the loop, which waits for them; this
    // is the last word on any that are left.
    const std::string writeError = FinishFrameWrites();
    if (!writeError.empty()) MyLog::Warning(writeError);
    const auto scenes = scenes_;
    for (const auto& scene : scenes) {
        if (scene) scene->Dispose();
    }
    scenes_.clear();
    running_ = false;

    try {
        if (renderer_) renderer_->Dispose();
    } catch (const std::exception& e) {
        MyLog::Info(std::string("Fehler: ") + e.what());
    }

    try {
        if (audio_) audio_->Dispose();
        if (ttfStarted_) {
            TTF_Quit();
            ttfStarted_ = false;
        }
        if (ownsSdl_) SDL_Quit();
        MyLog::Info("GameEngine closed");
    } catch (const std::exception& e) {
        MyLog::Info(std::string("Fehler: ") + e.what());
        MyLog::Info(std::string("SDL_ERROR: ") + SDL_GetError());
    }
}

}  // namespace GameEngine2D
