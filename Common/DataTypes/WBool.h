#pragma once

namespace Common {

// One boxed bool, always false: it has no way to be set.
class WBool {
public:
    bool Value() const { return value_; }

private:
    bool value_ = false;
};

}  // namespace Common
