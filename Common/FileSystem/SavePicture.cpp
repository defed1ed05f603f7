#include "Common/FileSystem/SavePicture.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <new>
#include <string_view>

#include "Common/Error.h"
#include "Common/FileSystem/File.h"
#include "Common/Helper.h"

namespace Common {

namespace {

struct Encoding {
    std::vector<uint8_t>* out = nullptr;
    bool outOfMemory = false;
    char error[200] = {};
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* encoding = static_cast<Encoding*>(png_get_error_ptr(png));
    std::snprintf(encoding->error, sizeof(encoding->error), "%s", message != nullptr ? message : "");
    png_longjmp(png, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

void OnPngWrite(png_structp png, png_bytep data, png_size_t length) {
    auto* encoding = static_cast<Encoding*>(png_get_io_ptr(png));
    if (encoding->outOfMemory) return;
    try {
        encoding->out->insert(encoding->out->end(), data, data + length);
    } catch (const std::bad_alloc&) {
        // No exception may cross the encoder's C frames; reported after it returns.
        encoding->outOfMemory = true;
    }
}

void OnPngFlush(png_structp) {}

// Kept free of objects with destructors: the encoder reports errors by
// jumping back to the setjmp below.
bool EncodeRows(png_bytep* rows, int width, int height, int colorType, Encoding& encoding) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &encoding, OnPngError, OnPngWarning);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, &encoding, OnPngWrite, OnPngFlush);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Rendered pictures are mostly runs of one colour, and rows repeat the
    // row above: about a seventh of the default settings' time, for files
    // about 15 % larger.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
    png_set_compression_strategy(png, Z_RLE);
    png_write_info(png, info);
    png_write_image(png, rows);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// Rows of channels bytes a pixel, bottom row first, encoded top row first;
// path only names the picture in messages.
std::vector<uint8_t> Encode(const std::string& path, const std::vector<uint8_t>& pixelsBottomUp, int width, int height,
                            size_t channels, int colorType) {
    if (width <= 0 || height <= 0) {
        throw Error("SavePng: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    }
    const size_t rowBytes = static_cast<size_t>(width) * channels;
    if (pixelsBottomUp.size() / rowBytes != static_cast<size_t>(height) || pixelsBottomUp.size() % rowBytes != 0) {
        throw Error("SavePng: " + std::to_string(pixelsBottomUp.size()) + " bytes are not a " + std::to_string(width) +
                    "x" + std::to_string(height) + " picture");
    }

    // The top row goes first in the file: the rows are taken from the end.
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    auto* pixels = const_cast<uint8_t*>(pixelsBottomUp.data());  // the encoder only reads them
    for (size_t r = 0; r < rows.size(); ++r) rows[r] = pixels + (rows.size() - 1 - r) * rowBytes;

    std::vector<uint8_t> encoded;
    Encoding encoding;
    encoding.out = &encoded;
    if (!EncodeRows(rows.data(), width, height, colorType, encoding) || encoding.outOfMemory) {
        std::string reason = encoding.outOfMemory ? "out of memory" : encoding.error;
        throw Error("SavePng: can't encode " + path + (reason.empty() ? "" : ": " + reason));
    }
    return encoded;
}

void WritePng(const std::string& path, const std::vector<uint8_t>& pixelsBottomUp, int width, int height,
              size_t channels, int colorType) {
    const std::vector<uint8_t> encoded = Encode(path, pixelsBottomUp, width, height, channels, colorType);
    // Replaced as a whole or not at all.
    File::WriteAllBytes(path, std::string_view(reinterpret_cast<const char*>(encoded.data()), encoded.size()));
}

}  // namespace

void SavePicture::SavePng(const std::string& path, const std::vector<uint8_t>& rgbBottomUp, int width, int height) {
    WritePng(path, rgbBottomUp, width, height, 3, PNG_COLOR_TYPE_RGB);
}

std::vector<uint8_t> SavePicture::EncodePng(const std::string& path, const std::vector<uint8_t>& rgbBottomUp, int width,
                                            int height) {
    return Encode(path, rgbBottomUp, width, height, 3, PNG_COLOR_TYPE_RGB);
}

void SavePicture::SavePngRgba(const std::string& path, const std::vector<uint8_t>& rgbaBottomUp, int width,
                              int height) {
    WritePng(path, rgbaBottomUp, width, height, 4, PNG_COLOR_TYPE_RGB_ALPHA);
}

void SavePicture::SavePng(const std::string& path, const PixelSource& source, int width, int height) {
    if (!source) throw IllegalArgument("source");
    if (width <= 0 || height <= 0) {
        throw Error("SavePng: invalid size " + std::to_string(width) + "x" + std::to_string(height));
    }
    SavePng(path, source(width, height), width, height);
}

void SavePicture::SavePng(const std::string& path, const PixelSource& source, const Point2D& size) {
    SavePng(path, source, Helper::ToIntSaturated(size.x), Helper::ToIntSaturated(size.y));
}

}  // namespace Common
