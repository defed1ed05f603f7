#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Visuals/_common.h"
#include "visualiser/_common.h"

namespace Vistrel {

class StyleConnector;

// The base of a visual: a scene node that styles drive. It owns the
// visual's connector and registers the group "Standard" (data source,
// position, rotation, scale, peak-memory speed); the subclass adds its own
// groups in AddStyleItems. The subclass constructor sets the object id and
// the speed default, builds its parts and calls CreateStyleConnector last.
class StyleableVisual : public GameEngine2D::EmptyNode, public IStyleable {
public:
    // Logs "CreateStyleConnector for " + name, makes the connector, registers
    // "Standard", lets the subclass add its groups, logs
    // "CreateStyleConnector end". The points call the virtual operations, so
    // overrides are reached through the connector.
    virtual void CreateStyleConnector();
    // Stores the speed and hands it to the application context's peak
    // memory (Data::ApplyMemoryDecay), also when it did not change.
    virtual void SetSpeed(const Common::Vector3& v);
    virtual Common::Vector3 GetSpeed() const { return speed_; }
    virtual void SetObjectPosition(const Common::Vector3& v);
    virtual Common::Vector3 GetObjectPosition() const;
    // Degrees; a node without rotation reports (0, 0, 0).
    virtual void SetObjectRotation(const Common::Vector3& v);
    virtual Common::Vector3 GetObjectRotation() const;
    // A node without scale reports (1, 1, 1).
    virtual void SetObjectScale(const Common::Vector3& v);
    virtual Common::Vector3 GetObjectScale() const;
    virtual void AddStyleItems(StyleConnector& connector) = 0;
    void OnStyleChanged() override = 0;
    VT_ObjectID GetObjectId() const override { return objectId_; }
    std::shared_ptr<StyleConnector> GetStyleConnector() const override { return styleConnector_; }
    virtual VisualSourceType GetSourceType() const { return sourceType_; }
    // Values below 0, from 3 on or not a number give 0; others are
    // truncated toward zero.
    virtual void SetSourceType(float v);
    virtual float GetSourceTypeValue() const { return static_cast<float>(static_cast<int32_t>(sourceType_)); }

    std::string GetName() const override { return Name(); }

protected:
    StyleableVisual(const std::string& name, const Common::Point3D& position,
                    const std::optional<Common::Point3D>& size)
        : EmptyNode(name, position, size) {}

    void SetObjectIdValue(VT_ObjectID id) { objectId_ = id; }
    void SetSpeedValue(const Common::Vector3& v) { speed_ = v; }

private:
    VisualSourceType sourceType_{0};
    std::shared_ptr<StyleConnector> styleConnector_;
    VT_ObjectID objectId_ = VT_ObjectID::Screen;
    Common::Vector3 speed_{0.0f, 0.0f, 0.0f};
};

}  // namespace Vistrel
