/*
 * Parses separator-joined text into a Vector3, cutting it at the first two separators and reading
 * each part with ConfigData::ReadFloat.
 */
#include "Common/Vector3.h"

#include <string>

#include "Common/Error.h"
#include "Common/GameUtil/ConfigFile.h"

namespace Common {

Vector3 Vector3::FromString(std::string_view text, std::string_view separator) {
    const std::string failure = "Can't convert to Vector3 from " + std::string(text);
    if (text.size() < 5) {
        throw Error(failure);
    }
    const size_t first = text.find(separator);
    const size_t second = first == std::string_view::npos ? first : text.find(separator, first + 1);
    if (second == std::string_view::npos) {
        throw Error(failure);
    }
    const size_t end1 = first + separator.size();
    const size_t end2 = second + separator.size();
    // A part that starts past the end or has no characters is passed on as an empty view, as the
    // middle part of "1;;30".
    auto part = [&](size_t from, size_t to) {
        return from >= text.size() || to <= from ? std::string_view() : text.substr(from, to - from);
    };
    // "1;2;30" splits at 1 and 3 into "1", "2" and "30"; the third part runs to the end of the
    // text, so any further separators stay in it.
    return Vector3(ConfigData::ReadFloat(part(0, first)), ConfigData::ReadFloat(part(end1, second)),
                   ConfigData::ReadFloat(part(end2, text.size())));
}

}  // namespace Common
