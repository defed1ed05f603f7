// The whole live path: a tone played into the sound server's null sink comes
// back through capture, analysis and peak memory, moves the dots, and shows
// in the window the application scene draws (read back before the swap).

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine2D/Audio/AudioEngine.h"
#include "GameEngine2D/Audio/AudioTestFixtures.h"
#include "GameEngine2D/Audio/PlayBuffer.h"
#include "GameEngine2D/Video/Engine.h"
#include "SzeneTestSupport.h"
#include "visualiser/Data/DataMemory.h"

using Vistrel::Data;

namespace {

using SzeneTest::ToneBand;

// Drawn after the application scene: reads the window back when asked, so
// the picture is the one about to be shown.
class WindowReader : public GameEngine2D::Scene {
public:
    explicit WindowReader(GameEngine2D::GameEngine* engine) : Scene("windowReader", engine) {}
    void Update(uint32_t) override {
        if (!wanted) return;
        GameEngine2D::Engine& renderer = *GetGameEngine()->Video();
        pictures.push_back(renderer.GetCurrentScreen(renderer.GetResolution(), false));
        wanted = false;
    }

    bool wanted = false;
    std::vector<std::vector<uint8_t>> pictures;
};

class LivePicture : public SzeneTest::Fixture {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        REQUIRE_SOUND_SERVER();
        SzeneTest::Fixture::SetUp();
        // A look of its own, black in silence, where the tone's dot lights
        // up: the starter styles may glow in silence.
        const std::filesystem::path styles = dir.Path() / "styles";
        std::filesystem::remove_all(styles);
        std::filesystem::create_directories(styles);
        std::filesystem::copy_file(std::filesystem::path(__FILE__).parent_path() / "Fixtures" / "dark_dots.txt",
                                   styles / "dark_dots.txt");
        // Small, so the frames stay quick under the sanitizers.
        WriteSettings("[Vistrel]\r\nvisualTextureSize = 256\r\n\r\n");
        StartEngine(Common::Point2D(320, 240));
    }
    float ToneLevel() const { return Data::Get().GetDataMemory().GetMemory()[ToneBand]; }

    // The dots' part of the window: its top two thirds, above the message
    // lines, whose start-up note may go while the tone comes.
    static std::vector<uint8_t> Dots(const std::vector<uint8_t>& rgb) {
        const size_t row = 320 * 3;
        return {rgb.begin() + static_cast<std::ptrdiff_t>(80 * row), rgb.end()};
    }
    static long Lit(const std::vector<uint8_t>& rgb) {
        long lit = 0;
        for (const uint8_t c : rgb) lit += c;
        return lit;
    }
    static size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        size_t count = 0;
        for (size_t i = 0; i + 2 < a.size() && i + 2 < b.size(); i += 3) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1] || a[i + 2] != b[i + 2]) ++count;
        }
        return count;
    }

};

}  // namespace

TEST_F(LivePicture, StaysStillInSilenceAndChangesWhenATonePlays) {
    StartSzene();
    auto reader = std::make_shared<WindowReader>(engine.get());
    engine->AddScene(reader);

    // Two pictures of analysed silence half a second apart, then the tone,
    // then a picture once the tone's band is high in the peak memory.
    uint32_t after = Vistrel::Szene::StartupPause + 1500;
    bool toneReached = false;
    const bool done = RunUntil(
        [&] {
            if (reader->wanted) return false;
            const size_t taken = reader->pictures.size();
            if (taken < 2) {
                if (szene->GetLastTick() > after) {
                    reader->wanted = true;
                    after = szene->GetLastTick() + 500;
                }
                return false;
            }
            if (!player) PlayTone();
            if (taken == 2 && ToneLevel() > 0.8f) {
                toneReached = true;
                reader->wanted = true;
            }
            return taken == 3;
        },
        std::chrono::seconds(60));
    ASSERT_TRUE(done) << "pictures taken: " << reader->pictures.size() << ", tone reached: " << toneReached;

    const auto& pictures = reader->pictures;
    ASSERT_EQ(pictures[0].size(), 320u * 240u * 3u);
    EXPECT_EQ(DifferingPixels(pictures[0], pictures[1]), 0u);
    // The tone's dot lights up: at least the light of 200 bright pixels
    // comes to the dots' part, which is dark in silence.
    const std::vector<uint8_t> silence = Dots(pictures[1]), tone = Dots(pictures[2]);
    EXPECT_GT(DifferingPixels(silence, tone), 100u);
    EXPECT_GT(Lit(tone), Lit(silence) + 200 * 500);
}
