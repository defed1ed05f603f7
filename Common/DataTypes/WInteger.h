#pragma once

#include <cstdint>

namespace Common {

// One boxed integer. Where "no value set" is possible (an animation without
// interval, a node without its own alpha) code holds std::optional<int32_t>;
// nullopt is the null WInteger.
class WInteger {
public:
    explicit WInteger(int32_t value) : value_(value) {}
    int32_t Value() const { return value_; }

private:
    int32_t value_;
};

}  // namespace Common
