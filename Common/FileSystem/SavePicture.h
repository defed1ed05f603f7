#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "Common/Point2D.h"

namespace Common {

// Writes pictures as PNG files: 8-bit red, green, blue (and alpha where asked
// for), no interlacing. Compressed for speed (level 1, every row filtered
// against the one above, run-length matches): recorded frames must be written
// as fast as they are drawn, and the pictures stay lossless.
class SavePicture {
public:
    // Red, green, blue bytes of a width x height picture, rows of exactly
    // width * 3 bytes, the bottom row first (as the renderer reads them back).
    using PixelSource = std::function<std::vector<uint8_t>(int width, int height)>;

    // Writes the pixels (bottom row first) as a PNG with the top row first.
    // The file is replaced as a whole or not at all (through a temporary file
    // next to it); any failure (size, buffer length, encoder, file) raises
    // Common::Error.
    static void SavePng(const std::string& path, const std::vector<uint8_t>& rgbBottomUp, int width, int height);

    // The bytes SavePng would write, for a caller that writes them itself;
    // path only names the picture in messages. Fails like SavePng.
    static std::vector<uint8_t> EncodePng(const std::string& path, const std::vector<uint8_t>& rgbBottomUp, int width,
                                          int height);

    // Asks the source for the picture of the given size, then writes it.
    static void SavePng(const std::string& path, const PixelSource& source, int width, int height);
    // The same with a size in floats, each truncated toward zero.
    static void SavePng(const std::string& path, const PixelSource& source, const Point2D& size);

    // Red, green, blue, alpha bytes (straight, not premultiplied alpha), rows
    // of exactly width * 4 bytes, the bottom row first; written with an alpha
    // channel. Fails like SavePng.
    static void SavePngRgba(const std::string& path, const std::vector<uint8_t>& rgbaBottomUp, int width,
                            int height);
};

}  // namespace Common
