/*
 * Holds a style label's name. The constructor fixes the kind as Style and moves the name in.
 */
#include "visualiser/Data/LabelStyle.h"

#include <utility>

namespace Vistrel {

LabelStyle::LabelStyle(std::string styleName) : LabelBase(Label_Type::Style), styleName_(std::move(styleName)) {}

std::string LabelStyle::GetStyleName() const { return styleName_; }

void LabelStyle::SetStyleName(const std::string& styleName) { styleName_ = styleName; }

}  // namespace Vistrel
