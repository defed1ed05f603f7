/*
 * Passes the dot-plane visual's style settings on to a DotStyle and a PhyWorld, and keeps the back
 * blend, texture names and physics switch itself. The physicsOn_ flag gates the rest. While it is
 * set, every change to homes or destinations is resent to the physics and spectrum bands reach it.
 * Switching it on copies both arrays to the masses and resets them. AddVisualStyleItems registers
 * connector items whose lambdas capture this and raw pointers to the DotStyle, PhyData and
 * BlastPoint. Using those items therefore relies on this object and those parts staying alive. The
 * virtual hooks ApplyBackBlend and LoadStyleTexture let a subclass act on accepted values.
 */
#include "visualiser/Visuals/DotPlaneStyle.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Physics/World.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/System/PhyData.h"
#include "visualiser/System/PhyWorld.h"
#include "visualiser/Visuals/DotStyle.h"

namespace Vistrel {

using Common::Vector3;
using GameEngine2D::NumberRange;

// Delegates so the null checks live in one place, shared with the protected default-constructor
// path that calls AttachParts later.
DotPlaneStyle::DotPlaneStyle(std::shared_ptr<DotStyle> dots, std::shared_ptr<PhyWorld> phyWorld) {
    AttachParts(std::move(dots), std::move(phyWorld));
}

void DotPlaneStyle::AttachParts(std::shared_ptr<DotStyle> dots, std::shared_ptr<PhyWorld> phyWorld) {
    // Both arguments are checked before either member is assigned, so a throw leaves the previous
    // parts in place.
    if (!dots) throw Common::IllegalArgument("dots is null");
    if (!phyWorld) throw Common::IllegalArgument("phyWorld is null");
    dots_ = std::move(dots);
    phyWorld_ = std::move(phyWorld);
}

void DotPlaneStyle::SetBackBlendTypes(const Vector3& v) {
    // An empty result means the pair was refused; backBlendTypes_ and the hook are left untouched.
    const auto pair = VisualMath::CheckBlendPair(v, "BackBlendTypes");
    if (!pair) return;
    // The whole vector, z included, is stored before the hook runs, so GetBackBlendTypes already
    // returns it inside ApplyBackBlend.
    backBlendTypes_ = v;
    ApplyBackBlend(*pair, Common::Helper::ToIntSaturated(v.z));
}

void DotPlaneStyle::SetMiscSettings(const Vector3& v) {
    // x goes to the world's ring setting first; the full vector is then stored so GetMiscSettings
    // reads it back from the physics data.
    phyWorld_->SetConnectThreadEnd(v.x);
    phyWorld_->GetPhyData()->SetMiscSettings(v);
}

Vector3 DotPlaneStyle::GetMiscSettings() const { return phyWorld_->GetPhyData()->GetMiscSettings(); }

void DotPlaneStyle::SetUsePhysic(const Vector3& v) {
    phyWorld_->GetPhyData()->SetUsePhysic(v);
    // Gravity comes from y and z and is applied on every call, even when physics stays off.
    phyWorld_->GetWorld()->SetGravity(Common::Point3D(v.y, v.z, 0.0f));
    // Exact comparison: 0.999 or 2 count as off.
    const bool on = v.x == 1.0f;
    // Only an off-to-on change copies homes and destinations and resets the masses. For x values
    // 1, 1, 0, 1 the copy and reset happen on the first and fourth calls only.
    if (on && !physicsOn_) {
        HomesToPhysics();
        DestinationsToPhysics();
        phyWorld_->ResetMasses();
    }
    // Updated on every call, so any x other than exactly 1 turns physics off.
    physicsOn_ = on;
}

Vector3 DotPlaneStyle::GetUsePhysic() const { return phyWorld_->GetPhyData()->GetUsePhysic(); }

void DotPlaneStyle::SetTextures(const std::string& value) {
    Common::MyLog::Info("FBdPlane, Setting Textures");
    // The two messages cover a list without four names. Each changed name is loaded through
    // LoadStyleTexture with its slot index, and a false return keeps the old name.
    VisualMath::ApplyTextureList(
        value, textures_, {"NewPlane.Textures values.length != 4", "NewPlane.Textures needs 4 textures"},
        [this](std::size_t index, const std::string& name) { return LoadStyleTexture(index, name); });
}

void DotPlaneStyle::ApplySpectrumToPhysics() {
    // Checked here so the peak memory is not read while physics is off; the span overload checks
    // again for callers that pass bands directly.
    if (!physicsOn_) return;
    ApplySpectrumToPhysics(Data::Get().GetDataMemory().GetCurrent());
}

void DotPlaneStyle::ApplySpectrumToPhysics(std::span<const float> currentBands) {
    if (physicsOn_) phyWorld_->ApplySpectrum(currentBands);
}

// Sends the whole home array, so even a single-dot edit resends all entries.
void DotPlaneStyle::HomesToPhysics() { phyWorld_->SetHomePositions(*dots_->GetPositions()); }

void DotPlaneStyle::DestinationsToPhysics() { phyWorld_->SetDestinations(*dots_->GetDestinations()); }

void DotPlaneStyle::SetDotPositions(const StyleArray<Vector3>& values) {
    dots_->SetPositions(values);
    // With physics off the homes reach the masses only when physics is switched on.
    if (physicsOn_) HomesToPhysics();
}

StyleArray<Vector3> DotPlaneStyle::GetDotPositions() const { return dots_->GetPositions(); }

void DotPlaneStyle::SetDotPosition(int32_t index, const Vector3& value) {
    dots_->SetPositionAt(index, value);
    if (physicsOn_) HomesToPhysics();
}

Vector3 DotPlaneStyle::GetDotPosition(int32_t index) const { return dots_->GetPositionAt(index); }

void DotPlaneStyle::SetDotDestinations(const StyleArray<Vector3>& values) {
    dots_->SetDestinations(values);
    // Same rule as the homes: destinations follow the dots only while physics is on.
    if (physicsOn_) DestinationsToPhysics();
}

StyleArray<Vector3> DotPlaneStyle::GetDotDestinations() const { return dots_->GetDestinations(); }

void DotPlaneStyle::SetDotDestination(int32_t index, const Vector3& value) {
    dots_->SetDestinationAt(index, value);
    if (physicsOn_) DestinationsToPhysics();
}

Vector3 DotPlaneStyle::GetDotDestination(int32_t index) const { return dots_->GetDestinationAt(index); }

void DotPlaneStyle::AddVisualStyleItems(StyleConnector& connector) {
    connector.GetDefaultGroup();  // nothing of its own in "Standard"
    // A raw pointer for the lambdas; it stays valid only while dots_ keeps the DotStyle alive.
    DotStyle* dots = dots_.get();
    // Adds one three-component item and labels its components from a semicolon-separated list.
    const auto vec3 = [](const std::shared_ptr<StyleConnectGroup>& group, const char* id, auto set, auto get,
                         NumberRange range, const char* names) {
        group->AddConnectVec3(id, set, get, range)->SetComponentNames(names);
    };

    auto dot = connector.AddConnectGroup("Dot");
    vec3(dot, "Visibility", [dots](const Vector3& v) { dots->SetVisibility(v); },
         [dots] { return dots->GetVisibility(); }, NumberRange{-100.0f, 100.0f, 2}, "init;influence;n/a");
    vec3(dot, "Size", [dots](const Vector3& v) { dots->SetDotSize(v); }, [dots] { return dots->GetDotSize(); },
         NumberRange{-10.0f, 10.0f, 2}, "init;influence;n/a");
    vec3(dot, "Color", [dots](const Vector3& v) { dots->SetColorFactors(v); },
         [dots] { return dots->GetColorFactors(); }, NumberRange{-10.0f, 10.0f, 2}, "init;influence;n/a");
    // The four texture names travel as one string item, split and joined by SetTextures and
    // GetTextures.
    dot->AddConnectChar("Textures", [this](const std::string& v) { SetTextures(v); },
                        [this] { return GetTextures(); })
        ->SetComponentNames("shape;texCoord;pattern;back");
    vec3(dot, "ShapeBlendTypes", [dots](const Vector3& v) { dots->SetShapeBlendTypes(v); },
         [dots] { return dots->GetShapeBlendTypes(); }, NumberRange{-100.0f, 100.0f, 0}, "sourceBlend;destBlend;n/a");
    vec3(dot, "TexCoordBlendTypes", [dots](const Vector3& v) { dots->SetTexCoordBlendTypes(v); },
         [dots] { return dots->GetTexCoordBlendTypes(); }, NumberRange{-300.0f, 300.0f, 0},
         "sourceBlend;destBlend;Range");
    vec3(dot, "TexCoordVis", [dots](const Vector3& v) { dots->SetTexCoordVis(v); },
         [dots] { return dots->GetTexCoordVis(); }, NumberRange{-10.0f, 10.0f, 2}, "init;influence;n/a");
    // Goes through this class rather than the DotStyle, because the back blend is stored here and
    // reaches the back plane only through ApplyBackBlend.
    vec3(dot, "BackBlendTypes", [this](const Vector3& v) { SetBackBlendTypes(v); },
         [this] { return GetBackBlendTypes(); }, NumberRange{0.0f, 255.0f, 0}, "sourceBlend;destBlend;alpha");

    // Both pointers are read once here and captured by the lambdas below.
    PhyData* data = phyWorld_->GetPhyData().get();
    BlastPoint* blast = phyWorld_->GetBlastPoint().get();
    auto physic = connector.AddConnectGroup("Physic");
    // UsePhysic and MiscSettings go through this class so their world side effects run; the other
    // Physic items write straight to the physics data.
    vec3(physic, "UsePhysic", [this](const Vector3& v) { SetUsePhysic(v); }, [this] { return GetUsePhysic(); },
         NumberRange{-100.0f, 100.0f, 3}, "on/off;gravity.x;gravity.y");
    vec3(physic, "Mass", [data](const Vector3& v) { data->SetMass(v); }, [data] { return data->GetMass(); },
         NumberRange{-10.0f, 10.0f, 4}, "weight;weightInfluence;friction");
    vec3(physic, "ForceToPos", [data](const Vector3& v) { data->SetForceToPos(v); },
         [data] { return data->GetForceToPos(); }, NumberRange{-100.0f, 100.0f, 4},
         "gravitation;spring;limitDestDirection");
    vec3(physic, "ForceToDest", [data](const Vector3& v) { data->SetForceToDest(v); },
         [data] { return data->GetForceToDest(); }, NumberRange{-100.0f, 100.0f, 4},
         "gravitation;spring;limitDestDirection");
    vec3(physic, "ThreadValues", [data](const Vector3& v) { data->SetThreadValues(v); },
         [data] { return data->GetThreadValues(); }, NumberRange{-1000.0f, 1000.0f, 4}, "constant;length;friction");
    vec3(physic, "FixDot", [data](const Vector3& v) { data->SetFixDot(v); }, [data] { return data->GetFixDot(); },
         NumberRange{-100.0f, 100.0f, 0}, "x;y;dotId");
    vec3(physic, "BlastPoint", [blast](const Vector3& v) { blast->SetBlast(v); },
         [blast] { return blast->GetBlast(); }, NumberRange{-100.0f, 100.0f, 2}, "x;y;force");
    vec3(physic, "MiscSettings", [this](const Vector3& v) { SetMiscSettings(v); },
         [this] { return GetMiscSettings(); }, NumberRange{0.0f, 1.0f, 2}, "connectThreadEnd;borderAbsorb;n/a");

    // All four arrays share this range and are declared DotCount entries long.
    const NumberRange dotRange{-100.0f, 100.0f, 3};
    auto dotsGroup = connector.AddConnectGroup("Dots");
    // Position and PositionDest route through this class so the masses follow while physics is on;
    // ColorSource and Color below write straight to the dots.
    dotsGroup
        ->AddConnectVec3Array(
            "Position", [this](const StyleArray<Vector3>& a) { SetDotPositions(a); },
            [this] { return GetDotPositions(); }, [this](int32_t i, const Vector3& v) { SetDotPosition(i, v); },
            [this](int32_t i) { return GetDotPosition(i); }, dotRange, DotCount)
        ->SetComponentNames("Dot Positions");
    dotsGroup
        ->AddConnectVec3Array(
            "PositionDest", [this](const StyleArray<Vector3>& a) { SetDotDestinations(a); },
            [this] { return GetDotDestinations(); },
            [this](int32_t i, const Vector3& v) { SetDotDestination(i, v); },
            [this](int32_t i) { return GetDotDestination(i); }, dotRange, DotCount)
        ->SetComponentNames("Dot Position Destination");
    dotsGroup
        ->AddConnectVec3Array(
            "ColorSource", [dots](const StyleArray<Vector3>& a) { dots->SetColorSources(a); },
            [dots] { return dots->GetColorSources(); },
            [dots](int32_t i, const Vector3& v) { dots->SetColorSourceAt(i, v); },
            [dots](int32_t i) { return dots->GetColorSourceAt(i); }, dotRange, DotCount)
        ->SetComponentNames("Dot Colors");
    dotsGroup
        ->AddConnectVec3Array(
            "Color", [dots](const StyleArray<Vector3>& a) { dots->SetColors(a); }, [dots] { return dots->GetColors(); },
            [dots](int32_t i, const Vector3& v) { dots->SetColorAt(i, v); },
            [dots](int32_t i) { return dots->GetColorAt(i); }, dotRange, DotCount)
        ->SetComponentNames("Dot Colors Destination");
}

}  // namespace Vistrel
