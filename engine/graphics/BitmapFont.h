#pragma once
// Text in a fixed-grid font, shown as a bitmap: the font image holds every
// character as a cell of one size, rows of `characterPerRow` cells, in the
// order of a character string. Setting the text composes a new image, one cell
// per character. (The glyph-table font of labels is fonts::BitmapFont.)

#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace quarvel::graphics {

class BitmapFont : public platform::Bitmap {
    RUNTIME_CLASS()
public:
    // A font image that cannot be read gives a font without cells: every text
    // composes to an empty image.
    BitmapFont(const std::string& font, std::int32_t width, std::int32_t height, const std::string& chars,
               std::int32_t charsPerRow, std::int32_t xSpacing = 0, std::int32_t ySpacing = 0,
               std::int32_t xOffset = 0, std::int32_t yOffset = 0);
    // The same over an image already at hand.
    BitmapFont(runtime::Ref<platform::BitmapData> fontImage, std::int32_t width, std::int32_t height,
               const std::string& chars, std::int32_t charsPerRow, std::int32_t xSpacing = 0,
               std::int32_t ySpacing = 0, std::int32_t xOffset = 0, std::int32_t yOffset = 0);

    std::string align = "left";
    bool multiLine = false;
    bool autoUpperCase = true;
    std::int32_t customSpacingX = 0;
    std::int32_t customSpacingY = 0;
    std::string _text;
    runtime::Ref<platform::BitmapData> fontSet;
    std::int32_t offsetX = 0, offsetY = 0;
    std::int32_t characterWidth = 0, characterHeight = 0;
    std::int32_t characterSpacingX = 0, characterSpacingY = 0;
    std::int32_t characterPerRow = 0;
    // The cell of each character code the font has.
    std::unordered_map<std::int32_t, platform::Rectangle> grabData;

    static const std::string ALIGN_LEFT, ALIGN_RIGHT, ALIGN_CENTER;
    static const std::string TEXT_SET1, TEXT_SET2, TEXT_SET25, TEXT_SET3, TEXT_SET4, TEXT_SET5, TEXT_SET6,
        TEXT_SET7, TEXT_SET8, TEXT_SET9, TEXT_SET10, TEXT_SET11;

    virtual std::string set_text(const std::string& text);
    virtual std::string get_text() { return _text; }
    virtual void setText(const std::string& text, bool multiLines = false, std::int32_t characterSpacing = 0,
                         std::int32_t lineSpacing = 0, const std::string& lineAlignment = "left",
                         bool allowLowerCase = false);
    // An empty text shows no image.
    virtual void buildBitmapFontText();
    virtual runtime::Ref<platform::Bitmap> getCharacter(const std::string& s);
    virtual void pasteLine(platform::BitmapData& target, const std::string& line, std::int32_t x = 0,
                           std::int32_t y = 0, std::int32_t spacing = 0);
    virtual std::int32_t getLongestLine();
    virtual std::string removeUnsupportedCharacters(bool stripLineBreaks = true);

    bool hasCell(char c) const { return grabData.count(static_cast<unsigned char>(c)) != 0; }

private:
    void cutCells(const std::string& chars);
};

}  // namespace quarvel::graphics
