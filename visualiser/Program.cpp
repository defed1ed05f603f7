#include "visualiser/Program.h"

#include <exception>
#include <iostream>

#include "Common/FileSystem/File.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"

namespace Vistrel {

using Common::ConfigFile;
using Common::Helper;
using Common::MyLog;

StartupSettings Program::ReadStartupSettings(ConfigFile& settings) {
    auto group = settings.GetOrCreateGroup(Title);
    StartupSettings startup;
    startup.showLog = group->GetOrAddData("showLog", "0")->AsBool();
    MyLog::ShowLog = startup.showLog;
    const std::string resolution = Helper::FloatToString(900.0f, 7) + ";" + Helper::FloatToString(600.0f, 7);
    startup.resolution = group->GetOrAddData("resolution", resolution)->AsPoint2D();
    startup.fullscreen = group->GetOrAddData("fullscreen", "0")->AsBool();
    startup.multisampling = group->GetOrAddData("multisampling", "0")->AsBool();
    startup.maxTextureSize = group->GetOrAddData("maxTextureSize", "512")->AsInt();
    return startup;
}

int Program::Run(const Body& body) {
    try {
        ConfigFile settings(SettingsFile);
        const StartupSettings startup = ReadStartupSettings(settings);
        if (body) {
            body(settings, startup);
        }
        return 0;
    } catch (const std::exception& e) {
        return Fail(e.what());
    } catch (...) {
        return Fail("Unknown error");
    }
}

int Program::Fail(const std::string& message) {
    try {
        MyLog::Warning(message);
        WriteErrorFile(ErrorFile);
    } catch (const std::exception& e) {
        // Nothing is left to report to but the console.
        std::cerr << "Can't write " << ErrorFile << ": " << e.what() << std::endl;
    } catch (...) {
        std::cerr << "Can't write " << ErrorFile << std::endl;
    }
    return 1;
}

void Program::WriteErrorFile(const std::string& path) {
    Common::File::WriteLines(path, MyLog::RingNewestFirst());
}

}  // namespace Vistrel
