/*
 * Each mass added to the field gets a MassChecks entry whose Check runs on every move of the mass.
 * Check tests the position after the step against every visible node's box and every other entry's
 * sphere. It records each distance, which MassesBetween and DistancesBetween read later. Entries
 * reach each other only weakly through MassCheck, while the field holds them strongly and
 * unsubscribes them when it is destroyed.
 */
#include "GameEngine2D/Physics/CollisionField.h"

#include "Common/Error.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Physics/World.h"
#include "GameEngine2D/Scene/Common/IMoveable.h"

namespace GameEngine2D {

using Common::Point3D;

namespace {

const char* const kCheckTag = "CollisionField";

bool Between(float v, float lower, float upper) { return v >= lower && v <= upper; }

}  // namespace

MassChecks::MassChecks(std::shared_ptr<GameEngine2D::Mass> mass, float radius)
    : mass_(std::move(mass)), radius_(radius) {}

void MassChecks::AddNodeCheck(const std::shared_ptr<GameEngine2D::Node>& node) {
    nodeChecks_.push_back(std::make_unique<NodeCheck>(node));
}

void MassChecks::AddMassCheck(const std::shared_ptr<MassChecks>& other) {
    if (!other) throw Common::IllegalArgument("other is null");
    massChecks_.push_back(std::make_unique<MassCheck>(other));
}

void MassChecks::Check(const Point3D& displacement) {
    const World* world = mass_->World();
    // Without a world the time counts as 0.
    const uint32_t now = world ? world->TotalTime() : 0u;
    const IMoveable* target = mass_->Target();
    if (target == nullptr) return;
    // The tests use the position after the step, not the current one.
    const Point3D next = target->Position().Add(displacement);
    for (const auto& check : nodeChecks_) {
        const auto& node = check->Node();
        if (!node || !node->IsVisible()) continue;
        const Point3D size = node->Size();
        const Point3D lower = node->Position().Sub(size.Div(2.0f));
        // The box is centred on the node: position (10,10,0) and size (4,6,0) give lower (8,7,0)
        // and upper (12,13,0), with the bounds inclusive.
        const Point3D upper = lower.Add(size);
        if (Between(next.X(), lower.X(), upper.X()) && Between(next.Y(), lower.Y(), upper.Y()) &&
            Between(next.Z(), lower.Z(), upper.Z())) {
            Common::MyLog::Info("Kollision detected");
            // Each overlapping node flips the velocity again, so two overlaps in one move cancel
            // out.
            mass_->SetVelocity(mass_->Velocity().Scale(-1.0f));
        }
    }
    for (const auto& check : massChecks_) {
        const std::shared_ptr<MassChecks> other = check->Other();
        const IMoveable* otherTarget = other ? other->Mass()->Target() : nullptr;
        // A missing or inactive other gets distance 0, which the queries skip.
        if (otherTarget != nullptr && other->Mass()->IsActive()) {
            const float d = otherTarget->Position().Sub(next).Length();
            check->SetDistance(d);
            // A strict test: radii 2 and 3 collide at 4.9 but not at 5. It fires on every move
            // while they overlap.
            if (radius_ + other->Radius() > d) collision_.Fire(other->Mass());
            check->SetNextTime(now + 50u);
        } else {
            check->SetDistance(0.0f);
        }
    }
}

Masses MassChecks::MassesBetween(float min, float max) {
    Masses result;
    for (const auto& check : massChecks_) {
        const float d = check->Distance();
        const std::shared_ptr<MassChecks> other = check->Other();
        // The distance starts as NaN, which fails d > min, so a pair never measured is skipped.
        // With min 0, MassesWithin skips 0 as well.
        if (other && d != 0.0f && d > min && d < max) result.Add(other->Mass());
    }
    return result;
}

std::map<std::shared_ptr<GameEngine2D::Mass>, float> MassChecks::DistancesBetween(float min, float max) {
    std::map<std::shared_ptr<GameEngine2D::Mass>, float> result;
    for (const auto& check : massChecks_) {
        const float d = check->Distance();
        const std::shared_ptr<MassChecks> other = check->Other();
        // Keyed by the mass pointer, so each other mass appears once.
        if (other && d != 0.0f && d > min && d < max) result[other->Mass()] = d;
    }
    return result;
}

CollisionField::~CollisionField() {
    // The same raw pointer and tag as in AddMass, so exactly this entry's handler is removed.
    for (const auto& entry : checks_) entry->Mass()->OnMoved().Remove(entry.get(), kCheckTag);
}

void CollisionField::Apply(float) {
    for (const auto& entry : checks_) entry->Apply();
}

std::shared_ptr<MassChecks> CollisionField::AddMass(const std::shared_ptr<Mass>& mass, float radius) {
    if (!mass) throw Common::IllegalArgument("mass is null");
    auto entry = std::make_shared<MassChecks>(mass, radius);
    for (const auto& node : nodes_.Nodes()) entry->AddNodeCheck(node);
    // Done before push_back, so the entry does not test itself; each pair ends up tested from both
    // sides.
    for (const auto& e : checks_) entry->AddMassCheck(e);
    for (const auto& e : checks_) e->AddMassCheck(entry);
    checks_.push_back(entry);
    MassChecks* raw = entry.get();
    // The raw pointer stays valid while the field holds the entry, and the destructor removes the
    // handler.
    mass->OnMoved().Add(raw, kCheckTag, [raw](Point3D displacement) { raw->Check(displacement); });
    return entry;
}

void CollisionField::AddNode(const std::shared_ptr<Node>& node) {
    // Stored, so masses added later get this node too.
    nodes_.Add(node);
    for (const auto& entry : checks_) entry->AddNodeCheck(node);
}

std::shared_ptr<MassChecks> CollisionField::FindMass(const std::shared_ptr<Mass>& mass) const {
    for (const auto& entry : checks_) {
        // Pointer equality; the first match is returned, and nullptr if the mass was never added.
        if (entry->Mass() == mass) return entry;
    }
    return nullptr;
}

}  // namespace GameEngine2D
