#pragma once

#include <string>

#include "visualiser/Data/LabelBase.h"

namespace Vistrel {

// A picture, loaded by file name when the overlay builds its nodes.
class LabelPic : public LabelBase {
public:
    explicit LabelPic(std::string picFile);

    virtual std::string GetPicFile() const;
    virtual void SetPicFile(const std::string& picFile);

private:
    std::string picFile_;
};

}  // namespace Vistrel
