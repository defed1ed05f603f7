/*
 * Holds a picture label's file name. The constructor fixes the kind as Picture and moves the name
 * in.
 */
#include "visualiser/Data/LabelPic.h"

#include <utility>

namespace Vistrel {

LabelPic::LabelPic(std::string picFile) : LabelBase(Label_Type::Picture), picFile_(std::move(picFile)) {}

std::string LabelPic::GetPicFile() const { return picFile_; }

void LabelPic::SetPicFile(const std::string& picFile) { picFile_ = picFile; }

}  // namespace Vistrel
