/*
 * Gives every visual a style connector whose default group links source type, position, rotation,
 * scale and speed to this node through getter and setter lambdas with value ranges. The subclass
 * then adds its own groups. The other members convert between Vector3 and the node's Point3D
 * transforms.
 */
#include "visualiser/Visuals/StyleableVisual.h"

#include <cmath>

#include "Common/MyLog.h"
#include "visualiser/Data.h"
#include "visualiser/Data/StyleConnector.h"

namespace Vistrel {

using Common::Point3D;
using Common::Vector3;
using GameEngine2D::NumberRange;

void StyleableVisual::CreateStyleConnector() {
    Common::MyLog::Info("CreateStyleConnector for " + Name());
    styleConnector_ = std::make_shared<StyleConnector>(objectId_);
    auto group = styleConnector_->GetDefaultGroup();
    // The slider allows 0 to 2 while SetSourceType accepts anything below 3.
    group->AddConnectFloat("SourceType", [this](const float& v) { SetSourceType(v); },
                           [this] { return GetSourceTypeValue(); }, NumberRange{0.0f, 2.0f, 0})
        ->SetComponentNames("Datasource (deactivated)");
    group->AddConnectVec3("Position", [this](const Vector3& v) { SetObjectPosition(v); },
                          [this] { return GetObjectPosition(); }, NumberRange{-1000.0f, 1000.0f, 0})
        ->SetComponentNames("Object Position");
    group->AddConnectVec3("Rotation", [this](const Vector3& v) { SetObjectRotation(v); },
                          [this] { return GetObjectRotation(); }, NumberRange{0.0f, 360.0f, 0})
        ->SetComponentNames("Object Rotation");
    group->AddConnectVec3("Scale", [this](const Vector3& v) { SetObjectScale(v); },
                          [this] { return GetObjectScale(); }, NumberRange{0.0f, 40.0f, 2})
        ->SetComponentNames("Object Scale");
    group->AddConnectVec3("Speed", [this](const Vector3& v) { SetSpeed(v); }, [this] { return GetSpeed(); },
                          NumberRange{0.0f, 2.0f, 2})
        ->SetComponentNames("Speed.x/.y");
    // Runs after the default group, so subclass groups come after it.
    AddStyleItems(*styleConnector_);
    Common::MyLog::Info("CreateStyleConnector end");
}

void StyleableVisual::SetSpeed(const Vector3& v) {
    speed_ = v;
    Data::Get().ApplyMemoryDecay(v);
}

void StyleableVisual::SetObjectPosition(const Vector3& v) { SetPosition(Point3D(v)); }

Vector3 StyleableVisual::GetObjectPosition() const { return Position().ToVector3(); }

void StyleableVisual::SetObjectRotation(const Vector3& v) { SetRotation(Point3D(v)); }

Vector3 StyleableVisual::GetObjectRotation() const { return Rotation().ToVector3(); }

void StyleableVisual::SetObjectScale(const Vector3& v) { SetScale(Point3D(v)); }

Vector3 StyleableVisual::GetObjectScale() const {
    const auto scale = Scale();
    return scale ? scale->ToVector3() : Vector3(1.0f, 1.0f, 1.0f);
}

void StyleableVisual::SetSourceType(float v) {
    // E.g. 2.7 gives 2, 3.0 gives 0, and -0.5 gives 0 through the range check rather than
    // truncation.
    if (std::isnan(v) || v < 0.0f || v >= 3.0f) {
        sourceType_ = VisualSourceType{0};
    } else {
        sourceType_ = VisualSourceType{static_cast<int32_t>(v)};
    }
}

}  // namespace Vistrel
