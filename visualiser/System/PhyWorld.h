#pragma once

#include <memory>
#include <span>
#include <vector>

#include "Common/Point2D.h"
#include "Common/Vector3.h"
#include "GameEngine2D/Physics/PhysSys.h"

namespace GameEngine2D {
class Spring;
class Thread;
class World;
}  // namespace GameEngine2D

namespace Vistrel {

class PhyData;
class PhyMass;

// The dot masses in band order; shared so that the holders see one list.
using PhyMasses = std::shared_ptr<std::vector<std::shared_ptr<PhyMass>>>;

// Pushes the masses within 20 units away from a point (or pulls them toward
// it for a negative force), the harder the closer.
class BlastPoint : public GameEngine2D::PhysSys {
public:
    static constexpr float Reach = 20.0f;

    // Keeps the list itself; starts disabled at (50, 50) with force 0.
    explicit BlastPoint(PhyMasses masses);

    // A mass exactly on the point has no direction and is left alone.
    void Apply(float dt) override;
    // (x, y, force).
    virtual Common::Vector3 GetBlast() const { return settings_; }
    // Enabled while the force is not 0.
    virtual void SetBlast(const Common::Vector3& v);

    Common::Point2D GetPoint() const { return point_; }

private:
    Common::Vector3 settings_{50.0f, 50.0f, 0.0f};
    Common::Point2D point_{50.0f, 50.0f};
    PhyMasses masses_;
};

// The dots' mass-spring simulation: 46 masses linked into a rope of springs
// (optionally closed into a ring), a blast point, and the settings they share.
class PhyWorld {
public:
    static constexpr int MassCount = 46;

    // world: a world the scene steps every frame (Scene::AddWorld). The
    // masses start hidden (not stepped) at the origin; rope and blast point
    // start disabled. Throws Common::IllegalArgument when world is null.
    explicit PhyWorld(std::shared_ptr<GameEngine2D::World> world);
    virtual ~PhyWorld() = default;
    PhyWorld(const PhyWorld&) = delete;
    PhyWorld& operator=(const PhyWorld&) = delete;

    virtual std::shared_ptr<GameEngine2D::World> GetWorld() const { return world_; }
    // Exactly 1 closes the rope between the first and the last mass, once;
    // anything else opens it again.
    virtual void SetConnectThreadEnd(float x);
    virtual std::shared_ptr<PhyData> GetPhyData() const { return data_; }
    virtual PhyMasses GetMasses() const { return masses_; }
    // Read elements 0..45 as (x, y). Throw Common::IllegalArgument for fewer.
    virtual void SetHomePositions(const std::vector<Common::Vector3>& positions);
    virtual void SetDestinations(const std::vector<Common::Vector3>& positions);
    // Activates every mass and stops it where it is; switches the rope off
    // until the next ApplySpectrum.
    virtual void ResetMasses();
    // Every mass at rest at its home, as the rope settles in silence.
    void Rest();
    virtual std::shared_ptr<BlastPoint> GetBlastPoint() const { return blastPoint_; }
    // Once per clock tick with the 46 current bands. Throws
    // Common::IllegalArgument for fewer.
    virtual void ApplySpectrum(std::span<const float> bands);

    std::shared_ptr<GameEngine2D::Thread> GetRope() const { return rope_; }
    std::shared_ptr<GameEngine2D::Spring> GetClosingSpring() const { return closingSpring_; }

private:
    static void CheckCount(std::size_t count, const char* what);

    std::shared_ptr<GameEngine2D::World> world_;
    std::shared_ptr<PhyData> data_;
    PhyMasses masses_;
    std::shared_ptr<BlastPoint> blastPoint_;
    std::shared_ptr<GameEngine2D::Thread> rope_;
    std::shared_ptr<GameEngine2D::Spring> closingSpring_;
};

}  // namespace Vistrel
