// A style file as the style manager loads it: into a copy of the template
// that the screen's and the dot plane's real connectors make, then applied
// at once and as a fade, with its modifiers and the dot physics running a
// few ticks on the values it set.

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/Point3D.h"
#include "FuzzSupport.h"
#include "GameEngine2D/Physics/World.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleChanger.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/Data/StyleModifier.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/System/ScreenStyle.h"
#include "visualiser/Visuals/DotPlaneStyle.h"
#include "visualiser/Visuals/DotStyle.h"
#include "visualiser/Visuals/StyleableVisual.h"
#include "../visualiser/Visuals/StyleSides.h"

using namespace Vistrel;
using Common::Point3D;
using Common::Vector3;

namespace {

using StyleSides::Plane;
using StyleSides::Screen;

// Loud bands, so that modifiers and the physics have something to move.
struct Bands : IBandSource {
    float GetBandAverage(bool, int32_t, int32_t) override { return 0.7f; }
    float GetBandMax(bool, int32_t, int32_t) override { return 0.9f; }
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    Fuzz::ProvideFont();
    Fuzz::InScratch scratch;
    std::filesystem::create_directories("styles");
    // The visual hands its speed to the application context.
    Common::ConfigFile settings;
    Data::Create(nullptr, settings, nullptr);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Fuzz::InScratch scratch;
    Fuzz::WriteFile("styles/fuzz.txt", Fuzz::AsText(data, size));

    // Everything new per input: a style leaves its values in the styleables.
    auto world = std::make_shared<GameEngine2D::World>(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    auto dots = std::make_shared<DotStyle>([] { return 3u; });
    auto phy = std::make_shared<PhyWorld>(world);
    auto plane = std::make_shared<Plane>(dots, phy);
    Screen screen;
    Bands bands;
    uint32_t random = 12345;
    StyleChanger changer;
    StyleModifier modifier(bands, [&random] { return random = random * 1103515245u + 12345u; });
    const StyleableLookup lookup = [&](VT_ObjectID id) -> IStyleable* {
        if (id == VT_ObjectID::Screen) return &screen;
        if (id == VT_ObjectID::Visual) return plane.get();
        return nullptr;
    };

    std::unique_ptr<StyleManager> manager;
    try {
        manager = std::make_unique<StyleManager>(lookup, changer, modifier);
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
        // A style file that can't be read ends the manager's construction.
        return 0;
    }
    // An array the file gives in another length without spreading stops
    // applying at that item; what came before stays and runs on.
    for (const float duration : {0.0f, 0.5f}) {
        try {
            manager->SetStyle("fuzz", duration);
        } catch (const Common::Error& error) {
            Fuzz::Refused(error);
        }
        modifier.Update(30);
    }
    try {
        const std::array<float, DotPlaneStyle::DotCount> spectrum{0.2f, 0.9f, 0.5f};
        for (int tick = 0; tick < 4; ++tick) {
            changer.Update(200);
            modifier.Update(200);
            plane->ApplySpectrumToPhysics(spectrum);
            world->Update(30, false);
        }
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    return 0;
}
