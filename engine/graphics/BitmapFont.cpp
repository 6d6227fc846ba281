/*
 * Draws text with a font image cut into equal cells, one for each character. The constructor walks
 * the character set once and records the rectangle of each character; after that, each change of
 * the text builds a new bitmap by pasting cells line by line. The spacing, alignment and line mode
 * are read from members during the build, so setText stores them before it passes the text on.
 * Text is handled byte by byte, one byte to a character.
 */
#include "engine/graphics/BitmapFont.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "platform/geom/Point.h"

namespace quarvel::graphics {

using platform::BitmapData;
using runtime::make;
using runtime::Ref;

namespace {

// The fill of a new text or single-character bitmap; spaces keep it, as nothing is pasted over
// them.
constexpr std::uint32_t kGridEmpty = 0x0000000F;

// Both ends are included. The counter is an int, so the loop would end even if `last` were the
// largest char.
std::string gridCodesFrom(char first, char last) {
    std::string s;
    for (int c = first; c <= last; ++c) s += static_cast<char>(c);
    return s;
}

// The order of what remains is kept, which matters because a character's position in the set
// decides its cell.
std::string gridWithout(std::string s, const std::string& drop) {
    s.erase(std::remove_if(s.begin(), s.end(), [&](char c) { return drop.find(c) != std::string::npos; }), s.end());
    return s;
}

// Gives one line more than there are breaks: an empty text is one empty line, and a break at the
// end adds an empty last line.
std::vector<std::string> gridLines(const std::string& s) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find('\n', start);
        out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos) return out;
        start = at + 1;
    }
}

}  // namespace

const std::string BitmapFont::ALIGN_LEFT = "left";
const std::string BitmapFont::ALIGN_RIGHT = "right";
const std::string BitmapFont::ALIGN_CENTER = "center";
// The order of a set is the order of the cells in the font image, row by row, so sets with the
// same characters in another order are not interchangeable. TEXT_SET1 has the 95 characters from
// space to tilde, TEXT_SET2 the 59 from space to Z, and TEXT_SET25 the 55 left after dropping
// four.
const std::string BitmapFont::TEXT_SET1 = gridCodesFrom(' ', '~');
const std::string BitmapFont::TEXT_SET2 = gridCodesFrom(' ', 'Z');
const std::string BitmapFont::TEXT_SET25 = gridWithout(gridCodesFrom(' ', 'Z'), "#$%&");
const std::string BitmapFont::TEXT_SET3 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789 ";
const std::string BitmapFont::TEXT_SET4 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ 0123456789";
const std::string BitmapFont::TEXT_SET5 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,/() '!?-*:0123456789";
const std::string BitmapFont::TEXT_SET6 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ!?:;0123456789\"(),-.' ";
const std::string BitmapFont::TEXT_SET7 = "AGMSY+:4BHNTZ!;5CIOU.?06DJPV,(17EKQW\")28FLRX-'39";
const std::string BitmapFont::TEXT_SET8 = "0123456789 .ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string BitmapFont::TEXT_SET9 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ()-0123456789.:,'\"?!";
const std::string BitmapFont::TEXT_SET10 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string BitmapFont::TEXT_SET11 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ.,\"-+!?()':;0123456789";

BitmapFont::BitmapFont(const std::string& font, std::int32_t width, std::int32_t height, const std::string& chars,
                       std::int32_t charsPerRow, std::int32_t xSpacing, std::int32_t ySpacing, std::int32_t xOffset,
                       std::int32_t yOffset)
    : BitmapFont(BitmapData::fromAsset(font), width, height, chars, charsPerRow, xSpacing, ySpacing, xOffset,
                 yOffset) {}

BitmapFont::BitmapFont(Ref<BitmapData> fontImage, std::int32_t width, std::int32_t height, const std::string& chars,
                       std::int32_t charsPerRow, std::int32_t xSpacing, std::int32_t ySpacing, std::int32_t xOffset,
                       std::int32_t yOffset)
    : fontSet(std::move(fontImage)),
      offsetX(xOffset),
      offsetY(yOffset),
      characterWidth(width),
      characterHeight(height),
      characterSpacingX(xSpacing),
      characterSpacingY(ySpacing),
      characterPerRow(charsPerRow) {
    cutCells(chars);
}

// With cells 8 by 10, both spacings 1, no offset and 16 per row, the second character sits at (9,
// 0) and the seventeenth at (0, 11). A character listed twice keeps its later cell. A row length
// of 0 or less never matches the count, so the cells then form a single row.
void BitmapFont::cutCells(const std::string& chars) {
    // Without an image no character has a cell.
    if (!fontSet) return;
    std::int32_t x = offsetX, y = offsetY, column = 0;
    for (char c : chars) {
        grabData[static_cast<unsigned char>(c)] = platform::Rectangle(x, y, characterWidth, characterHeight);
        if (++column == characterPerRow) {
            column = 0;
            x = offsetX;
            y += characterHeight + characterSpacingY;
        } else {
            x += characterWidth + characterSpacingX;
        }
    }
}

// The upper-casing changes the stored text, so the returned text can differ from the one passed
// in. The cast to unsigned char is needed because toupper is undefined for negative values other
// than EOF.
std::string BitmapFont::set_text(const std::string& text) {
    _text = text;
    if (autoUpperCase)
        for (char& c : _text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    buildBitmapFontText();
    return _text;
}

void BitmapFont::setText(const std::string& text, bool multiLines, std::int32_t characterSpacing,
                         std::int32_t lineSpacing, const std::string& lineAlignment, bool allowLowerCase) {
    multiLine = multiLines;
    customSpacingX = characterSpacing;
    customSpacingY = lineSpacing;
    align = lineAlignment;
    autoUpperCase = !allowLowerCase;
    set_text(text);
}

void BitmapFont::buildBitmapFontText() {
    const std::int32_t cw = characterWidth, ch = characterHeight, sx = customSpacingX, sy = customSpacingY;
    Ref<BitmapData> image;
    if (!multiLine) {
        // The gap follows each character, the last included: 5 characters of width 8 with a gap of
        // 1 make 45.
        const auto width = static_cast<std::int32_t>((cw + sx) * static_cast<std::int64_t>(_text.size()));
        if (width > 0 && ch > 0) {
            image = make<BitmapData>(width, ch, true, kGridEmpty);
            pasteLine(*image, _text, 0, 0, sx);
        }
    } else {
        const std::vector<std::string> lines = gridLines(_text);
        const std::int32_t width = (cw + sx) * getLongestLine();
        // No gap is kept below the last line: 3 lines of height 10 with a spacing of 2 make 12 * 3
        // - 2 = 34.
        const auto height = static_cast<std::int32_t>((ch + sy) * static_cast<std::int64_t>(lines.size()) - sy);
        if (width > 0 && height > 0) {
            image = make<BitmapData>(width, height, true, kGridEmpty);
            std::int32_t x = 0, y = 0;
            for (const std::string& line : lines) {
                const auto len = static_cast<std::int32_t>(line.size());
                // In a bitmap 45 wide, with 9 per character and a gap of 1, a line of 3 starts at
                // 45 - 27 = 18 when right-aligned and at floor(22.5 - 13.5) + floor(0.5) = 9 when
                // centred. Any other alignment value leaves x at 0.
                if (align == ALIGN_LEFT)
                    x = 0;
                else if (align == ALIGN_RIGHT)
                    x = image->width() - (sx + cw) * len;
                else if (align == ALIGN_CENTER)
                    x = static_cast<std::int32_t>(std::floor(image->width() * 0.5 - (sx + cw) * len * 0.5) +
                                                  std::floor(sx * 0.5));
                pasteLine(*image, line, x, y, sx);
                y += ch + sy;
            }
        }
    }
    // An empty text (or a cell of no size) has nothing to show.
    bitmapData = image;
}

void BitmapFont::pasteLine(BitmapData& target, const std::string& line, std::int32_t x, std::int32_t y,
                           std::int32_t spacing) {
    for (char c : line) {
        // A space moves on without a lookup, so it needs no cell of its own.
        if (c == ' ') {
            x += characterWidth + spacing;
            continue;
        }
        auto it = grabData.find(static_cast<unsigned char>(c));
        // A character without a cell takes no room: the next one is pasted in its place.
        if (it == grabData.end()) continue;
        if (fontSet) target.copyPixels(*fontSet, it->second, platform::Point(x, y));
        x += characterWidth + spacing;
    }
}

// Only the first byte counts. An empty text, a space or a character without a cell gives a blank
// image of one cell.
Ref<platform::Bitmap> BitmapFont::getCharacter(const std::string& s) {
    auto image = make<BitmapData>(characterWidth, characterHeight, true, kGridEmpty);
    if (!s.empty() && s[0] != ' ' && fontSet) {
        auto it = grabData.find(static_cast<unsigned char>(s[0]));
        if (it != grabData.end()) image->copyPixels(*fontSet, it->second, platform::Point(0, 0));
    }
    return make<platform::Bitmap>(image);
}

// Counted in characters; the caller multiplies by the cell width plus the gap.
std::int32_t BitmapFont::getLongestLine() {
    if (_text.empty()) return 0;
    std::size_t longest = 0;
    for (const std::string& line : gridLines(_text)) longest = std::max(longest, line.size());
    return static_cast<std::int32_t>(longest);
}

// Works on a copy: the stored text and its bitmap stay as they are until the result is passed to
// set_text.
std::string BitmapFont::removeUnsupportedCharacters(bool stripLineBreaks) {
    std::string out;
    for (char c : _text)
        if (hasCell(c) || c == ' ' || (!stripLineBreaks && c == '\n')) out += c;
    return out;
}

}  // namespace quarvel::graphics
