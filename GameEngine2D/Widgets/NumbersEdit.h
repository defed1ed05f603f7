#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "GameEngine2D/Widgets/TextEdit.h"
#include "GameEngine2D/Widgets/_common.h"

namespace GameEngine2D {

// A text field for a fixed count of floats, written with the range's
// decimals and separated by ";", read back clamped to the range.
class NumbersEdit : public TextEdit {
public:
    // Empty values give an empty text. Throws Common::Error "values.length
    // doesn't match expected numbers" when their count is not count.
    NumbersEdit(Frame* frame, const std::string& name, const Common::Rect& rect, int32_t count, NumberRange range,
                const std::vector<float>& values);

    bool IsCharAllowed(const std::string& typed) const override;

    // Throws like the constructor; the text is then unchanged.
    virtual void SetValues(const std::vector<float>& values, bool notify);
    // count values, each clamped to the range; none when the text is too
    // short or holds fewer than count fields. Throws Common::Error "Can't
    // convert to floats from " + text when reading fails.
    virtual std::optional<std::vector<float>> GetValues() const;

    int32_t GetCount() const { return count_; }
    NumberRange GetRange() const { return range_; }

    // The text of the values; throws like the constructor.
    static std::string TextOf(int32_t count, NumberRange range, const std::vector<float>& values);

private:
    NumberRange range_;
    std::string separator_ = ";";
    int32_t count_;
};

}  // namespace GameEngine2D
