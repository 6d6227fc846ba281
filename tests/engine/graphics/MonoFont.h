/*
 * Builds a small font in memory, so that tests can work out a text's width as five times its
 * length. One character string decides both where a block is painted and which entry describes it,
 * and the two are loaded together into a new font.
 */
#pragma once
// A generated monospaced bitmap font for the drawing tests: letters, digits and
// the space, every glyph a solid white 4 x 6 block advancing 5 pixels.

#include <pugixml.hpp>

#include <string>

#include "engine/graphics/fonts/BitmapFont.h"
#include "platform/display/BitmapData.h"

namespace drawingtest {

inline const std::string& monoFontCharacters() {
    static const std::string chars = " abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    return chars;
}

inline runtime::Ref<quarvel::fonts::BitmapFont> monoFont() {
    const std::string& chars = monoFontCharacters();
    constexpr int perRow = 16;
    // Rounds up: 63 characters need (63 + 15) / 16 = 4 rows, an image of 80 x 28.
    const int rows = static_cast<int>(chars.size() + perRow - 1) / perRow;
    auto image = runtime::make<platform::BitmapData>(perRow * 5, rows * 7, true, 0);
    std::string xml = "<font><common lineHeight=\"6\"/><chars>";
    for (std::size_t i = 0; i < chars.size(); ++i) {
        const int x = static_cast<int>(i % perRow) * 5, y = static_cast<int>(i / perRow) * 7;
        // The space stays transparent but keeps its entry below, so it still advances.
        if (chars[i] != ' ') image->fillRect(platform::Rectangle(x, y, 4, 6), 0xFFFFFFFFu);
        xml += "<char id=\"" + std::to_string(static_cast<unsigned char>(chars[i])) + "\" x=\"" + std::to_string(x) +
               "\" y=\"" + std::to_string(y) + "\" width=\"4\" height=\"6\" xoffset=\"0\" yoffset=\"0\" xadvance=\"5\"/>";
    }
    xml += "</chars></font>";
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    auto font = runtime::make<quarvel::fonts::BitmapFont>();
    font->loadAngelCode(image, doc);
    return font;
}

}  // namespace drawingtest
