#pragma once

#include <string>

#include "visualiser/Data/LabelBase.h"

namespace Vistrel {

// A change of style: the fade-in length is the transition's duration, the
// fade-out data only bounds the window in which the change is asked for.
class LabelStyle : public LabelBase {
public:
    explicit LabelStyle(std::string styleName);

    virtual std::string GetStyleName() const;
    virtual void SetStyleName(const std::string& styleName);

private:
    std::string styleName_;
};

}  // namespace Vistrel
