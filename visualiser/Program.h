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

    // Reads the start-up keys, adding missing ones with their defaults to the
    // in-memory settings, and switches the console log on at once when asked.
    static StartupSettings ReadStartupSettings(Common::ConfigFile& settings);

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
