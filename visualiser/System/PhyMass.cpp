/*
 * Gives each dot a point mass in the engine world that follows an orbit of home, destination and
 * band value. The constructor registers UpdateMassPhysics as the mass's force handler, which pulls
 * the dot toward its home and holds it at a pinned position. ApplySpecEffect sets the mass value
 * from the band and pushes the dot toward its destination. CheckNode clamps the dot to the 0..100
 * square. Each of these resets a position that is not a number to the home, with force and speed
 * zeroed, before it reads the position.
 */
#include "visualiser/System/PhyMass.h"

#include <cmath>

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/Mass.h"
#include "GameEngine2D/Physics/World.h"
#include "visualiser/System/PhyData.h"

namespace Vistrel {

using Common::Point2D;
using Common::Point3D;

namespace {

// For example, (3, 4) gives 5, and a zero vector gives 0.
float Length(float x, float y) {
    const float squared = x * x + y * y;
    return squared == 0.0f ? 0.0f : std::sqrt(squared);
}

}  // namespace

PhyMass::PhyMass(const std::string& name, const Point3D& position,
                 const std::shared_ptr<GameEngine2D::World>& world, std::shared_ptr<PhyData> data)
    : EmptyNode(name, position, Point3D(0.0f, 0.0f, 0.0f)), data_(std::move(data)), world_(world) {
    if (!world) throw Common::IllegalArgument("world is null");
    if (!data_) throw Common::IllegalArgument("data is null");
    // The handler registration below goes through mass_, so mass_ must be assigned first; the
    // value 1 lasts only until ApplySpecEffect sets the weight.
    mass_ = world->CreateMass(this, 1.0f);
    mass_->OnForces().Add(this, &PhyMass::UpdateMassPhysics);
}

PhyMass::~PhyMass() {
    // The mass points back at this node: it must not be stepped any more.
    mass_->OnForces().Remove(this, &PhyMass::UpdateMassPhysics);
    mass_->SetActive(false);
    // The world is held weakly: if it is already gone, there is nothing left to remove the mass
    // from.
    if (auto world = world_.lock()) world->RemoveMass(mass_);
}

void PhyMass::SetVisible(bool visible) {
    // PhyWorld hides every mass at construction, so none is stepped until ResetMasses shows it.
    mass_->SetActive(visible);
    EmptyNode::SetVisible(visible);
}

float PhyMass::GetRadius() const { return 0.6f * Size().X(); }

void PhyMass::SetHome(const Point2D& home) {
    home_ = home;
    UpdateHomeToDest();
}

void PhyMass::SetDestination(const Point2D& destination) {
    destination_ = destination;
    UpdateHomeToDest();
}

void PhyMass::UpdateHomeToDest() {
    // For example, home (20, 30) and destination (50, 70) give (30, 40), with a length of 50.
    homeToDest_ = Point2D(destination_.x - home_.x, destination_.y - home_.y);
    homeToDestLength_ = Length(homeToDest_.x, homeToDest_.y);
}

void PhyMass::Reset(const std::string& cause) {
    Common::MyLog::Warning("resetting Mass " + Name() + " due to " + cause);
    mass_->SetForce(Point3D(0.0f, 0.0f, 0.0f));
    mass_->SetVelocity(Point3D(0.0f, 0.0f, 0.0f));
    SetPosition(Point3D(home_.x, home_.y, 0.0f));
}

bool PhyMass::RepairNaN(const char* cause) {
    const Point3D p = Position();
    // Only x and y are tested; a z that is not a number is left as it is.
    if (!std::isnan(p.X()) && !std::isnan(p.Y())) return false;
    Reset(cause);
    return true;
}

void PhyMass::AddPull(const Point2D& d, float s, float c, float p) {
    if (d.x > -0.01f && d.x < 0.01f && d.y > -0.01f && d.y < 0.01f) return;
    if (s == 0.0f) return;
    // Proportional part: d (3, 4) with s 1 and p 2 gives (6, 8).
    if (p != 0.0f) mass_->AddForce(Point3D(d.x, d.y, 0.0f).Scale(p * s));
    if (c != 0.0f) {
        const float length = Length(d.x, d.y);
        // Constant part: the length is at least 0.01 here, so the division is finite. With c 5,
        // the unit direction (0.6, 0.8) gives (3, 4), so the total force is (9, 12).
        mass_->AddForce(Point3D(d.x / length * (c * s), d.y / length * (c * s), 0.0f));
    }
}

void PhyMass::UpdateMassPhysics(float) {
    RepairNaN("position.nan UpdateMassPhysics");
    const Point3D p = Position();
    const Common::Vector3 toPos = data_->GetForceToPos();
    // The home pull always uses strength 1; toPos.x is the constant part, toPos.y the proportional
    // part, and z is not read here.
    AddPull(Point2D(home_.x - p.X(), home_.y - p.Y()), 1.0f, toPos.x, toPos.y);
    RepairNaN("position.nan UpdateMassPhysics");
    // Runs after the home pull, so a pinned dot discards that force and stays exactly at the
    // pinned x and y.
    if (fixedPosition_) {
        SetPosition(Point3D(fixedPosition_->X(), fixedPosition_->Y(), 0.0f));
        mass_->SetForce(Point3D(0.0f, 0.0f, 0.0f));
        mass_->SetVelocity(Point3D(0.0f, 0.0f, 0.0f));
    }
}

void PhyMass::ApplySpecEffect(float v) {
    RepairNaN("position.nan ApplySpecEffect");
    const Common::Vector3 weight = data_->GetMass();
    // For example, a weight of 1, an influence of 2 and a band of 0.5 give a mass of 2; the
    // defaults give 1 for any band.
    mass_->SetMassValue(weight.x + weight.y * v);
    const Common::Vector3 toDest = data_->GetForceToDest();
    const Point3D p = Position();
    const Point2D d(destination_.x - p.X(), destination_.y - p.Y());
    if (toDest.z == 1.0f) {
        // Past the destination on the way from home: no further push.
        const float ex = d.x + homeToDest_.x;
        const float ey = d.y + homeToDest_.y;
        // For home (0, 0) and destination (10, 0): at (5, 0), e is (15, 0), so the push stays; at
        // (12, 0), e is (8, 0), which is shorter than 10, so the push stops.
        if (homeToDestLength_ > Length(ex, ey)) v = 0.0f;
    }
    // The band is the strength: a band of 0 adds nothing. toDest.x is the constant part and
    // toDest.y the proportional part.
    AddPull(d, v, toDest.x, toDest.y);
}

void PhyMass::CheckNode() {
    RepairNaN("position.nan CheckNode");
    // The speed across a border is multiplied by -a. With a 0.5, a speed of 4 becomes -2; with a
    // 0, the dot stops at that border.
    const float a = data_->GetMiscSettings().y;
    Point3D p = Position();
    // p is updated after each clamp, so a dot outside a corner is clamped on both axes in one
    // call.
    if (p.Y() > 100.0f) {
        p = Point3D(p.X(), 100.0f, p.Z());
        SetPosition(p);
        mass_->SetVelocity(mass_->Velocity().Mul(Point3D(1.0f, -a, 1.0f)));
    }
    if (p.Y() < 0.0f) {
        p = Point3D(p.X(), 0.0f, p.Z());
        SetPosition(p);
        mass_->SetVelocity(mass_->Velocity().Mul(Point3D(1.0f, -a, 1.0f)));
    }
    if (p.X() > 100.0f) {
        p = Point3D(100.0f, p.Y(), p.Z());
        SetPosition(p);
        mass_->SetVelocity(mass_->Velocity().Mul(Point3D(-a, 1.0f, 1.0f)));
    }
    if (p.X() < 0.0f) {
        p = Point3D(0.0f, p.Y(), p.Z());
        SetPosition(p);
        mass_->SetVelocity(mass_->Velocity().Mul(Point3D(-a, 1.0f, 1.0f)));
    }
}

}  // namespace Vistrel
