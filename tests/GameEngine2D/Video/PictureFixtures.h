/*
 * Builds small picture files for decoder tests: a 24-bit BMP returned as a string, a paletted PNG
 * written to disk through libpng, and a baseline JPEG returned as a string. The BMP and JPEG
 * encoders lay out each format's headers field by field, using PutLe for the little-endian BMP
 * fields and a big-endian helper for JPEG, then append the pixel data. The JPEG encoder handles
 * only flat 8 x 8 blocks, so each block's entropy-coded data is just a DC difference and an
 * end-of-block code per component.
 */
#pragma once

// Small picture files made by the tests themselves: a 24-bit BMP, a paletted
// PNG and a baseline JPEG whose 8 x 8 blocks are each one flat colour.

#include <array>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

#include <png.h>

namespace PictureFixtures {

// One pixel or palette entry, 8 bits per channel.
struct Rgb {
    uint8_t r, g, b;
};

// Appends the low bytes of value, least significant first; e.g. PutLe(out, 0x0102, 2) appends 0x02
// and then 0x01.
inline void PutLe(std::string& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// pixels: rows from the top, width * height entries.
inline std::string EncodeBmp24(int width, int height, const std::vector<Rgb>& pixels) {
    // Rows are padded to a multiple of 4 bytes: width 5 gives 15 bytes, rounded up to 16.
    const int rowBytes = (width * 3 + 3) / 4 * 4;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);
    std::string out = "BM";
    // File size is the 54 header bytes (14-byte file header plus 40-byte info header) plus the
    // pixel data; then come the reserved field and the offset 54 to the pixels.
    PutLe(out, 54 + imageBytes, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54, 4);
    // Info header size 40, then the width and a positive height, which tells a reader that rows
    // are stored bottom-up.
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4);
    // One plane, 24 bits per pixel, no compression, then the size of the pixel data.
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    PutLe(out, 0, 4);
    PutLe(out, imageBytes, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // The bottom row goes first, each pixel as blue, green, red, followed by the row padding.
    for (int row = height - 1; row >= 0; --row) {
        for (int x = 0; x < width; ++x) {
            const Rgb& p = pixels[static_cast<size_t>(row * width + x)];
            out.push_back(static_cast<char>(p.b));
            out.push_back(static_cast<char>(p.g));
            out.push_back(static_cast<char>(p.r));
        }
        out.append(static_cast<size_t>(rowBytes - width * 3), '\0');
    }
    return out;
}

// A paletted PNG; alphas (may be shorter than the palette) becomes its tRNS chunk.
inline void WritePalettedPng(const std::string& path, int width, int height, const std::vector<Rgb>& palette,
                             const std::vector<uint8_t>& alphas, const std::vector<uint8_t>& indices) {
    // indices must hold width * height palette indices, top row first, one byte per pixel.
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) throw std::runtime_error("cannot create " + path);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by longjmp back to this point; the handler frees the structs and
    // closes the file before throwing.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        std::fclose(file);
        throw std::runtime_error("libpng failed on " + path);
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    std::vector<png_color> colours;
    for (const Rgb& c : palette) colours.push_back(png_color{c.r, c.g, c.b});
    png_set_PLTE(png, info, colours.data(), static_cast<int>(colours.size()));
    // Without alphas no tRNS chunk is written, so every palette entry stays opaque.
    if (!alphas.empty()) {
        png_set_tRNS(png, info, const_cast<png_bytep>(alphas.data()), static_cast<int>(alphas.size()), nullptr);
    }
    png_write_info(png, info);
    for (int y = 0; y < height; ++y) {
        // Row y starts at offset y * width in indices, since bit depth 8 uses one byte per pixel.
        png_write_row(png, const_cast<png_bytep>(indices.data() + static_cast<size_t>(y * width)));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    std::fclose(file);
}

// Baseline JPEG (4:4:4, quantisation 1) of blocksX x blocksY flat 8 x 8
// blocks, given from the top-left row by row. Only DC coefficients are
// non-zero, so a decoder gives each block back up to the colour conversion's
// rounding.
inline std::string EncodeFlatJpeg(int blocksX, int blocksY, const std::vector<Rgb>& blocks) {
    static const uint8_t dcCounts[16] = {0, 1, 5, 1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0};
    static const uint8_t dcValues[12] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
    // AC table with only the end-of-block symbol: one code of length 1.
    static const uint8_t acCounts[16] = {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    static const uint8_t acValues[1] = {0x00};

    // Canonical Huffman codes from the counts: codes of one length are consecutive, and the next
    // length starts at the following code shifted left by one bit; dcCode and dcLength are indexed
    // by symbol, which is the size category.
    std::array<uint16_t, 12> dcCode{};
    std::array<int, 12> dcLength{};
    {
        uint16_t code = 0;
        int k = 0;
        for (int len = 1; len <= 16; ++len) {
            for (int i = 0; i < dcCounts[len - 1]; ++i) {
                dcCode[dcValues[k]] = code++;
                dcLength[dcValues[k]] = len;
                ++k;
            }
            code = static_cast<uint16_t>(code << 1);
        }
    }

    std::string out;
    auto marker = [&](uint8_t m) {
        out.push_back(static_cast<char>(0xFF));
        out.push_back(static_cast<char>(m));
    };
    auto be16 = [&](int v) {
        out.push_back(static_cast<char>((v >> 8) & 0xFF));
        out.push_back(static_cast<char>(v & 0xFF));
    };
    // Start-of-image marker, then a quantisation table segment: length 67 = 2 + 1 + 64, table 0
    // with all 64 entries set to 1, so coefficients are stored unscaled.
    marker(0xD8);
    marker(0xDB);
    be16(67);
    out.push_back(0);
    out.append(64, '\1');
    // Baseline frame header, length 17 = 2 + 1 + 2 + 2 + 1 + 3 * 3: 8-bit samples, height and
    // width in pixels, and three components, each sampled 1 x 1 with quantisation table 0.
    marker(0xC0);
    be16(17);
    out.push_back(8);
    be16(blocksY * 8);
    be16(blocksX * 8);
    out.push_back(3);
    for (int c = 1; c <= 3; ++c) {
        out.push_back(static_cast<char>(c));
        out.push_back(0x11);
        out.push_back(0);
    }
    // One Huffman segment holds DC table 0 (class byte 0x00) and AC table 0 (0x10); its length is
    // 49 = 2 + 17 + 12 for DC + 17 + 1 for AC.
    marker(0xC4);
    be16(2 + 17 + 12 + 17 + 1);
    out.push_back(0x00);
    out.append(reinterpret_cast<const char*>(dcCounts), 16);
    out.append(reinterpret_cast<const char*>(dcValues), 12);
    out.push_back(0x10);
    out.append(reinterpret_cast<const char*>(acCounts), 16);
    out.append(reinterpret_cast<const char*>(acValues), 1);
    // Scan header, length 12 = 2 + 1 + 3 * 2 + 3: all three components use DC and AC table 0, with
    // spectral range 0 to 63 and no successive approximation.
    marker(0xDA);
    be16(12);
    out.push_back(3);
    for (int c = 1; c <= 3; ++c) {
        out.push_back(static_cast<char>(c));
        out.push_back(0x00);
    }
    out.push_back(0);
    out.push_back(63);
    out.push_back(0);

    uint32_t bitBuffer = 0;
    int bitCount = 0;
    // Writes the low count bits, most significant first; a 0 byte is stuffed after each full 0xFF
    // byte so that a decoder does not read it as a marker.
    auto putBits = [&](uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            bitBuffer = (bitBuffer << 1) | ((bits >> i) & 1u);
            if (++bitCount == 8) {
                const char byte = static_cast<char>(bitBuffer & 0xFF);
                out.push_back(byte);
                if (static_cast<uint8_t>(byte) == 0xFF) out.push_back(0);
                bitBuffer = 0;
                bitCount = 0;
            }
        }
    };
    // Each DC value is coded as the difference from the previous block of the same component,
    // starting from 0.
    int predictor[3] = {0, 0, 0};
    for (const Rgb& p : blocks) {
        const double r = p.r, g = p.g, b = p.b;
        // RGB to YCbCr with the JFIF factors, with Cb and Cr offset by 128; the result is then
        // rounded and clamped to 0..255.
        const double ycc[3] = {0.299 * r + 0.587 * g + 0.114 * b,
                               -0.168736 * r - 0.331264 * g + 0.5 * b + 128.0,
                               0.5 * r - 0.418688 * g - 0.081312 * b + 128.0};
        for (int c = 0; c < 3; ++c) {
            int v = static_cast<int>(ycc[c] + 0.5);
            if (v > 255) v = 255;
            if (v < 0) v = 0;
            // For a flat block the DCT's DC coefficient is 8 times the level-shifted sample; e.g.
            // v = 130 gives 16.
            const int dc = 8 * (v - 128);
            const int diff = dc - predictor[c];
            predictor[c] = dc;
            int magnitude = diff < 0 ? -diff : diff;
            // Category is the bit length of |diff|; e.g. diff 5 (binary 101) gives 3. dc lies in
            // -1024..1016, so |diff| is at most 2040 and the category at most 11, the last symbol
            // in dcValues.
            int category = 0;
            while (magnitude > 0) {
                ++category;
                magnitude >>= 1;
            }
            putBits(dcCode[static_cast<size_t>(category)], dcLength[static_cast<size_t>(category)]);
            if (category > 0) {
                // A negative difference is sent as diff - 1 in category bits: diff -5 becomes -6,
                // whose low 3 bits are 010.
                const int bits = diff > 0 ? diff : diff - 1;
                putBits(static_cast<uint32_t>(bits) & ((1u << category) - 1u), category);
            }
            putBits(0, 1);  // end of block
        }
    }
    // The last partial byte is filled with 1 bits before the end-of-image marker.
    if (bitCount > 0) putBits(0xFF, 8 - bitCount);
    marker(0xD9);
    return out;
}

}  // namespace PictureFixtures
