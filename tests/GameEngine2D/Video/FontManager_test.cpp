/*
 * Tests the Font constructor's argument checks and the FontManager cache, which keys fonts by
 * file, size and colour. Each FontManagerTest case runs with a fresh temporary directory as its
 * working directory, and that directory holds a Vera.ttf with placeholder bytes, so relative file
 * names resolve there. ErrorOf captures error messages, which are compared exactly, so both the
 * order of the checks and their wording are under test.
 */
#include <filesystem>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "Common/Error.h"
#include "GameEngine2D/Video/Font.h"
#include "GameEngine2D/Video/FontManager.h"
#include "support/TestSupport.h"

using Common::Color;
using GameEngine2D::Font;
using GameEngine2D::FontManager;

namespace {

// Returns the message of a thrown Common::Error, or "<no error>" if the action returns normally,
// so one EXPECT_EQ checks both that it threw and what it said; other exception types propagate and
// fail the test.
std::string ErrorOf(const std::function<void()>& action) {
    try {
        action();
    } catch (const Common::Error& e) {
        return e.what();
    }
    return "<no error>";
}

}  // namespace

TEST(FontTest, ConstructorChecksInOrder) {
    struct Case {
        std::string id, file;
        int size;
        std::string error;
    };
    // Each case breaks one rule fewer than the one before it, so the message shows which check
    // fires first: an empty file is reported before an empty id, and an empty id before a bad
    // size.
    const Case cases[] = {
        {"", "", 0, "ttfFile nicht gesetzt"},
        {"", "a.ttf", 12, "fontId nicht gesetzt"},
        {"id", "a.ttf", 0, "size <= 0"},
        {"id", "a.ttf", -3, "size <= 0"},
    };
    for (const auto& c : cases) {
        // The type and the message are checked separately, so the constructor runs twice per case.
        EXPECT_THROW(Font(c.id, c.file, c.size, Color(1, 2, 3, 4)), Common::IllegalArgument) << c.error;
        EXPECT_EQ(ErrorOf([&] { Font(c.id, c.file, c.size, Color(1, 2, 3, 4)); }), c.error);
    }
    const Font font("id", "a.ttf", 12, Color(1, 2, 3, 4));
    EXPECT_EQ(font.GetFontId(), "id");
    EXPECT_EQ(font.GetTtfFile(), "a.ttf");
    EXPECT_EQ(font.GetSize(), 12);
    EXPECT_EQ(font.GetColor().b, 3);
}

class FontManagerTest : public ::testing::Test {
protected:
    void SetUp() override { TestSupport::WriteBytes(dir.File("Vera.ttf"), "not read here"); }

    TestSupport::TempDir dir;
    // Members are built in declaration order, so dir exists before cwd enters it, and they are
    // destroyed in reverse, so cwd is torn down before dir.
    TestSupport::ScopedWorkingDir cwd{dir.Path()};
    FontManager manager;
};

TEST_F(FontManagerTest, KeysJoinFileSizeAndColour) {
    const Color white(255, 255, 255, 255);
    auto font = manager.GetOrCreateFont("Vera.ttf", 12, white);
    // The key has the form file;size;r;g;b;a, so white at size 12 gives
    // "Vera.ttf;12;255;255;255;255".
    EXPECT_EQ(font->GetFontId(), "Vera.ttf;12;255;255;255;255");
    EXPECT_EQ(manager.GetOrCreateFont("Vera.ttf", 12, white), font);
    EXPECT_EQ(manager.GetFont("Vera.ttf;12;255;255;255;255"), font);
    EXPECT_EQ(ErrorOf([&] { manager.CreateFont("Vera.ttf", 12, white); }),
              "Font Vera.ttf;12;255;255;255;255 kann nicht erstellt werden - ist bereits vorhanden");

    const std::string key = manager.CreateFont("Vera.ttf", 9, Color(0, 7, 30, 0));
    EXPECT_EQ(key, "Vera.ttf;9;0;7;30;0");
    EXPECT_EQ(manager.GetFont(key)->GetSize(), 9);
    // Only alpha differs (0 against 1), which yields a different key and therefore a separate
    // font.
    EXPECT_NE(manager.GetOrCreateFont("Vera.ttf", 9, Color(0, 7, 30, 1)), manager.GetFont(key));
}

TEST_F(FontManagerTest, Refusals) {
    EXPECT_EQ(ErrorOf([&] { manager.GetFont("Vera.ttf;1;1;1;1;1"); }), "Font Vera.ttf;1;1;1;1;1 ist nicht vorhanden.");
    EXPECT_EQ(ErrorOf([&] { manager.CreateFont("Missing.ttf", 12, Color(0, 0, 0, 255)); }),
              "File 'Missing.ttf' not found");
    EXPECT_EQ(ErrorOf([&] { manager.GetOrCreateFont("Missing.ttf", 12, Color(0, 0, 0, 255)); }),
              "File 'Missing.ttf' not found");
    // The file is checked before the size.
    EXPECT_EQ(ErrorOf([&] { manager.GetOrCreateFont("Missing.ttf", 0, Color(0, 0, 0, 255)); }),
              "File 'Missing.ttf' not found");
    // Vera.ttf exists, so this call gets past the file check and reaches the size check.
    EXPECT_EQ(ErrorOf([&] { manager.CreateFont("Vera.ttf", 0, Color(0, 0, 0, 255)); }), "size <= 0");
    // A refused font is not stored.
    EXPECT_EQ(ErrorOf([&] { manager.GetFont("Vera.ttf;0;0;0;0;255"); }), "Font Vera.ttf;0;0;0;0;255 ist nicht vorhanden.");
}
