#include "tools/datagen/Fonts.h"

#include <cctype>
#include <map>
#include <vector>

#include <pugixml.hpp>

#include "tools/datagen/Xml.h"

namespace quarvel::datagen {

namespace {

using Glyph = std::vector<std::string>;  // 5 rows of 3 dots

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
        {'L', {"#..", "#..", "#..", "#..", "###"}}, {'M', {"#.#", "###", "###", "#.#", "#.#"}},
        {'N', {"##.", "#.#", "#.#", "#.#", "#.#"}}, {'O', {".#.", "#.#", "#.#", "#.#", ".#."}},
        {'P', {"##.", "#.#", "##.", "#..", "#.."}}, {'Q', {".#.", "#.#", "#.#", "##.", ".##"}},
        {'R', {"##.", "#.#", "##.", "#.#", "#.#"}}, {'S', {".##", "#..", ".#.", "..#", "##."}},
        {'T', {"###", ".#.", ".#.", ".#.", ".#."}}, {'U', {"#.#", "#.#", "#.#", "#.#", "###"}},
        {'V', {"#.#", "#.#", "#.#", "#.#", ".#."}}, {'W', {"#.#", "#.#", "###", "###", "#.#"}},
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

const Glyph* glyphFor(char c) {
    const auto& t = glyphs();
    auto it = t.find(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    return it == t.end() ? nullptr : &it->second;
}

constexpr int FIRST = 32, LAST = 126, COLUMNS = 16;

}  // namespace

void drawText(Canvas& canvas, int x, int y, const std::string& text, int unit, Color ink) {
    for (char c : text) {
        if (const Glyph* g = glyphFor(c)) canvas.pattern(x, y, *g, {{'#', ink}}, unit);
        x += 4 * unit;
    }
}

bool hasGlyph(char c) { return c >= FIRST && c <= LAST && glyphFor(c) != nullptr; }

FontFiles makeFont(const std::string& face, const FontStyle& style, int scale, const std::string& imageFile) {
    const int unit = style.pixel * scale;
    const int shadow = style.shadow ? unit : 0;
    const int edge = style.outline ? scale : 0;
    const int gw = 3 * unit + shadow + 2 * edge, gh = 5 * unit + shadow + 2 * edge;
    const int cw = gw + 2, ch = gh + 2;  // one transparent pixel around every glyph
    const int count = LAST - FIRST + 1;
    const int rows = (count + COLUMNS - 1) / COLUMNS;

    FontFiles out;
    out.image = Canvas(COLUMNS * cw, rows * ch);

    pugi::xml_document doc;
    pugi::xml_node font = doc.append_child("font");
    add(font, "info", {{"face", face}, {"size", num(7 * unit)}, {"bold", "0"}, {"italic", "0"},
                       {"charset", ""}, {"unicode", "0"}, {"stretchH", "100"}, {"smooth", "0"}, {"aa", "1"},
                       {"padding", "0,0,0,0"}, {"spacing", "1,1"}});
    add(font, "common", {{"lineHeight", num(7 * unit)}, {"base", num(6 * unit)},
                         {"scaleW", num(out.image.width())}, {"scaleH", num(out.image.height())},
                         {"pages", "1"}, {"packed", "0"}});
    add(add(font, "pages"), "page", {{"id", "0"}, {"file", imageFile}});
    pugi::xml_node chars = add(font, "chars", {{"count", num(count)}});

    for (int code = FIRST; code <= LAST; ++code) {
        const int k = code - FIRST;
        const int x = (k % COLUMNS) * cw + 1, y = (k / COLUMNS) * ch + 1;
        if (const Glyph* g = glyphFor(static_cast<char>(code))) {
            for (int dy = -edge; dy <= edge; ++dy)
                for (int dx = -edge; dx <= edge; ++dx)
                    if (dx || dy) out.image.pattern(x + edge + dx, y + edge + dy, *g, {{'#', style.shadowInk}}, unit);
            if (style.shadow) out.image.pattern(x + edge + shadow, y + edge + shadow, *g, {{'#', style.shadowInk}}, unit);
            out.image.pattern(x + edge, y + edge, *g, {{'#', style.ink}}, unit);
        }
        add(chars, "char", {{"id", num(code)}, {"x", num(x)}, {"y", num(y)}, {"width", num(gw)},
                            {"height", num(gh)}, {"xoffset", num(-edge)}, {"yoffset", num(unit - edge)},
                            {"xadvance", num(4 * unit + shadow + edge)}, {"page", "0"}, {"chnl", "15"}});
    }
    out.description = text(doc);
    return out;
}

}  // namespace quarvel::datagen
