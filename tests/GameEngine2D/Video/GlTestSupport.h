#pragma once

// Shared helpers of the renderer's GL tests: one real window per test program,
// pixels read back from the back buffer with top-left coordinates.

#include <GL/glew.h>
#include <SDL/SDL.h>
#include <dlfcn.h>
#include <link.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Common/MyLog.h"
#include "GameEngine2D/Video/Engine.h"
#include "support/TestSupport.h"

namespace GlTest {

using Rgba = std::array<int, 4>;

inline Rgba PixelAt(int x, int y, int windowHeight) {
    unsigned char p[4] = {0, 0, 0, 0};
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(x, windowHeight - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
    return {p[0], p[1], p[2], p[3]};
}

inline std::array<int, 3> Rgb(const Rgba& p) { return {p[0], p[1], p[2]}; }

// RGBA texels of a texture's level 0, rows from the first uploaded row.
inline std::vector<uint8_t> Texels(uint32_t texture, int& width, int& height) {
    glBindTexture(GL_TEXTURE_2D, texture);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_WIDTH, &width);
    glGetTexLevelParameteriv(GL_TEXTURE_2D, 0, GL_TEXTURE_HEIGHT, &height);
    std::vector<uint8_t> texels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4u);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
    return texels;
}

inline Rgba TexelAt(const std::vector<uint8_t>& texels, int width, int x, int y) {
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 4u;
    return {texels[i], texels[i + 1], texels[i + 2], texels[i + 3]};
}

// Index of the first line ending with text, or -1.
inline int LineIndex(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& l = lines[i];
        if (l.size() >= text.size() && l.compare(l.size() - text.size(), text.size(), text) == 0) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// Keeps the loaded OpenGL driver in memory after SDL_Quit: the driver is
// unloaded with the window, and the leak checker at exit can then no longer
// name the driver's own allocations (and so not apply its suppressions).
inline void PinGlDriver() {
    std::vector<std::string> drivers;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            const std::string name = info->dlpi_name ? info->dlpi_name : "";
            if (name.find("_dri.so") != std::string::npos || name.find("libgallium") != std::string::npos) {
                static_cast<std::vector<std::string>*>(out)->push_back(name);
            }
            return 0;
        },
        &drivers);
    for (const std::string& name : drivers) dlopen(name.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
}

// Opens the window of a test program and keeps the log lines of the start.
class Window {
public:
    static GameEngine2D::Engine* Open(const GameEngine2D::VideoSettings& settings) {
        if (TestSupport::Missing("DISPLAY") != "") return nullptr;
        TestSupport::LogCapture capture;
        Common::MyLog::ShowLog = true;
        engine_ = std::make_unique<GameEngine2D::Engine>(settings, "Vistrel GL test", nullptr);
        startLog_ = capture.Printed();
        PinGlDriver();
        return engine_.get();
    }
    static void Close() {
        if (!engine_) return;
        engine_->Dispose();
        engine_.reset();
        SDL_Quit();
    }
    static GameEngine2D::Engine* Get() { return engine_.get(); }
    static const std::vector<std::string>& StartLog() { return startLog_; }

private:
    static inline std::unique_ptr<GameEngine2D::Engine> engine_;
    static inline std::vector<std::string> startLog_;
};

}  // namespace GlTest
