#include "GameEngine2D/Video/ShaderFactory.h"

#include <initializer_list>

#include "Common/MyLog.h"
#include "GameEngine2D/Video/Data/MeshData.h"

namespace GameEngine2D {

namespace {

// Every statement ends with ";" or a brace, so no separator is needed.
std::string Join(std::initializer_list<const char*> statements) {
    std::string text;
    for (const char* s : statements) text += s;
    return text;
}

void LogCreated(const std::shared_ptr<MeshData>& mesh) {
    Common::MyLog::Info("Shader " + (mesh ? mesh->GetName() : std::string()) + " created");
}

// The two skinning programs differ only in how a vertex is placed by its
// bones. GLSL 1.10 has no matrix-from-matrix constructor, so mat3 is built
// from the first three columns. The fog coordinate is written so that the
// fragment shader's fogged alpha is defined: 0 leaves it opaque, as the
// engine never sets a fog (an unwritten coordinate made blended meshes
// vanish on Mesa).
std::string SkinningVertexShader(const char* placeVertex) {
    return Join({
        "uniform mat4 bones[3];",
        "varying vec3 N;",
        "varying vec3 v;",
        "varying vec3 vColor;",
        "void main(){",
        "mat4 m0=bones[int(gl_Color[0])];",
        "mat4 m1=bones[int(gl_Color[1])];",
        "float w0=fract(gl_Color[0])*10.0;",
        "float w1=fract(gl_Color[1])*10.0;",
        placeVertex,
        "p.w=1.0;",
        "gl_Position=gl_ModelViewProjectionMatrix*p;",
        "vec3 n=mat3(m0[0].xyz,m0[1].xyz,m0[2].xyz)*gl_Normal*w0+mat3(m1[0].xyz,m1[1].xyz,m1[2].xyz)*gl_Normal*w1;",
        "N=normalize(gl_NormalMatrix*n);",
        "v=gl_Position.xyz;",
        "gl_TexCoord[0]=gl_MultiTexCoord0;",
        "gl_FogFragCoord=0.0;",
        "}",
    });
}

}  // namespace

std::string ShaderFactory::GetSkinningVertexShader(const std::shared_ptr<MeshData>& mesh) const {
    std::string text = SkinningVertexShader("vec4 p=m0*gl_Vertex*w0+m1*gl_Vertex*w1;");
    LogCreated(mesh);
    return text;
}

std::string ShaderFactory::GetSkinningVertexShaderRotated(const std::shared_ptr<MeshData>& mesh) const {
    std::string text =
        SkinningVertexShader("vec4 p=m0*(gl_Vertex-vec4(m0[3].xyz,0.0))*w0+m1*(gl_Vertex-vec4(m1[3].xyz,0.0))*w1;");
    LogCreated(mesh);
    return text;
}

// The colour's red, green and blue stay unfogged; only the alpha is fogged.
std::string ShaderFactory::GetLitFogFragmentShader(const std::shared_ptr<MeshData>& mesh) const {
    std::string text = Join({
        "uniform vec3 lightPosition;",
        "uniform sampler2D Texture0;",
        "varying vec3 N;",
        "varying vec3 v;",
        "varying vec3 vColor;",
        "void main(){",
        "vec3 L=normalize(lightPosition-v);",
        "vec4 diffuse=clamp(gl_FrontLightProduct[0].diffuse*max(dot(N,L),0.0),0.0,1.0);",
        "vec4 t=texture2D(Texture0,gl_TexCoord[0].xy);",
        "vec4 colour=vec4((t*diffuse*1.6+t*0.5).rgb,1.0);",
        "float f=clamp((gl_Fog.end-gl_FogFragCoord)*gl_Fog.scale,0.0,1.0);",
        "gl_FragColor=vec4(colour.rgb,mix(gl_Fog.color,colour,f).a);",
        "}",
    });
    LogCreated(mesh);
    return text;
}

}  // namespace GameEngine2D
