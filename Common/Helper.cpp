/*
 * Turns integers and floats into text without the process locale, routes errors and log texts to
 * MyLog, reads the clipboard and converts doubles to int32 with clamping. FloatToString writes out
 * the float's exact decimal expansion and then rounds that digit string itself, with
 * IncrementDigits carrying each round-up through the digits.
 */
#include "Common/Helper.h"

#include <charconv>
#include <cmath>
#include <limits>

#include "Common/Clipboard.h"
#include "Common/Error.h"
#include "Common/MyLog.h"

namespace Common {

std::string Helper::IntToString(int64_t value, int width) {
    // Magnitude as unsigned, so that the smallest int64 has no overflow.
    const bool negative = value < 0;
    // The unsigned negation gives 2^63 for the smallest int64, whose positive value has no int64
    // form.
    const uint64_t magnitude = negative ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    std::string digits = std::to_string(magnitude);
    const size_t signLength = negative ? 1 : 0;
    // The sign counts toward width, so -5 with width 3 gets one zero, "05" then "-05"; a number
    // already as wide as width is left alone.
    if (width >= 1 && digits.size() + signLength < static_cast<size_t>(width)) {
        digits.insert(0, static_cast<size_t>(width) - digits.size() - signLength, '0');
    }
    return negative ? "-" + digits : digits;
}

namespace {

// Adds one unit at the last digit of a decimal digit string; returns true
// when the carry runs out of the front ("99" becomes "00").
bool IncrementDigits(std::string& digits) {
    // Walks back from the last digit: "199" becomes "200" and returns false, "99" becomes "00" and
    // returns true.
    for (size_t i = digits.size(); i-- > 0;) {
        if (digits[i] == '9') {
            digits[i] = '0';
        } else {
            ++digits[i];
            return false;
        }
    }
    return true;
}

}  // namespace

std::string Helper::FloatToString(float value, int decimals) {
    if (decimals < 0) {
        decimals = 0;
    }
    // -0.0 has its sign bit set but is printed without "-".
    const bool negative = std::signbit(value) && value != 0.0f;
    if (std::isnan(value)) {
        return std::signbit(value) ? "-nan" : "nan";
    }
    if (std::isinf(value)) {
        return negative ? "-inf" : "inf";
    }
    const double magnitude = std::fabs(static_cast<double>(value));

    // A float has at most 149 fraction digits, so this text is exact.
    char buffer[256];
    // The largest float has 39 integer digits, so its 149-digit fixed text stays well inside the
    // 256-byte buffer.
    const auto result = std::to_chars(buffer, buffer + sizeof(buffer), magnitude, std::chars_format::fixed, 149);
    const std::string exact(buffer, result.ptr);
    const size_t point = exact.find('.');
    const std::string intPart = exact.substr(0, point);
    const std::string fracPart = exact.substr(point + 1);

    // Decimal exponent of the leading significant digit.
    int exponent = 0;
    const std::string all = intPart + fracPart;
    const size_t firstNonZero = all.find_first_not_of('0');
    if (firstNonZero != std::string::npos) {
        // For 12345 the first nonzero is at 0 and the exponent is 4; for 0.00123 intPart is "0",
        // the first nonzero of "000123..." is at 3 and the exponent is 1 - 1 - 3 = -3. Zero has no
        // nonzero digit and stays on the fixed path below.
        exponent = static_cast<int>(intPart.size()) - 1 - static_cast<int>(firstNonZero);
    }

    std::string text = negative ? "-" : "";
    if (firstNonZero != std::string::npos && (exponent >= 10 || exponent <= -10)) {
        std::string significant = all.substr(firstNonZero);
        const size_t keep = static_cast<size_t>(decimals) + 1;
        if (significant.size() < keep + 1) {
            significant.append(keep + 1 - significant.size(), '0');
        }
        // The first digit past the kept ones decides, so a 5 or more rounds the magnitude up.
        const bool roundUp = significant[keep] >= '5';
        significant.resize(keep);
        if (roundUp && IncrementDigits(significant)) {
            // A carry out of the front turns "99" into "00"; the leading 1 makes "100", the extra
            // digit is dropped and the exponent grows by one, so 9.99e+10 at one decimal prints as
            // "1.0e+11".
            significant.insert(0, 1, '1');
            significant.pop_back();
            ++exponent;
        }
        text += significant[0];
        if (decimals > 0) {
            text += '.';
            text.append(significant, 1, std::string::npos);
        }
        text += 'e';
        text += exponent < 0 ? '-' : '+';
        const int absExponent = exponent < 0 ? -exponent : exponent;
        if (absExponent < 10) {
            text += '0';
        }
        text += std::to_string(absExponent);
        return text;
    }

    std::string digits = intPart;
    std::string fraction = fracPart;
    const size_t keep = static_cast<size_t>(decimals);
    if (fraction.size() < keep + 1) {
        fraction.append(keep + 1 - fraction.size(), '0');
    }
    const bool roundUp = fraction[keep] >= '5';
    fraction.resize(keep);
    digits += fraction;
    // Integer and kept fraction digits round as one string, so 9.96 at one decimal gives "99",
    // carries to "00", becomes "100" and prints as "10.0".
    if (roundUp && IncrementDigits(digits)) {
        digits.insert(0, 1, '1');
    }
    // Exactly keep digits stay after the point, so a carry lengthens only the integer part.
    const size_t intLength = digits.size() - keep;
    text.append(digits, 0, intLength);
    if (decimals > 0) {
        text += '.';
        text.append(digits, intLength, std::string::npos);
    }
    return text;
}

void Helper::ThrowException(const std::string& text) {
    // Logging first keeps the text in the MyLog ring even when the Error is caught.
    MyLog::Warning(text);
    throw Error(text);
}

void Helper::Log(const std::string& text, bool force) { MyLog::Info(text, force); }

void Helper::LogWarning(const std::string& text) { MyLog::Warning(text); }

std::string Helper::GetClipboardText() { return Clipboard::GetText(); }

int32_t Helper::ToIntSaturated(double value) {
    if (std::isnan(value)) {
        return 0;
    }
    // These bounds are the first values outside int32 after truncation, so -2147483648.9 still
    // converts directly and truncates to the minimum.
    if (value >= 2147483648.0) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value <= -2147483649.0) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

}  // namespace Common
