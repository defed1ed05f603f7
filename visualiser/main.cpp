#include "visualiser/Program.h"

int main() {
    // The engine, the application scene and the frame loop join the body as
    // they are built.
    return Vistrel::Program::Run([](Common::ConfigFile&, const Vistrel::StartupSettings&) {});
}
