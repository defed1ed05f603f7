/*
 * Runs the program's start-up steps so tests can call them. It reads settings.txt, adding missing
 * keys. It rejects a window or video size that is not two positive whole numbers within fixed
 * limits, before any window exists. After the GL context exists, CheckDriverLimits repeats the
 * size check against the driver's reported limits. Run wraps everything in one handler that turns
 * any exception into return code 1 and writes the log ring to _error.txt.
 */
#include "visualiser/Program.h"

#include <GL/glew.h>

#include <algorithm>
#include <exception>
#include <iostream>
#include <optional>
#include <string_view>
#include <utility>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "visualiser/Data.h"

namespace Vistrel {

using Common::ConfigFile;
using Common::Helper;
using Common::MyLog;

namespace {

// One side of a size: a whole number, optionally with a point and zeros
// after it (the program writes 900 as 900.0000000), blanks around it.
// Signs, exponents, hexadecimal, nan and inf are not sizes.
std::optional<int64_t> WholeEdge(std::string_view text) {
    // Only spaces and tabs count as blanks.
    const auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    size_t at = 0;
    int64_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') {
        // Anything this long is too large anyway; stop before it overflows.
        value = std::min<int64_t>(value * 10 + (text[at] - '0'), int64_t{1} << 40);
        ++at;
    }
    // Text with no leading digit, such as "", ".5" or "-3", is not a size.
    if (at == 0) return std::nullopt;
    // "900.0000000" reads as 900. "900.5" stops at the '5', so the end check below rejects it.
    if (at < text.size() && text[at] == '.') {
        ++at;
        while (at < text.size() && text[at] == '0') ++at;
    }
    if (at != text.size()) return std::nullopt;
    return value;
}

// Width and height of a width;height value, or nothing when the value is
// not two positive whole numbers.
std::optional<std::pair<int64_t, int64_t>> Size(const std::string& value) {
    // Only the first ';' splits the text. For "1;2;3", the height is "2;3", which fails.
    const size_t split = value.find(';');
    if (split == std::string::npos) return std::nullopt;
    const auto width = WholeEdge(std::string_view(value).substr(0, split));
    const auto height = WholeEdge(std::string_view(value).substr(split + 1));
    // Zero is rejected here, so "0;600" is not a size.
    if (!width || !height || *width < 1 || *height < 1) return std::nullopt;
    return std::make_pair(*width, *height);
}

std::string Named(const std::string& group, const std::string& key, const std::string& value) {
    return std::string(Program::SettingsFile) + ": " + key + " = " + value + " in group [" + group + "]";
}

void CheckSize(const std::string& group, const std::string& key, const std::string& value, int32_t largestWidth,
               int32_t largestHeight) {
    const auto size = Size(value);
    if (!size || size->first > largestWidth || size->second > largestHeight) {
        throw Common::Error(Named(group, key, value) + " must be two positive whole numbers width;height, at most " +
                            std::to_string(largestWidth) + ";" + std::to_string(largestHeight));
    }
}

void CheckFits(const std::string& group, const std::string& key, const std::string& value, int32_t largestFrame) {
    const auto size = Size(value);
    // A value Size can't read passes this check, including the empty default added by
    // CheckDriverLimits for a missing key. Only a readable size with an edge above largestFrame
    // throws.
    if (size && std::max(size->first, size->second) > largestFrame) {
        throw Common::Error(Named(group, key, value) + " is larger than this graphics driver can draw: at most " +
                            std::to_string(largestFrame) + " pixels a side");
    }
}

}  // namespace

StartupSettings Program::ReadStartupSettings(ConfigFile& settings) {
    auto group = settings.GetOrCreateGroup(Title);
    StartupSettings startup;
    startup.showLog = group->GetOrAddData("showLog", "0")->AsBool();
    // The log flag is set at once, so logging from here on already follows the setting.
    MyLog::ShowLog = startup.showLog;
    // The default is written the way the program writes sizes, "900.0000000;600.0000000", which
    // WholeEdge accepts.
    const std::string resolution = Helper::FloatToString(900.0f, 7) + ";" + Helper::FloatToString(600.0f, 7);
    const auto resolutionData = group->GetOrAddData(ResolutionKey, resolution);
    startup.fullscreen = group->GetOrAddData("fullscreen", "0")->AsBool();
    startup.multisampling = group->GetOrAddData("multisampling", "0")->AsBool();
    // maxTextureSize is read as is, with no range check.
    startup.maxTextureSize = group->GetOrAddData("maxTextureSize", "512")->AsInt();

    // A size the window or the frames can't have would end later with a
    // message that names neither the setting nor the value.
    CheckSize(Title, ResolutionKey, resolutionData->Value(), LargestWindowWidth, LargestEdge);
    // AsPoint2D only ever sees a value that passed CheckSize.
    startup.resolution = resolutionData->AsPoint2D();
    const auto video = settings.GetOrCreateGroup(RecordGroup)
                           ->GetOrAddData(VideoResolutionKey, Data::DefaultVideoResolution());
    // The video size is not a window size, so both of its edges use LargestEdge.
    CheckSize(RecordGroup, VideoResolutionKey, video->Value(), LargestEdge, LargestEdge);
    return startup;
}

void Program::CheckDriverLimits(ConfigFile& settings) { CheckDriverLimits(settings, LargestDriverFrame()); }

void Program::CheckDriverLimits(ConfigFile& settings, int32_t largestFrame) {
    CheckFits(Title, ResolutionKey, settings.GetOrCreateGroup(Title)->GetOrAddData(ResolutionKey, "")->Value(),
              largestFrame);
    CheckFits(RecordGroup, VideoResolutionKey,
              settings.GetOrCreateGroup(RecordGroup)->GetOrAddData(VideoResolutionKey, "")->Value(), largestFrame);
}

// Needs a current GL context, since it queries the driver directly.
int32_t Program::LargestDriverFrame() {
    GLint texture = 0;
    GLint renderBuffer = 0;
    GLint viewport[2] = {0, 0};
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &texture);
    glGetIntegerv(GL_MAX_RENDERBUFFER_SIZE_EXT, &renderBuffer);
    glGetIntegerv(GL_MAX_VIEWPORT_DIMS, viewport);
    // A limit the driver does not report (0) limits nothing.
    int32_t largest = LargestEdge;
    for (const GLint limit : {texture, renderBuffer, viewport[0], viewport[1]}) {
        // With a texture limit of 8192 and render buffer and viewport limits of 16384, the result
        // is 8192. If all four report 0, the result is 32767.
        if (limit > 0) largest = std::min<int32_t>(largest, limit);
    }
    return largest;
}

int Program::Run(const Body& body) {
    try {
        // The settings are opened inside the try block, so a failing read also ends in Fail and
        // return code 1.
        ConfigFile settings(SettingsFile);
        const StartupSettings startup = ReadStartupSettings(settings);
        // An empty body only reads and checks the settings, then returns 0.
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
    // Fail has its own handler, so a failure while writing the error file can't escape Run. The
    // result is 1 in every case.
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
