/*
 * Keeps a fixed ring of float samples and draws them as a line graph. AddValue overwrites the slot
 * at writeIndex_ and advances it with wrap-around, so writeIndex_ always points at the oldest
 * sample. Draw starts from that slot.
 */
#include "GameEngine2D/Video/Data/GraphVertices.h"

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/Video/Engine.h"

namespace GameEngine2D {

GraphVertices::GraphVertices(int capacity, float spacing, float z, Common::Color color)
    : z_(z), spacing_(spacing), capacity_(capacity), color_(color) {
    if (capacity < 1) {
        throw Common::IllegalArgument("invalid graph capacity: " + Common::Helper::IntToString(capacity, 0));
    }
    // All samples start at 0, so a fresh graph draws a flat line.
    values_.assign(static_cast<size_t>(capacity), 0.0f);
}

void GraphVertices::Release(Engine&) {}

Common::Point3D GraphVertices::GetCenter() const {
    float minimum = 0.0f;
    float maximum = 0.0f;
    for (float v : values_) {
        if (v < minimum) minimum = v;
        if (v > maximum) maximum = v;
    }
    return Common::Point3D(z_, spacing_ * static_cast<float>(capacity_), maximum - minimum);
}

void GraphVertices::Draw(Engine& engine) {
    engine.SetColor(color_);
    float x = 0.0f;
    for (int i = 0; i < capacity_; ++i) {
        // With capacity 3, after adding a and then b, writeIndex_ is 2 and the slots drawn are 2,
        // 0, 1, which gives 0, a, b.
        const size_t slot = static_cast<size_t>((writeIndex_ + i) % capacity_);
        engine.Vertex3f(x, values_[slot], z_);
        x += spacing_;
    }
}

void GraphVertices::AddValue(float value) {
    values_[static_cast<size_t>(writeIndex_)] = value;
    writeIndex_ = writeIndex_ == capacity_ - 1 ? 0 : writeIndex_ + 1;
}

}  // namespace GameEngine2D
