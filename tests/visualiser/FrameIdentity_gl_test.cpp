// Whatever work the renderer leaves out to make a frame cheaper, the pictures
// stay the same byte for byte. Two runs on the real renderer are compared
// with a reference made before any of that work was left out:
// - a short song made here, recorded through the real application scene and
//   frame loop with two styles made here (a style label switches between
//   them halfway, a text label fades in and out), saved as BMP and as PNG;
// - the live window of the dot plane and its compositor, read back every
//   frame, while the bands move and the style values change.
// The reference holds the CRC-32 of every frame's pixels (FrameIdentity/
// next to this file). It was made with Mesa's llvmpipe; another renderer
// rasterises differently, which the test reports instead of comparing.
// VISTREL_WRITE_FRAME_REFERENCE=<folder> writes the lists there instead.

#include <GL/glew.h>
#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "Common/GameUtil/ConfigFile.h"
#include "Common/FileSystem/SavePicture.h"
#include "Common/Helper.h"
#include "Common/Vector3.h"
#include "GameEngine2D/GameEngine.h"
#include "GameEngine2D/Scene/Camera.h"
#include "GameEngine2D/Scene/EmptyNode.h"
#include "GameEngine2D/Scene/FrameBufferNode.h"
#include "GameEngine2D/Scene/Scene.h"
#include "GameEngine2D/Video/Engine.h"
#include "GameEngine2D/Video/VideoSettings.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data.h"
#include "visualiser/Data/DataLabels.h"
#include "visualiser/Data/LabelStyle.h"
#include "visualiser/Data/LabelText.h"
#include "visualiser/Data/RecordSession.h"
#include "visualiser/Data/StyleConnector.h"
#include "visualiser/Data/WaveFixtures.h"
#include "visualiser/Program.h"
#include "visualiser/System/ApplicationShaders.h"
#include "visualiser/System/Screen.h"
#include "visualiser/Visuals/FBdPlane.h"

namespace fs = std::filesystem;
using Common::Vector3;
using Vistrel::Data;

namespace {

// Must hold before OpenAL starts: no capture device, so nothing but the song
// reaches the bands.
const bool g_nullOutput = [] { return setenv("ALSOFT_DRIVERS", "null", 1) == 0; }();

// Window size for both tests. The recording writes its frames at the smaller video size below, so
// FramePixels expects 240 x 180 per file, while the live test reads back the whole 360 x 270
// window.
constexpr int WindowWidth = 360;
constexpr int WindowHeight = 270;
constexpr int VideoWidth = 240;
constexpr int VideoHeight = 180;
constexpr int TextureSize = 256;
// Sample rate of the song. With SongSeconds it gives 44100 samples, and at 30 recorded frames a
// second the recording test expects 60 frame files.
constexpr int SongRate = 22050;
constexpr double SongSeconds = 2.0;
// Number of entries in each of the four dot arrays of a style, and also the number of bands fed to
// the data memory in the live test.
constexpr int DotCount = 46;

// Built from the source file's path, so the reference lists are found next to this file whatever
// the working directory is.
fs::path ReferenceDir() { return fs::path(__FILE__).parent_path() / "FrameIdentity"; }

// ---------------------------------------------------------------------------
// The two looks, as style items: object, group, id, value.

struct Item {
    // Either "screeny" or "FBdPlane". Apply sends screeny items to the screen and every other item
    // to the plane, and StyleFile joins object and group into the section name.
    std::string object;
    std::string group;
    // A bare name, or name#index for one entry of an array.
    std::string id;
    std::string value;
};

// Seven digits, as the style files hold them. Adding 0.0f turns -0.0 into +0.0, so a negative zero
// is written like any other zero.
std::string Number(float v) { return Common::Helper::FloatToString(v + 0.0f, 7); }
// Three numbers joined with ';', the text form of a vector in a style item, which ToVector reads
// back.
std::string V3(float x, float y, float z) { return Number(x) + ";" + Number(y) + ";" + Number(z); }

// Dot items: a ring of homes, a wider ring of destinations and colours that
// run round the ring.
std::vector<Item> DotItems(float homeRadius, float destRadius, float hueShift) {
    std::vector<Item> items;
    // Dot i's angle on the ring in radians: the 46 dots split a full turn, so dot 0 is at 0 and
    // dot 23 at about 3.14.
    auto angle = [](int i) { return 6.2831853f * static_cast<float>(i) / DotCount; };
    // Items are pushed one array at a time, each with all 46 entries in order, so Position#0 to
    // #45 come before PositionDest#0.
    for (const char* id : {"Position", "PositionDest", "ColorSource", "Color"}) {
        for (int i = 0; i < DotCount; ++i) {
            const float a = angle(i);
            std::string value;
            if (std::string(id) == "Position") {
                // Homes lie on a circle about 50;50. With homeRadius 18, dot 0 sits at 68;50;0.
                value = V3(50.0f + homeRadius * std::cos(a), 50.0f + homeRadius * std::sin(a), 0.0f);
            } else if (std::string(id) == "PositionDest") {
                value = V3(50.0f + destRadius * std::cos(a), 50.0f + destRadius * std::sin(a), 0.0f);
            } else if (std::string(id) == "ColorSource") {
                // Source colours repeat every five dots, with green running 0, 0.05, 0.1, 0.15,
                // 0.2.
                value = V3(0.1f, 0.05f * static_cast<float>(i % 5), 0.2f);
            } else {
                // Three cosines a third of a turn apart (2.094 and 4.189 radians) make a colour
                // that runs round the ring. For dot 0 in LookA (h = 0) this gives 1.0;0.25;0.25.
                // hueShift turns the whole ring of colours, so LookB's colour differs at every
                // dot.
                const float h = a + hueShift;
                value = V3(0.5f + 0.5f * std::cos(h), 0.5f + 0.5f * std::cos(h + 2.094f),
                           0.5f + 0.5f * std::cos(h + 4.189f));
            }
            // An id such as "Color#7". The '#' makes StyleFile keep the index as it is and makes
            // Apply set that one array entry.
            items.push_back({"FBdPlane", "Dots", std::string(id) + "#" + std::to_string(i), value});
        }
    }
    return items;
}

// A smear shown at full strength that turns and moves by whole pixels; the
// picture plane is transparent and the coordinate sprite black.
std::vector<Item> LookA() {
    // Single values first, then the 184 dot items (four arrays of 46).
    std::vector<Item> items = {
        {"screeny", "Standard", "Textures", "cBlack.png;cTrans.png"},
        {"screeny", "Standard", "WischVis", V3(1.0f, 0.9f, 0.0f)},
        {"screeny", "Standard", "VisualVis", V3(1.0f, 1.0f, 0.0f)},
        {"screeny", "Standard", "WischPosition", V3(1.0f, 0.0f, 0.0f)},
        {"screeny", "Standard", "WischRotate", V3(0.0f, 0.0f, 1.0f)},
        {"screeny", "Standard", "WischScale", V3(0.0f, 0.0f, 0.0f)},
        {"screeny", "Standard", "visualBlend", V3(6.0f, 7.0f, 255.0f)},
        {"screeny", "Standard", "wischBlend", V3(6.0f, 7.0f, 255.0f)},
        {"screeny", "Standard", "wischPicBlend", V3(6.0f, 7.0f, 255.0f)},
        {"FBdPlane", "Standard", "Scale", V3(0.8f, 0.8f, 1.0f)},
        {"FBdPlane", "Standard", "Speed", V3(0.25f, 0.03f, 0.0f)},
        {"FBdPlane", "Dot", "Visibility", V3(0.35f, 0.9f, 0.0f)},
        {"FBdPlane", "Dot", "Size", V3(0.22f, 0.35f, 0.0f)},
        {"FBdPlane", "Dot", "Color", V3(0.5f, 1.0f, 0.0f)},
        {"FBdPlane", "Dot", "Textures", "dot.png;dot.png;rnd.png;cTrans.png"},
        {"FBdPlane", "Dot", "ShapeBlendTypes", V3(6.0f, 1.0f, 0.0f)},
        {"FBdPlane", "Dot", "TexCoordBlendTypes", V3(6.0f, 7.0f, 0.0f)},
        {"FBdPlane", "Dot", "TexCoordVis", V3(0.5f, 0.5f, 0.0f)},
        {"FBdPlane", "Dot", "BackBlendTypes", V3(8.0f, 6.0f, 0.0f)},
    };
    // Dots whose homes are on a ring of radius 18 and whose destinations are on one of radius 34,
    // with colours unshifted.
    for (Item& item : DotItems(18.0f, 34.0f, 0.0f)) items.push_back(std::move(item));
    return items;
}

// A fainter smear that scales and moves by fractions, a picture of its own
// over the smear, a grey coordinate sprite, a visible back plane and another
// background picture.
std::vector<Item> LookB() {
    // The same ids as LookA with other values, so applying LookB after LookA replaces every value
    // LookA set.
    std::vector<Item> items = {
        {"screeny", "Standard", "Textures", "grad.png;veil.png"},
        {"screeny", "Standard", "WischVis", V3(0.7f, 0.85f, 0.0f)},
        {"screeny", "Standard", "VisualVis", V3(1.0f, 0.6f, 0.0f)},
        {"screeny", "Standard", "WischPosition", V3(0.5f, -1.0f, 0.0f)},
        {"screeny", "Standard", "WischRotate", V3(0.0f, 0.0f, -2.0f)},
        {"screeny", "Standard", "WischScale", V3(0.5f, 0.5f, 0.0f)},
        {"screeny", "Standard", "visualBlend", V3(6.0f, 7.0f, 255.0f)},
        {"screeny", "Standard", "wischBlend", V3(6.0f, 7.0f, 255.0f)},
        {"screeny", "Standard", "wischPicBlend", V3(6.0f, 7.0f, 200.0f)},
        {"FBdPlane", "Standard", "Scale", V3(0.9f, 0.7f, 1.0f)},
        {"FBdPlane", "Standard", "Speed", V3(0.4f, 0.05f, 0.0f)},
        {"FBdPlane", "Dot", "Visibility", V3(0.5f, 0.7f, 0.0f)},
        {"FBdPlane", "Dot", "Size", V3(0.3f, 0.4f, 0.0f)},
        {"FBdPlane", "Dot", "Color", V3(0.4f, 1.2f, 0.0f)},
        {"FBdPlane", "Dot", "Textures", "dot.png;dot.png;rnd.png;grad.png"},
        {"FBdPlane", "Dot", "ShapeBlendTypes", V3(1.0f, 1.0f, 0.0f)},
        {"FBdPlane", "Dot", "TexCoordBlendTypes", V3(6.0f, 7.0f, 128.0f)},
        {"FBdPlane", "Dot", "TexCoordVis", V3(0.3f, 0.6f, 0.0f)},
        {"FBdPlane", "Dot", "BackBlendTypes", V3(6.0f, 7.0f, 90.0f)},
    };
    // Homes on a ring of radius 26 with destinations inside at 12, and colours shifted by 2
    // radians.
    for (Item& item : DotItems(26.0f, 12.0f, 2.0f)) items.push_back(std::move(item));
    return items;
}

// A style file as the style manager reads it.
std::string StyleFile(const std::vector<Item>& items) {
    // Lines collected per section. The separate order list keeps the sections in the order they
    // were first seen, since the map itself is sorted by name.
    std::map<std::string, std::string> sections;
    std::vector<std::string> order;
    for (const Item& item : items) {
        const std::string section = item.object + "." + item.group;
        if (sections.find(section) == sections.end()) order.push_back(section);
        // Single values get "#0" added, so WischVis becomes "WischVis#0 = ...", while "Color#3"
        // keeps its own index.
        const bool array = item.id.find('#') != std::string::npos;
        sections[section] += item.id + (array ? "" : "#0") + " = " + item.value + "\r\n";
    }
    std::string text;
    // Each section is "[object.group]", its lines, and a blank line, e.g.
    // "[FBdPlane.Dots]\r\nPosition#0 = ...\r\n".
    for (const std::string& section : order) text += "[" + section + "]\r\n" + sections[section] + "\r\n";
    return text;
}

// Parts that are missing stay 0, so "1;2" gives 1;2;0. Parts after the third are ignored, and
// std::stof throws on a part that is no number.
Vector3 ToVector(const std::string& text) {
    float v[3] = {0.0f, 0.0f, 0.0f};
    std::stringstream in(text);
    std::string part;
    for (int i = 0; i < 3 && std::getline(in, part, ';'); ++i) v[i] = std::stof(part);
    return Vector3(v[0], v[1], v[2]);
}

// The items given straight to the connectors, as a style does.
void Apply(const std::vector<Item>& items, Vistrel::IStyleable& screen, Vistrel::IStyleable& plane) {
    for (const Item& item : items) {
        // Any object other than "screeny" goes to the plane.
        Vistrel::IStyleable& target = item.object == "screeny" ? screen : plane;
        const auto group = target.GetStyleConnector()->GetConnectGroup(item.group);
        // An ASSERT in a void function only leaves Apply: the items after an unknown group are
        // then not applied at all.
        ASSERT_TRUE(group) << item.group;
        const auto hash = item.id.find('#');
        // An array entry: "Color#12" splits into the data name "Color" and index 12.
        if (hash != std::string::npos) {
            auto& array = group->GetConnectData(item.id.substr(0, hash))->AsArray<Vector3>();
            array.SetValue(std::stoi(item.id.substr(hash + 1)), ToVector(item.value));
        } else if (item.id == "Textures") {
            group->GetConnectData(item.id)->AsSingle<std::string>().SetValue(item.value);
        } else {
            // Every other single value is a vector.
            group->GetConnectData(item.id)->AsSingle<Vector3>().SetValue(ToVector(item.value));
        }
    }
}

// An opaque background picture and a half-transparent picture for the plane
// over the smear, bottom row first.
void WritePictures(const fs::path& folder) {
    // Written under textures/background. grad.png is RGB with no alpha and veil.png is RGBA.
    fs::create_directories(folder);
    // At 32 x 24 every computed byte stays within 0..255: x*8 ≤ 248, 40+y*4 ≤ 132, y*10 ≤ 230, x*7
    // ≤ 217.
    const int w = 32;
    const int h = 24;
    std::vector<uint8_t> grad(static_cast<size_t>(w * h * 3));
    std::vector<uint8_t> veil(static_cast<size_t>(w * h * 4));
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Row-major pixel index, with row 0 first in the buffer.
            const size_t i = static_cast<size_t>(y * w + x);
            grad[i * 3] = static_cast<uint8_t>(x * 8);
            grad[i * 3 + 1] = static_cast<uint8_t>(40 + y * 4);
            grad[i * 3 + 2] = static_cast<uint8_t>(90);
            veil[i * 4] = 255;
            veil[i * 4 + 1] = static_cast<uint8_t>(y * 10);
            veil[i * 4 + 2] = static_cast<uint8_t>(x * 8);
            // Alpha is 0 wherever x+y is a multiple of 4 and in all of column 0; elsewhere it
            // grows with x up to 217. The picture therefore mixes clear and partly covered pixels.
            veil[i * 4 + 3] = static_cast<uint8_t>((x + y) % 4 == 0 ? 0 : x * 7);
        }
    }
    Common::SavePicture::SavePng((folder / "grad.png").string(), grad, w, h);
    Common::SavePicture::SavePngRgba((folder / "veil.png").string(), veil, w, h);
}

// Quiet, then tone steps of changing loudness, a noise burst and a chord.
std::string Song() {
    // 2.0 s at 22050 Hz gives 44100 samples. They start at zero, so the first 0.2 s stay silent.
    const int total = static_cast<int>(SongSeconds * SongRate);
    std::vector<int16_t> samples(static_cast<size_t>(total), 0);
    // A fixed seed makes the noise burst the same samples on every run, which a byte-for-byte
    // comparison of frames depends on.
    uint32_t state = 99;
    for (int i = 0; i < total; ++i) {
        const double t = static_cast<double>(i) / SongRate;
        double v = 0.0;
        // From 0.2 to 1.0 s the loudness rises linearly from 0.3 to 1.0, and the pitch changes
        // every 0.2 s. int(t*5)%4 picks 990 Hz near t 0.2, then 2600, 5200, and 330 from t 0.8.
        if (t >= 0.2 && t < 1.0) {
            const double steps[] = {330.0, 990.0, 2600.0, 5200.0};
            v = (0.3 + 0.7 * (t - 0.2) / 0.8) * std::sin(2.0 * M_PI * steps[static_cast<int>(t * 5.0) % 4] * t);
        } else if (t >= 1.0 && t < 1.4) {
            // A linear congruential step on 32-bit unsigned values, which wraps modulo 2^32.
            state = state * 1664525u + 1013904223u;
            // state >> 8 is 0..16777215. Divided by 8388608 that is 0..2, minus 1 gives -1..1, and
            // the result is scaled to ±0.6.
            v = 0.6 * (static_cast<double>(state >> 8) / 8388608.0 - 1.0);
        } else if (t >= 1.4) {
            // Three tones of 0.3 each sum to at most 0.9. The 3 Hz swell that follows multiplies
            // them by 0..1.
            for (double hz : {196.0, 740.0, 3100.0}) v += 0.3 * std::sin(2.0 * M_PI * hz * t);
            v *= 0.5 + 0.5 * std::sin(2.0 * M_PI * 3.0 * t);
        }
        // |v| stays at most 1.0 (tone peak 1.0, noise 0.6, chord 0.9), so v*30000 always fits
        // int16.
        samples[static_cast<size_t>(i)] = static_cast<int16_t>(std::lround(v * 30000.0));
    }
    // Mono, 16 bits a sample.
    return WaveFixtures::Wave(1, SongRate, 16, WaveFixtures::Bytes16(samples));
}

// ---------------------------------------------------------------------------
// Frames and the reference.

uint32_t Crc(const std::vector<uint8_t>& bytes) {
    // zlib's crc32 starting from 0 over the whole buffer. The size is narrowed to uInt.
    return static_cast<uint32_t>(crc32(0L, bytes.data(), static_cast<uInt>(bytes.size())));
}

// Needs a current GL context, which is why the recording test calls it inside Run after
// StartEngine. Returns an empty string if GL gives none.
std::string Renderer() {
    const GLubyte* renderer = glGetString(GL_RENDERER);
    return renderer != nullptr ? reinterpret_cast<const char*>(renderer) : "";
}

struct Reference {
    std::string renderer;
    std::vector<uint32_t> crcs;
};

// A missing file gives an empty reference with no renderer and no CRCs, which then fails the
// renderer check in WriteOrCompare.
Reference ReadReference(const std::string& name) {
    Reference reference;
    std::ifstream in(ReferenceDir() / name);
    std::string line;
    while (std::getline(in, line)) {
        // "renderer: " is 10 characters, and the rest of the line is the name.
        if (line.rfind("renderer: ", 0) == 0) {
            reference.renderer = line.substr(10);
        } else if (!line.empty() && line[0] != '#') {
            reference.crcs.push_back(static_cast<uint32_t>(std::stoul(line, nullptr, 16)));
        }
    }
    return reference;
}

// Writes the list where VISTREL_WRITE_FRAME_REFERENCE points and returns
// true, else compares it with the reference.
bool WriteOrCompare(const std::string& name, const std::string& renderer, const std::vector<uint32_t>& crcs) {
    // With the variable set nothing is compared. The list goes into that folder, which is not
    // created here.
    if (const char* out = std::getenv("VISTREL_WRITE_FRAME_REFERENCE")) {
        std::ofstream file(fs::path(out) / name);
        file << "# CRC-32 of every frame's pixels, in order\nrenderer: " << renderer << "\n";
        // Eight hex digits and the terminator fit in 16 bytes.
        char text[16];
        for (uint32_t crc : crcs) {
            std::snprintf(text, sizeof text, "%08x", crc);
            file << text << "\n";
        }
        return true;
    }
    const Reference reference = ReadReference(name);
    // Another renderer gives one failure and no frame is compared.
    if (reference.renderer != renderer) {
        ADD_FAILURE() << "the reference frames were made with " << reference.renderer << ", this is " << renderer;
        return false;
    }
    // A different frame count fails, but the comparison still runs over the shorter list.
    EXPECT_EQ(crcs.size(), reference.crcs.size()) << name;
    size_t differing = 0;
    for (size_t i = 0; i < crcs.size() && i < reference.crcs.size(); ++i) {
        if (crcs[i] == reference.crcs[i]) continue;
        // Only the first five differing frames are named, so a bad run does not flood the log; the
        // total count follows.
        if (++differing <= 5) ADD_FAILURE() << name << ": frame " << i << " differs from the reference";
    }
    EXPECT_EQ(differing, 0u) << name << ": frames that differ";
    return false;
}

// Red, green, blue rows from the top, from either kind of saved frame.
std::vector<uint8_t> FramePixels(const fs::path& file, bool bmp) {
    // Top-down RGB with 3 bytes a pixel, the layout both branches fill so the CRCs of both formats
    // can match one list.
    std::vector<uint8_t> rgb(static_cast<size_t>(VideoWidth * VideoHeight * 3));
    if (bmp) {
        const auto bytes = TestSupport::ReadBytes(file.string());
        const size_t row = static_cast<size_t>(VideoWidth * 3);
        // A 54-byte header and rows with no padding: 240*3 = 720 is a multiple of 4, so a valid
        // file has 54 + 720*180 = 129654 bytes.
        if (bytes.size() != 54 + row * VideoHeight) {
            ADD_FAILURE() << file << " has " << bytes.size() << " bytes";
            return {};
        }
        for (size_t y = 0; y < static_cast<size_t>(VideoHeight); ++y) {
            // BMP rows are stored bottom-up, so output row 0 comes from the last stored row.
            const uint8_t* from = bytes.data() + 54 + (VideoHeight - 1 - y) * row;
            for (size_t x = 0; x < static_cast<size_t>(VideoWidth); ++x) {
                // BMP stores each pixel as blue, green, red; here they are put into RGB order.
                rgb[y * row + x * 3] = from[x * 3 + 2];
                rgb[y * row + x * 3 + 1] = from[x * 3 + 1];
                rgb[y * row + x * 3 + 2] = from[x * 3];
            }
        }
        return rgb;
    }
    // libpng's simplified API. The version has to be set before begin_read.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, file.c_str())) {
        ADD_FAILURE() << file << " is no PNG: " << image.message;
        return {};
    }
    // libpng converts the file to 8-bit RGB whatever it holds, so a PNG and a BMP of the same
    // picture give the same bytes.
    image.format = PNG_FORMAT_RGB;
    // The size is checked before finish_read, so the 240*180*3 buffer is only filled by a picture
    // of that size. Stride 0 means packed rows, top row first.
    if (image.width != VideoWidth || image.height != VideoHeight ||
        !png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) {
        ADD_FAILURE() << file << " cannot be read as a " << VideoWidth << " x " << VideoHeight << " picture";
        return {};
    }
    return rgb;
}

// ---------------------------------------------------------------------------

struct Format {
    const char* name;
    bool bmp;
};

// Used by gtest to print the parameter by its name in messages.
void PrintTo(const Format& format, std::ostream* out) { *out << format.name; }

class RecordedFrames : public SzeneTest::Fixture, public ::testing::WithParamInterface<Format> {
protected:
    // The display and the null OpenAL check come before the fixture's own set-up.
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        SzeneTest::Fixture::SetUp();
        // The starter styles are not this test's: only its own two.
        fs::remove_all(dir.Path() / "styles");
        fs::create_directories(dir.Path() / "styles");
        TestSupport::WriteBytes(dir.File("styles/a.txt"), StyleFile(LookA()));
        TestSupport::WriteBytes(dir.File("styles/b.txt"), StyleFile(LookB()));
        // The pictures LookB's background and plane name.
        WritePictures(dir.Path() / "textures" / "background");
        TestSupport::WriteBytes(dir.File("song.wav"), Song());
    }

    // Called in the session set-up after the wave file is set, so both labels belong to this
    // recording.
    static void AddLabels(Vistrel::RecordSession& session) {
        const auto labels = session.GetDataLabels();
        const auto style = labels->AddStyleLabel("b");
        style->SetFadeInData(Vector3(1.0f, 0.5f, 0.0f));
        style->SetFadeOutData(Vector3(1.9f, 0.0f, 0.0f));
        const auto text = labels->AddTextLabel("Vera.ttf", 18, "Vistrel", Vector3(1.0f, 0.8f, 0.3f));
        text->SetPosition(Vector3(12.0f, 10.0f, 0.0f));
        text->SetFadeInData(Vector3(0.3f, 0.4f, 0.0f));
        text->SetFadeOutData(Vector3(1.4f, 0.4f, 0.0f));
    }
};

TEST_P(RecordedFrames, EveryFrameOfARecordingIsTheReferenceFrame) {
    const Format format = GetParam();
    const fs::path frames = dir.Path() / "frames";
    fs::create_directory(frames);
    // The window, the texture size and the recorded video size, with frames saved into the frames
    // folder.
    WriteSettings("[Vistrel]\r\nresolution = " + std::to_string(WindowWidth) + ";" + std::to_string(WindowHeight) +
                  "\r\nvisualTextureSize = " + std::to_string(TextureSize) + "\r\n\r\n[Record]\r\nVideoResolution = " +
                  std::to_string(VideoWidth) + ";" + std::to_string(VideoHeight) +
                  "\r\nSaveVideoFramesTo = " + frames.string() + "\r\n");

    // The clock advances 17 ms a frame, so that real time before the
    // recording runs the same way every time.
    uint32_t ticks = 1000;
    // Filled in by RecordWhenReady. Only with recorded true did the recording reach its end.
    bool toggled = false;
    bool recorded = false;
    std::string renderer;
    // Run hands over the config it read. The engine, scene and recording are all built and closed
    // inside this callback.
    const int exitCode = Vistrel::Program::Run([&](Common::ConfigFile& config, const Vistrel::StartupSettings& startup) {
        StartEngine(startup.resolution, startup.maxTextureSize);
        // Engine time comes from ticks alone, not from the wall clock.
        engine->SetTickSource([&ticks] { return ticks; });
        renderer = Renderer();
        szene = Vistrel::Szene::Create(engine.get(), config);
        recorded = RecordWhenReady(
            [&] {
                Vistrel::RecordSession& session = *Data::Get().GetRecordSession();
                session.SetWaveFile(dir.File("song.wav"));
                AddLabels(session);
                engine->SetBmpCapture(format.bmp);
            },
            toggled, {}, [&] { ticks += 17; });
        // Closing the engine lets Run return.
        engine->Close();
    });
    EXPECT_EQ(exitCode, 0);
    ASSERT_TRUE(recorded) << "the recording did not run to its end";

    // The file names are sorted, so the CRCs follow frame order provided the names sort in
    // recording order.
    std::vector<fs::path> names;
    for (const auto& entry : fs::directory_iterator(frames)) names.push_back(entry.path());
    std::sort(names.begin(), names.end());
    // 2 s at 30 frames a second gives 60 files.
    ASSERT_EQ(names.size(), static_cast<size_t>(SongSeconds * 30.0));
    std::vector<uint32_t> crcs;
    for (const auto& name : names) {
        const auto pixels = FramePixels(name, format.bmp);
        // An empty result means FramePixels has already reported why.
        ASSERT_FALSE(pixels.empty()) << name;
        crcs.push_back(Crc(pixels));
    }
    // The song moves the picture: no run of equal frames stands in for it.
    EXPECT_NE(crcs[10], crcs[40]);
    // The result is not needed: when writing there is nothing to check.
    WriteOrCompare("recorded.txt", renderer, crcs);
}

// Each format runs as its own test, named Bmp or Png. Both compare with the same recorded.txt, so
// both must decode to identical pixels.
INSTANTIATE_TEST_SUITE_P(Formats, RecordedFrames,
                         ::testing::Values(Format{"Bmp", true}, Format{"Png", false}),
                         [](const ::testing::TestParamInfo<Format>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// The live window: the visual and the compositor as the application scene
// builds them, without the control panel, every frame read back before the
// swap.

class LiveFrames : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        ASSERT_TRUE(g_nullOutput);
        // The test data and the font are copied into the temporary folder, which is also the
        // working folder.
        fs::copy(SzeneTest::DataDir(), dir.Path(), fs::copy_options::recursive);
        fs::copy_file(SzeneTest::VeraFile, dir.File("Vera.ttf"));
        WritePictures(dir.Path() / "textures" / "background");
        // Only the texture size is set here; the window size comes from the VideoSettings.
        TestSupport::WriteBytes(dir.File("settings.txt"), "[Vistrel]\r\nvisualTextureSize = " +
                                                              std::to_string(TextureSize) + "\r\n\r\n");
        settings = std::make_unique<Common::ConfigFile>("settings.txt");
        engine = std::make_unique<GameEngine2D::GameEngine>(
            GameEngine2D::VideoSettings(Common::Point2D(WindowWidth, WindowHeight), 32, false, false, 512),
            "Vistrel", true);
        GlTest::PinGlDriver();
        // Data has to exist before the shaders and the scene's nodes are made. TearDown resets it
        // last.
        Data::Create(nullptr, *settings, engine->Video());
        Vistrel::ApplicationShaders::CreateAll(*engine->Video()->GetShaders());
        scene = engine->CreateScene("Vistrel");
        scene->Camera()->SetPosition(Common::Point3D(0.0f, 0.0f, 100.0f));
        scene->Camera()->SetTarget(Common::Point3D(0.0f, 0.0f, 0.0f));
        plane = std::make_shared<Vistrel::FBdPlane>(*scene, Common::Point3D(0.0f, -20.0f, 0.0f));
        screen = std::make_shared<Vistrel::Screen>(*scene, plane, nullptr);
        scene->Root()->AddChild(screen, true);
        // A video frame buffer that also holds the screen, as the application scene has it. It
        // stays inactive and is not drawn here.
        auto video = scene->CreateFBO("fboVideoNode", Data::Get().GetVideoResolution(), 1);
        video->SetActive(false);
        video->Root(0)->AddChild(screen, true);
    }
    void TearDown() override {
        // Done in reverse order of set-up: nodes first, then the scene is disposed, the engine
        // closed, and Data reset.
        screen.reset();
        plane.reset();
        if (scene) scene->Dispose();
        scene.reset();
        if (engine) engine->Close();
        engine.reset();
        Data::Reset();
    }

    // dir is declared before cwd, so the folder exists when the working folder moves into it, and
    // it is removed only after cwd is destroyed and the working folder restored.
    TestSupport::TempDir dir;
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    TestSupport::LogCapture log;
    std::unique_ptr<Common::ConfigFile> settings;
    std::unique_ptr<GameEngine2D::GameEngine> engine;
    std::shared_ptr<GameEngine2D::Scene> scene;
    std::shared_ptr<Vistrel::FBdPlane> plane;
    std::shared_ptr<Vistrel::Screen> screen;
};

TEST_F(LiveFrames, EveryWindowFrameIsTheReferenceFrame) {
    GameEngine2D::Engine& renderer = *engine->Video();
    // LookA is in place before the first frame.
    Apply(LookA(), *screen, *plane);
    std::vector<uint32_t> crcs;
    uint32_t time = 1000;
    // 60 frames, with LookB applied at frame 30.
    constexpr int Frames = 60;
    for (int frame = 0; frame < Frames; ++frame) {
        // Halfway the second look takes over: a background cross-fade starts
        // and the picture plane shows.
        if (frame == Frames / 2) Apply(LookB(), *screen, *plane);
        std::vector<float> bands(DotCount);
        for (int i = 0; i < DotCount; ++i) {
            // Band values in 0..1 from a sine that moves with the frame and differs per dot. They
            // are the same on every run.
            bands[static_cast<size_t>(i)] =
                0.5f + 0.5f * std::sin(0.23f * static_cast<float>(frame) + 0.37f * static_cast<float>(i));
        }
        // The same 17 ms step as the scene's clock.
        Data::Get().GetDataMemory().Update(&bands, 17);
        // For each frame: start it, update the scene to the new time, read the picture back, then
        // swap, so the read gets this frame's drawing.
        renderer.InitFrame();
        scene->Update(time += 17);
        crcs.push_back(Crc(renderer.GetCurrentScreen(Common::Point2D(WindowWidth, WindowHeight), false)));
        renderer.SwapBuffers();
    }
    // Frames 10 and 50 lie on either side of the switch at 30, so equal CRCs would mean the
    // picture is not being drawn.
    EXPECT_NE(crcs[10], crcs[50]);
    WriteOrCompare("live.txt", Renderer(), crcs);
}

}  // namespace
