#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/StyleData.h"

namespace Vistrel {

// The spectrum bands the modifiers sample; the application context answers
// over its peak memory. to is one past the last band.
class IBandSource {
public:
    virtual ~IBandSource() = default;
    virtual float GetBandAverage(bool peakHeld, int32_t from, int32_t to) = 0;
    virtual float GetBandMax(bool peakHeld, int32_t from, int32_t to) = 0;
};

// The process-wide generator: uniformly distributed over all 32-bit values.
using RandomSource = std::function<uint32_t()>;

// One modified item driving its single Vector3 connect point.
class ModifierBase {
public:
    static constexpr int32_t BandCount = 46;

    // Throws "Can't create ModifierBase with StyleDataItem.DataType = " + type
    // for an item that is not Vector3, and Common::Error for a point that is
    // not a single Vector3. bands must outlive the modifier; random is kept
    // as a copy.
    ModifierBase(StyleConnectDataPtr point, StyleDataItemPtr item, IBandSource& bands, RandomSource random);

    const StyleConnectDataPtr& GetConnectData() const { return point_; }
    const StyleDataItemPtr& GetItem() const { return item_; }

    // Sets the point to the item's stored value plus what every modifier
    // adds on this tick; offsets never accumulate. The time is not used.
    void Update(float seconds);

private:
    float Sample(const StyleDataModifierBase& modifier);
    float RandomOffset(float from, float to);

    StyleConnectDataPtr point_;
    StyleDataItemPtr item_;
    IBandSource& bands_;
    RandomSource random_;
};

// The active modifiers, one entry per modified item.
class StyleModifier {
public:
    // random must not be empty.
    StyleModifier(IBandSource& bands, RandomSource random);

    StyleModifier(const StyleModifier&) = delete;
    StyleModifier& operator=(const StyleModifier&) = delete;

    // An array point or one that is not Vector3 is refused with a warning:
    // a modifier can only write one value.
    void AddModifier(StyleConnectDataPtr point, StyleDataItemPtr item);
    // Updates the entry of these two objects once more, then removes it.
    void RemoveModifier(const StyleConnectDataPtr& point, const StyleDataItemPtr& item);
    bool IsInModifier(const StyleConnectDataPtr& point, const StyleDataItemPtr& item) const;
    // Logs where item and point are found; changes nothing.
    void CheckModifierChanged(const StyleDataItemPtr& item, const StyleConnectDataPtr& point) const;
    void Clear() { modifiers_.clear(); }
    // Runs every entry with the milliseconds since the previous tick. An
    // entry that fails is logged once and dropped; the others go on.
    void Update(uint32_t milliseconds);

    const std::vector<std::shared_ptr<ModifierBase>>& GetModifiers() const { return modifiers_; }

private:
    IBandSource& bands_;
    // Shared by every entry, so that a generator with state of its own yields
    // one sequence, and entries that outlive this object still hold it.
    std::shared_ptr<RandomSource> random_;
    std::vector<std::shared_ptr<ModifierBase>> modifiers_;
};

}  // namespace Vistrel
