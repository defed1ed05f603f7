// The style model drives the visual's and the screen's style items: the
// template reads every point, and a style file read into it reaches the
// dots, the physics and the screen.

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/World.h"
#include "support/TestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/System/PhyData.h"
#include "visualiser/System/PhyMass.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/System/ScreenStyle.h"
#include "visualiser/Visuals/DotPlaneStyle.h"
#include "visualiser/Visuals/DotStyle.h"
#include "visualiser/Visuals/StyleableVisual.h"
#include "StyleSides.h"

using Common::Point3D;
using Common::Vector3;
using namespace Vistrel;

namespace {

namespace fs = std::filesystem;

using StyleSides::Plane;
using StyleSides::Screen;

// Band source that answers zero for every band average and maximum, so the modifier always sees
// silence.
struct NoBands : IBandSource {
    float GetBandAverage(bool, int32_t, int32_t) override { return 0.0f; }
    float GetBandMax(bool, int32_t, int32_t) override { return 0.0f; }
};

// Members start in declaration order: the temporary folder exists before the working directory
// moves into it, so every relative path below ("settings.txt", "styles/…") lands there. The plane
// is built in the constructor body only after Data::Create, and the destructor resets Data for the
// next test.
struct VisualStyleModelTest : ::testing::Test {
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    std::shared_ptr<GameEngine2D::World> world =
        std::make_shared<GameEngine2D::World>(Point3D(0.0f, 0.0f, 0.0f), 0.002f);
    std::shared_ptr<DotStyle> dots = std::make_shared<DotStyle>([] { return 3u; });
    std::shared_ptr<PhyWorld> phy = std::make_shared<PhyWorld>(world);
    std::shared_ptr<Plane> plane;
    Screen screen;
    NoBands bands;
    StyleChanger changer;
    StyleModifier modifier{bands, [] { return 0u; }};

    VisualStyleModelTest() {
        // copy_file throws if the system font is missing, which fails the test before any style is
        // read.
        fs::copy_file("/usr/share/fonts/truetype/ttf-bitstream-vera/Vera.ttf", dir.File("Vera.ttf"));
        TestSupport::WriteBytes("settings.txt", "");
        Common::ConfigFile settings("settings.txt");
        Data::Create(nullptr, settings, nullptr);
        plane = std::make_shared<Plane>(dots, phy);
    }
    ~VisualStyleModelTest() override { Data::Reset(); }

    // Each call returns a new manager whose lookup maps Screen to the fixture's screen, Visual to
    // the plane, and any other id to nullptr.
    std::unique_ptr<StyleManager> Manager() {
        return std::make_unique<StyleManager>(
            [this](VT_ObjectID id) -> IStyleable* {
                if (id == VT_ObjectID::Screen) return &screen;
                if (id == VT_ObjectID::Visual) return plane.get();
                return nullptr;
            },
            changer, modifier);
    }

    // Every line, the last included, ends in "\r\n", so a file ending in a section header leaves a
    // clean line for later appends.
    static void WriteStyle(const std::string& name, const std::vector<std::string>& lines) {
        std::string text;
        for (const auto& line : lines) text += line + "\r\n";
        fs::create_directories("styles");
        TestSupport::WriteBytes("styles/" + name + ".txt", text);
    }
};

}  // namespace

TEST_F(VisualStyleModelTest, StyleFilesReachDotsPhysicsAndScreen) {
    WriteStyle("red", {"[screeny.Standard]", "Textures#0 = cBlack.png;cTrans.png",
                       "WischVis#0 = 1.0000000;0.9000000;0.0000000", "visualBlend#0 = 15.0000000;7.0000000;0.0000000",
                       "", "[FBdPlane.Standard]", "Speed#0 = 0.2500000;0.0100000;0.0000000", "", "[FBdPlane.Dot]",
                       "Size#0 = 2.0000000;0.0000000;0.0000000", "", "[FBdPlane.Physic]",
                       "UsePhysic#0 = 1.0000000;2.0000000;3.0000000", "MiscSettings#0 = 1.0000000;0.5000000;0.0000000",
                       "", "[FBdPlane.Dots]"});
    // Array items carry all 46 values.
    std::string dotLines;
    // Forty-six Color entries: entry 0 is red (1,0,0) and the rest white, so colour 0's green of 0
    // can only come from the file.
    for (int i = 0; i < 46; ++i) {
        dotLines += "Color#" + std::to_string(i) + (i == 0 ? " = 1.0000000;0.0000000;0.0000000\r\n"
                                                           : " = 1.0000000;1.0000000;1.0000000\r\n");
    }
    // Position#1 is (10,20) and every other position is (3,3), so index 1 can be told apart at the
    // dots and at the physics masses.
    for (int i = 0; i < 46; ++i) {
        dotLines += "Position#" + std::to_string(i) + (i == 1 ? " = 10.0000000;20.0000000;0.0000000\r\n"
                                                              : " = 3.0000000;3.0000000;0.0000000\r\n");
    }
    // The lines are appended after the trailing "[FBdPlane.Dots]" header, so they fall into that
    // section.
    const auto bytes = TestSupport::ReadBytes("styles/red.txt");
    TestSupport::WriteBytes("styles/red.txt", std::string(bytes.begin(), bytes.end()) + dotLines);
    auto manager = Manager();
    manager->SetStyle("red", 0.0f);

    EXPECT_FLOAT_EQ(screen.GetWischVis().y, 0.9f);
    // The file's visualBlend of 15;7 is refused: x keeps 6 rather than 15, and the log ends with
    // the refusal message.
    EXPECT_FLOAT_EQ(screen.GetVisualBlend().x, 6.0f);  // refused
    EXPECT_TRUE(log.PrintedEndsWith("VisualBlend, invalid Values"));
    // The FBdPlane.Standard Speed x of 0.25 reaches the shared Data as the memory decay.
    EXPECT_FLOAT_EQ(Data::Get().GetMemoryDecay().x, 0.25f);
    EXPECT_FLOAT_EQ(dots->GetDotSize().x, 2.0f);
    EXPECT_TRUE(plane->IsPhysicsOn());
    // UsePhysic's y of 2 appears as the world's gravity along x.
    EXPECT_FLOAT_EQ(world->Gravity().X(), 2.0f);
    EXPECT_EQ(phy->GetClosingSpring() != nullptr, true);
    EXPECT_FLOAT_EQ(dots->GetColorAt(0).y, 0.0f);
    EXPECT_FLOAT_EQ(dots->GetColorAt(1).y, 1.0f);  // from the template
    EXPECT_FLOAT_EQ(dots->GetPositionAt(1).x, 10.0f);
    EXPECT_FLOAT_EQ(dots->GetPositionAt(2).x, 3.0f);
    // Position#1's y of 20 becomes mass 1's home, so file positions reach the physics as well as
    // the dots.
    EXPECT_FLOAT_EQ((*phy->GetMasses())[1]->GetHome().y, 20.0f);
}
