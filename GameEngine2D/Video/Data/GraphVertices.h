#pragma once

#include <vector>

#include "Common/Color.h"
#include "Common/Point3D.h"
#include "GameEngine2D/Video/Data/IVertices.h"

namespace GameEngine2D {

// A ring of samples drawn as a line graph, oldest sample first at x = 0.
class GraphVertices : public IVertices {
public:
    // Throws Common::IllegalArgument for a capacity below 1.
    GraphVertices(int capacity, float spacing, float z, Common::Color color = Common::Color(0, 0, 0, 255));

    // Nothing to give up.
    void Release(Engine& engine) override;
    // (z, spacing × capacity, largest − smallest sample, both counted from 0).
    Common::Point3D GetCenter() const override;
    virtual void Draw(Engine& engine);
    void Render(Engine& engine) override { Draw(engine); }
    // Overwrites the oldest sample.
    virtual void AddValue(float value);

    const std::vector<float>& GetValues() const { return values_; }
    int GetWriteIndex() const { return writeIndex_; }
    int GetCapacity() const { return capacity_; }

private:
    float z_;
    float spacing_;
    std::vector<float> values_;
    int writeIndex_ = 0;
    int capacity_;
    Common::Color color_;
};

}  // namespace GameEngine2D
