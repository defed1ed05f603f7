// Offline recording as the user runs it: the real visualiser (application
// scene, engine frame loop, fixed-step clock) renders a ten-second song made
// here (tones, sweeps and noise; mono, 16 bit) at a video resolution of
// 640 x 480 into numbered frames, once as BMP and once as PNG. Run under a
// display (Xvfb with Mesa). The figure that matters is song_s_per_wall_s:
// seconds of song rendered per wall-clock second, lead-in and tail included;
// 1.0 means recording is as fast as listening. ms_per_saved_frame is the wall
// time per written picture (every second frame of the 60 fps clock).
// cpu_s_per_song_s is the CPU time of all the process's threads (Mesa's
// rasteriser threads and the frame writer included) per second of song: the
// work recording costs, which other load on the machine disturbs far less
// than the wall-clock figures; a machine with N idle cores cannot record
// faster than N / cpu_s_per_song_s song seconds per second.
// main_cpu_s_per_song_s is the frame loop's thread alone (scene logic, the
// driver's own work on that thread, the read-back): a recording cannot run
// faster than 1 / main_cpu_s_per_song_s song seconds per second.
// BM_WriteFrame times what the frame writer does with one picture of the
// recording (the middle BMP frame of BM_Record/0, run first): encode it and
// write it beside its name, then rename it into place.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <benchmark/benchmark.h>

#include "BenchSupport.h"

#include "Common/FileSystem/SavePicture.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "visualiser/Data.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Szene.h"

namespace {

using BenchSupport::ProcessCpuSeconds;

namespace fs = std::filesystem;
using Common::Point2D;

constexpr int SongSeconds = 10;
constexpr int SongRate = 44100;

void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Canonical 44-byte header, mono 16 bit: a second of quiet, then tone
// steps, a sweep, noise bursts and a chord, so that the picture keeps moving.
std::string SongWave() {
    std::string data;
    std::mt19937 random(7);
    std::uniform_real_distribution<double> noise(-1.0, 1.0);
    const double pi = 3.14159265358979323846;
    double phase = 0.0;
    for (int i = 0; i < SongSeconds * SongRate; ++i) {
        const double t = static_cast<double>(i) / SongRate;
        double v = 0.0;
        if (t < 1.0) {
            v = 0.0;
        } else if (t < 4.0) {
            const double steps[] = {110.0, 220.0, 440.0, 880.0, 1760.0, 3520.0};
            v = 0.6 * std::sin(2.0 * pi * steps[static_cast<int>((t - 1.0) * 2.0) % 6] * t);
        } else if (t < 6.0) {
            phase += 2.0 * pi * (50.0 + 4000.0 * (t - 4.0) / 2.0) / SongRate;
            v = 0.7 * std::sin(phase);
        } else if (t < 8.0) {
            v = (static_cast<int>(t * 8.0) % 2 == 0) ? 0.5 * noise(random) : 0.0;
        } else {
            v = 0.25 * (std::sin(2.0 * pi * 196.0 * t) + std::sin(2.0 * pi * 247.0 * t) +
                        std::sin(2.0 * pi * 294.0 * t)) * (0.5 + 0.5 * std::sin(2.0 * pi * 2.0 * t));
        }
        PutLe(data, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32000.0))), 2);
    }
    std::string out = "RIFF";
    PutLe(out, static_cast<uint32_t>(36 + data.size()), 4);
    out += "WAVEfmt ";
    PutLe(out, 16, 4);
    PutLe(out, 1, 2);
    PutLe(out, 1, 2);
    PutLe(out, SongRate, 4);
    PutLe(out, SongRate * 2, 4);
    PutLe(out, 2, 2);
    PutLe(out, 16, 2);
    out += "data";
    PutLe(out, static_cast<uint32_t>(data.size()), 4);
    return out + data;
}

// A run folder with the song and the settings of a recording to 640 x 480.
struct RunFolder : BenchSupport::RunFolder {
    RunFolder() : BenchSupport::RunFolder("vistrel-record-bench") {
        fs::create_directories("frames");
        std::ofstream("song.wav", std::ios::binary) << SongWave();
        std::ofstream("settings.txt", std::ios::binary)
            << "[Record]\r\nVideoResolution = 640;480\r\nSaveVideoFramesTo = " << (Path() / "frames").string()
            << "\r\n\r\n";
    }
};

// B, G, R rows, bottom row first: a frame of the BMP recording.
std::vector<uint8_t> g_sampleFrame;
constexpr int FrameWidth = 640;
constexpr int FrameHeight = 480;

struct Totals {
    double wallSeconds = 0.0;
    double cpuSeconds = 0.0;
    double mainCpuSeconds = 0.0;
    double songSeconds = 0.0;
    int frames = 0;
    uintmax_t bytes = 0;
};

// One whole record session in one run of the frame loop: the scene ticks
// until it has started (as the user waits for the picture), then recording
// is switched on; the clock runs from there until the scene has switched it
// off again and every frame is on disk.
Totals RecordOnce(bool bmp) {
    RunFolder run;
    auto engine = BenchSupport::OpenEngine(true);
    Totals totals;
    {
        Common::ConfigFile settings("settings.txt");
        auto szene = Vistrel::Szene::Create(engine.get(), settings);
        engine->SetBmpCapture(bmp);
        Vistrel::RecordSession& session = *Vistrel::Data::Get().GetRecordSession();
        session.SetWaveFile((run.Path() / "song.wav").string());
        std::chrono::steady_clock::time_point start;
        double cpuStart = 0.0;
        double mainCpuStart = 0.0;
        bool started = false;
        engine->OnFrame().Add(&run, "record", [&] {
            if (!started) {
                if (!szene->IsStarted()) return;
                started = true;
                start = std::chrono::steady_clock::now();
                cpuStart = ProcessCpuSeconds();
                mainCpuStart = BenchSupport::ThreadCpuSeconds();
                szene->ToggleRecording();
                if (!szene->IsRecording()) engine->Stop();
            } else if (!szene->IsRecording()) {
                engine->Stop();
            }
        });
        engine->Run();
        totals.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        totals.cpuSeconds = ProcessCpuSeconds() - cpuStart;
        totals.mainCpuSeconds = BenchSupport::ThreadCpuSeconds() - mainCpuStart;
        totals.songSeconds = session.GetLeadIn() + session.GetSongLength() + session.GetTail();
        engine->Close();
    }
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(run.Path() / "frames")) {
        ++totals.frames;
        totals.bytes += entry.file_size();
        names.push_back(entry.path());
    }
    std::sort(names.begin(), names.end());
    if (bmp && !names.empty()) {
        std::ifstream in(names[names.size() / 2], std::ios::binary);
        in.seekg(54);
        g_sampleFrame.assign(static_cast<size_t>(FrameWidth) * FrameHeight * 3, 0);
        in.read(reinterpret_cast<char*>(g_sampleFrame.data()), static_cast<std::streamsize>(g_sampleFrame.size()));
        if (!in) g_sampleFrame.clear();
    }
    engine.reset();
    Vistrel::Data::Reset();
    if (totals.frames == 0) throw std::runtime_error("no frames were recorded");
    return totals;
}

void BM_Record(benchmark::State& state) {
    if (std::getenv("DISPLAY") == nullptr) {
        state.SkipWithError("DISPLAY is not set");
        return;
    }
    const bool bmp = state.range(0) == 0;
    state.SetLabel(bmp ? "bmp" : "png");
    // Quiet: the engine logs every saved frame.
    Common::MyLog::SetOutput([](const std::string&) {});
    Totals totals;
    for (auto _ : state) {
        totals = RecordOnce(bmp);
        state.SetIterationTime(totals.wallSeconds);
    }
    state.counters["song_s_per_wall_s"] = totals.songSeconds / totals.wallSeconds;
    state.counters["song_s"] = totals.songSeconds;
    state.counters["cpu_s_per_song_s"] = totals.cpuSeconds / totals.songSeconds;
    state.counters["main_cpu_s_per_song_s"] = totals.mainCpuSeconds / totals.songSeconds;
    state.counters["frames"] = totals.frames;
    state.counters["ms_per_saved_frame"] = totals.wallSeconds * 1000.0 / std::max(1, totals.frames);
    state.counters["kB_per_frame"] = static_cast<double>(totals.bytes) / 1024.0 / std::max(1, totals.frames);
}
BENCHMARK(BM_Record)->Arg(0)->Arg(1)->Iterations(1)->UseManualTime()->Unit(benchmark::kSecond);

void BM_WriteFrame(benchmark::State& state) {
    if (g_sampleFrame.empty()) {
        state.SkipWithError("no frame: run BM_Record/0 first");
        return;
    }
    const bool bmp = state.range(0) == 0;
    state.SetLabel(bmp ? "bmp" : "png");
    std::vector<uint8_t> rgb = g_sampleFrame;
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) std::swap(rgb[i], rgb[i + 2]);
    const fs::path folder = fs::temp_directory_path() / ("vistrel-write-bench-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    const std::string target = (folder / (bmp ? "frame.bmp" : "frame.png")).string();
    size_t bytes = 0;
    for (auto _ : state) {
        if (bmp) {
            GameEngine2D::GameEngine::WriteBmp(target, g_sampleFrame, FrameWidth, FrameHeight);
            continue;
        }
        const std::vector<uint8_t> encoded = Common::SavePicture::EncodePng(target, rgb, FrameWidth, FrameHeight);
        bytes = encoded.size();
        {
            std::ofstream out(target + ".tmp", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(encoded.data()), static_cast<std::streamsize>(encoded.size()));
        }
        fs::rename(target + ".tmp", target);
    }
    if (bytes == 0) bytes = fs::file_size(target);
    state.counters["kB"] = static_cast<double>(bytes) / 1024.0;
    fs::remove_all(folder);
}
BENCHMARK(BM_WriteFrame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

// No sound device is needed: OpenAL plays into its null back end.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 0) == 0; }();

}  // namespace
