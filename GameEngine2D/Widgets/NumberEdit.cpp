/*
 * Specialises the text edit for numbers: typing is limited to digits and '.', and values are read
 * back from the text by two small scanners. Setters rewrite the text only when the new number
 * differs from what the current text reads as.
 */
#include "GameEngine2D/Widgets/NumberEdit.h"

#include <cstdint>
#include <limits>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"

namespace GameEngine2D {

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

size_t SkipDigits(std::string_view text, size_t pos) {
    while (pos < text.size() && IsDigit(text[pos])) ++pos;
    return pos;
}

size_t SkipSign(std::string_view text, size_t pos) {
    return pos < text.size() && (text[pos] == '+' || text[pos] == '-') ? pos + 1 : pos;
}

}  // namespace

NumberEdit::NumberEdit(Frame* frame, const std::string& name, const Common::Rect& rect, const std::string& text)
    : TextEdit(frame, name, rect, text) {}

bool NumberEdit::IsCharAllowed(const std::string& typed) const {
    // A sign cannot be typed, so a '-' reaches the text only through code setting it.
    return typed.size() == 1 && (IsDigit(typed[0]) || typed[0] == '.');
}

int32_t NumberEdit::ReadInt(std::string_view text) {
    const bool negative = !text.empty() && text[0] == '-';
    const size_t start = SkipSign(text, 0);
    const size_t end = SkipDigits(text, start);
    int64_t magnitude = 0;
    constexpr int64_t limit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    // Accumulation stops once the magnitude reaches 2^31, so int64 cannot overflow: "99999999999"
    // stops at 9999999999 and clamps to INT32_MAX, while "-2147483648" gives INT32_MIN exactly.
    // Reading ends at the first non-digit, so "12ab" gives 12.
    for (size_t i = start; i < end && magnitude < limit; ++i) magnitude = magnitude * 10 + (text[i] - '0');
    const int64_t value = negative ? -magnitude : magnitude;
    if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

float NumberEdit::ReadFloat(std::string_view text) {
    // Only the number's own characters reach the shared scanner, which would
    // also skip blanks and read base prefixes.
    size_t pos = SkipSign(text, 0);
    const size_t digitsStart = pos;
    pos = SkipDigits(text, pos);
    size_t digits = pos - digitsStart;
    if (pos < text.size() && text[pos] == '.') {
        const size_t fractionEnd = SkipDigits(text, pos + 1);
        digits += fractionEnd - pos - 1;
        if (digits > 0) pos = fractionEnd;
    }
    // No digits on either side of the point, as in "." or "-", reads as 0; "5." keeps its point.
    if (digits == 0) return 0.0f;
    if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
        const size_t exponentStart = SkipSign(text, pos + 1);
        const size_t exponentEnd = SkipDigits(text, exponentStart);
        // An exponent is kept only when digits follow, so "1e" is read as "1" and "1e-3" stays
        // whole.
        if (exponentEnd > exponentStart) pos = exponentEnd;
    }
    return Common::ConfigData::ReadFloat(text.substr(0, pos));
}

int32_t NumberEdit::GetInt() const { return ReadInt(GetText()); }

void NumberEdit::SetInt(int32_t value, bool notify) {
    // Compares parsed values, so text "007" with SetInt(7) stays as it is and fires nothing.
    if (GetInt() != value) SetTextNotify(Common::Helper::IntToString(value, 0), notify);
}

float NumberEdit::GetFloat() const { return ReadFloat(GetText()); }

void NumberEdit::SetFloat(float value, bool notify) {
    // Written with three decimals; text that already reads as the value is left alone.
    if (GetFloat() != value) SetTextNotify(Common::Helper::FloatToString(value, 3), notify);
}

}  // namespace GameEngine2D
