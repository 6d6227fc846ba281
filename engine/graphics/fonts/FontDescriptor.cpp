/*
 * Turns bitmap-font XML into a plain FontDescriptor. parse loads the text into a temporary
 * document and hands it to read, which first settles on one "font" element, then walks its
 * children once for the settings, pages, kernings and extras, and reads the glyphs last from the
 * "chars" element chosen with it. Strings are copied out, so the result outlives the document. The
 * lookups afterwards are linear scans over the vectors read here.
 */
#include "engine/graphics/fonts/FontDescriptor.h"

#include <cstring>

#include "runtime/Number.h"

namespace quarvel::fonts {

namespace {

// The type test matters because an XML processing instruction has a name too.
bool named(const pugi::xml_node& n, const char* name) {
    return n.type() == pugi::node_element && std::strcmp(n.name(), name) == 0;
}

pugi::xml_node firstChild(const pugi::xml_node& parent, const char* name) {
    for (pugi::xml_node c : parent.children())
        if (named(c, name)) return c;
    return {};
}

// For a missing attribute pugixml gives a null handle whose value() is an empty string, so no
// presence test is needed.
std::int32_t num(const pugi::xml_node& n, const char* attribute) {
    return FontDescriptor::toInt(n.attribute(attribute).value());
}

bool flag(const pugi::xml_node& n, const char* attribute) { return num(n, attribute) != 0; }

// "a,b,c,d" into up to `count` integers.
void numbers(const pugi::xml_node& n, const char* attribute, std::int32_t* out, int count) {
    // "1,2" with count 4 sets out[0] = 1 and out[1] = 2; start is then 4, past the size of 3, so
    // the loop ends and the last two slots keep their old values. Numbers beyond count are
    // ignored.
    std::string text = n.attribute(attribute).value();
    std::size_t start = 0;
    for (int i = 0; i < count && start <= text.size(); ++i) {
        std::size_t end = text.find(',', start);
        if (end == std::string::npos) end = text.size();
        out[i] = FontDescriptor::toInt(text.substr(start, end - start).c_str());
        start = end + 1;
    }
}

}  // namespace

std::int32_t FontDescriptor::toInt(const char* text) {
    if (!text) return 0;
    // Callers can't tell unreadable text from a real 0.
    return runtime::parseInt(text).value_or(0);
}

FontDescriptor FontDescriptor::read(const pugi::xml_node& document) {
    FontDescriptor d;
    // The "font" element whose "chars" are used: the last one that has them,
    // else the last "font" element.
    pugi::xml_node font;
    pugi::xml_node chars;
    // With fonts A (chars), B (no chars) and C (chars), A is taken, B is passed over because chars
    // is already set, and C replaces A.
    auto consider = [&](const pugi::xml_node& f) {
        d.hasFont = true;
        pugi::xml_node c = firstChild(f, "chars");
        if (c) {
            font = f;
            chars = c;
        } else if (!chars) {
            font = f;
        }
    };
    // Only direct children of the node are searched; a "font" nested deeper is not found.
    if (named(document, "font")) consider(document);
    else
        for (pugi::xml_node f : document.children())
            if (named(f, "font")) consider(f);
    if (!font) return d;

    for (pugi::xml_node e : font.children()) {
        if (e.type() != pugi::node_element) continue;
        const char* name = e.name();
        // The first "info" wins. A later one fails this test and falls through to the last branch,
        // so it lands in extras; "common" works the same way.
        if (std::strcmp(name, "info") == 0 && !d.hasInfo) {
            d.hasInfo = true;
            Info& i = d.info;
            i.face = e.attribute("face").value();
            i.size = num(e, "size");
            i.bold = flag(e, "bold");
            i.italic = flag(e, "italic");
            i.charset = e.attribute("charset").value();
            i.unicode = flag(e, "unicode");
            i.stretchH = num(e, "stretchH");
            i.smooth = flag(e, "smooth");
            i.aa = num(e, "aa");
            numbers(e, "padding", i.padding, 4);
            numbers(e, "spacing", i.spacing, 2);
            i.outline = num(e, "outline");
        } else if (std::strcmp(name, "common") == 0 && !d.hasCommon) {
            d.hasCommon = true;
            Common& c = d.common;
            c.lineHeight = num(e, "lineHeight");
            c.base = num(e, "base");
            c.scaleW = num(e, "scaleW");
            c.scaleH = num(e, "scaleH");
            c.pages = num(e, "pages");
            c.packed = flag(e, "packed");
            c.alphaChnl = num(e, "alphaChnl");
            c.redChnl = num(e, "redChnl");
            c.greenChnl = num(e, "greenChnl");
            c.blueChnl = num(e, "blueChnl");
        } else if (std::strcmp(name, "pages") == 0) {
            for (pugi::xml_node p : e.children())
                if (named(p, "page")) d.pages.push_back({num(p, "id"), p.attribute("file").value()});
        } else if (std::strcmp(name, "kernings") == 0) {
            // Repeated pairs are all kept; kerning() decides between them.
            for (pugi::xml_node k : e.children())
                if (named(k, "kerning")) d.kernings.push_back({num(k, "first"), num(k, "second"), num(k, "amount")});
        } else if (std::strcmp(name, "chars") == 0) {
            // Only the first one counts (read below).
        } else {
            // Only the name and attributes are kept, not child elements or text.
            Extra x;
            x.name = name;
            for (pugi::xml_attribute a : e.attributes()) x.attributes.emplace_back(a.name(), a.value());
            d.extras.push_back(std::move(x));
        }
    }

    if (chars) {
        d.hasChars = true;
        for (pugi::xml_node c : chars.children()) {
            if (!named(c, "char")) continue;
            Char g;
            g.x = num(c, "x");
            g.y = num(c, "y");
            g.width = num(c, "width");
            g.height = num(c, "height");
            g.xoffset = num(c, "xoffset");
            g.yoffset = num(c, "yoffset");
            g.id = num(c, "id");
            g.xadvance = num(c, "xadvance");
            g.page = num(c, "page");
            g.chnl = num(c, "chnl");
            // Presence decides, not content: an empty "letter" still hides "char".
            if (pugi::xml_attribute l = c.attribute("letter")) g.letter = l.value();
            else if (pugi::xml_attribute l2 = c.attribute("char")) g.letter = l2.value();
            d.chars.push_back(std::move(g));
        }
    }
    return d;
}

FontDescriptor FontDescriptor::parse(const std::string& text, std::string* error) {
    pugi::xml_document doc;
    // The encoding is fixed to UTF-8, so pugixml does not guess it from the bytes.
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!r) {
        if (error) *error = r.description();
        return {};
    }
    return read(doc);
}

std::string FontDescriptor::pageFile(std::int32_t id) const {
    // The first page with the id wins.
    for (const Page& p : pages)
        if (p.id == id) return p.file;
    return {};
}

std::int32_t FontDescriptor::kerning(std::int32_t first, std::int32_t second) const {
    std::int32_t amount = 0;
    // There is no early return, so the last matching pair wins: amounts -1 then -2 for one pair
    // give -2.
    for (const Kerning& k : kernings)
        if (k.first == first && k.second == second) amount = k.amount;
    return amount;
}

}  // namespace quarvel::fonts
