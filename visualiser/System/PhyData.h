#pragma once

#include <memory>

#include "Common/Vector3.h"
#include "GameEngine2D/Physics/SpringData.h"

namespace Vistrel {

// The settings all dot masses share; the style items of the group "Physic"
// read and write them.
class PhyData {
public:
    PhyData();
    virtual ~PhyData() = default;
    PhyData(const PhyData&) = delete;
    PhyData& operator=(const PhyData&) = delete;

    // x exactly 1: physics on; y, z: gravity.
    virtual Common::Vector3 GetUsePhysic() const { return usePhysic_; }
    virtual void SetUsePhysic(const Common::Vector3& v) { usePhysic_ = v; }
    // x exactly 1 closes the rope; y absorbs speed at the border.
    virtual Common::Vector3 GetMiscSettings() const { return miscSettings_; }
    virtual void SetMiscSettings(const Common::Vector3& v) { miscSettings_ = v; }
    // (x, y, index of the pinned dot).
    virtual Common::Vector3 GetFixDot() const { return fixDot_; }
    virtual void SetFixDot(const Common::Vector3& v) { fixDot_ = v; }
    // Shared by every rope spring.
    virtual std::shared_ptr<GameEngine2D::SpringData> GetSpringData() const { return springData_; }
    // (stiffness, rest length, damping) of the shared spring data.
    virtual Common::Vector3 GetThreadValues() const;
    virtual void SetThreadValues(const Common::Vector3& v);
    virtual Common::Vector3 GetForceToDest() const { return forceToDest_; }
    virtual void SetForceToDest(const Common::Vector3& v) { forceToDest_ = v; }
    virtual Common::Vector3 GetForceToPos() const { return forceToPos_; }
    virtual void SetForceToPos(const Common::Vector3& v) { forceToPos_ = v; }
    // (weight, weight influence of the band, friction).
    virtual Common::Vector3 GetMass() const { return mass_; }
    virtual void SetMass(const Common::Vector3& v) { mass_ = v; }

private:
    Common::Vector3 mass_{1.0f, 0.0f, 0.05f};
    Common::Vector3 forceToPos_{0.0f, 0.0f, 1.0f};
    Common::Vector3 forceToDest_{0.0f, 0.0f, 1.0f};
    Common::Vector3 fixDot_{0.0f, 0.0f, -1.0f};
    std::shared_ptr<GameEngine2D::SpringData> springData_;
    Common::Vector3 usePhysic_{0.0f, 0.0f, 0.0f};
    Common::Vector3 miscSettings_{0.0f, 0.0f, 0.0f};
};

}  // namespace Vistrel
