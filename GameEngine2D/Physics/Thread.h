#pragma once

#include <memory>
#include <vector>

#include "Common/Point3D.h"
#include "GameEngine2D/Physics/PhysSys.h"

namespace GameEngine2D {

class Mass;
class Spring;
class SpringData;

// A rope: a list of damped springs applied in order.
class Thread : public PhysSys {
public:
    Thread() = default;

    void Apply(float dt) override;

    virtual void AddSpring(const std::shared_ptr<Mass>& m1, const std::shared_ptr<Mass>& m2,
                           const std::shared_ptr<SpringData>& data);
    virtual void AppendSpring(const std::shared_ptr<GameEngine2D::Spring>& spring);
    // The first occurrence of that same spring.
    virtual void RemoveSpring(const std::shared_ptr<GameEngine2D::Spring>& spring);
    // A new spring, not added.
    virtual std::shared_ptr<GameEngine2D::Spring> CreateSpring(const std::shared_ptr<Mass>& m1,
                                                               const std::shared_ptr<Mass>& m2,
                                                               const std::shared_ptr<SpringData>& data);
    // Throws Common::IllegalArgument for an index outside the list.
    virtual std::shared_ptr<GameEngine2D::Spring> Spring(int index) const;
    virtual int SpringCount() const { return static_cast<int>(springs_.size()); }
    // Kept for the owner; the rope does not use it.
    virtual Common::Point3D Point() const { return point_; }
    virtual void SetPoint(const Common::Point3D& point) { point_ = point; }

private:
    std::vector<std::shared_ptr<GameEngine2D::Spring>> springs_;
    // What Apply walks.
    std::vector<std::shared_ptr<GameEngine2D::Spring>> stepSprings_;
    bool applying_ = false;
    Common::Point3D point_{0.0f, 0.0f, 0.0f};
};

}  // namespace GameEngine2D
