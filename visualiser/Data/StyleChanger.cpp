/*
 * Runs timed style transitions. A VisualChanger holds one typed changer per connect point of a
 * styleable; each moves the point from its value at construction toward a target array, by start
 * plus delta times t, and copies the target exactly on the last step. StyleChanger keeps the
 * visual changers and replaces the previous one of a target when a new one is created. Each Update
 * advances every unfinished changer by the elapsed time, writes all points and then calls the
 * styleable's OnStyleChanged once. Finished changers stay listed until replaced or cancelled.
 */
#include "visualiser/Data/StyleChanger.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace Vistrel {

using Common::MyLog;
using Common::Vector3;

namespace {

// Component-wise difference, overloaded beside the float one so the template can form deltas for
// either type.
Vector3 Minus(const Vector3& a, const Vector3& b) { return Vector3(a.x - b.x, a.y - b.y, a.z - b.z); }
float Minus(float a, float b) { return a - b; }

// A null target counts as 0 values for the base; the constructor body then rejects it.
int32_t CountOf(const StyleArray<float>& target) { return target ? static_cast<int32_t>(target->size()) : 0; }
int32_t CountOf(const StyleArray<Vector3>& target) { return target ? static_cast<int32_t>(target->size()) : 0; }

// Takes the short way round: 270 becomes -90 and -200 becomes 160. Only one turn is removed, so
// deltas beyond ±540 stay outside ±180.
float WrapDegrees(float d) {
    if (d > 180.0f) return d - 360.0f;
    if (d < -180.0f) return d + 360.0f;
    return d;
}

}  // namespace

template <class T>
TypedChanger<T>::TypedChanger(StyleConnectDataPtr point, StyleArray<T> target)
    : Changer(CountOf(target)), point_(std::move(point)), target_(std::move(target)) {
    if (!point_) throw Common::IllegalArgument("connectData is null");
    if (!target_ || target_->empty()) throw Common::IllegalArgument("target values are empty");
    const size_t count = target_->size();
    const std::string& id = point_->GetConnectId();

    // A Single point needs exactly one target value, and an Array point as many as it holds now,
    // so a change never resizes the styleable's data.
    if (point_->GetKind() == StyleConnectKind::Single) {
        if (count != 1) {
            throw Common::Error("ConnectID '" + id + "' holds one value, the change has " + std::to_string(count));
        }
        start_ = std::make_shared<std::vector<T>>(1, point_->AsSingle<T>().GetValue());
    } else {
        const auto current = point_->AsArray<T>().GetValues();
        if (!current || current->size() != count) {
            throw Common::Error("ConnectID '" + id + "' holds " + std::to_string(current ? current->size() : 0) +
                                " values, the change has " + std::to_string(count));
        }
        // start_ is a copy of the current values, so writes into working_ never move the start.
        start_ = std::make_shared<std::vector<T>>(*current);
    }
    delta_ = std::make_shared<std::vector<T>>(count);
    // working_ begins equal to the start, so handing it to an Array point changes nothing visible
    // before the first Apply.
    working_ = std::make_shared<std::vector<T>>(*start_);
    // From now on the styleable holds the working array.
    if (point_->GetKind() == StyleConnectKind::Array) {
        point_->AsArray<T>().SetValues(working_);
    }
    // Deltas are taken once, here. A later edit of the target's values only shows on the final
    // step, where the target is copied.
    for (size_t i = 0; i < count; ++i) {
        (*delta_)[i] = Minus((*target_)[i], (*start_)[i]);
    }
}

template <class T>
void TypedChanger<T>::CheckTarget() const {
    // The target may be a style item's own array, which an editor can replace.
    if (target_->size() < working_->size()) {
        throw Common::Error("target values of ConnectID '" + point_->GetConnectId() + "' shrank during the change");
    }
}

template <class T>
void TypedChanger<T>::Write(bool writeArray) {
    // A Single point is set on every step. An Array point is set again only when writeArray is
    // true: Vector3Changer always passes true, FloatChanger only on the last step.
    if (point_->GetKind() == StyleConnectKind::Single) {
        point_->AsSingle<T>().SetValue((*working_)[0]);
    } else if (writeArray) {
        point_->AsArray<T>().SetValues(working_);
    }
}

// The template members are defined only in this file, so these two element types are the only ones
// that link.
template class TypedChanger<float>;
template class TypedChanger<Vector3>;

Vector3Changer::Vector3Changer(StyleConnectDataPtr point, StyleArray<Vector3> target)
    : TypedChanger<Vector3>(std::move(point), std::move(target)) {
    // Any connect id containing Rotation is taken as degrees and its deltas are wrapped: a change
    // from 350 to 10 turns by +20 instead of -340.
    if (point_->GetConnectId().find("Rotation") != std::string::npos) {
        for (auto& d : *delta_) {
            d = Vector3(WrapDegrees(d.x), WrapDegrees(d.y), WrapDegrees(d.z));
        }
    }
}

void Vector3Changer::Apply(float t, bool done) {
    CheckTarget();
    auto& working = *working_;
    for (size_t i = 0; i < working.size(); ++i) {
        if (done) {
            // The last step copies the target instead of computing start + delta * 1, so the end
            // value is exact and follows any edit of the target.
            working[i] = (*target_)[i];
        } else {
            const Vector3& s = (*start_)[i];
            const Vector3& d = (*delta_)[i];
            working[i] = Vector3(s.x + d.x * t, s.y + d.y * t, s.z + d.z * t);
        }
    }
    Write(true);
}

FloatChanger::FloatChanger(StyleConnectDataPtr point, StyleArray<float> target)
    : TypedChanger<float>(std::move(point), std::move(target)) {}

void FloatChanger::Apply(float t, bool done) {
    CheckTarget();
    auto& working = *working_;
    for (size_t i = 0; i < working.size(); ++i) {
        working[i] = done ? (*target_)[i] : (*delta_)[i] * t + (*start_)[i];
    }
    Write(done);
}

VisualChanger::VisualChanger(IStyleable* target, float duration) : target_(target) {
    // The negated test also rejects NaN, besides zero and negative durations.
    if (!(duration > 0.0f)) throw Common::Error("duration must be greater than 0f");
    if (!target_) throw Common::IllegalArgument("target is null");
    // Example: a duration of 2 s gives a rate of 0.5, so progress rises by half the elapsed
    // seconds per update.
    rate_ = 1.0f / duration;
}

void VisualChanger::AddVector3Change(StyleConnectDataPtr point, StyleArray<Vector3> target) {
    changers_.push_back(std::make_unique<Vector3Changer>(std::move(point), std::move(target)));
}

void VisualChanger::AddFloatChange(StyleConnectDataPtr point, StyleArray<float> target) {
    changers_.push_back(std::make_unique<FloatChanger>(std::move(point), std::move(target)));
}

void VisualChanger::Update(float seconds) {
    if (finished_) return;
    progress_ = progress_ + rate_ * seconds;
    // Anything above 0.995, overshoot included, snaps to exactly 1, so float sums that land just
    // short still take the final step, and the exact comparison below can hold.
    if (progress_ > 0.995f) progress_ = 1.0f;
    const bool done = progress_ == 1.0f;
    float t = progress_;
    // With easing, p = 0 gives t = 0, p = 0.5 gives 0.5 and p = 1 gives 1, with zero slope at both
    // ends.
    if (easing_) {
        // Half a sine: slow at both ends.
        t = (std::sin((progress_ - 0.5f) * std::numbers::pi_v<float>) + 1.0f) * 0.5f;
    }
    // Every changer gets the same t and done flag, and the styleable is notified once per step,
    // after all points are written.
    for (const auto& changer : changers_) {
        changer->Apply(t, done);
    }
    target_->OnStyleChanged();
    if (done) {
        // The changer is marked finished before Clear, and it stays in StyleChanger's list until
        // it is replaced or cancelled.
        finished_ = true;
        Clear();
        MyLog::Info("Style Changed");
    }
}

VisualChangerPtr StyleChanger::CreateVisualChange(IStyleable* target, float duration) {
    MyLog::Info("CreateVisualChange, Searching this.visChanger");
    auto found = changers_.end();
    // The loop keeps the last match, so only that changer of the target is removed.
    for (auto it = changers_.begin(); it != changers_.end(); ++it) {
        if ((*it)->GetTarget() == target) found = it;
    }
    if (found != changers_.end()) {
        MyLog::Info("CreateVisualChange, visChanger found, disposing...");
        // An unfinished changer is cleared here; a finished one was already cleared in its last
        // Update.
        if (!(*found)->IsFinished()) (*found)->Clear();
        MyLog::Info("removing..");
        changers_.erase(found);
    }
    MyLog::Info("Creating new VisualChanger");
    // The old changer is removed first, so if this constructor throws for the duration or a null
    // target, the old change is gone as well.
    auto changer = std::make_shared<VisualChanger>(target, duration);
    MyLog::Info("appending...");
    changers_.push_back(changer);
    MyLog::Info("done, returning new VisualChanger");
    return changer;
}

void StyleChanger::Update(uint32_t milliseconds) {
    // Example: 16 ms gives 0.016 s.
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    // A snapshot: a styleable's reaction may start or cancel changes.
    const auto changers = changers_;
    for (const auto& changer : changers) {
        // Finished changers are skipped, and IsChanging ignores them too.
        if (!changer->IsFinished()) changer->Update(seconds);
    }
}

bool StyleChanger::IsChanging() const {
    return std::any_of(changers_.begin(), changers_.end(), [](const auto& c) { return !c->IsFinished(); });
}

void StyleChanger::CancelVisualChange(IStyleable* target) {
    // Removes every changer of the target, finished or not, and clears each as it goes.
    std::erase_if(changers_, [target](const VisualChangerPtr& changer) {
        if (changer->GetTarget() != target) return false;
        changer->Clear();
        return true;
    });
}

}  // namespace Vistrel
