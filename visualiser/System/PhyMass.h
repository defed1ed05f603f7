#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Common/Point2D.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Scene/EmptyNode.h"

namespace GameEngine2D {
class Mass;
class World;
}  // namespace GameEngine2D

namespace Vistrel {

class PhyData;

// One dot's point mass: a node that no tree holds, moved by its engine mass,
// pulled toward its home, pushed toward its destination by its band and kept
// inside the 0..100 square.
class PhyMass : public GameEngine2D::EmptyNode {
public:
    // The mass is made in world with value 1 and is taken out of it again
    // when this node goes away while the world lives. Throws
    // Common::IllegalArgument when world or data is null.
    PhyMass(const std::string& name, const Common::Point3D& position,
            const std::shared_ptr<GameEngine2D::World>& world, std::shared_ptr<PhyData> data);
    ~PhyMass() override;

    // A hidden mass is not stepped.
    void SetVisible(bool visible) override;

    virtual std::shared_ptr<GameEngine2D::Mass> GetMass() const { return mass_; }
    // Once per clock tick with the dot's band value.
    virtual void ApplySpecEffect(float v);
    virtual float GetRadius() const;
    // Repairs a position that is not a number, then keeps the dot inside
    // 0..100, damping the speed across the border by the border absorption.
    virtual void CheckNode();

    // A force along d: p times s times d plus c times s along d's direction.
    // Nothing when s is 0 or d is within 0.01 of the origin on both axes.
    void AddPull(const Common::Point2D& d, float s, float c, float p);
    // The mass's force handler, run in every sub-step of an active mass.
    void UpdateMassPhysics(float dt);

    Common::Point2D GetHome() const { return home_; }
    void SetHome(const Common::Point2D& home);
    Common::Point2D GetDestination() const { return destination_; }
    void SetDestination(const Common::Point2D& destination);
    Common::Point2D GetHomeToDest() const { return homeToDest_; }
    float GetHomeToDestLength() const { return homeToDestLength_; }
    const std::optional<Common::Point3D>& GetFixedPosition() const { return fixedPosition_; }
    void SetFixedPosition(const std::optional<Common::Point3D>& position) { fixedPosition_ = position; }

private:
    // Resets and returns true when x or y is not a number.
    bool RepairNaN(const char* cause);
    void Reset(const std::string& cause);
    void UpdateHomeToDest();

    std::shared_ptr<PhyData> data_;
    std::shared_ptr<GameEngine2D::Mass> mass_;
    std::weak_ptr<GameEngine2D::World> world_;
    std::optional<Common::Point3D> fixedPosition_;
    Common::Point2D home_{50.0f, 50.0f};
    Common::Point2D destination_{50.0f, 50.0f};
    Common::Point2D homeToDest_{0.0f, 0.0f};
    float homeToDestLength_ = 0.0f;
};

}  // namespace Vistrel
