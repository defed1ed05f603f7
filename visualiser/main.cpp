#include <csignal>
#include <memory>

#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "visualiser/Program.h"
#include "visualiser/Szene.h"

int main() {
    // A file size limit fails the write of a picture (EFBIG), which the
    // program reports, instead of killing the process.
    std::signal(SIGXFSZ, SIG_IGN);
    return Vistrel::Program::Run([](Common::ConfigFile& settings, const Vistrel::StartupSettings& startup) {
        const GameEngine2D::VideoSettings video(startup.resolution, 32, startup.fullscreen, startup.multisampling,
                                                startup.maxTextureSize);
        // On a fatal error the engine is left as it is: the process ends.
        auto engine = std::make_unique<GameEngine2D::GameEngine>(video, Vistrel::Program::Title, true);
        Vistrel::Program::CheckDriverLimits(settings);
        auto szene = Vistrel::Szene::Create(engine.get(), settings);
        engine->Run();
        engine->Close();
    });
}
