/*
 * Drives single Vector3 connect points from spectrum bands. StyleModifier holds one ModifierBase
 * per modified item and, on each tick, has each one recompute its point from the item's stored
 * value. Every modifier of the item samples a band range, quantizes the sample by its step, checks
 * its threshold, and adds a random offset plus the factor times the sample. The band source and
 * one shared random generator are given at construction. Entries are added when a style is
 * applied, and an entry that fails during a tick is dropped.
 */
#include "visualiser/Data/StyleModifier.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Common/Error.h"
#include "Common/MyLog.h"

namespace Vistrel {

using Common::MyLog;
using Common::Vector3;

namespace {

// A bound times 1000 as an unsigned count: truncated, negative and NaN give
// 0, too large gives the largest count.
uint32_t ToCount(float bound) {
    // Example: 0.25 gives 250; -0.1 and NaN give 0; 5e6 gives 4294967295. The float literal rounds
    // to 2^32, so the cap is checked before the cast, which could not represent that value.
    const float scaled = bound * 1000.0f;
    if (!(scaled > 0.0f)) return 0;
    if (scaled >= 4294967295.0f) return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(scaled);
}

// Keeps NaN and infinities coming from bands or divisions out of the point values by turning them
// into 0.
float FiniteOrZero(float v) { return std::isfinite(v) ? v : 0.0f; }

// Prints the mode's numeric value, so a mode unknown to the switch can still be named in the
// error.
std::string ModeText(Modifier_Mode mode) { return std::to_string(static_cast<int32_t>(mode)); }

}  // namespace

ModifierBase::ModifierBase(StyleConnectDataPtr point, StyleDataItemPtr item, IBandSource& bands,
                           RandomSource random)
    : point_(std::move(point)), item_(std::move(item)), bands_(bands), random_(std::move(random)) {
    // Each check throws before any member is used; the point must be a single Vector3 because
    // Update writes only through AsSingle<Vector3>.
    if (!random_) throw Common::IllegalArgument("random is empty");
    if (!item_) throw Common::IllegalArgument("item is null");
    if (item_->GetDataType() != Style_DataType::type_vector3 ||
        !std::dynamic_pointer_cast<StyleDataItem<Vector3>>(item_)) {
        throw Common::Error("Can't create ModifierBase with StyleDataItem.DataType = " +
                            ToString(item_->GetDataType()));
    }
    if (!point_) throw Common::IllegalArgument("connectData is null");
    point_->AsSingle<Vector3>();  // throws for any other kind of point
}

float ModifierBase::Sample(const StyleDataModifierBase& modifier) {
    bool peakHeld = false;
    bool average = false;
    // The avg modes average the range and the max modes take its largest band; the Mem modes ask
    // for peak-held values, the Raw ones for current values.
    switch (modifier.GetMode()) {
        case Modifier_Mode::avgRaw: average = true; break;
        case Modifier_Mode::maxRaw: break;
        case Modifier_Mode::avgMem: average = true; peakHeld = true; break;
        case Modifier_Mode::maxMem: peakHeld = true; break;
        default: throw Common::Error("unsupported ModMode: " + ModeText(modifier.GetMode()));
    }
    // Ranges come from hand-editable files: keep them inside the bands.
    const int32_t from = std::clamp(modifier.GetBandFrom(), 0, BandCount);
    const int32_t to = std::clamp(modifier.GetBandTo(), 0, BandCount);
    // Example: from 10 with to 5, or to equal to from, gives 0 without asking the source; from -3
    // and to 60 reads bands 0 to BandCount - 1.
    if (to <= from) return 0.0f;
    const float v = average ? bands_.GetBandAverage(peakHeld, from, to) : bands_.GetBandMax(peakHeld, from, to);
    return FiniteOrZero(v);
}

float ModifierBase::RandomOffset(float from, float to) {
    // Bounds are counted in thousandths: from 0.1 to 0.3 gives lo 100, hi 300 and span 201, so the
    // offset is one of 0.100, 0.101, ..., 0.300. Reversed bounds are swapped, and negative bounds
    // count as 0, so offsets are never negative.
    uint32_t lo = ToCount(from);
    uint32_t hi = ToCount(to);
    if (lo > hi) std::swap(lo, hi);
    uint32_t k = lo;
    if (hi > lo) {
        // The span is 64-bit because with lo 0 and hi the largest count it is 2^32, which a 32-bit
        // sum would wrap to 0.
        const uint64_t span = uint64_t{hi} - lo + 1;
        k = static_cast<uint32_t>(lo + random_() % span);
    }
    return static_cast<float>(k) / 1000.0f;
}

void ModifierBase::Update(float /*seconds*/) {
    // The constructor has checked that the item is a Vector3 item, so the static_cast holds.
    const auto& item = static_cast<const StyleDataItem<Vector3>&>(*item_);
    // Each tick starts from the stored value, which is why offsets from earlier ticks drop away.
    Vector3 value = item.GetValue(0);
    // Held while iterating: an editor may replace the item's list.
    const ModifierArray modifiers = item.GetModifiers();
    if (modifiers) {
        for (const auto& entry : *modifiers) {
            const auto* modifier = dynamic_cast<const StyleDataModifier*>(entry.get());
            if (!modifier) throw Common::Error("Modifier of '" + item.GetDataId() + "' is no Vector3 modifier");
            float v = Sample(*modifier);
            const float step = modifier->GetStep();
            // Quantizes toward zero: v 0.37 with step 0.1 gives trunc(3.7) * 0.1 = 0.3; a step of
            // 0 leaves v as sampled.
            if (step != 0.0f) {
                v = FiniteOrZero(std::trunc(v / step) * step);
            }
            bool apply = true;
            const float threshold = modifier->GetThreshold();
            // With a threshold the modifier fires only on a rising crossing. With threshold 0.5,
            // last 0.4 and v 0.6, it applies; on the next tick, with last 0.6 and v 0.7, it does
            // not; it fires again only after a sample of 0.5 or below.
            if (threshold != 0.0f) {
                // NaN compares false: a last value without a quotient is not above.
                apply = (v / threshold > 1.0f) && !(modifier->GetLastValue() / threshold > 1.0f);
            }
            if (apply) {
                const Vector3& from = modifier->GetRandomFrom();
                const Vector3& to = modifier->GetRandomTo();
                // The random offset is added before the band term, with each axis drawn
                // separately.
                value.x += RandomOffset(from.x, to.x);
                value.y += RandomOffset(from.y, to.y);
                value.z += RandomOffset(from.z, to.z);
                const Vector3& factor = modifier->GetFactor();
                value = Vector3(value.x + factor.x * v, value.y + factor.y * v, value.z + factor.z * v);
            }
            // Stored whether or not the modifier fired, so the next tick's threshold test compares
            // against this tick's sample.
            entry->SetLastValue(v);
        }
    }
    // Written even when the item has no modifiers, which resets the point to the item's stored
    // value.
    point_->AsSingle<Vector3>().SetValue(value);
}

StyleModifier::StyleModifier(IBandSource& bands, RandomSource random)
    : bands_(bands), random_(std::make_shared<RandomSource>(std::move(random))) {
    // An empty std::function would throw std::bad_function_call only on the first draw; this check
    // moves that failure to construction.
    if (!*random_) throw Common::IllegalArgument("random is empty");
}

void StyleModifier::AddModifier(StyleConnectDataPtr point, StyleDataItemPtr item) {
    // A null point passes this check and is refused by ModifierBase's constructor with
    // IllegalArgument instead of a warning.
    if (point && (point->GetKind() != StyleConnectKind::Single ||
                  point->GetDataType() != Style_DataType::type_vector3)) {
        MyLog::Warning("Can't add Modifier to '" + point->GetConnectId() +
                       "': only single Vector3 values take modifiers");
        return;
    }
    modifiers_.push_back(std::make_shared<ModifierBase>(std::move(point), std::move(item), bands_,
                                                        [random = random_] { return (*random)(); }));
}

void StyleModifier::RemoveModifier(const StyleConnectDataPtr& point, const StyleDataItemPtr& item) {
    MyLog::Info("RemoveModifier start, curSize: " + std::to_string(modifiers_.size()));
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        // The entry is copied before erasing, so the object stays alive through Update and the
        // erase; only the first match is handled.
        const auto entry = modifiers_[i];
        if (entry->GetItem() != item || entry->GetConnectData() != point) continue;
        MyLog::Info("found styleData to Remove in Modifier-Array at: " + std::to_string(i));
        // Once more, so that the point shows the item's current modifiers.
        try {
            // A failing final update is only logged; the entry is removed either way.
            entry->Update(0.0f);
        } catch (const std::exception& e) {
            MyLog::Warning(e.what());
        }
        std::erase(modifiers_, entry);
        break;
    }
    MyLog::Info("RemoveModifier start, curSize: " + std::to_string(modifiers_.size()));
}

bool StyleModifier::IsInModifier(const StyleConnectDataPtr& point, const StyleDataItemPtr& item) const {
    const bool found = std::any_of(modifiers_.begin(), modifiers_.end(), [&](const auto& entry) {
        return entry->GetItem() == item && entry->GetConnectData() == point;
    });
    // A null item is logged with an empty id.
    const std::string id = item ? item->GetDataId() : std::string();
    MyLog::Info("'" + id + (found ? "' is in Modifier" : "' is not in Modifier"));
    return found;
}

void StyleModifier::CheckModifierChanged(const StyleDataItemPtr& item, const StyleConnectDataPtr& point) const {
    MyLog::Info("CheckModifierChanged (curModifiers: " + std::to_string(modifiers_.size()) + ")");
    MyLog::Info("searching Modifier for " + (item ? item->GetDataId() : std::string()));
    for (size_t i = 0; i < modifiers_.size(); ++i) {
        if (modifiers_[i]->GetItem() == item) MyLog::Info("Found StyleData at " + std::to_string(i));
        if (modifiers_[i]->GetConnectData() == point) MyLog::Info("Found ConnectData at " + std::to_string(i));
    }
    MyLog::Info("CheckModifierChanged end");
}

void StyleModifier::Update(uint32_t milliseconds) {
    // For example, 16 ms becomes 0.016 s, which ModifierBase::Update does not use.
    const float seconds = static_cast<float>(milliseconds) * 0.001f;
    // A snapshot: a setter may add or remove entries.
    const auto entries = modifiers_;
    for (const auto& entry : entries) {
        try {
            entry->Update(seconds);
        } catch (const std::exception& e) {
            // One bad entry (a hand-edited mode, say) must not stop the others
            // or the program; it would fail the same way on every tick.
            MyLog::Warning("Modifier of '" + entry->GetItem()->GetDataId() + "' removed: " + e.what());
            // The erase works on the member list, not the snapshot, so the loop goes on over its
            // copy; GetItem is not null here because the constructor refused null items.
            std::erase(modifiers_, entry);
        }
    }
}

}  // namespace Vistrel
