#pragma once
// The XML form of an AngelCode bitmap-font description (".fnt"), read whole:
// info, common settings, pages, glyphs, kerning pairs and any other element.
// Integers use the engine's integer parse (decimal, or hexadecimal after
// "0x"); a missing or unreadable attribute reads 0. Names are case-sensitive.
//
// Glyphs come from the first "chars" element of a "font" element; when several
// "font" elements have one, the last is used, and the other parts are read
// from that same "font" element.

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include <pugixml.hpp>

namespace quarvel::fonts {

struct FontDescriptor {
    struct Info {
        std::string face;
        std::int32_t size = 0;
        bool bold = false;
        bool italic = false;
        std::string charset;
        bool unicode = false;
        std::int32_t stretchH = 0;
        bool smooth = false;
        std::int32_t aa = 0;
        std::int32_t padding[4] = {0, 0, 0, 0};  // up, right, down, left
        std::int32_t spacing[2] = {0, 0};        // horizontal, vertical
        std::int32_t outline = 0;
    };
    struct Common {
        std::int32_t lineHeight = 0;
        std::int32_t base = 0;
        std::int32_t scaleW = 0;
        std::int32_t scaleH = 0;
        std::int32_t pages = 0;
        bool packed = false;
        std::int32_t alphaChnl = 0;
        std::int32_t redChnl = 0;
        std::int32_t greenChnl = 0;
        std::int32_t blueChnl = 0;
    };
    struct Page {
        std::int32_t id = 0;
        std::string file;
    };
    struct Char {
        std::int32_t id = 0;
        std::int32_t x = 0;
        std::int32_t y = 0;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::int32_t xoffset = 0;
        std::int32_t yoffset = 0;
        std::int32_t xadvance = 0;
        std::int32_t page = 0;
        std::int32_t chnl = 0;
        // The character itself when the file gives it ("letter" or "char"), UTF-8.
        std::string letter;
    };
    struct Kerning {
        std::int32_t first = 0;
        std::int32_t second = 0;
        std::int32_t amount = 0;
    };
    // An element the format does not define (e.g. "distanceField"), with its
    // attributes in document order.
    struct Extra {
        std::string name;
        std::vector<std::pair<std::string, std::string>> attributes;
    };

    bool hasFont = false;   // a "font" element was found
    bool hasChars = false;  // ... with a "chars" element
    bool hasInfo = false;
    bool hasCommon = false;
    Info info;
    Common common;
    std::vector<Page> pages;  // in document order
    std::vector<Char> chars;  // in document order
    std::vector<Kerning> kernings;
    std::vector<Extra> extras;

    // Reads a document node (or a "font" element itself).
    static FontDescriptor read(const pugi::xml_node& document);
    // Parses text; nothing read (hasFont false) when it is not XML.
    static FontDescriptor parse(const std::string& text, std::string* error = nullptr);

    // The file of page `id`, or empty.
    std::string pageFile(std::int32_t id) const;
    // Kerning amount of the pair; 0 when the file has none.
    std::int32_t kerning(std::int32_t first, std::int32_t second) const;

    // The integer rule of the attributes: decimal or "0x" hexadecimal; 0 otherwise.
    static std::int32_t toInt(const char* text);
};

}  // namespace quarvel::fonts
