/*
 * Builds the GLSL source of each named shader program and creates them all through the engine's
 * shader store. Each source is a list of line strings joined with no separator, so every line must
 * end in a semicolon or brace; a '//' comment would swallow the rest of the source. Programs lists
 * name, vertex and fragment text in a fixed order. CreateAll compiles that list in the same order,
 * logging each name first. The dot-plane pair does most of its work per vertex: it picks the
 * strongest dots, then hands a blended colour and a pattern coordinate to the fragment.
 */
#include "visualiser/System/ApplicationShaders.h"

#include <initializer_list>

#include "Common/MyLog.h"
#include "GameEngine2D/Video/Shaders.h"

namespace Vistrel {

namespace {

std::string Join(std::initializer_list<std::string> lines) {
    std::string text;
    // The lines are concatenated with no newline or space between them.
    for (const std::string& line : lines) text += line;
    return text;
}

// Position, colour and texture coordinate 0 passed through.
std::string PassThroughVertex(std::initializer_list<std::string> declarations) {
    // The caller's uniform declarations come before main, as GLSL requires.
    std::string text = Join(declarations);
    text += Join({
        "void main(void){",
        "gl_Position=gl_ModelViewProjectionMatrix*gl_Vertex;",
        "gl_FrontColor=gl_Color;",
        "gl_TexCoord[0]=gl_MultiTexCoord0;",
        "}",
    });
    return text;
}

// The mesh's own coordinates (0 to 1) reach the fragment as red and green.
std::string CoordinateVertex() {
    // Red and green are overwritten with the vertex's x and y, so fragment shaders receive the
    // mesh coordinate interpolated. Blue and alpha keep the vertex colour.
    return Join({
        "void main(void){",
        "gl_Position=gl_ModelViewProjectionMatrix*gl_Vertex;",
        "gl_FrontColor=gl_Color;",
        "gl_FrontColor.r=gl_Vertex.x;",
        "gl_FrontColor.g=gl_Vertex.y;",
        "}",
    });
}

// When texCoord is false, that line becomes an empty string and no texture coordinate is passed.
std::string StdVertex(bool texCoord) {
    return Join({
        "varying vec3 N;",
        "varying vec3 v;",
        "void main(void){",
        "v=vec3(gl_ModelViewMatrix*gl_Vertex);",
        "N=normalize(gl_NormalMatrix*gl_Normal);",
        "gl_Position=gl_ModelViewProjectionMatrix*gl_Vertex;",
        "gl_FrontColor=gl_Color;",
        texCoord ? "gl_TexCoord[0]=gl_MultiTexCoord0;" : "",
        "}",
    });
}

std::string NPlaneVertex() {
    // The slot count is spliced into the source as text, so changing InfluenceSlots resizes the
    // shader's arrays. The 46 dot arrays match the editor's MaxSize of 46.
    const std::string slots = std::to_string(ApplicationShaders::InfluenceSlots);
    // For each vertex, a dot whose square (half side = dotSize.x + value * dotSize.y) contains the
    // vertex's xz point weighs in with the shape texture's alpha. Values below dotSize.z fade that
    // weight linearly. Each weight competes only for the currently weakest slot, so the strongest
    // InfluenceSlots dots remain. Each kept dot adds colour with alpha w / (1 + total); for two
    // weights of 1, each gets 1/3, totalling 2/3. The pattern coordinate mixes two mappings by
    // textureTrans.z.
    return Join({
        "uniform vec3 dotSize;",
        "uniform vec3 dotVisibility;",
        "uniform vec3 colorMix;",
        "uniform vec3 textureTrans;",
        "uniform float specsValue[46];",
        "uniform vec3 specsPos[46];",
        "uniform vec3 specsColor[46];",
        "uniform sampler2D TextureShape;",
        "uniform sampler2D TexturePattern;",
        "uniform sampler2D TextureBack;",
        "void main(void){",
        "float PI=3.14159;",
        "vec3 up=vec3(0.0,1.0,0.0);",
        "vec3 right=vec3(1.0,0.0,0.0);",
        "int slotDot[" + slots + "];",
        "float slotWeight[" + slots + "];",
        "for(int j=0;j<" + slots + ";j++){slotDot[j]=0;slotWeight[j]=0.0;}",
        "vec2 p=gl_Vertex.xz;",
        "for(int i=0;i<46;i++){",
        "float size=dotSize.x+specsValue[i]*dotSize.y;",
        "vec2 d=p-specsPos[i].xz;",
        "if(max(abs(d.x),abs(d.y))<size){",
        "float w=texture2D(TextureShape,vec2(0.5,0.5)+d*(0.5/size)).a;",
        "int s=0;",
        "for(int j=1;j<" + slots + ";j++){if(slotWeight[j]<slotWeight[s]){s=j;}}",
        "if(specsValue[i]<dotSize.z){w=w*specsValue[i]/dotSize.z;}",
        "if(w>slotWeight[s]){slotDot[s]=i;slotWeight[s]=w;}",
        "}",
        "}",
        "float total=0.0;",
        "for(int j=0;j<" + slots + ";j++){total+=slotWeight[j];}",
        "vec4 color=vec4(0.0,0.0,0.0,0.0);",
        "vec2 tc=vec2(0.0,0.0);",
        "for(int j=0;j<" + slots + ";j++){",
        "float w=slotWeight[j];",
        "if(w>0.0){",
        "int k=slotDot[j];",
        "float a=w/(1.0+total);",
        "float size=dotSize.x+specsValue[k]*dotSize.y;",
        "vec2 d=p-specsPos[k].xz;",
        "vec3 rgb=a*specsColor[k]*texture2D(TextureShape,vec2(0.5,0.5)+d*(0.5/size)).rgb;",
        "tc+=mix((w/total)*((d-vec2(size,size))/size*0.5),a*(d/(size*textureTrans.xy)),textureTrans.z);",
        "color+=vec4(rgb,a);",
        "}",
        "}",
        "color.a=clamp(color.a,0.0,1.0);",
        "gl_Position=gl_ModelViewProjectionMatrix*gl_Vertex;",
        "gl_FrontColor=color;",
        "gl_TexCoord[0]=gl_MultiTexCoord0;",
        "gl_TexCoord[2]=vec4(tc,0.0,0.0);",
        "}",
    });
}

std::string NPlaneFragment() {
    // colorMix.x mixes the plain pattern with the pattern tinted by the dot colour. colorMix.y
    // then mixes that with the premultiplied dot colour. colorMix.z finally mixes in the
    // background multiplied by the dot colour. Alpha adds the dot part (scaled by dotVisibility.x,
    // plus pattern alpha times dotVisibility.y) to the background alpha (vertex alpha times back
    // alpha times dotVisibility.z).
    return Join({
        "uniform vec3 colorMix;",
        "uniform vec3 dotVisibility;",
        "uniform sampler2D TexturePattern;",
        "uniform sampler2D TextureBack;",
        "void main(void){",
        "vec4 back=texture2D(TextureBack,gl_TexCoord[0].st);",
        "back.a=gl_Color.a*back.a*dotVisibility.z;",
        "vec4 dotColor=vec4(0.0,0.0,0.0,0.0);",
        "if(gl_Color.a>=0.0){",
        "dotColor=gl_Color;",
        "vec4 t=texture2D(TexturePattern,gl_TexCoord[2].st);",
        "dotColor=vec4(mix(dotColor.rgb*dotColor.a,mix(t.rgb,t.rgb*dotColor.rgb,colorMix.x),colorMix.y),",
        "dotColor.a*dotVisibility.x+dotColor.a*t.a*dotVisibility.y);",
        "}",
        "gl_FragColor=vec4(mix(dotColor.rgb,back.rgb*dotColor.rgb,colorMix.z),dotColor.a+back.a);",
        "}",
    });
}

}  // namespace

std::vector<ApplicationShaders::Program> ApplicationShaders::Programs() {
    std::vector<Program> programs;
    // Shows the texture's colour at full opacity.
    programs.push_back({StdShader, StdVertex(true),
                        Join({
                            "varying vec3 N;",
                            "varying vec3 v;",
                            "uniform sampler2D Texture0;",
                            "void main(void){",
                            "gl_FragColor=texture2D(Texture0,gl_TexCoord[0].st);",
                            "gl_FragColor.a=1.0;",
                            "}",
                        })});
    // Shows the vertex colour with alpha forced to 1.
    programs.push_back({StdShaderNoTex,
                        Join({
                            "void main(void){",
                            "gl_Position=gl_ModelViewProjectionMatrix*gl_Vertex;",
                            "gl_FrontColor=gl_Color;",
                            "}",
                        }),
                        Join({
                            "varying vec3 N;",
                            "varying vec3 v;",
                            "uniform sampler2D Texture0;",
                            "void main(void){",
                            "gl_FragColor=gl_Color;",
                            "gl_FragColor.a=1.0;",
                            "}",
                        })});
    // Shows the vertex colour with the alpha taken from the uniform.
    programs.push_back({StdShaderTrans, StdVertex(true),
                        Join({
                            "varying vec3 N;",
                            "varying vec3 v;",
                            "uniform sampler2D Texture0;",
                            "uniform float alpha;",
                            "void main(void){",
                            "gl_FragColor=gl_Color;",
                            "gl_FragColor.a=alpha;",
                            "}",
                        })});
    // Where the shape is visible (alpha above 0.01), the red and green of the coordinate texture
    // pick the pattern texel that tints it. Elsewhere the shape texel is drawn as is.
    programs.push_back({FBdPlaneShader,
                        PassThroughVertex({
                            "uniform sampler2D TextureShape;",
                            "uniform sampler2D TextureTexCoord;",
                            "uniform sampler2D TexturePattern;",
                        }),
                        Join({
                            "uniform sampler2D TextureShape;",
                            "uniform sampler2D TextureTexCoord;",
                            "uniform sampler2D TexturePattern;",
                            "void main(void){",
                            "vec4 color=texture2D(TextureShape,gl_TexCoord[0].st);",
                            "if(color.a>0.01){",
                            "vec4 c=texture2D(TextureTexCoord,gl_TexCoord[0].st);",
                            "color=color*texture2D(TexturePattern,vec2(c.r,c.g));",
                            "}",
                            "gl_FragColor=color;",
                            "}",
                        })});
    // Draws the product of the shape and coordinate texels at the same point.
    programs.push_back({FBdTexCoordShader,
                        PassThroughVertex({
                            "uniform sampler2D TextureShape;",
                            "uniform sampler2D TextureTexCoord;",
                        }),
                        Join({
                            "uniform sampler2D TextureShape;",
                            "uniform sampler2D TextureTexCoord;",
                            "void main(void){",
                            "gl_FragColor=texture2D(TextureShape,gl_TexCoord[0].st)*"
                            "texture2D(TextureTexCoord,gl_TexCoord[0].st);",
                            "}",
                        })});
    // The band index is limited to 45: x reaches 1.0 on the mesh's right edge.
    programs.push_back({DataViewShader, CoordinateVertex(),
                        Join({
                            "uniform float zValues[46];",
                            "uniform float limitSpecs;",
                            "void main(void){",
                            "float x=gl_Color.r;",
                            "float y=gl_Color.g;",
                            "vec4 color=vec4(0.9,0.9,0.9,0.33);",
                            "float value=zValues[int(min(x*46.0,45.0))];",
                            "if(1.0-value<y){color=vec4(0.9,0.9,0.9,1.0);}",
                            "if(y<1.0-limitSpecs){color-=vec4(0.0,0.3,0.3,0.0);}",
                            "gl_FragColor=color;",
                            "}",
                        })});
    // The mesh's x spans 512 columns, and only the 128 from startX on are drawn. With startX 100
    // and x 0.25, p is 128 and zValues[28] is read. A pixel is filled where y exceeds 1 - value;
    // outside that window it is transparent.
    programs.push_back({WaveViewShader, CoordinateVertex(),
                        Join({
                            "uniform float zValues[128];",
                            "uniform float startX;",
                            "void main(void){",
                            "float x=gl_Color.r;",
                            "float y=gl_Color.g;",
                            "vec4 color=vec4(0.0,0.0,0.0,0.0);",
                            "float p=x*512.0;",
                            "if(p>=startX&&p<startX+128.0){",
                            "float value=zValues[int(min(p-startX,127.0))];",
                            "if(1.0-value<y){color=vec4(0.9,0.9,0.9,1.0);}",
                            "}",
                            "gl_FragColor=color;",
                            "}",
                        })});
    // Pairs the dot-plane vertex and fragment sources built above.
    programs.push_back({VisualNPlaneShader, NPlaneVertex(), NPlaneFragment()});
    // Like FBdPlaneShader, but every visible shape pixel is tinted by the pattern's texel at (0,
    // 0) instead of a per-pixel lookup.
    programs.push_back({FBdPlaneClearCoordShader,
                        PassThroughVertex({
                            "uniform sampler2D TextureShape;",
                            "uniform sampler2D TexturePattern;",
                        }),
                        Join({
                            "uniform sampler2D TextureShape;",
                            "uniform sampler2D TexturePattern;",
                            "void main(void){",
                            "vec4 color=texture2D(TextureShape,gl_TexCoord[0].st);",
                            "if(color.a>0.01){",
                            "color=color*texture2D(TexturePattern,vec2(0.0,0.0));",
                            "}",
                            "gl_FragColor=color;",
                            "}",
                        })});
    return programs;
}

void ApplicationShaders::CreateAll(GameEngine2D::Shaders& shaders) {
    // Programs() builds a fresh list on each call. The name is logged before its creation, so the
    // last "Create Shader" line names the program that was being created.
    for (const Program& program : Programs()) {
        Common::MyLog::Info(std::string("Create Shader ") + program.name);
        shaders.CreateShader(program.name, program.vertex, program.fragment);
    }
    Common::MyLog::Info("Create Shader done");
}

}  // namespace Vistrel
