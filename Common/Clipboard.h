#pragma once

#include <functional>
#include <string>

namespace Common {

// Reads text from the desktop clipboard. Kept apart so that the window
// system's headers never meet the rest of the code.
class Clipboard {
public:
    // How long a read waits for the clipboard's owner to answer.
    static constexpr int WaitMs = 300;

    // The clipboard's text as UTF-8; "" when there is none or it cannot be read.
    static std::string GetText();

    // Replaces the reader (tests); an empty function restores the system one.
    using Reader = std::function<std::string()>;
    static void SetReader(Reader reader);

    // The system reader for any named selection ("CLIPBOARD", "PRIMARY"):
    // its UTF-8 text, or "" without a display, without an owner, when the
    // owner offers no UTF-8 text or does not answer within waitMs.
    static std::string ReadSelection(const std::string& selection, int waitMs);
};

}  // namespace Common
