#pragma once

#include <string>
#include <vector>

namespace GameEngine2D {
class Shaders;
}

namespace Vistrel {

// The visualiser's own GLSL 1.10 programs. Each text is its source lines
// joined without line breaks, so no line may hold a comment or a directive.
class ApplicationShaders {
public:
    static constexpr const char* StdShader = "StdShader";
    static constexpr const char* StdShaderNoTex = "StdShaderNoTex";
    static constexpr const char* StdShaderTrans = "StdShaderTrans";
    static constexpr const char* FBdPlaneShader = "FBdPlaneShader";
    static constexpr const char* FBdTexCoordShader = "FBdTexCoordShader";
    static constexpr const char* DataViewShader = "DataViewShader";
    static constexpr const char* WaveViewShader = "WaveViewShader";
    static constexpr const char* VisualNPlaneShader = "VisualNPlaneShader";
    // FBdPlaneShader for a coordinate target that holds nothing but its clear
    // (0, 0, 0, 1): the pattern is read at (0, 0), the same pixels without
    // reading that target.
    static constexpr const char* FBdPlaneClearCoordShader = "FBdPlaneClearCoordShader";

    // Dots that may influence one vertex of VisualNPlaneShader.
    static constexpr int InfluenceSlots = 8;

    struct Program {
        std::string name;
        std::string vertex;
        std::string fragment;
    };

    // The nine programs in the order the application scene builds them.
    static std::vector<Program> Programs();

    // Logs "Create Shader " + name before building each program, then
    // "Create Shader done". A compile or link error is raised by the
    // registry and ends start-up.
    static void CreateAll(GameEngine2D::Shaders& shaders);
};

}  // namespace Vistrel
