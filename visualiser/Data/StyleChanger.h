#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Vector3.h"
#include "visualiser/Data/IStyleable.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/_common.h"

namespace Vistrel {

// Moves one connect point from its values at creation to target values.
class Changer {
public:
    explicit Changer(int32_t count) : count_(count) {}
    virtual ~Changer() = default;

    Changer(const Changer&) = delete;
    Changer& operator=(const Changer&) = delete;

    int32_t GetCount() const { return count_; }
    // t: 0 at the start, 1 at the end; done writes the exact targets.
    virtual void Apply(float t, bool done) = 0;

private:
    int32_t count_;
};

// Start, target, delta and working values of one point. An array point
// holds the working array from creation on.
template <class T>
class TypedChanger : public Changer {
protected:
    // Throws Common::Error when the point's kind, type or element count does
    // not fit the target values.
    TypedChanger(StyleConnectDataPtr point, StyleArray<T> target);

    // Writes the working values: a single point always, an array point when
    // writeArray is set.
    void Write(bool writeArray);
    void CheckTarget() const;

    StyleConnectDataPtr point_;
    StyleArray<T> start_;
    StyleArray<T> target_;
    StyleArray<T> delta_;
    StyleArray<T> working_;
};

class Vector3Changer final : public TypedChanger<Common::Vector3> {
public:
    // A point whose id contains "Rotation" turns the short way round.
    Vector3Changer(StyleConnectDataPtr point, StyleArray<Common::Vector3> target);
    // Sets the point on every step.
    void Apply(float t, bool done) override;
};

class FloatChanger final : public TypedChanger<float> {
public:
    FloatChanger(StyleConnectDataPtr point, StyleArray<float> target);
    // A single point is set on every step; an array point sees its working
    // array change in place and is set once more at the end.
    void Apply(float t, bool done) override;
};

// One eased change of one styleable.
class VisualChanger {
public:
    // Throws "duration must be greater than 0f" unless duration (seconds) > 0.
    VisualChanger(IStyleable* target, float duration);

    VisualChanger(const VisualChanger&) = delete;
    VisualChanger& operator=(const VisualChanger&) = delete;

    // Drops the changers; the points keep the values reached.
    void Clear() { changers_.clear(); }
    bool IsFinished() const { return finished_; }
    void SetEasing(bool on) { easing_ = on; }
    IStyleable* GetTarget() const { return target_; }
    float GetProgress() const { return progress_; }
    // target has the point's element count.
    void AddVector3Change(StyleConnectDataPtr point, StyleArray<Common::Vector3> target);
    void AddFloatChange(StyleConnectDataPtr point, StyleArray<float> target);
    // One step; finishes on the step where progress passes 0.995.
    void Update(float seconds);

private:
    IStyleable* target_;
    float progress_ = 0.0f;
    float rate_;
    std::vector<std::unique_ptr<Changer>> changers_;
    bool finished_ = false;
    bool easing_ = false;
};

using VisualChangerPtr = std::shared_ptr<VisualChanger>;

// The running style changes, one per styleable; finished ones stay until a
// later change of the same styleable replaces them.
class StyleChanger {
public:
    // Replaces a change of the same styleable, which keeps the values it
    // reached, so the new one starts from there.
    VisualChangerPtr CreateVisualChange(IStyleable* target, float duration);
    // Advances every unfinished change by the milliseconds since the
    // previous tick.
    void Update(uint32_t milliseconds);
    bool IsChanging() const;
    // Stops and removes any change of target, leaving the values reached; a
    // style applied at once must not be overwritten by an older fade.
    void CancelVisualChange(IStyleable* target);

private:
    std::vector<VisualChangerPtr> changers_;
};

}  // namespace Vistrel
