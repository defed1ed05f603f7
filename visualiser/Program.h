#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/Point2D.h"

namespace Vistrel {

// What the entry point reads from group "Vistrel" of settings.txt.
struct StartupSettings {
    bool showLog = false;
    Common::Point2D resolution;
    bool fullscreen = false;
    bool multisampling = false;
    int32_t maxTextureSize = 512;
};

// The entry point's steps, kept in the library so that tests can run them.
class Program {
public:
    static constexpr const char* SettingsFile = "settings.txt";
    static constexpr const char* ErrorFile = "_error.txt";
    static constexpr const char* Title = "Vistrel";
    // The group of the recording settings, read by Data.
    static constexpr const char* RecordGroup = "Record";
    static constexpr const char* ResolutionKey = "resolution";
    static constexpr const char* VideoResolutionKey = "VideoResolution";
    // The largest sizes a setting may ask for before the window opens. SDL
    // 1.2 keeps a row's bytes in 16 bits (16383 pixels of 32 bits) and X11
    // sizes and places in 16 bits; the driver's own limit, often lower, is
    // known once the window is open.
    static constexpr int32_t LargestWindowWidth = 16383;
    static constexpr int32_t LargestEdge = 32767;

    // Reads the start-up keys, adding missing ones with their defaults to the
    // in-memory settings, and switches the console log on at once when asked.
    // Then checks the window size and the video size of group "Record":
    // anything but two positive whole numbers within the largest sizes above
    // throws an error that names the setting, its group and its value.
    static StartupSettings ReadStartupSettings(Common::ConfigFile& settings);

    // Once the GL context exists and before any frame buffer is made: throws
    // when the window or the video size has an edge larger than the driver
    // can draw into (largestFrame; the driver's when not given).
    static void CheckDriverLimits(Common::ConfigFile& settings);
    static void CheckDriverLimits(Common::ConfigFile& settings, int32_t largestFrame);
    // The largest frame edge of the current GL context: the least of its
    // largest texture, render buffer and viewport.
    static int32_t LargestDriverFrame();

    // Everything that follows reading the settings: the engine, the scene and
    // the frame loop.
    using Body = std::function<void(Common::ConfigFile& settings, const StartupSettings& startup)>;

    // Reads settings.txt and runs body inside the one catch-all handler.
    // Returns 0 after a normal end and 1 after a fatal error, which leaves
    // _error.txt with the last log lines.
    static int Run(const Body& body);

    // Writes the log ring, newest line first, to path.
    static void WriteErrorFile(const std::string& path);

private:
    static int Fail(const std::string& message);
};

}  // namespace Vistrel
