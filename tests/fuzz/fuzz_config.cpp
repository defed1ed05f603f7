// settings.txt: the configuration-file reader, every typed view of every
// entry, what the program reads from it at start, and a save that must read
// back to the same groups and entries.

#include <memory>
#include <string>

#include "Common/GameUtil/ConfigFile.h"
#include "FuzzSupport.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "visualiser/Data.h"
#include "visualiser/Program.h"

namespace {

// Builds an Engine with NoWindow{}, so the resolution check below can run without opening a
// window.
class HeadlessEngine : public GameEngine2D::Engine {
public:
    explicit HeadlessEngine(const GameEngine2D::VideoSettings& settings) : Engine(settings, nullptr, NoWindow{}) {}
};

// AsBool, AsInt, AsFloat and AsPoint3D are called unguarded, so any exception from them reaches
// libFuzzer as a crash; only the last three views may refuse with Common::Error.
void ReadEveryView(const Common::ConfigFile& file) {
    for (const auto& group : file.Groups()) {
        for (const auto& data : group->DataList()) {
            data->AsBool();
            data->AsInt();
            data->AsFloat();
            data->AsPoint3D();
            try {
                data->AsPoint2D();
            } catch (const Common::Error& error) {
                Fuzz::Refused(error);
            }
            try {
                data->AsColor();
            } catch (const Common::Error& error) {
                Fuzz::Refused(error);
            }
            try {
                data->AsVector3();
            } catch (const Common::Error& error) {
                Fuzz::Refused(error);
            }
        }
    }
}

// Compares groups in order by name and entry count, then each entry by key and value; the first
// difference aborts, and the message shows both entries through ToLine.
void ExpectSame(const Common::ConfigFile& read, const Common::ConfigFile& again) {
    if (read.Groups().size() != again.Groups().size()) Fuzz::Fail("saved file has another number of groups");
    for (size_t g = 0; g < read.Groups().size(); ++g) {
        const auto& a = *read.Groups()[g];
        const auto& b = *again.Groups()[g];
        if (a.Name() != b.Name()) Fuzz::Fail("group '" + a.Name() + "' read back as '" + b.Name() + "'");
        if (a.DataList().size() != b.DataList().size()) Fuzz::Fail("group '" + a.Name() + "' lost or gained entries");
        for (size_t i = 0; i < a.DataList().size(); ++i) {
            if (a.DataList()[i]->Key() != b.DataList()[i]->Key() ||
                a.DataList()[i]->Value() != b.DataList()[i]->Value()) {
                Fuzz::Fail("entry '" + a.DataList()[i]->ToLine() + "' read back as '" + b.DataList()[i]->ToLine() +
                           "'");
            }
        }
    }
}

}  // namespace

// Runs once before any input; the font is copied into the scratch folder, where the working folder
// points while an input runs.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    Fuzz::ProvideFont();
    return 0;
}

// Each input runs with the scratch folder as working folder; the folder is restored when scratch
// goes out of scope.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Data's record session reads its file from the working folder.
    Fuzz::InScratch scratch;
    Fuzz::WriteFile("settings.txt", Fuzz::AsText(data, size));
    Common::ConfigFile settings(Vistrel::Program::SettingsFile);
    ReadEveryView(settings);

    // The saved copy is read again and must match what was read from the input.
    settings.Save("saved.txt");
    ExpectSame(settings, Common::ConfigFile("saved.txt"));

    // A Common::Error from any startup step counts as a refusal; any other exception escapes and
    // is reported as a crash.
    try {
        const auto startup = Vistrel::Program::ReadStartupSettings(settings);
        // QuietLog is applied again after the startup settings are read and once more after the
        // try, so logging stays as Initialize set it whatever those steps changed.
        Fuzz::QuietLog();
        Vistrel::Data::Create(nullptr, settings, nullptr);
        const HeadlessEngine engine(GameEngine2D::VideoSettings(startup.resolution, 32, startup.fullscreen,
                                                                startup.multisampling, startup.maxTextureSize));
        Vistrel::Data::Get().CheckVideoResolution(*engine.GetFactory());
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    Fuzz::QuietLog();
    // Data is reset after every input, whether or not it was refused, so the next Create starts
    // afresh.
    Vistrel::Data::Reset();
    return 0;
}
