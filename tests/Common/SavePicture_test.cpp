/*
 * Checks that SavePicture encodes raw RGB or RGBA pixels, given bottom row first, into PNG files
 * whose rows run top to bottom. Each result is decoded with libpng's simplified API and compared
 * with the input after its rows are reversed. The PNG header is read byte by byte to check size,
 * bit depth, colour type and interlacing. Wrong byte counts, sizes of zero or below, bad pixel
 * sources and unwritable targets must raise Common::Error and leave an earlier file as it was.
 * SavePng also accepts a callback asked for pixels of the requested size, and EncodePng returns
 * the same bytes that SavePng writes.
 */
#include "Common/FileSystem/SavePicture.h"

#include <png.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "support/TestSupport.h"

using Common::SavePicture;

namespace {

struct Decoded {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgbTopDown;  // four bytes a pixel when decoded with alpha
};

Decoded DecodePng(const std::string& path, uint32_t format = PNG_FORMAT_RGB) {
    // The simplified API needs the control struct zeroed and its version set before the read
    // begins.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    Decoded result;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        ADD_FAILURE() << "not a PNG: " << image.message;
        return result;
    }
    // Setting format after the header is read makes libpng convert to RGB or RGBA, and
    // PNG_IMAGE_SIZE then sizes the buffer for that format at 3 or 4 bytes a pixel.
    image.format = format;
    result.width = static_cast<int>(image.width);
    result.height = static_cast<int>(image.height);
    result.rgbTopDown.resize(PNG_IMAGE_SIZE(image));
    // A row stride of 0 means tightly packed rows, top row first. A failure is recorded, but the
    // partly filled result is still returned.
    if (!png_image_finish_read(&image, nullptr, result.rgbTopDown.data(), 0, nullptr)) {
        ADD_FAILURE() << "broken PNG: " << image.message;
    }
    return result;
}

// PNG stores its numbers with the most significant byte first; this joins the four bytes starting
// at index at.
uint32_t BigEndian32(const std::vector<unsigned char>& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) |
           uint32_t{bytes[at + 3]};
}

// Every byte differs from its neighbours, so a shifted or swapped row shows.
std::vector<uint8_t> Pattern(int width, int height) {
    // Byte i is i * 7 + 3 modulo 256, giving 3, 10, 17 and so on; because 7 is odd, the sequence
    // repeats only after 256 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7 + 3);
    return pixels;
}

std::vector<uint8_t> FlipRows(const std::vector<uint8_t>& pixels, int width, int height, size_t channels = 3) {
    // Emits rows from last to first, turning bottom-up input into the top-down order the decoder
    // returns. For width 2, height 3 and 3 channels, the 6-byte rows come out in the order 2, 1,
    // 0.
    const size_t row = static_cast<size_t>(width) * channels;
    std::vector<uint8_t> flipped;
    for (int r = height - 1; r >= 0; --r) {
        flipped.insert(flipped.end(), pixels.begin() + r * row, pixels.begin() + (r + 1) * row);
    }
    return flipped;
}

TEST(SavePictureTest, BottomRowFirstBecomesTopRowFirst) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("shot.png");
    std::vector<uint8_t> pixels;
    // The first row in the buffer is the picture's bottom row.
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {255, 0, 0});  // bottom: red
    for (int i = 0; i < 4; ++i) pixels.insert(pixels.end(), {0, 0, 255});  // top: blue
    SavePicture::SavePng(path, pixels, 4, 2);

    const Decoded png = DecodePng(path);
    ASSERT_EQ(png.width, 4);
    ASSERT_EQ(png.height, 2);
    // Four pixels of 3 bytes make the 12 bytes of the decoded top row, which must be the blue row
    // given last.
    const std::vector<uint8_t> top(png.rgbTopDown.begin(), png.rgbTopDown.begin() + 12);
    const std::vector<uint8_t> bottom(png.rgbTopDown.begin() + 12, png.rgbTopDown.end());
    EXPECT_EQ(top, std::vector<uint8_t>({0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0, 255}));
    EXPECT_EQ(bottom, std::vector<uint8_t>({255, 0, 0, 255, 0, 0, 255, 0, 0, 255, 0, 0}));
}

TEST(SavePictureTest, PixelsSurviveForAnyRowLength) {
    // Rows of 3, 6, 9, 15, 21 bytes: none a multiple of 4; odd and even heights.
    const struct {
        int width, height;
    } cases[] = {{1, 1}, {2, 3}, {3, 2}, {5, 5}, {7, 4}, {13, 1}, {1, 9}, {4, 4}};
    TestSupport::TempDir dir;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = dir.File("p.png");
        const std::vector<uint8_t> pixels = Pattern(c.width, c.height);
        SavePicture::SavePng(path, pixels, c.width, c.height);
        const Decoded png = DecodePng(path);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.rgbTopDown, FlipRows(pixels, c.width, c.height));
    }
}

TEST(SavePictureTest, HeaderIsTruecolourEightBitNotInterlaced) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("big.png");
    // 640 x 480 x 3 bytes, all grey 128.
    SavePicture::SavePng(path, std::vector<uint8_t>(640 * 480 * 3, 128), 640, 480);
    const std::vector<unsigned char> bytes = TestSupport::ReadBytes(path);
    // The 8-byte signature plus the 25-byte IHDR chunk (length, type, 13 data bytes, CRC) make 33
    // bytes. Width sits at 16 and height at 20, then bit depth, colour type, compression, filter
    // and interlace at 24 to 28.
    ASSERT_GT(bytes.size(), 33u);
    const std::vector<unsigned char> signature(bytes.begin(), bytes.begin() + 8);
    EXPECT_EQ(signature, (std::vector<unsigned char>{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'}));
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
    EXPECT_EQ(BigEndian32(bytes, 16), 640u);
    EXPECT_EQ(BigEndian32(bytes, 20), 480u);
    EXPECT_EQ(bytes[24], 8);   // bit depth
    EXPECT_EQ(bytes[25], 2);   // colour type: truecolour without alpha
    EXPECT_EQ(bytes[28], 0);   // no interlacing
}

TEST(SavePictureTest, ReplacesAnExistingFileAndLeavesNoTemporaryFile) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("shot.png");
    // The old file is far larger than the new PNG, so leftover bytes past its end would break the
    // decode.
    TestSupport::WriteBytes(path, std::string(100000, 'x'));
    SavePicture::SavePng(path, Pattern(3, 3), 3, 3);
    EXPECT_EQ(DecodePng(path).rgbTopDown, FlipRows(Pattern(3, 3), 3, 3));
    // A single entry in the folder means the target was replaced and nothing else was left behind.
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        (void)entry;
        ++files;
    }
    EXPECT_EQ(files, 1);
}

TEST(SavePictureTest, BadInputRaisesAndKeepsTheOldFile) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("shot.png");
    // Every case below must fail before the target is touched, so "old" survives all six.
    TestSupport::WriteBytes(path, "old");
    const struct {
        const char* what;
        size_t bytes;
        int width, height;
    } cases[] = {
        {"too few bytes", 4 * 2 * 3 - 1, 4, 2},
        {"too many bytes", 4 * 2 * 3 + 3, 4, 2},
        {"padded rows", 16 * 2, 5, 2},  // 5 pixels padded to 16 bytes a row
        {"zero width", 0, 0, 2},
        {"negative height", 12, 4, -1},
        {"empty", 0, 0, 0},
    };
    // The buffer must hold exactly width * height * 3 bytes. That is 24 for 4x2, so 23 and 27
    // fail, and 5x2 needs 30, not 32.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SavePicture::SavePng(path, std::vector<uint8_t>(c.bytes), c.width, c.height), Common::Error);
    }
    const std::vector<unsigned char> old = TestSupport::ReadBytes(path);
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
}

TEST(SavePictureTest, EncoderRefusalRaises) {
    // Wider than the encoder accepts: its error comes back as ours.
    TestSupport::TempDir dir;
    // The buffer has the right size, 6,000,000 bytes, so only the encoder can refuse; after the
    // failure no file exists.
    const int width = 2000000;
    EXPECT_THROW(SavePicture::SavePng(dir.File("wide.png"), std::vector<uint8_t>(width * 3), width, 1),
                 Common::Error);
    EXPECT_FALSE(std::filesystem::exists(dir.File("wide.png")));
}

TEST(SavePictureTest, UnwritablePathRaises) {
    TestSupport::TempDir dir;
    // A missing parent folder raises rather than being created, and a folder under the target's
    // name cannot be replaced.
    EXPECT_THROW(SavePicture::SavePng(dir.File("missing/shot.png"), Pattern(2, 2), 2, 2), Common::Error);
    // A folder in the way of the target.
    std::filesystem::create_directory(dir.Path() / "taken.png");
    EXPECT_THROW(SavePicture::SavePng(dir.File("taken.png"), Pattern(2, 2), 2, 2), Common::Error);
}

TEST(SavePictureTest, PixelSourceIsAskedForTheSize) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("src.png");
    int askedWidth = 0, askedHeight = 0;
    // The source is called with the requested width and height and returns the bottom-up RGB bytes
    // for them.
    SavePicture::SavePng(path, [&](int w, int h) {
        askedWidth = w;
        askedHeight = h;
        return Pattern(w, h);
    }, 5, 3);
    EXPECT_EQ(askedWidth, 5);
    EXPECT_EQ(askedHeight, 3);
    EXPECT_EQ(DecodePng(path).rgbTopDown, FlipRows(Pattern(5, 3), 5, 3));

    // A source that delivers the wrong amount is refused, not read past its end.
    EXPECT_THROW(SavePicture::SavePng(path, [](int w, int h) { return Pattern(w, h - 1); }, 5, 3), Common::Error);
    // A default-constructed PixelSource raises as well.
    EXPECT_THROW(SavePicture::SavePng(path, SavePicture::PixelSource(), 5, 3), Common::Error);
}

TEST(SavePictureTest, FloatSizeIsTruncated) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("float.png");
    const auto source = [](int w, int h) { return Pattern(w, h); };
    // Both coordinates are truncated toward zero: 4.9 x 3.2 becomes 4 x 3.
    SavePicture::SavePng(path, source, Common::Point2D(4.9f, 3.2f));
    const Decoded png = DecodePng(path);
    EXPECT_EQ(png.width, 4);
    EXPECT_EQ(png.height, 3);
    // No size at all is an error, not a huge or empty picture.
    EXPECT_THROW(SavePicture::SavePng(path, source, Common::Point2D()), Common::Error);
    // 0.9 truncates to a width of 0, which raises like any empty size.
    EXPECT_THROW(SavePicture::SavePng(path, source, Common::Point2D(0.9f, 5.0f)), Common::Error);
}

TEST(SavePictureTest, AFramesWorthOfRunsGradientsAndNoiseSurvivesExactly) {
    // What rendered frames hold: black runs, smooth gradients, lone dots and
    // noise that no run or row filter can predict.
    const int width = 640, height = 480;
    std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 3, 0);
    // A linear congruential generator, advanced for every pixel before black rows are skipped, so
    // each noise byte depends on its position in the whole frame.
    uint32_t seed = 12345;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            uint8_t* p = &pixels[(static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3];
            seed = seed * 1664525u + 1013904223u;
            // Buffer rows 0 to 119 stay black; since the input is bottom-up, they form the
            // picture's bottom quarter.
            if (y < 120) continue;
            if (y < 240) {
                // Gradient band: red runs from 0 to 254 across the row, green follows the row
                // index from 120 to 239, and blue is fixed at 40.
                p[0] = static_cast<uint8_t>(x * 255 / width), p[1] = static_cast<uint8_t>(y), p[2] = 40;
            } else if (y < 360) {
                // Lone white dots wherever 7x + 3y is a multiple of 29.
                if ((x * 7 + y * 3) % 29 == 0) p[0] = p[1] = p[2] = 255;
            } else {
                // Noise band from the top three bytes of the generator state.
                p[0] = static_cast<uint8_t>(seed >> 24), p[1] = static_cast<uint8_t>(seed >> 16),
                p[2] = static_cast<uint8_t>(seed >> 8);
            }
        }
    }
    TestSupport::TempDir dir;
    const std::string path = dir.File("frame.png");
    SavePicture::SavePng(path, pixels, width, height);
    const Decoded png = DecodePng(path);
    EXPECT_EQ(png.width, width);
    EXPECT_EQ(png.height, height);
    // EXPECT_TRUE reports a mismatch without printing both 921,600-byte vectors.
    EXPECT_TRUE(png.rgbTopDown == FlipRows(pixels, width, height));
    // The bytes a caller writes itself are the file's.
    const std::vector<uint8_t> encoded = SavePicture::EncodePng(path, pixels, width, height);
    const std::vector<unsigned char> file = TestSupport::ReadBytes(path);
    EXPECT_TRUE(std::equal(encoded.begin(), encoded.end(), file.begin(), file.end()));
    // Still compressed: well under the raw size.
    EXPECT_LT(encoded.size(), pixels.size() / 2);
    // Five bytes cannot hold a 2x1 picture, which needs six.
    EXPECT_THROW(SavePicture::EncodePng(path, std::vector<uint8_t>(5), 2, 1), Common::Error);
    EXPECT_THROW(SavePicture::EncodePng(path, {}, 0, 0), Common::Error);
}

TEST(SavePictureTest, RgbaKeepsEveryChannelAndFlipsRows) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("alpha.png");
    const struct {
        int width, height;
    } cases[] = {{1, 1}, {3, 2}, {5, 7}, {16, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        std::vector<uint8_t> pixels(static_cast<size_t>(c.width) * c.height * 4);
        // Byte i is i * 11 + 5 modulo 256; 11 is odd, so neighbouring bytes differ.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 11 + 5);
        // Colour under full transparency is kept, not dropped to black.
        pixels[0] = 200, pixels[1] = 100, pixels[2] = 50, pixels[3] = 0;
        SavePicture::SavePngRgba(path, pixels, c.width, c.height);
        // Decoding as RGBA gives 4 bytes a pixel, compared with the input after its 4-byte-pixel
        // rows are reversed.
        const Decoded png = DecodePng(path, PNG_FORMAT_RGBA);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.rgbTopDown, FlipRows(pixels, c.width, c.height, 4));
    }
    // The file checked here is the last one written, from the 16x16 case.
    const std::vector<unsigned char> bytes = TestSupport::ReadBytes(path);
    ASSERT_GT(bytes.size(), 33u);
    EXPECT_EQ(bytes[24], 8);  // bit depth
    EXPECT_EQ(bytes[25], 6);  // colour type: truecolour with alpha
    EXPECT_EQ(bytes[28], 0);  // no interlacing
}

TEST(SavePictureTest, RgbaRefusesRowsOfOtherLengths) {
    TestSupport::TempDir dir;
    const std::string path = dir.File("alpha.png");
    TestSupport::WriteBytes(path, "old");
    const struct {
        const char* what;
        size_t bytes;
        int width, height;
    } cases[] = {
        {"three bytes a pixel", 4 * 2 * 3, 4, 2},
        {"one byte short", 4 * 2 * 4 - 1, 4, 2},
        {"zero height", 0, 4, 0},
        {"negative width", 16, -2, 2},
    };
    // The buffer must hold exactly width * height * 4 bytes, 32 for 4x2. So the RGB-sized 24 bytes
    // and 31 bytes both fail, and a height of 0 or a negative width is refused.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(SavePicture::SavePngRgba(path, std::vector<uint8_t>(c.bytes), c.width, c.height), Common::Error);
    }
    const std::vector<unsigned char> old = TestSupport::ReadBytes(path);
    EXPECT_EQ(std::string(old.begin(), old.end()), "old");
}

}  // namespace
