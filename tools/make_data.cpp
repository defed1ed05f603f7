// Makes the pictures, meshes and starter styles the visualiser loads at
// start, into the given data folder (the repository's data/, which run.sh
// copies into the run folder). Everything is drawn from code, so the output
// is the same on every run: ./make_data <data folder>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "Common/FileSystem/File.h"
#include "Common/FileSystem/SavePicture.h"
#include "starter_styles.h"

namespace {

namespace fs = std::filesystem;

struct Rgba {
    float r = 0, g = 0, b = 0, a = 0;  // 0..1, straight alpha
};

// A picture drawn top row first, written with the PNG writer.
class Picture {
public:
    Picture(int width, int height, Rgba fill = {})
        : width_(width), height_(height), pixels_(size_t(width) * height, fill) {}

    int Width() const { return width_; }
    int Height() const { return height_; }
    Rgba& At(int x, int y) { return pixels_[size_t(y) * width_ + x]; }

    void SaveRgb(const fs::path& file) const { Common::SavePicture::SavePng(file.string(), Bytes(3), width_, height_); }
    void SaveRgba(const fs::path& file) const {
        Common::SavePicture::SavePngRgba(file.string(), Bytes(4), width_, height_);
    }

private:
    static uint8_t Byte(float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

    // The writer takes the bottom row first.
    std::vector<uint8_t> Bytes(int channels) const {
        std::vector<uint8_t> out;
        out.reserve(pixels_.size() * channels);
        for (int y = height_ - 1; y >= 0; --y) {
            for (int x = 0; x < width_; ++x) {
                const Rgba& p = pixels_[size_t(y) * width_ + x];
                out.push_back(Byte(p.r));
                out.push_back(Byte(p.g));
                out.push_back(Byte(p.b));
                if (channels == 4) out.push_back(Byte(p.a));
            }
        }
        return out;
    }

    int width_;
    int height_;
    std::vector<Rgba> pixels_;
};

float SmoothStep(float edge0, float edge1, float x) {
    const float t = std::clamp((x - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

// Source-over in straight alpha; fully transparent results keep the colour
// beneath, so filtering at edges does not pull in black.
void Over(Rgba& dst, Rgba src) {
    const float a = src.a + dst.a * (1.0f - src.a);
    if (a <= 0.0f) return;
    auto mix = [&](float s, float d) { return (s * src.a + d * dst.a * (1.0f - src.a)) / a; };
    dst = {mix(src.r, dst.r), mix(src.g, dst.g), mix(src.b, dst.b), a};
}

// Distance from p to the segment ab.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float len2 = dx * dx + dy * dy;
    const float t = len2 > 0.0f ? std::clamp(((px - ax) * dx + (py - ay) * dy) / len2, 0.0f, 1.0f) : 0.0f;
    return std::hypot(px - (ax + t * dx), py - (ay + t * dy));
}

// A whole number hash, so the "random" pattern is the same everywhere.
uint32_t Hash(uint32_t x, uint32_t y, uint32_t channel) {
    uint32_t h = x * 0x8DA6B343u ^ y * 0xD8163841u ^ channel * 0xCB1AB31Fu ^ 0x5BD1E995u;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

float Lattice(int x, int y, int cells, uint32_t channel) {
    const uint32_t wx = static_cast<uint32_t>((x % cells + cells) % cells);
    const uint32_t wy = static_cast<uint32_t>((y % cells + cells) % cells);
    return static_cast<float>(Hash(wx, wy, channel) & 0xFFFFu) / 65535.0f;
}

// Smooth value noise that tiles: u and v in 0..1, cells lattice points a side.
float TiledNoise(float u, float v, int cells, uint32_t channel) {
    const float x = u * cells, y = v * cells;
    const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    const float fx = SmoothStep(0.0f, 1.0f, x - x0), fy = SmoothStep(0.0f, 1.0f, y - y0);
    const float top = Lattice(x0, y0, cells, channel) * (1 - fx) + Lattice(x0 + 1, y0, cells, channel) * fx;
    const float bottom = Lattice(x0, y0 + 1, cells, channel) * (1 - fx) + Lattice(x0 + 1, y0 + 1, cells, channel) * fx;
    return top * (1 - fy) + bottom * fy;
}

// The dot shape: white, its alpha the shape. Opaque in the middle, fading to
// nothing before the border, so a dot has a soft rim and the sprite's edge
// pixels never show.
Picture ShapeSprite(int size) {
    Picture p(size, size);
    const float c = size / 2.0f;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            p.At(x, y) = {1, 1, 1, 1.0f - SmoothStep(0.5f, 0.95f, r)};
        }
    }
    return p;
}

// The texture-coordinate sprite: red is the column, green the row (0 at the
// left and top, 1 at the right and bottom). The plane's shader reads red and
// green of the coordinate pass as the place to sample the pattern, so a dot
// shows the pattern across its face; where the pass is black it samples the
// pattern's corner.
Picture TexCoordSprite(int size) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            p.At(x, y) = {float(x) / float(size - 1), float(y) / float(size - 1), 0, 1};
        }
    }
    return p;
}

// Soft random colours. Black coordinates (every dot's rim, and every pixel
// while the coordinate pass is switched off) sample the corner, which with
// wrapping blends all four corners: they are white, so such dots keep their
// own colour.
Picture Pattern(int size) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float u = (x + 0.5f) / size, v = (y + 0.5f) / size;
            std::array<float, 3> rgb{};
            for (uint32_t ch = 0; ch < 3; ++ch) {
                const float n = 0.7f * TiledNoise(u, v, 6, ch) + 0.3f * TiledNoise(u, v, 14, ch + 3);
                rgb[ch] = 0.25f + 0.75f * SmoothStep(0.15f, 0.85f, n);
            }
            // Distance to the nearest corner, counting the picture as wrapped.
            const float du = std::min(u, 1.0f - u), dv = std::min(v, 1.0f - v);
            const float w = SmoothStep(0.05f, 0.18f, std::hypot(du, dv));
            p.At(x, y) = {1 + (rgb[0] - 1) * w, 1 + (rgb[1] - 1) * w, 1 + (rgb[2] - 1) * w, 1};
        }
    }
    return p;
}

// A night sky for styles that want a background: dark clouds of violet and
// teal around a faint glow in the middle, and scattered stars. Twice as wide
// as high, so that the screen's fill crops only its sides in the usual
// window shapes. It stays dim, so that what the music lights stands out.
Picture Nebula(int width, int height) {
    Picture p(width, height, {0, 0, 0, 1});
    const float aspect = float(width) / float(height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const float u = (x + 0.5f) / width, v = (y + 0.5f) / height;
            // Distance from the middle, the width counted like the height.
            const float dx = (u - 0.5f) * aspect, dy = v - 0.5f;
            const float r = std::hypot(dx, dy);
            const float clouds = 0.55f * TiledNoise(u, v, 5, 11) + 0.3f * TiledNoise(u, v, 11, 12) +
                                 0.15f * TiledNoise(u, v, 23, 13);
            const float hue = TiledNoise(u, v, 4, 14);
            const float density = SmoothStep(0.35f, 0.85f, clouds) * (1.0f - 0.6f * SmoothStep(0.2f, 0.9f, r));
            const float glow = 0.6f * (1.0f - SmoothStep(0.0f, 0.55f, r));
            // Violet where the hue is low, teal where it is high.
            const std::array<float, 3> violet{0.16f, 0.06f, 0.26f}, teal{0.03f, 0.14f, 0.2f};
            std::array<float, 3> c{};
            for (int k = 0; k < 3; ++k) {
                const float cloud = violet[k] + (teal[k] - violet[k]) * hue;
                c[k] = 0.012f + density * cloud + glow * 0.1f * (k == 2 ? 1.2f : 0.8f);
            }
            p.At(x, y) = {c[0], c[1], c[2], 1};
        }
    }
    // Stars: small soft points, a few brighter ones.
    for (uint32_t i = 0; i < 260; ++i) {
        const float sx = float(Hash(i, 1, 21) % 100000u) / 100000.0f * width;
        const float sy = float(Hash(i, 2, 21) % 100000u) / 100000.0f * height;
        const float bright = 0.06f + 0.1f * float(Hash(i, 3, 21) % 1000u) / 1000.0f;
        const float tint = float(Hash(i, 4, 21) % 1000u) / 1000.0f;
        for (int y = std::max(0, int(sy) - 2); y <= std::min(height - 1, int(sy) + 2); ++y) {
            for (int x = std::max(0, int(sx) - 2); x <= std::min(width - 1, int(sx) + 2); ++x) {
                const float d = std::hypot(x + 0.5f - sx, y + 0.5f - sy);
                const float a = bright * std::max(0.0f, 1.0f - d / 1.6f);
                Rgba& q = p.At(x, y);
                q.r = std::min(1.0f, q.r + a * (0.9f + 0.1f * tint));
                q.g = std::min(1.0f, q.g + a * 0.95f);
                q.b = std::min(1.0f, q.b + a * (1.0f - 0.1f * tint));
            }
        }
    }
    return p;
}

// The dot picker's sprite, tinted with each dot's colour: a white disc in a
// dark ring, so light colours still stand out on the picker's background.
Picture PickerDot(int size) {
    Picture p(size, size, {1, 1, 1, 0});
    const float c = size / 2.0f;
    const float px = 1.0f / c;  // one pixel in radius units
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float r = std::hypot(x + 0.5f - c, y + 0.5f - c) / c;
            const float outer = std::clamp((0.8f - r) / px + 0.5f, 0.0f, 1.0f);
            const float inner = std::clamp((0.6f - r) / px + 0.5f, 0.0f, 1.0f);
            const float grey = 0.15f + 0.85f * inner;
            p.At(x, y) = {grey, grey, grey, outer};
        }
    }
    return p;
}

using Stroke = std::vector<std::array<float, 2>>;

struct Glyph {
    float width;  // in letter heights
    std::vector<Stroke> strokes;  // points in (width, 1) boxes, y downwards
};

// The product name in plain strokes with round ends: no font needed.
std::vector<Glyph> Wordmark() {
    return {
        {0.72f, {{{0, 0}, {0.36f, 1}, {0.72f, 0}}}},                                           // V
        {0.0f, {{{0, 0}, {0, 1}}}},                                                          // I
        {0.6f,
         {{{0.6f, 0.12f}, {0.48f, 0}, {0.12f, 0}, {0, 0.12f}, {0, 0.36f}, {0.1f, 0.46f}, {0.5f, 0.54f}, {0.6f, 0.64f},
           {0.6f, 0.88f}, {0.48f, 1}, {0.12f, 1}, {0, 0.88f}}}},                               // S
        {0.62f, {{{0, 0}, {0.62f, 0}}, {{0.31f, 0}, {0.31f, 1}}}},                              // T
        {0.6f, {{{0, 1}, {0, 0}, {0.46f, 0}, {0.6f, 0.12f}, {0.6f, 0.38f}, {0.46f, 0.5f}, {0, 0.5f}},
                {{0.36f, 0.5f}, {0.6f, 1}}}},                                                  // R
        {0.54f, {{{0.54f, 0}, {0, 0}, {0, 1}, {0.54f, 1}}, {{0, 0.5f}, {0.44f, 0.5f}}}},          // E
        {0.5f, {{{0, 0}, {0, 1}, {0.5f, 1}}}},                                                 // L
    };
}

// The maker's logo: a "V" of eleven dots growing toward its point, coloured
// from cyan to magenta like a spectrum, and the name beside it.
Picture Logo() {
    Picture p(512, 128, {1, 1, 1, 0});

    const std::array<float, 3> from{0.2f, 0.85f, 1.0f}, to{1.0f, 0.3f, 0.85f};
    const int dots = 11;
    for (int i = 0; i < dots; ++i) {
        const float t = float(i) / float(dots - 1);   // 0 left arm top .. 1 right arm top
        const float arm = std::abs(t - 0.5f) * 2.0f;  // 1 at the tops, 0 at the point
        const float cx = 16.0f + t * 92.0f, cy = 104.0f - arm * 82.0f;
        const float radius = 4.0f + (1.0f - arm) * 7.0f;
        const Rgba colour{from[0] + (to[0] - from[0]) * t, from[1] + (to[1] - from[1]) * t,
                          from[2] + (to[2] - from[2]) * t, 1};
        for (int y = 0; y < p.Height(); ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                const float cover = std::clamp(radius - std::hypot(x + 0.5f - cx, y + 0.5f - cy) + 0.5f, 0.0f, 1.0f);
                if (cover > 0) Over(p.At(x, y), {colour.r, colour.g, colour.b, cover});
            }
        }
    }

    const float height = 60.0f, top = 34.0f, half = 4.5f, gap = 0.3f * height;
    float left = 150.0f;
    for (const Glyph& g : Wordmark()) {
        for (int y = 0; y < p.Height(); ++y) {
            for (int x = 0; x < p.Width(); ++x) {
                float d = 1e9f;
                for (const Stroke& s : g.strokes) {
                    for (size_t k = 0; k + 1 < s.size(); ++k) {
                        const float ax = left + s[k][0] * height, ay = top + s[k][1] * height;
                        const float bx = left + s[k + 1][0] * height, by = top + s[k + 1][1] * height;
                        d = std::min(d, SegmentDistance(x + 0.5f, y + 0.5f, ax, ay, bx, by));
                    }
                }
                const float cover = std::clamp(half - d + 0.5f, 0.0f, 1.0f);
                if (cover > 0) Over(p.At(x, y), {0.95f, 0.95f, 0.97f, cover});
            }
        }
        left += g.width * height + gap;
    }
    return p;
}

struct Corner {
    float x, y, u, v;  // position, and the texture coordinate as the program should see it
};

// A one-quad Wavefront mesh with its material library. The reader negates v,
// so v is written negated here and arrives as given. Material colours are
// white: the diffuse colour tints whatever texture the program puts on it.
void WriteQuad(const fs::path& folder, const std::string& name, std::string_view about, const std::array<Corner, 4>& c,
               float normalZ) {
    auto n = [](float v) {
        std::string s = std::to_string(v == 0.0f ? 0.0f : v);  // no "-0"
        s.erase(s.find_last_not_of('0') + 1);
        if (s.back() == '.') s += '0';
        return s;
    };
    std::string obj = "# " + std::string(about) + "\nmtllib " + name + ".mtl\no " + name + "\nusemtl " + name + "\n";
    for (const Corner& k : c) obj += "v " + n(k.x) + " " + n(k.y) + " 0.0\n";
    for (const Corner& k : c) obj += "vt " + n(k.u) + " " + n(-k.v) + "\n";
    obj += "vn 0.0 0.0 " + n(normalZ) + "\n";
    obj += "f 1/1/1 2/2/1 3/3/1 4/4/1\n";
    Common::File::WriteAllBytes((folder / (name + ".obj")).string(), obj);

    const std::string mtl = "newmtl " + name + "\nKa 1.0 1.0 1.0\nKd 1.0 1.0 1.0\nKs 0.0 0.0 0.0\nd 1.0\n";
    Common::File::WriteAllBytes((folder / (name + ".mtl")).string(), mtl);
}

void Make(const fs::path& data) {
    const fs::path shape = data / "textures" / "shape", texCoord = data / "textures" / "texCoord",
                   pattern = data / "textures" / "pattern", background = data / "textures" / "background",
                   models = data / "daten" / "modelle", pictures = data / "daten" / "grafiken";
    for (const fs::path& f : {shape, texCoord, pattern, background, models, pictures}) fs::create_directories(f);

    ShapeSprite(256).SaveRgba(shape / "dot.png");
    TexCoordSprite(256).SaveRgb(texCoord / "dot.png");
    Pattern(256).SaveRgb(pattern / "rnd.png");
    Picture(16, 16, {0, 0, 0, 0}).SaveRgba(background / "cTrans.png");
    Picture(16, 16, {0, 0, 0, 1}).SaveRgb(background / "cBlack.png");
    Nebula(512, 256).SaveRgb(background / "nebula.png");
    PickerDot(64).SaveRgba(pictures / "dot.png");
    Logo().SaveRgba(pictures / "logo.png");

    // Frame-buffer pictures have their top at t = 1: the top edge (y = 1)
    // samples it, so the window shows them upright under the screen's flip.
    WriteQuad(models, "planeC", "square -1..1 for frame-buffer pictures; top edge at t = 1",
              {{{-1, -1, 0, 0}, {1, -1, 1, 0}, {1, 1, 1, 1}, {-1, 1, 0, 1}}}, 1.0f);
    // Loaded pictures have their top row at t = 0.
    WriteQuad(models, "planeCE", "square -1..1 for loaded pictures; top edge at t = 0",
              {{{-1, -1, 0, 1}, {1, -1, 1, 1}, {1, 1, 1, 0}, {-1, 1, 0, 0}}}, 1.0f);
    // The unit square in y-down order. Shaders read its own x and y (0..1).
    // The visual lays it out as a mirror of x and y, and (1 - x, 1 - y) puts
    // the dot picture's x to the right and y upwards once the visual is
    // turned by 90 degrees, as the dot picker shows them.
    WriteQuad(models, "plane2d", "unit square 0..1, wound for y-down views; texture (1 - x, 1 - y)",
              {{{0, 0, 1, 1}, {0, 1, 1, 0}, {1, 1, 0, 0}, {1, 0, 0, 1}}}, -1.0f);

    StarterStyles::Make(data);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make_data <data folder>\n";
        return 2;
    }
    try {
        Make(argv[1]);
    } catch (const std::exception& e) {
        std::cerr << "make_data: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
