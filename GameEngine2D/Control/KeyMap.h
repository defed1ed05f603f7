#pragma once

#include <array>

namespace GameEngine2D {

// Nine key codes for steering a mass (right, left, down, up, and five more),
// in constructor order.
class KeyMap {
public:
    KeyMap(int k1, int k2, int k3, int k4, int k5, int k6, int k7, int k8, int k9)
        : keys_{k1, k2, k3, k4, k5, k6, k7, k8, k9} {}
    virtual ~KeyMap() = default;

    const std::array<int, 9>& Keys() const { return keys_; }

private:
    std::array<int, 9> keys_;
};

}  // namespace GameEngine2D
