/*
 * Builds and tears down OpenGL frame-buffer objects through the EXT entry points. CreateFbo
 * generates a frame buffer and a depth render buffer, asks the engine's factory for count empty
 * textures and attaches texture i as colour attachment i. It then checks completeness and unbinds.
 * On any exception the catch block unbinds and deletes whatever was made before rethrowing.
 * DeleteFbo frees only the frame buffer and depth buffer; the textures stay with whoever holds the
 * FboIDs.
 */
#include "GameEngine2D/Video/FboFactory.h"

#include <GL/glew.h>

#include <cstdio>
#include <exception>

#include "Common/Error.h"
#include "Common/Helper.h"
#include "GameEngine2D/Video/Data/_common.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/Factory.h"
#include "GameEngine2D/Video/Surfaces.h"

namespace GameEngine2D {

namespace {

// Pads to at least four upper-case hex digits after the prefix, so 255 gives "0x00FF"; the 16-byte
// buffer holds any unsigned value.
std::string Hex(unsigned value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%04X", value);
    return text;
}

}  // namespace

std::shared_ptr<FboIDs> FboFactory::CreateFbo(Engine& engine, const std::string& id, Common::Point2D size,
                                              int count) {
    // The render buffer gets the size converted by ToIntSaturated, while CreateEmptyTextures
    // receives the original float size.
    const int w = Common::Helper::ToIntSaturated(size.x);
    const int h = Common::Helper::ToIntSaturated(size.y);
    // Both names start at 0 so the cleanup deletes are harmless when generation never happened,
    // because GL ignores name 0 in delete calls.
    GLuint frameBuffer = 0;
    GLuint depth = 0;
    std::shared_ptr<Surfaces> textures;
    try {
        glGenFramebuffersEXT(1, &frameBuffer);
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, frameBuffer);
        glGenRenderbuffersEXT(1, &depth);
        glBindRenderbufferEXT(GL_RENDERBUFFER_EXT, depth);
        glRenderbufferStorageEXT(GL_RENDERBUFFER_EXT, GL_DEPTH_COMPONENT, w, h);
        glFramebufferRenderbufferEXT(GL_FRAMEBUFFER_EXT, GL_DEPTH_ATTACHMENT_EXT, GL_RENDERBUFFER_EXT, depth);
        textures = engine.GetFactory()->CreateEmptyTextures(id + "_textures", size, count);
        const auto& tiles = textures->GetSurfaces();
        for (size_t i = 0; i < tiles.size(); ++i) {
            // Colour attachment enums are consecutive, so COLOR_ATTACHMENT0 + i addresses tile i.
            glFramebufferTexture2DEXT(GL_FRAMEBUFFER_EXT, static_cast<GLenum>(GL_COLOR_ATTACHMENT0_EXT + i),
                                      GL_TEXTURE_2D, tiles[i]->GetGlTextureId(), 0);
        }
        const GLenum status = glCheckFramebufferStatusEXT(GL_FRAMEBUFFER_EXT);
        if (status != GL_FRAMEBUFFER_COMPLETE_EXT) {
            throw Common::Error("Frame buffer " + id + " is not complete (status " + Hex(status) + ")");
        }
        // Unbinding after success sends later drawing back to the default frame buffer.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        return std::make_shared<FboIDs>(frameBuffer, depth, textures);
    } catch (const std::exception&) {
        // Nothing of a failed frame buffer stays behind.
        glBindFramebufferEXT(GL_FRAMEBUFFER_EXT, 0);
        // textures is still null if the failure came before or inside CreateEmptyTextures, so only
        // textures that were created are handed back.
        if (textures) engine.GetFactory()->DeleteSurfaces(textures);
        glDeleteRenderbuffersEXT(1, &depth);
        glDeleteFramebuffersEXT(1, &frameBuffer);
        // Rethrows the original exception object, keeping its type and message.
        throw;
    }
}

void FboFactory::DeleteFbo(const std::shared_ptr<FboIDs>& fbo) {
    if (!fbo) throw Common::IllegalArgument("fbo is null");
    // The names are copied into locals because the GL delete calls take a pointer to them.
    const GLuint frameBuffer = fbo->fboId;
    const GLuint depth = fbo->depthRenderbufferId;
    glDeleteFramebuffersEXT(1, &frameBuffer);
    glDeleteRenderbuffersEXT(1, &depth);
}

}  // namespace GameEngine2D
