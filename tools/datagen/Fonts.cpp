/*
 * Turns characters into dot patterns from one built-in table and paints each dot as a filled
 * rectangle. Plain text drawing and width measuring share one advance rule, the glyph's dots plus
 * one, so a caption can be centred before it is drawn. The font builder lays the printable
 * characters out in a grid of equal cells and, in the same loop, writes the XML entry for each
 * cell, so picture and description come from the same numbers.
 */
#include "tools/datagen/Fonts.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <vector>

#include <pugixml.hpp>

#include "tools/datagen/Xml.h"

namespace quarvel::datagen {

namespace {

using Glyph = std::vector<std::string>;  // 5 rows of 3 dots (O 4, so that it is no 0; M and W 5)

// Built on the first call and kept for the rest of the run, so pointers into it stay valid. The
// rows of one glyph must have equal length, because its width is read from the first row alone.
const std::map<char, Glyph>& glyphs() {
    static const std::map<char, Glyph> table = {
        {' ', {"...", "...", "...", "...", "..."}}, {'!', {".#.", ".#.", ".#.", "...", ".#."}},
        {'"', {"#.#", "#.#", "...", "...", "..."}}, {'#', {"#.#", "###", "#.#", "###", "#.#"}},
        {'$', {".##", "##.", ".#.", ".##", "##."}}, {'%', {"#.#", "..#", ".#.", "#..", "#.#"}},
        {'&', {".#.", "#.#", ".#.", "#.#", ".##"}}, {'\'', {".#.", ".#.", "...", "...", "..."}},
        {'(', {"..#", ".#.", ".#.", ".#.", "..#"}}, {')', {"#..", ".#.", ".#.", ".#.", "#.."}},
        {'*', {"...", "#.#", ".#.", "#.#", "..."}}, {'+', {"...", ".#.", "###", ".#.", "..."}},
        {',', {"...", "...", "...", ".#.", "#.."}}, {'-', {"...", "...", "###", "...", "..."}},
        {'.', {"...", "...", "...", "...", ".#."}}, {'/', {"..#", "..#", ".#.", "#..", "#.."}},
        {'0', {"###", "#.#", "#.#", "#.#", "###"}}, {'1', {".#.", "##.", ".#.", ".#.", "###"}},
        {'2', {"###", "..#", "###", "#..", "###"}}, {'3', {"###", "..#", ".##", "..#", "###"}},
        {'4', {"#.#", "#.#", "###", "..#", "..#"}}, {'5', {"###", "#..", "###", "..#", "###"}},
        {'6', {"###", "#..", "###", "#.#", "###"}}, {'7', {"###", "..#", ".#.", ".#.", ".#."}},
        {'8', {"###", "#.#", "###", "#.#", "###"}}, {'9', {"###", "#.#", "###", "..#", "###"}},
        {':', {"...", ".#.", "...", ".#.", "..."}}, {';', {"...", ".#.", "...", ".#.", "#.."}},
        {'<', {"..#", ".#.", "#..", ".#.", "..#"}}, {'=', {"...", "###", "...", "###", "..."}},
        {'>', {"#..", ".#.", "..#", ".#.", "#.."}}, {'?', {"###", "..#", ".##", "...", ".#."}},
        {'@', {"###", "#.#", "###", "#..", "###"}}, {'A', {".#.", "#.#", "###", "#.#", "#.#"}},
        {'B', {"##.", "#.#", "##.", "#.#", "##."}}, {'C', {".##", "#..", "#..", "#..", ".##"}},
        {'D', {"##.", "#.#", "#.#", "#.#", "##."}}, {'E', {"###", "#..", "##.", "#..", "###"}},
        {'F', {"###", "#..", "##.", "#..", "#.."}}, {'G', {".##", "#..", "#.#", "#.#", ".##"}},
        {'H', {"#.#", "#.#", "###", "#.#", "#.#"}}, {'I', {"###", ".#.", ".#.", ".#.", "###"}},
        {'J', {"..#", "..#", "..#", "#.#", ".#."}}, {'K', {"#.#", "#.#", "##.", "#.#", "#.#"}},
        {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#...#", "##.##", "#.#.#", "#...#", "#...#"}},
        {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {".##.", "#..#", "#..#", "#..#", ".##."}},
        {'P', {"##.", "#.#", "##.", "#..", "#.."}}, {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
        {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
        {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}}, {'W', {"#...#", "#...#", "#.#.#", "##.##", "#...#"}},
        {'X', {"#.#", "#.#", ".#.", "#.#", "#.#"}}, {'Y', {"#.#", "#.#", ".#.", ".#.", ".#."}},
        {'Z', {"###", "..#", ".#.", "#..", "###"}}, {'[', {"##.", "#..", "#..", "#..", "##."}},
        {'\\', {"#..", "#..", ".#.", "..#", "..#"}}, {']', {".##", "..#", "..#", "..#", ".##"}},
        {'^', {".#.", "#.#", "...", "...", "..."}}, {'_', {"...", "...", "...", "...", "###"}},
        {'`', {"#..", ".#.", "...", "...", "..."}}, {'{', {"..#", ".#.", "##.", ".#.", "..#"}},
        {'|', {".#.", ".#.", ".#.", ".#.", ".#."}}, {'}', {"#..", ".#.", ".##", ".#.", "#.."}},
        {'~', {"...", ".#.", "#.#", "...", "..."}},
    };
    return table;
}

// Folds lower case to capitals, so 'a' finds the dots of 'A'. The cast to unsigned char is needed
// because toupper is undefined for negative values. Returns null for a character outside the
// table.
const Glyph* glyphFor(char c) {
    const auto& t = glyphs();
    auto it = t.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return it == t.end() ? nullptr : &it->second;
}

// WIDEST sizes the image cells in makeFont. A table glyph wider than 5 dots would need it raised,
// or its dots would run into the next cell.
constexpr int FIRST = 32, LAST = 126, COLUMNS = 16, WIDEST = 5;

// Dots across a glyph (3 but for the wide ones).
int dotsAcross(const Glyph* g) { return g ? static_cast<int>(g->front().size()) : 3; }

// The glyph with each dot `w` x `h` pixels.
void stamp(Canvas& canvas, int x, int y, const Glyph& g, int w, int h, Color ink) {
    // With dots of 2 x 4 pixels, the dot in column 2 of row 1 starts at x + 4, y + 4.
    for (std::size_t r = 0; r < g.size(); ++r)
        for (std::size_t c = 0; c < g[r].size(); ++c)
            if (g[r][c] == '#')
                canvas.fillRect(x + static_cast<int>(c) * w, y + static_cast<int>(r) * h, w, h, ink);
}

}  // namespace

// A character without a glyph draws nothing but still moves on by 3 + 1 dots, the same step that
// textWidth counts.
void drawText(Canvas& canvas, int x, int y, const std::string& text, int unit, Color ink, int stretch) {
    for (char c : text) {
        const Glyph* g = glyphFor(c);
        if (g) stamp(canvas, x, y, *g, unit, unit * stretch, ink);
        x += (dotsAcross(g) + 1) * unit;
    }
}

// Each character adds its dots plus one and the last gap is taken off: "AM" at unit 1 gives 4 + 6
// - 1 = 9. Empty text gives 0, not a negative width.
int textWidth(const std::string& text, int unit) {
    int w = 0;
    for (char c : text) w += (dotsAcross(glyphFor(c)) + 1) * unit;
    return w > 0 ? w - unit : 0;
}

// The range test also turns away negative chars before the table is searched.
bool hasGlyph(char c) { return c >= FIRST && c <= LAST && glyphFor(c) != nullptr; }

FontFiles makeFont(const std::string& face, const FontStyle& style, int scale, const std::string& imageFile) {
    // A stretch below 1 counts as 1, so a dot is at least as tall as it is wide.
    const int unit = style.pixel * scale, tall = unit * std::max(1, style.stretch);
    const int shadow = style.shadow ? unit : 0;
    // The outline follows the image scale but not the dot size: it stays `outline` stage pixels
    // wide however large the dots are.
    const int edge = style.outline ? style.outline * scale : 0;
    // For 3-pixel dots with an outline of 1 at scale 1: gh is 15 + 0 + 2 = 17, and cw and ch both
    // come to 19.
    const int gh = 5 * tall + shadow + 2 * edge;
    const int cw = WIDEST * unit + shadow + 2 * edge + 2, ch = gh + 2;  // one transparent pixel around every glyph
    const int count = LAST - FIRST + 1;
    // Rounds up: (95 + 15) / 16 gives 6 rows, whose last cell stays empty.
    const int rows = (count + COLUMNS - 1) / COLUMNS;

    FontFiles out;
    out.image = Canvas(COLUMNS * cw, rows * ch);

    pugi::xml_document doc;
    pugi::xml_node font = doc.append_child("font");
    add(font, "info", {{"face", face}, {"size", num(5 * tall + 2 * unit)}, {"bold", "0"}, {"italic", "0"},
                       {"charset", ""}, {"unicode", "0"}, {"stretchH", "100"}, {"smooth", "0"}, {"aa", "1"},
                       {"padding", "0,0,0,0"}, {"spacing", "1,1"}});
    // The base is one unit of headroom plus the five dot rows, and the line height adds one more
    // unit below it.
    add(font, "common", {{"lineHeight", num(5 * tall + 2 * unit)}, {"base", num(5 * tall + unit)},
                         {"scaleW", num(out.image.width())}, {"scaleH", num(out.image.height())},
                         {"pages", "1"}, {"packed", "0"}});
    add(add(font, "pages"), "page", {{"id", "0"}, {"file", imageFile}});
    pugi::xml_node chars = add(font, "chars", {{"count", num(count)}});

    for (int code = FIRST; code <= LAST; ++code) {
        const int k = code - FIRST;
        // 'A' is 65, so k is 33: column 1, row 2. The + 1 skips the cell's transparent border.
        const int x = (k % COLUMNS) * cw + 1, y = (k / COLUMNS) * ch + 1;
        const Glyph* g = glyphFor(static_cast<char>(code));
        const int across = dotsAcross(g);
        if (g) {
            // Stamps the whole glyph at each offset in a square around its place. The centre is
            // skipped because the ink goes there.
            for (int dy = -edge; dy <= edge; ++dy)
                for (int dx = -edge; dx <= edge; ++dx)
                    if (dx || dy) stamp(out.image, x + edge + dx, y + edge + dy, *g, unit, tall, style.shadowInk);
            if (style.shadow) stamp(out.image, x + edge + shadow, y + edge + shadow, *g, unit, tall, style.shadowInk);
            // Painted last, so that the ink covers the outline and shadow copies wherever they
            // overlap.
            stamp(out.image, x + edge, y + edge, *g, unit, tall, style.ink);
        }
        const int gw = across * unit + shadow + 2 * edge;
        // The offsets take the edge back off, so the ink and not its outline starts at the pen
        // position. With 3-pixel dots and an outline of 1, 'A' is 11 wide and advances by 13.
        add(chars, "char", {{"id", num(code)}, {"x", num(x)}, {"y", num(y)}, {"width", num(gw)},
                            {"height", num(gh)}, {"xoffset", num(-edge)}, {"yoffset", num(unit - edge)},
                            {"xadvance", num((across + 1) * unit + shadow + edge)}, {"page", "0"}, {"chnl", "15"}});
    }
    out.description = text(doc);
    return out;
}

}  // namespace quarvel::datagen
