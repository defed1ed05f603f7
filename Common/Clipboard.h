#pragma once

#include <functional>
#include <string>

namespace Common {

// Reads text from the desktop clipboard. Kept apart so that the window
// system's headers never meet the rest of the code.
class Clipboard {
public:
    // The clipboard's text as UTF-8; "" when there is none or it cannot be read.
    static std::string GetText();

    // Replaces the reader (tests); an empty function restores the system one.
    using Reader = std::function<std::string()>;
    static void SetReader(Reader reader);
};

}  // namespace Common
