// The number scanner of the configuration files and what builds on it:
// integer and number readings, the composite values, the number fields'
// readings and the mesh reader's numbers. Where the text is a plain
// decimal (or hexadecimal) number the C library's reading, which the
// scanner must match, is the reference; a number written with seven
// decimals, as files store it, must read back to itself.

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Common/Color.h"
#include "Common/GameUtil/ConfigFile.h"
#include "Common/Helper.h"
#include "Common/Point3D.h"
#include "Common/Vector3.h"
#include "FuzzSupport.h"
#include "GameEngine2D/Video/MeshLoader.h"
#include "GameEngine2D/Widgets/NumberEdit.h"

using Common::ConfigData;

namespace {

bool IsDigit(char c, bool hex) {
    return (c >= '0' && c <= '9') || (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
}

size_t SkipBlanksAndSign(const std::string& t) {
    size_t i = 0;
    while (i < t.size() && (t[i] == ' ' || t[i] == '\t')) ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    return i;
}

size_t SkipDigits(const std::string& t, size_t i, bool hex = false) {
    while (i < t.size() && IsDigit(t[i], hex)) ++i;
    return i;
}

// Blanks, sign, digits with an optional point and fraction, an optional
// exponent with digits, and nothing else.
bool PlainDecimal(const std::string& t) {
    size_t i = SkipBlanksAndSign(t);
    const size_t start = i;
    i = SkipDigits(t, i);
    size_t digits = i - start;
    if (i < t.size() && t[i] == '.') {
        const size_t fraction = i + 1;
        i = SkipDigits(t, fraction);
        digits += i - fraction;
    }
    if (digits == 0) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
        const size_t exponent = i;
        i = SkipDigits(t, i);
        if (i == exponent) return false;
    }
    return i == t.size();
}

// Blanks, sign and digits only, decimal or after 0x.
bool PlainInteger(const std::string& t, bool& hex) {
    size_t i = SkipBlanksAndSign(t);
    hex = i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X');
    if (hex) i += 2;
    const size_t start = i;
    i = SkipDigits(t, i, hex);
    return i > start && i == t.size();
}

bool SameFloat(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void CheckReadFloat(const std::string& text) {
    const float value = ConfigData::ReadFloat(text);
    if (std::isnan(value)) Fuzz::Fail("'" + text + "' reads as NaN");
    if (PlainDecimal(text)) {
        errno = 0;
        const float expected = std::strtof(text.c_str(), nullptr);
        if (!SameFloat(value, expected)) {
            Fuzz::Fail("'" + text + "' reads as " + Common::Helper::FloatToString(value, 9) + ", not " +
                       Common::Helper::FloatToString(expected, 9));
        }
    }
    if (std::isfinite(value)) {
        // Seven decimals, as style files and labels are written.
        const std::string written = Common::Helper::FloatToString(value, 7);
        const float back = ConfigData::ReadFloat(written);
        if (!(std::fabs(back - value) <= 5.1e-8f + std::fabs(value) * FLT_EPSILON)) {
            Fuzz::Fail(Common::Helper::FloatToString(value, 9) + " written as '" + written + "' reads back as " +
                       Common::Helper::FloatToString(back, 9));
        }
    }
    Common::Helper::FloatToString(value, 0);
    Common::Helper::ToIntSaturated(value);
}

void CheckReadInt(const std::string& text) {
    const int32_t value = ConfigData::ReadInt(text);
    bool hex = false;
    if (PlainInteger(text, hex)) {
        errno = 0;
        const long long wide = std::strtoll(text.c_str(), nullptr, hex ? 16 : 10);
        const auto expected = static_cast<int32_t>(static_cast<uint32_t>(static_cast<unsigned long long>(wide)));
        if (value != expected) {
            Fuzz::Fail("'" + text + "' reads as " + std::to_string(value) + ", not " + std::to_string(expected));
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    Fuzz::QuietLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(Fuzz::AsText(data, size));
    CheckReadFloat(text);
    CheckReadInt(text);
    GameEngine2D::NumberEdit::ReadInt(text);
    GameEngine2D::NumberEdit::ReadFloat(text);
    Common::Point3D::FromString(text, ";");
    try {
        Common::Vector3::FromString(text, ";");
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    try {
        Common::Color::FromString(text, ";");
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    try {
        ConfigData("k", text).AsPoint2D();
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    try {
        GameEngine2D::MeshLoader::ParseFloat3(text);
    } catch (const Common::Error& error) {
        Fuzz::Refused(error);
    }
    return 0;
}
