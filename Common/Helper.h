#pragma once

#include <cstdint>
#include <string>

namespace Common {

// Number texts, logged errors, log forwarders and the clipboard.
class Helper {
public:
    // Decimal text of value, padded with "0" after the sign to width
    // characters ("-05" for -5 and 3). A width below 1 means no padding.
    static std::string IntToString(int64_t value, int width);

    // Fixed-point text with exactly `decimals` digits after the point (no
    // point for 0), rounded half up from the float's exact binary value.
    // "nan" and "inf" (with "-" when negative); magnitudes of 1e10 or more or
    // 1e-10 or less use the exponent form "d.ddde+NN". Never depends on the
    // process locale. A negative decimals counts as 0.
    static std::string FloatToString(float value, int decimals);

    // Logs text as a warning, then throws Common::Error carrying it.
    [[noreturn]] static void ThrowException(const std::string& text);

    static void Log(const std::string& text, bool force = false);
    static void LogWarning(const std::string& text);

    // The clipboard's text as UTF-8; "" when there is none.
    static std::string GetClipboardText();

    // Float to int without undefined behaviour: truncates toward zero,
    // saturates at the int32 range and maps NaN to 0.
    static int32_t ToIntSaturated(double value);
};

}  // namespace Common
