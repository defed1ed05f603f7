// The starter styles of data/styles through the real application scene: they
// load cleanly, the first is shown at start, and styles are saved, renamed and
// deleted with the real screen and visual as styleables.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"
#include "visualiser/Data/StyleManager.h"
#include "visualiser/System/Screen.h"
#include "visualiser/Visuals/FBdDots.h"
#include "visualiser/Visuals/FBdPlane.h"

using Common::Vector3;
using Vistrel::Data;
using Vistrel::StyleDataItem;
using Vistrel::StyleDataItemBase;
using Vistrel::StyleDataPtr;
using Vistrel::StyleManager;

namespace {

namespace fs = std::filesystem;

// Must hold before OpenAL starts: no sound device is needed here.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

const std::string Warning = "Warn  Warning - ";

std::string S(const Vector3& v) {
    using Common::Helper;
    return Helper::FloatToString(v.x, 4) + ";" + Helper::FloatToString(v.y, 4) + ";" + Helper::FloatToString(v.z, 4);
}

// The starter styles as the repository holds them, sorted by name.
std::vector<std::string> StarterNames() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(SzeneTest::DataDir() / "styles")) {
        if (entry.is_regular_file() && entry.path().extension() == ".txt") names.push_back(entry.path().stem());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string StyleFile(const std::string& name) { return "styles/" + name + ".txt"; }

// Every item of a style with the group and styleable it belongs to.
template <class F>
void ForEachItem(const StyleDataPtr& style, F f) {
    for (const auto& visual : style->GetVisuals()) {
        auto* styleable = Data::Get().GetStyleable(visual->GetObjectId());
        for (const auto& group : visual->GetGroups()) {
            const auto point = styleable->GetStyleConnector()->GetConnectGroup(group->GetName());
            for (const auto& item : group->GetItems()) {
                f(styleable->GetName() + "." + group->GetName(), *item, point->GetConnectData(item->GetDataId()));
            }
        }
    }
}

class StyleScene : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        StartEngine();
        StartSzene();
        manager = Data::Get().GetStyleManager();
        ASSERT_NE(manager, nullptr);
    }

    std::vector<std::string> Warnings(size_t from = 0) const {
        std::vector<std::string> found;
        for (size_t i = from; i < log.Printed().size(); ++i) {
            if (log.Printed()[i].rfind(Warning, 0) == 0) found.push_back(log.Printed()[i]);
        }
        return found;
    }

    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& style : manager->GetStyles()) names.push_back(style->GetName());
        return names;
    }

    StyleManager* manager = nullptr;
};

}  // namespace

TEST_F(StyleScene, StarterStylesLoadWithoutWarningAndTheFirstIsShownAtOnce) {
    const auto starters = StarterNames();
    ASSERT_GE(starters.size(), 3u);
    EXPECT_EQ(Names(), starters);

    // Nothing of loading or applying a style warned: no unknown section or
    // group, no dropped modifier, no refused blend value or picture.
    const auto texts = log.PrintedTexts();
    const auto from = std::find(texts.begin(), texts.end(), "init styles");
    const auto to = std::find(from, texts.end(), "init Videorendering FBO");
    ASSERT_TRUE(to != texts.end());
    for (auto at = from; at != to; ++at) {
        EXPECT_NE(log.Printed()[static_cast<size_t>(at - texts.begin())].rfind(Warning, 0), 0u) << *at;
    }

    const auto current = manager->GetCurrentStyle();
    ASSERT_NE(current, nullptr);
    EXPECT_EQ(current->GetName(), starters.front());

    // The file's values, read on their own, are what the screen and the
    // visual show.
    const Common::ConfigFile file(StyleFile(starters.front()));
    const auto screen = szene->GetScreen();
    const auto visual = szene->GetVisual();
    EXPECT_EQ(S(screen->GetWischVis()), S(file.GetGroup("screeny.Standard")->GetData("WischVis#0")->AsVector3()));
    EXPECT_EQ(screen->GetTextures(), file.GetGroup("screeny.Standard")->GetData("Textures#0")->Value());
    EXPECT_EQ(S(visual->GetDots()->GetPositionAt(5)),
              S(file.GetGroup("FBdPlane.Dots")->GetData("Position#5")->AsVector3()));
    EXPECT_EQ(visual->GetTextures(), file.GetGroup("FBdPlane.Dot")->GetData("Textures#0")->Value());

    // And so is every value of the style that the clock has not modified yet.
    ForEachItem(current, [](const std::string& section, const StyleDataItemBase& item,
                            const Vistrel::StyleConnectDataPtr& point) {
        const std::string where = section + " " + item.GetDataId();
        if (item.GetDataType() != Vistrel::Style_DataType::type_vector3) return;
        const auto& values = *dynamic_cast<const StyleDataItem<Vector3>&>(item).GetValues();
        if (point->GetKind() == Vistrel::StyleConnectKind::Single) {
            EXPECT_EQ(S(point->AsSingle<Vector3>().GetValue()), S(values.front())) << where;
        } else if (item.GetCount() == point->GetCount()) {
            const auto shown = point->AsArray<Vector3>().GetValues();
            for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(S((*shown)[i]), S(values[i])) << where << "#" << i;
        }
    });
}

TEST_F(StyleScene, EveryStarterStyleStaysInItsRangesAndRunsWithoutWarning) {
    for (const auto& style : manager->GetStyles()) {
        ForEachItem(style, [&](const std::string& section, const StyleDataItemBase& item,
                               const Vistrel::StyleConnectDataPtr& point) {
            const std::string where = style->GetName() + " " + section + " " + item.GetDataId();
            const auto range = point->GetRange();
            const double scale = std::pow(10.0, range.decimals);
            const auto check = [&](float v) {
                EXPECT_GE(v, range.min) << where;
                EXPECT_LE(v, range.max) << where;
                // The editor keeps values to the item's decimals.
                EXPECT_NEAR(v * scale, std::round(v * scale), 0.01) << where << " " << v;
            };
            if (item.GetDataType() == Vistrel::Style_DataType::type_float) {
                for (float v : *dynamic_cast<const StyleDataItem<float>&>(item).GetValues()) check(v);
            } else if (item.GetDataType() == Vistrel::Style_DataType::type_vector3) {
                for (const Vector3& v : *dynamic_cast<const StyleDataItem<Vector3>&>(item).GetValues()) {
                    check(v.x);
                    check(v.y);
                    check(v.z);
                }
                if (item.GetModifierCount() == 0) return;
                for (const auto& modifier : *item.GetModifiers()) {
                    EXPECT_GE(static_cast<int>(modifier->GetMode()), 0) << where;
                    EXPECT_LE(static_cast<int>(modifier->GetMode()), 3) << where;
                    EXPECT_GE(modifier->GetBandFrom(), 0) << where;
                    EXPECT_LT(modifier->GetBandFrom(), modifier->GetBandTo()) << where;
                    EXPECT_LE(modifier->GetBandTo(), Data::BandCount) << where;
                }
            }
        });

        // Applied and run through a few clock steps with loud bands: the
        // modifiers, the fade and the physics take it without a warning.
        const size_t before = log.Printed().size();
        manager->SetStyle(style->GetName(), 0.0f);
        std::vector<float> bands(Data::BandCount);
        for (int tick = 0; tick < 20; ++tick) {
            for (size_t i = 0; i < bands.size(); ++i) bands[i] = (tick + i) % 4 == 0 ? 0.9f : 0.2f;
            Data::Get().GetDataMemory().Update(&bands, 30);
            szene->GetVisual()->ApplySpectrumToPhysics();
            szene->UpdateSzene(30);
        }
        EXPECT_EQ(Warnings(before), std::vector<std::string>()) << style->GetName();
    }
}

TEST_F(StyleScene, SavesRenamesAndDeletesStyleFilesThroughTheScene) {
    const auto starters = StarterNames();
    ASSERT_GE(starters.size(), 3u);

    // Saved under a new name, every loaded starter style is its file byte
    // for byte: nothing of it was unknown, missing or out of canonical form.
    for (const auto& name : starters) {
        auto copy = manager->GetStyle(name)->Clone();
        copy->SetName(name + "-copy");
        manager->SaveNewStyle(copy);
        EXPECT_EQ(TestSupport::ReadBytes(StyleFile(name + "-copy")), TestSupport::ReadBytes(StyleFile(name))) << name;
    }
    EXPECT_EQ(manager->GetCurrentStyle()->GetName(), starters.front());  // saving applies nothing

    // Saved over and renamed: the new file holds the edit, the old file is
    // gone, the style keeps its place in the list and becomes current.
    const std::string edited = starters[1] + "-copy";
    auto style = manager->GetStyle(edited)->Clone();
    auto& size = dynamic_cast<StyleDataItem<Vector3>&>(
        *style->GetVisual(Vistrel::VT_ObjectID::Visual)->GetGroup("Dot")->GetItem("Size"));
    size.SetValue(0, Vector3(0.75f, 1.25f, 0.0f));
    const auto before = Names();
    const auto place = std::find(before.begin(), before.end(), edited) - before.begin();
    manager->SaveOverStyle(style, "renamed");
    EXPECT_FALSE(fs::exists(StyleFile(edited)));
    EXPECT_EQ(Names()[static_cast<size_t>(place)], "renamed");
    EXPECT_EQ(manager->GetCurrentStyle(), style);
    const Common::ConfigFile renamed(StyleFile("renamed"));
    EXPECT_EQ(renamed.GetGroup("FBdPlane.Dot")->GetData("Size#0")->Value(), "0.7500000;1.2500000;0.0000000");
    // Only that line differs from the starter it came from.
    const Common::ConfigFile original(StyleFile(starters[1]));
    ASSERT_EQ(renamed.Groups().size(), original.Groups().size());
    for (size_t g = 0; g < renamed.Groups().size(); ++g) {
        const auto& a = renamed.Groups()[g]->DataList();
        const auto& b = original.Groups()[g]->DataList();
        ASSERT_EQ(a.size(), b.size());
        for (size_t i = 0; i < a.size(); ++i) {
            if (a[i]->Key() == "Size#0" && renamed.Groups()[g]->Name() == "FBdPlane.Dot") continue;
            EXPECT_EQ(a[i]->ToLine(), b[i]->ToLine());
        }
    }

    // Deleting the first style removes its file and shows the next one at once.
    const auto next = manager->GetStyles()[1];
    manager->DeleteStyle(starters.front());
    EXPECT_FALSE(fs::exists(StyleFile(starters.front())));
    EXPECT_EQ(manager->GetStyle(starters.front()), nullptr);
    EXPECT_EQ(manager->GetCurrentStyle(), next);
    const auto& wischVis = dynamic_cast<StyleDataItem<Vector3>&>(
        *next->GetVisual(Vistrel::VT_ObjectID::Screen)->GetGroup("Standard")->GetItem("WischVis"));
    EXPECT_EQ(S(szene->GetScreen()->GetWischVis()), S(wischVis.GetValue(0)));

    // What is on disk is what the next start loads.
    std::vector<std::string> onDisk;
    for (const auto& entry : fs::directory_iterator("styles")) onDisk.push_back(entry.path().stem());
    std::sort(onDisk.begin(), onDisk.end());
    auto listed = Names();
    std::sort(listed.begin(), listed.end());
    EXPECT_EQ(onDisk, listed);
}

