/*
 * Builds the dots' physics: it sets up the world, then makes 46 hidden masses chained into a rope
 * whose springs all share one spring data, and registers a blast point as a world system. The
 * blast point holds the same mass list as PhyWorld, so it sees every mass added after its
 * creation. Once per tick, ApplySpectrum switches the rope on or off, sets the world damping, pins
 * at most one dot and hands each mass its band.
 */
#include "visualiser/System/PhyWorld.h"

#include <cmath>
#include <string>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/Spring.h"
#include "GameEngine2D/Physics/SpringData.h"
#include "GameEngine2D/Physics/Thread.h"
#include "GameEngine2D/Physics/World.h"
#include "visualiser/System/PhyData.h"
#include "visualiser/System/PhyMass.h"

namespace Vistrel {

using Common::Point2D;
using Common::Point3D;
using Common::Vector3;

BlastPoint::BlastPoint(PhyMasses masses) : masses_(std::move(masses)) {
    if (!masses_) throw Common::IllegalArgument("masses is null");
    // Stays off until SetBlast is given a force that is not 0.
    SetEnabled(false);
}

void BlastPoint::SetBlast(const Vector3& v) {
    settings_ = v;
    SetEnabled(v.z != 0.0f);
    point_ = Point2D(v.x, v.y);
}

void BlastPoint::Apply(float) {
    for (const auto& mass : *masses_) {
        const Point3D p = mass->Position();
        const float dx = p.X() - point_.x;
        const float dy = p.Y() - point_.y;
        const float squared = dx * dx + dy * dy;
        // On the point there is no direction to push in; a position that is
        // not a number fails the test and is repaired by the mass itself.
        if (!(squared > 0.0f)) continue;
        const float r = std::sqrt(squared);
        // The push falls off linearly and reaches 0 at Reach; masses at Reach or beyond are not
        // touched.
        if (!(r < Reach)) continue;
        // At distance 5 (dx 3, dy 4) with force 2, k is (20 - 5) * 2 / 5 = 6, giving a force of
        // (18, 24), which has a magnitude of 30.
        const float k = (Reach - r) * settings_.z / r;
        mass->GetMass()->AddForce(Point3D(dx * k, dy * k, 0.0f));
    }
}

PhyWorld::PhyWorld(std::shared_ptr<GameEngine2D::World> world)
    : world_(std::move(world)), masses_(std::make_shared<std::vector<std::shared_ptr<PhyMass>>>()) {
    Common::MyLog::Info("Creating PhyWorld");
    if (!world_) throw Common::IllegalArgument("world is null");
    // With three sub-steps, each mass's force handler runs three times per world step. Damping
    // stays 0 until ApplySpectrum takes it from the mass settings.
    world_->SetSubSteps(3);
    world_->SetGravity(Point3D(0.0f, 0.0f, 0.0f));
    world_->SetDamping(0.0f);
    // Must exist before the loop, which hands it to every mass and uses its spring data.
    data_ = std::make_shared<PhyData>();
    rope_ = world_->CreateThread();
    blastPoint_ = std::make_shared<BlastPoint>(masses_);
    world_->AddSystem(blastPoint_);
    masses_->reserve(MassCount);
    for (int i = 0; i < MassCount; ++i) {
        auto mass = std::make_shared<PhyMass>("mass_" + std::to_string(i), Point3D(0.0f, 0.0f, 0.0f), world_, data_);
        mass->SetVisible(false);
        masses_->push_back(mass);
        // Spring i links mass i-1 to mass i, giving 45 springs. Because they share one spring
        // data, SetThreadValues changes all of them at once.
        if (i > 0) rope_->AddSpring((*masses_)[i - 1]->GetMass(), mass->GetMass(), data_->GetSpringData());
    }
    rope_->SetEnabled(false);
}

void PhyWorld::SetConnectThreadEnd(float x) {
    if (x == 1.0f) {
        // Repeated calls with 1 keep a single closing spring.
        if (closingSpring_) return;
        closingSpring_ = rope_->CreateSpring(masses_->front()->GetMass(), masses_->back()->GetMass(),
                                             data_->GetSpringData());
        rope_->AppendSpring(closingSpring_);
    } else if (closingSpring_) {
        rope_->RemoveSpring(closingSpring_);
        closingSpring_.reset();
    }
}

void PhyWorld::CheckCount(std::size_t count, const char* what) {
    // More than 46 values are accepted; the extras are ignored.
    if (count < static_cast<std::size_t>(MassCount)) {
        throw Common::IllegalArgument(std::string(what) + " need " + std::to_string(MassCount) + " values");
    }
}

void PhyWorld::SetHomePositions(const std::vector<Vector3>& positions) {
    CheckCount(positions.size(), "home positions");
    for (int i = 0; i < MassCount; ++i) (*masses_)[i]->SetHome(Point2D(positions[i].x, positions[i].y));
}

void PhyWorld::SetDestinations(const std::vector<Vector3>& positions) {
    CheckCount(positions.size(), "destinations");
    for (int i = 0; i < MassCount; ++i) (*masses_)[i]->SetDestination(Point2D(positions[i].x, positions[i].y));
}

void PhyWorld::ResetMasses() {
    for (const auto& mass : *masses_) {
        mass->SetVisible(true);
        mass->GetMass()->SetForce(Point3D(0.0f, 0.0f, 0.0f));
        mass->GetMass()->SetVelocity(Point3D(0.0f, 0.0f, 0.0f));
    }
    rope_->SetEnabled(false);
}

void PhyWorld::Rest() {
    for (const auto& mass : *masses_) {
        const Point2D home = mass->GetHome();
        mass->SetPosition(Point3D(home.x, home.y, 0.0f));
        mass->GetMass()->SetForce(Point3D(0.0f, 0.0f, 0.0f));
        mass->GetMass()->SetVelocity(Point3D(0.0f, 0.0f, 0.0f));
    }
}

void PhyWorld::ApplySpectrum(std::span<const float> bands) {
    CheckCount(bands.size(), "bands");
    const auto spring = data_->GetSpringData();
    // The rope runs if stiffness or damping is not 0; a rest length alone leaves it off.
    rope_->SetEnabled(spring->stiffness != 0.0f || spring->damping != 0.0f);
    world_->SetDamping(data_->GetMass().z);
    const Vector3 fix = data_->GetFixDot();
    // Truncated toward zero; not a number pins no dot.
    const double pinnedValue = std::isnan(fix.z) ? -1.0 : std::trunc(static_cast<double>(fix.z));
    for (int i = 0; i < MassCount; ++i) {
        auto& mass = (*masses_)[i];
        if (pinnedValue == static_cast<double>(i)) {
            mass->SetFixedPosition(Point3D(fix.x, fix.y, 0.0f));
        } else {
            // Cleared every tick, so a new index releases the dot that was pinned before.
            mass->SetFixedPosition(std::nullopt);
        }
        // The pin set above takes effect in the mass's next sub-step handler.
        mass->ApplySpecEffect(bands[i]);
    }
}

}  // namespace Vistrel
