#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "GameEngine2D/Widgets/TextEdit.h"

namespace GameEngine2D {

// A text field for one unsigned number: typing takes digits and the point
// only. Reading never fails; text without a number reads as 0.
class NumberEdit : public TextEdit {
public:
    NumberEdit(Frame* frame, const std::string& name, const Common::Rect& rect, const std::string& text);

    bool IsCharAllowed(const std::string& typed) const override;

    // The integer at the start of the text (sign, digits), saturated.
    virtual int32_t GetInt() const;
    // Writes the value only when it differs from the one read.
    virtual void SetInt(int32_t value, bool notify);
    // The decimal number at the start of the text (sign, digits, fraction,
    // exponent).
    virtual float GetFloat() const;
    // Writes the value with 3 decimals only when it differs from the one
    // read (NaN always differs).
    virtual void SetFloat(float value, bool notify);

    // The readers behind GetInt and GetFloat, locale-free: no blanks, no
    // base prefix, no "nan" or "inf".
    static int32_t ReadInt(std::string_view text);
    static float ReadFloat(std::string_view text);
};

}  // namespace GameEngine2D
