/*
 * Keeps a fixed count of floats as one text line. TextOf writes them joined by ";" with the
 * range's decimals, and the constructor sizes the maximum length from that format. IsCharAllowed
 * limits typing to digits, point, minus and the separator. GetValues splits the text back into
 * fields, reads each with NumberEdit::ReadFloat and clamps it to the range.
 */
#include "GameEngine2D/Widgets/NumbersEdit.h"

#include <algorithm>
#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "Common/MyLog.h"
#include "GameEngine2D/Widgets/NumberEdit.h"

namespace GameEngine2D {

using Common::Helper;

NumbersEdit::NumbersEdit(Frame* frame, const std::string& name, const Common::Rect& rect, int32_t count,
                         NumberRange range, const std::vector<float>& values)
    : TextEdit(frame, name, rect, TextOf(count, range, values)), range_(range), count_(count) {
    const size_t longest = std::max(Helper::FloatToString(range.max, range.decimals).size(),
                                    Helper::FloatToString(range.min, range.decimals).size());
    // Every field at its widest plus one separator between each pair: with count 3 and "-1.00" and
    // "10.00" both 5 long, that is 3 * 5 + 2 = 17. The int64 arithmetic and the clamp keep a large
    // count from overflowing int32.
    const int64_t maxLength = int64_t{count} * static_cast<int64_t>(longest) + (int64_t{count} - 1);
    SetMaxLength(static_cast<int32_t>(std::clamp<int64_t>(maxLength, INT32_MIN, INT32_MAX)));
}

std::string NumbersEdit::TextOf(int32_t count, NumberRange range, const std::vector<float>& values) {
    if (values.empty()) return "";
    // A negative count is treated as 0, so any non-empty values then throw.
    if (values.size() != static_cast<size_t>(std::max(count, 0))) {
        throw Common::Error("values.length doesn't match expected numbers");
    }
    std::string text;
    for (size_t i = 0; i < values.size(); ++i) {
        if (i > 0) text += ";";
        text += Helper::FloatToString(values[i], range.decimals);
    }
    return text;
}

bool NumbersEdit::IsCharAllowed(const std::string& typed) const {
    // With no numbers expected, the separator is refused.
    if (typed == separator_) return count_ > 0;
    return typed.size() == 1 && ((typed[0] >= '0' && typed[0] <= '9') || typed[0] == '.' || typed[0] == '-');
}

void NumbersEdit::SetValues(const std::vector<float>& values, bool notify) {
    SetTextNotify(TextOf(count_, range_, values), notify);
}

std::optional<std::vector<float>> NumbersEdit::GetValues() const {
    const std::string text = GetText();
    // Each field needs at least one byte plus count - 1 separators, so count 3 needs 5 bytes. The
    // int64 product keeps a large count from overflowing.
    if (text.empty() || static_cast<int64_t>(text.size()) < 2 * int64_t{count_} - 1) return std::nullopt;
    try {
        std::vector<float> result;
        size_t position = 0;
        while (static_cast<int64_t>(result.size()) < count_) {
            size_t end = text.find(separator_, position);
            if (end == std::string::npos) end = text.size();
            float value = NumberEdit::ReadFloat(std::string_view(text).substr(position, end - position));
            // Max is applied before min, so with min above max every value ends as min.
            if (value > range_.max) value = range_.max;
            if (value < range_.min) value = range_.min;
            result.push_back(value);
            position = end + 1;
            // A separator at the very end stops the loop: "1;2;;" with count 3 reads 1, 2 and the
            // empty field as 0. Fields past count are never read.
            if (position >= text.size()) break;
        }
        if (static_cast<int64_t>(result.size()) < count_) return std::nullopt;
        return result;
    } catch (const std::exception& e) {
        Common::MyLog::Warning(e.what());
        throw Common::Error("Can't convert to floats from " + text);
    }
}

}  // namespace GameEngine2D
