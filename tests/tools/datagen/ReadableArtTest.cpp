// Texts painted into the game's pictures read at 1080p, where the stage is
// drawn 2.25 times its size: at least 16 pixels tall, at a contrast of at
// least 4.5:1 with what lies around their strokes in the picture itself. And
// the glyphs a player must tell apart differ in every game font. The
// calibration scene's icons and buttons are read over its plain colour.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/TextReading.h"
#include "tools/datagen/ComicArt.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Fonts.h"
#include "tools/datagen/GameArt.h"
#include "tools/datagen/TitleArt.h"

using namespace quarvel::datagen;
using testsupport::readText;
using testsupport::TextPicture;

namespace {

constexpr double kStageScale = 2.25;  // 480 stage rows on 1080

struct PaintedText {
    std::string what;
    Canvas with, without;
    Color ink;
};

// The picture over a plain colour, as a scene with nothing else behind it shows it.
Canvas onColour(const Canvas& picture, Color colour) {
    Canvas c(picture.width(), picture.height(), colour);
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (const Color p = picture.get(x, y); p >> 24) c.set(x, y, mix(colour, p, (p >> 24) / 255.0) | 0xFF000000u);
    return c;
}

std::vector<PaintedText> paintedTexts() {
    namespace pal = palette;
    std::vector<PaintedText> t;
    for (const auto& [caption, w, h] : {std::tuple{"NEW GAME", 192, 44}, {"CONTINUE", 192, 44}, {"SETTINGS", 192, 44},
                                        {"ABOUT", 192, 44}, {"EXIT", 192, 44}, {"ON", 96, 40}, {"OFF", 96, 40},
                                        {"VOL 100", 112, 40}, {"CLOSE", 128, 40}, {"NEXT", 128, 40}})
        for (int state = 0; state < 3; ++state)
            t.push_back({std::string("button ") + caption + " " + std::to_string(state), menuButton(caption, state, w, h),
                         menuButton("", state, w, h), state == 0 ? pal::WHITE : pal::INK});
    const Canvas board = panelPicture(448, 352, "", {}, 150, 70, 26, true);
    t.push_back({"panel title", panelPicture(448, 352, "ABOUT", {}, 150, 70, 26, true), board, pal::GOLD});
    t.push_back({"panel keys", panelPicture(448, 352, "", {{"W A S D", ""}, {"ESCAPE", ""}}, 150, 70, 26, true), board,
                 pal::EXIT});
    t.push_back({"panel lines", panelPicture(448, 352, "", {{"", "TURN GRAVITY"}, {"", "RESTART THE LEVEL"}}, 150, 70, 26, true),
                 board, pal::WHITE});
    for (ComicPicture p : {ComicPicture::Hero, ComicPicture::Door, ComicPicture::Pan})
        t.push_back({"comic caption", comicPanel(p, "FIND THE DOORS, TURN THE WORLD BACK", 592, 176),
                     comicPanel(p, "", 592, 176), pal::INK});
    for (const char* lit : {"e", "d"})
        for (int n = 0; n <= 9; ++n)
            t.push_back({std::string("door digit ") + lit + std::to_string(n),
                         gameSpriteFrame(73, lit + std::to_string(n), 0, 1, 12, 17), gameSpriteFrame(73, lit, 0, 1, 12, 17),
                         *lit == 'e' ? pal::WHITE : pal::STONE});
    for (bool time : {false, true})
        t.push_back({time ? "board PLAY TIME" : "board SCORES", boardFrame(time, 32, 64), boardFrame(time, 32, 64, false),
                     pal::INK});
    // The gamepad calibration's buttons and its control icons, each state,
    // on the scene's colour, which is all that lies behind them.
    for (const auto& [caption, w] : {std::pair{"CALIBRATE", 176}, {"SENS 100", 176}, {"BACK", 128}, {"GAMEPAD", 144}})
        for (int state = 0; state < 3; ++state)
            t.push_back({std::string("button ") + caption + " " + std::to_string(state), menuButton(caption, state, w, 40),
                         menuButton("", state, w, 40), state == 0 ? pal::WHITE : pal::INK});
    const Color scene = rgb(41, 54, 111);
    for (const char* state : {"idle", "wait_calibration", "calibrated", "pressed"}) {
        const std::string s = state;
        const Color label = s == "idle" ? pal::WHITE : s == "calibrated" ? pal::EXIT : pal::GOLD;
        const Color glyph = s == "wait_calibration" || s == "pressed" ? pal::INK : pal::WHITE;
        t.push_back({"icon lines " + s, onColour(controlIcon("E", s, "GRAVITY", "RIGHT", 100, 84), scene),
                     onColour(controlIcon("E", s, "", "", 100, 84), scene), label});
        t.push_back({"icon glyph " + s, onColour(controlIcon("ESC", s, "", "", 100, 84), scene),
                     onColour(controlIcon(" ", s, "", "", 100, 84), scene), glyph});
    }
    return t;
}

TEST(ReadableArt, EveryPaintedTextIsTallEnoughAndStandsOutFromItsPicture) {
    for (const PaintedText& p : paintedTexts()) {
        SCOPED_TRACE(p.what);
        ASSERT_EQ(p.with.width(), p.without.width());
        const TextPicture pic{p.with.pixels().data(), p.without.pixels().data(), p.with.width(), p.with.height()};
        const auto r = readText(pic, 0, 0, p.with.width(), p.with.height(), p.ink, 0);
        ASSERT_GT(r.inkPixels, 0);
        EXPECT_GE(r.rows * kStageScale, 16.0);
        EXPECT_GE(r.contrast, 4.5);
    }
}

// The dots of a glyph in a font image: where its ink is (its outline or
// shadow left out), as the font's description places it.
std::set<std::pair<int, int>> glyphInk(const FontFiles& f, char c, Color ink) {
    const std::string key = "id=\"" + std::to_string(static_cast<int>(c)) + "\"";
    const auto at = f.description.find(key);
    EXPECT_NE(at, std::string::npos) << c;
    const auto value = [&](const char* name) {
        const auto p = f.description.find(std::string(" ") + name + "=\"", at);
        return std::stoi(f.description.substr(p + std::string(name).size() + 3));
    };
    const int x = value("x"), y = value("y"), w = value("width"), h = value("height");
    std::set<std::pair<int, int>> dots;
    for (int dy = 0; dy < h; ++dy)
        for (int dx = 0; dx < w; ++dx)
            if (f.image.get(x + dx, y + dy) == ink) dots.insert({dx, dy});
    return dots;
}

TEST(ReadableArt, LookAlikeGlyphsDifferInEveryGameFont) {
    std::vector<FontDef> fonts = gameSet().fonts;
    fonts.push_back({0, "Default", 0, FontStyle{}});
    for (const FontDef& font : fonts) {
        SCOPED_TRACE(font.name);
        const FontFiles f = makeFont(font.name, font.style, 1, "font.png");
        for (auto [a, b] : {std::pair{'O', '0'}, {'1', 'I'}, {'5', 'S'}, {'8', 'B'}}) {
            const auto da = glyphInk(f, a, font.style.ink), db = glyphInk(f, b, font.style.ink);
            ASSERT_FALSE(da.empty());
            // Dots in one and not the other, or a different width: told apart at a glance.
            std::size_t apart = 0;
            for (const auto& d : da) apart += !db.count(d);
            for (const auto& d : db) apart += !da.count(d);
            EXPECT_GE(apart, da.size() / 5) << a << " and " << b;
        }
        // O is wider than 0: an outline cannot close its corners into a 0's.
        EXPECT_GT(textWidth("O", 1), textWidth("0", 1));
    }
}

}  // namespace
