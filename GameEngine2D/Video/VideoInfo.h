/*
 * Per-frame drawing counters kept as public fields that any holder can raise directly, read
 * through virtual getters.
 */
#pragma once

namespace GameEngine2D {

// What was drawn in the current frame; Engine::InitFrame resets it.
class VideoInfo {
public:
    virtual ~VideoInfo() = default;

    virtual int GetTileCount() const { return tileCount; }
    virtual int GetSurfaceCount() const { return surfaceCount; }
    virtual int GetFaceCount() const { return faceCount; }
    virtual int GetTransformCount() const { return transformCount; }
    virtual int GetVertexCount() const { return vertexCount; }
    virtual int GetShapeCount() const { return shapeCount; }

    // Zeroes all six counters in one chained assignment.
    void Reset() { surfaceCount = tileCount = transformCount = vertexCount = shapeCount = faceCount = 0; }

    int surfaceCount = 0;
    int tileCount = 0;
    int transformCount = 0;
    int vertexCount = 0;
    int shapeCount = 0;
    int faceCount = 0;
};

}  // namespace GameEngine2D
