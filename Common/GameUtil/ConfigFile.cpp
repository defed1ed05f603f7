/*
 * Reads and writes the line-based configuration format. Read turns each "[name]" line into a new
 * group and each later line holding " = " into an entry of the latest group. Save writes the
 * groups back in the same order. ConfigData keeps the raw text and converts it on every call
 * through ReadInt and ReadFloat, which share the scanners below in the order ScanSign, ScanBase,
 * ScanMagnitude. Group and entry lookups are linear and return the first match, so duplicates are
 * kept but shadowed.
 */
#include "Common/GameUtil/ConfigFile.h"

#include <charconv>
#include <cstring>
#include <limits>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/MyLog.h"

namespace Common {

namespace {

// Spaces on both sides are part of the separator, so "a=b" is no entry: Read skips it, and
// ConfigData splits at the first full occurrence.
constexpr std::string_view kAssign = " = ";

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Digit value of c in base, or -1.
int DigitValue(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') {
        value = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        value = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        value = c - 'A' + 10;
    }
    // Letters are mapped in every base and only then filtered: in base 8, '9' gives 9, which is
    // not below 8, so -1; in base 10, 'a' gives -1.
    return value < base ? value : -1;
}

// Skips blanks and tabs and an optional sign; returns the position after them.
size_t ScanSign(std::string_view text, bool& negative) {
    size_t pos = 0;
    while (pos < text.size() && IsBlank(text[pos])) {
        ++pos;
    }
    negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
        negative = text[pos] == '-';
        ++pos;
    }
    return pos;
}

// Reads a base prefix at pos; returns the base (10 without prefix) and moves
// pos past the prefix.
int ScanBase(std::string_view text, size_t& pos) {
    // Needs a character after the '0', so a lone "0" stays base 10. "0x" followed by no digit
    // still skips the prefix and reads 0.
    if (pos + 1 < text.size() && text[pos] == '0') {
        switch (text[pos + 1]) {
            case 'x':
            case 'X':
                pos += 2;
                return 16;
            case 'b':
            case 'B':
                pos += 2;
                return 2;
            case 'o':
            case 'O':
                pos += 2;
                return 8;
            default:
                break;
        }
    }
    return 10;
}

// The digits of base from pos as an unsigned magnitude, saturated at the
// largest uint64.
uint64_t ScanMagnitude(std::string_view text, size_t pos, int base) {
    uint64_t magnitude = 0;
    const uint64_t limit = std::numeric_limits<uint64_t>::max();
    for (; pos < text.size(); ++pos) {
        const int digit = DigitValue(text[pos], base);
        if (digit < 0) {
            break;
        }
        const auto b = static_cast<uint64_t>(base);
        const auto d = static_cast<uint64_t>(digit);
        // magnitude * b + d exceeds the limit exactly when magnitude > (limit - d) / b. Once
        // saturated, the value stays at the limit for every further digit.
        magnitude = magnitude > (limit - d) / b ? limit : magnitude * b + d;
    }
    return magnitude;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// ---------------------------------------------------------------- ConfigData

ConfigData::ConfigData(std::string key, std::string value) : key_(std::move(key)), value_(std::move(value)) {}

ConfigData::ConfigData(std::string_view line) {
    const size_t at = line.find(kAssign);
    if (at == std::string_view::npos) {
        key_ = std::string(line);
        return;
    }
    key_ = std::string(line.substr(0, at));
    value_ = std::string(line.substr(at + kAssign.size()));
}

int32_t ConfigData::ReadInt(std::string_view text) {
    bool negative = false;
    size_t pos = ScanSign(text, negative);
    const int base = ScanBase(text, pos);
    const uint64_t magnitude = ScanMagnitude(text, pos, base);
    // Saturate at the int64 range, then keep the low 32 bits.
    constexpr uint64_t maxPositive = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    uint64_t bits;
    if (negative) {
        // Unsigned negation gives the two's complement bits. "-1" gives all ones, read back as -1.
        // "4294967297" (2^32 + 1) keeps only its low bits and returns 1. "0x80000000" returns
        // -2147483648.
        bits = magnitude > maxPositive + 1 ? uint64_t{0} - (maxPositive + 1) : uint64_t{0} - magnitude;
    } else {
        bits = magnitude > maxPositive ? maxPositive : magnitude;
    }
    return static_cast<int32_t>(static_cast<uint32_t>(bits));
}

float ConfigData::ReadFloat(std::string_view text) {
    bool negative = false;
    size_t pos = ScanSign(text, negative);
    size_t basePos = pos;
    const int base = ScanBase(text, basePos);
    float magnitude = 0.0f;
    // A prefixed value is a whole number: "0x1.8" reads 1 because the scan stops at '.'; the
    // result is rounded to float.
    if (base != 10) {
        magnitude = static_cast<float>(ScanMagnitude(text, basePos, base));
    } else {
        // The sign was consumed by ScanSign and is applied at the end, so from_chars only sees the
        // unsigned text from start.
        const size_t start = pos;
        size_t intDigits = 0;
        size_t leadingZeros = 0;
        bool seenNonZero = false;
        while (pos < text.size() && IsDigit(text[pos])) {
            if (text[pos] != '0') {
                seenNonZero = true;
            } else if (!seenNonZero) {
                ++leadingZeros;
            }
            ++pos;
            ++intDigits;
        }
        size_t fracDigits = 0;
        size_t fracLeadingZeros = 0;
        if (pos < text.size() && text[pos] == '.') {
            size_t fracPos = pos + 1;
            bool fracNonZero = false;
            while (fracPos < text.size() && IsDigit(text[fracPos])) {
                if (text[fracPos] != '0') {
                    fracNonZero = true;
                } else if (!fracNonZero) {
                    ++fracLeadingZeros;
                }
                ++fracPos;
                ++fracDigits;
            }
            // A point with no digits on either side is not consumed, so "." reads 0, while "5."
            // and ".5" both parse.
            if (intDigits + fracDigits > 0) {
                pos = fracPos;
            }
        }
        // No digits at all, as in "abc", "-" or "nan", returns 0 before from_chars is reached.
        if (intDigits + fracDigits == 0) {
            return 0.0f;
        }
        // The exponent's value, saturated, only to tell overflow from underflow.
        int64_t exponent = 0;
        if (pos < text.size() && (text[pos] == 'e' || text[pos] == 'E')) {
            size_t expPos = pos + 1;
            bool exponentNegative = false;
            if (expPos < text.size() && (text[expPos] == '+' || text[expPos] == '-')) {
                exponentNegative = text[expPos] == '-';
                ++expPos;
            }
            // The exponent is consumed only with at least one digit: for "2e" or "2e+" pos stays
            // before 'e', so from_chars sees just "2".
            if (expPos < text.size() && IsDigit(text[expPos])) {
                while (expPos < text.size() && IsDigit(text[expPos])) {
                    // Capping keeps the int64 from overflowing on long exponents; the value is
                    // only compared against lead below.
                    if (exponent < 1000000) {
                        exponent = exponent * 10 + (text[expPos] - '0');
                    }
                    ++expPos;
                }
                pos = expPos;
                if (exponentNegative) {
                    exponent = -exponent;
                }
            }
        }
        // The range [start, pos) was checked above, so from_chars parses exactly that text,
        // without the locale.
        const auto result = std::from_chars(text.data() + start, text.data() + pos, magnitude, std::chars_format::general);
        if (result.ec == std::errc::result_out_of_range) {
            // Decimal position of the leading digit decides: too large gives
            // infinity, too small zero.
            const int64_t lead = seenNonZero ? static_cast<int64_t>(intDigits - leadingZeros) - 1
                                             : -static_cast<int64_t>(fracLeadingZeros) - 1;
            magnitude = lead + exponent >= 0 ? std::numeric_limits<float>::infinity() : 0.0f;
        } else if (result.ec != std::errc()) {
            magnitude = 0.0f;
        }
    }
    // The sign applies to every result, so "-0" gives negative zero and "-1e99" negative infinity.
    return negative ? -magnitude : magnitude;
}

Point2D ConfigData::AsPoint2D() const {
    // Splits at the first ';' only: "1;2;3" gives (1, 2) because ReadFloat stops at the second
    // ';'. "1;" gives (1, 0).
    const size_t at = value_.find(';');
    if (at == std::string::npos) {
        throw Error("Can't convert to Point2D from " + value_);
    }
    const std::string_view text(value_);
    return Point2D(ReadFloat(text.substr(0, at)), ReadFloat(text.substr(at + 1)));
}

// ---------------------------------------------------------------- ConfigGroup

void ConfigGroup::AddData(std::string key, std::string value) {
    data_.push_back(std::make_shared<ConfigData>(std::move(key), std::move(value)));
}

ConfigGroup::DataPtr ConfigGroup::GetData(std::string_view key) const {
    for (const auto& data : data_) {
        if (data->Key() == key) {
            return data;
        }
    }
    return nullptr;
}

// An existing entry is returned unchanged, even when its value differs from defaultValue.
ConfigGroup::DataPtr ConfigGroup::GetOrAddData(std::string_view key, std::string_view defaultValue) {
    if (auto data = GetData(key)) {
        return data;
    }
    auto data = std::make_shared<ConfigData>(std::string(key), std::string(defaultValue));
    data_.push_back(data);
    return data;
}

// ---------------------------------------------------------------- ConfigFile

ConfigFile::ConfigFile(const std::string& path) {
    // Anything thrown by Read is caught here, including the groupless-data Error, so the groups
    // read before the failure stay.
    try {
        Read(path);
    } catch (const std::exception& e) {
        MyLog::Warning(e.what());
        MyLog::Info("Error while loading " + path);
    }
}

void ConfigFile::Read(const std::string& path) {
    const std::vector<std::string> lines = File::ReadLines(path);
    MyLog::Info("Loading Config File " + path);
    if (lines.empty()) {
        MyLog::Info("Configfile " + path + " not found");
    }
    GroupPtr current;
    for (const std::string& line : lines) {
        // "[]" is skipped here, so a group header needs at least a one-character name. The
        // shortest entry line is " = " itself.
        if (line.size() <= 2) {
            continue;
        }
        // Headers are tested before the separator, so "[a = b]" becomes a group named "a = b".
        if (line.front() == '[' && line.back() == ']') {
            current = AddGroup(line.substr(1, line.size() - 2));
            continue;
        }
        // Lines without the separator are dropped before the group check, so free text before the
        // first group is harmless.
        if (line.find(kAssign) == std::string::npos) {
            continue;
        }
        // An entry before any group aborts the whole read; the constructor then keeps nothing
        // further.
        if (!current) {
            throw Error("Konfigurationsdatei " + path + " enthält gruppenlose Daten");
        }
        // The comment check comes after the group check, so "// x = y" before the first group
        // still throws.
        if (line.compare(0, 2, "//") == 0) {
            continue;
        }
        current->DataList().push_back(std::make_shared<ConfigData>(std::string_view(line)));
    }
    MyLog::Info("Config created " + path);
}

ConfigFile::GroupPtr ConfigFile::GetGroup(std::string_view name) const {
    for (const auto& group : groups_) {
        if (group->Name() == name) {
            return group;
        }
    }
    return nullptr;
}

ConfigFile::GroupPtr ConfigFile::GetOrCreateGroup(std::string_view name) {
    if (auto group = GetGroup(name)) {
        return group;
    }
    return AddGroup(std::string(name));
}

void ConfigFile::RemoveGroup(std::string_view name) {
    for (auto it = groups_.begin(); it != groups_.end(); ++it) {
        if ((*it)->Name() == name) {
            // Returns right after erase, because the iterator is no longer valid.
            groups_.erase(it);
            return;
        }
    }
    MyLog::Warning("Can't Remove ConfigGroup " + std::string(name) + ", it doesn't exist.");
}

void ConfigFile::Save(const std::string& path) const {
    std::vector<std::string> lines;
    for (const auto& group : groups_) {
        lines.push_back("[" + group->Name() + "]");
        for (const auto& data : group->DataList()) {
            lines.push_back(data->ToLine());
        }
        // The empty separator line is skipped when read back, since lines of two or fewer
        // characters are ignored.
        lines.emplace_back();
    }
    File::WriteLines(path, lines);
}

ConfigFile::GroupPtr ConfigFile::AddGroup(std::string name) {
    auto group = std::make_shared<ConfigGroup>(std::move(name));
    groups_.push_back(group);
    return group;
}

}  // namespace Common
