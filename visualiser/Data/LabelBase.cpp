/*
 * Plain accessors for a label's kind, node position and fade-in and fade-out triples. Setters
 * store the given vector as is, with no check of order or sign.
 */
#include "visualiser/Data/LabelBase.h"

namespace Vistrel {

Label_Type LabelBase::GetLabelType() const { return type_; }

void LabelBase::SetPosition(const Common::Vector3& position) { position_ = position; }

Common::Vector3 LabelBase::GetPosition() const { return position_; }

void LabelBase::SetFadeInData(const Common::Vector3& fadeIn) { fadeIn_ = fadeIn; }

Common::Vector3 LabelBase::GetFadeInData() const { return fadeIn_; }

void LabelBase::SetFadeOutData(const Common::Vector3& fadeOut) { fadeOut_ = fadeOut; }

Common::Vector3 LabelBase::GetFadeOutData() const { return fadeOut_; }

}  // namespace Vistrel
