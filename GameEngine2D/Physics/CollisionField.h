#pragma once

#include <any>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <vector>

#include "Common/Event.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/PhysSys.h"
#include "GameEngine2D/Scene/Node.h"

namespace GameEngine2D {

class MassChecks;

// One node a mass is tested against, with a slot for the owner.
class NodeCheck {
public:
    explicit NodeCheck(std::shared_ptr<GameEngine2D::Node> node) : node_(std::move(node)) {}
    virtual ~NodeCheck() = default;

    virtual const std::shared_ptr<GameEngine2D::Node>& Node() const { return node_; }
    virtual const std::any& Value() const { return value_; }
    virtual void SetValue(std::any value) { value_ = std::move(value); }

private:
    std::any value_;
    std::shared_ptr<GameEngine2D::Node> node_;
};

// One other mass a mass is tested against, with the last distance measured.
class MassCheck {
public:
    // The field owns every entry; an entry kept beyond its field must not
    // reach the others, hence the weak reference.
    explicit MassCheck(const std::shared_ptr<MassChecks>& other) : other_(other) {}
    virtual ~MassCheck() = default;

    // Null once the other entry is gone.
    virtual std::shared_ptr<MassChecks> Other() const { return other_.lock(); }
    virtual uint32_t NextTime() const { return nextTime_; }
    virtual void SetNextTime(uint32_t time) { nextTime_ = time; }
    virtual void SetDistance(float distance) { distance_ = distance; }
    virtual float Distance() const { return distance_; }

private:
    uint32_t nextTime_ = 0;
    float distance_ = std::numeric_limits<float>::quiet_NaN();
    std::weak_ptr<MassChecks> other_;
};

// The tests of one mass: against node boxes (a hit reverses its velocity)
// and against other masses' spheres (a hit fires collision).
class MassChecks {
public:
    MassChecks(std::shared_ptr<GameEngine2D::Mass> mass, float radius);
    virtual ~MassChecks() = default;
    MassChecks(const MassChecks&) = delete;
    MassChecks& operator=(const MassChecks&) = delete;

    virtual Common::EventAddHandler<std::shared_ptr<GameEngine2D::Mass>>& OnCollision() {
        return collision_.GetAddHandler();
    }
    virtual void Apply() {}
    virtual const std::shared_ptr<GameEngine2D::Mass>& Mass() const { return mass_; }
    virtual float Radius() const { return radius_; }
    virtual void SetRadius(float radius) { radius_ = radius; }
    virtual void AddNodeCheck(const std::shared_ptr<GameEngine2D::Node>& node);
    virtual void AddMassCheck(const std::shared_ptr<MassChecks>& other);
    // displacement: the step about to be applied to the mass's target. An
    // other entry that is gone, or whose mass lost its target, counts as an
    // inactive one.
    virtual void Check(const Common::Point3D& displacement);
    virtual Masses MassesWithin(float max) { return MassesBetween(0.0f, max); }
    // Other masses last measured strictly between min and max (0 excluded).
    virtual Masses MassesBetween(float min, float max);
    virtual std::map<std::shared_ptr<GameEngine2D::Mass>, float> DistancesBetween(float min, float max);

    const std::vector<std::unique_ptr<NodeCheck>>& NodeChecks() const { return nodeChecks_; }
    const std::vector<std::unique_ptr<MassCheck>>& MassCheckList() const { return massChecks_; }

private:
    std::shared_ptr<GameEngine2D::Mass> mass_;
    float radius_;
    std::vector<std::unique_ptr<NodeCheck>> nodeChecks_;
    std::vector<std::unique_ptr<MassCheck>> massChecks_;
    Common::Event<std::shared_ptr<GameEngine2D::Mass>> collision_;
};

// Watches registered masses as they move; the tests run from each mass's
// moved event, not from the field's own step.
class CollisionField : public PhysSys {
public:
    CollisionField() = default;
    // Takes its tests off the masses' moved events.
    ~CollisionField() override;
    CollisionField(const CollisionField&) = delete;
    CollisionField& operator=(const CollisionField&) = delete;

    void Apply(float dt) override;
    virtual std::shared_ptr<MassChecks> AddMass(const std::shared_ptr<Mass>& mass, float radius);
    virtual void AddNode(const std::shared_ptr<Node>& node);
    virtual std::shared_ptr<MassChecks> FindMass(const std::shared_ptr<Mass>& mass) const;

private:
    std::vector<std::shared_ptr<MassChecks>> checks_;
    DummyNodes nodes_;
};

}  // namespace GameEngine2D
