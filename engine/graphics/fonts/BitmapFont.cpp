/*
 * Builds a glyph table and a tile sheet from an image, then turns text into flat draw records and
 * draws them in one batch. Both loading routes call reset first, create the tile sheet, and then
 * add glyphs through setGlyph, which can register a rectangle only once the sheet exists.
 * Rendering and measuring walk the text through the same helper, so escapes and unknown codes are
 * treated alike. The record layout written by render has to agree with the flags drawText passes
 * on. Finished fonts can be shared by name through a static table.
 */
#include "engine/graphics/fonts/BitmapFont.h"

#include <algorithm>
#include <limits>
#include <map>
#include <cmath>

#include "engine/run/GameSettings.h"
#include "platform/assets/Assets.h"
#include "platform/display/Graphics.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel::fonts {

using platform::BitmapData;
using platform::Rectangle;
using runtime::make;
using runtime::Ref;

// The table holds counted references, so a stored font stays alive until its entry is replaced or
// removed.
std::unordered_map<std::string, Ref<BitmapFont>> BitmapFont::_storedFonts;
Ref<platform::Point> BitmapFont::ZERO_POINT = make<platform::Point>(0, 0);
// These flags describe the six values render adds after x, y and tile: one scale, one rotation,
// three colour parts and one alpha, nine numbers per glyph in total.
std::int32_t BitmapFont::_flags = platform::Tilesheet::TILE_SCALE | platform::Tilesheet::TILE_ROTATION |
                                  platform::Tilesheet::TILE_RGB | platform::Tilesheet::TILE_ALPHA;
// When true, render writes three numbers per glyph instead of nine, and the flags used for drawing
// must then describe that shorter record.
bool BitmapFont::skipFlags = false;

namespace {

// Packs an ordered pair into one key, the first code in the upper 32 bits: (65, 86) gives 65 *
// 2^32 + 86, which differs from (86, 65). The casts through uint32 keep a negative second code
// from spreading its sign bits over the first.
std::int64_t pairKey(std::int32_t first, std::int32_t second) {
    return static_cast<std::int64_t>(static_cast<std::uint32_t>(first)) << 32 | static_cast<std::uint32_t>(second);
}

// The code at i of the text, reading "~xHHHH"; `skip` gets the extra characters used.
std::int32_t codeAt(const std::string& text, std::size_t i, std::size_t& skip) {
    skip = 0;
    // The cast keeps bytes above 127 in the range 128 to 255; a plain char may be signed and would
    // give negative codes that match no such glyph.
    const std::int32_t code = static_cast<unsigned char>(text[i]);
    // For "~x0041" the digits "0041" are read as 0x0041, giving code 65, and skip is 5, so the
    // caller moves on six bytes. Digits that cannot be parsed give code 0. With fewer than four
    // bytes left, substr returns what there is and the caller's index simply passes the end.
    if (code == '~' && i + 1 < text.size() && text[i + 1] == 'x') {
        skip = 5;
        return runtime::parseInt("0x" + text.substr(i + 2, 4)).value_or(0);
    }
    return code;
}

// Walks a line of text in order and hands each glyph to `visit`. Codes without
// a glyph take no room. Kerning pairs are not applied.
template <class Visit>
void forEachGlyph(const BitmapFont& font, const std::string& text, Visit&& visit) {
    // There is no step in the loop header because the advance depends on whether an escape was
    // read.
    for (std::size_t i = 0; i < text.size();) {
        std::size_t extra = 0;
        const std::int32_t code = codeAt(text, i, extra);
        if (Ref<FontSymbol> s = font.glyph(code)) visit(*s);
        i += 1 + extra;
    }
}

}  // namespace

// The table starts present but empty, the same state reset leaves, as opposed to the absent table
// after dispose.
BitmapFont::BitmapFont() : _glyphs(GlyphTable{}), _point(make<platform::Point>(0, 0)) {}

BitmapFont::~BitmapFont() = default;

// dispose leaves the glyph table absent, so a new one has to be put in after it, not before. The
// descriptor and kerning pairs are cleared here because dispose keeps them.
void BitmapFont::reset() {
    dispose();
    _maxHeight = 0;
    _glyphs = GlyphTable{};
    _glyphString.clear();
    descriptor = FontDescriptor{};
    kernings_.clear();
}

// Drops the sheet and the glyphs but keeps the height, the letter string, the descriptor and the
// kerning pairs. Afterwards glyph() returns null for any code, so text measures no glyph width and
// drawText returns early.
void BitmapFont::dispose() {
    _tileSheet = nullptr;
    _num_letters = 0;
    _glyphs.reset();
}

// glyphNumber must be the index the rectangle gets in the tile sheet, since render writes it as
// the tile to draw. The loaders ensure this by counting from 0 on a new sheet. A code given again
// replaces its symbol, while _num_letters counts calls.
void BitmapFont::setGlyph(std::int32_t code, const Rectangle& rect, std::int32_t glyphNumber, std::int32_t xoffset,
                          std::int32_t yoffset, std::int32_t xadvance) {
    if (_tileSheet) _tileSheet->addTileRect(rect);
    auto symbol = make<FontSymbol>();
    symbol->tileID = glyphNumber;
    symbol->xoffset = xoffset;
    symbol->yoffset = yoffset;
    symbol->xadvance = xadvance;
    if (!_glyphs) _glyphs = GlyphTable{};
    (*_glyphs)[code] = symbol;
    ++_num_letters;
    // Held to the int range: a glyph far off its line must not wrap round.
    const double bottom = static_cast<double>(yoffset) + std::floor(rect.height);
    // The line height only grows: yoffset 3 with a rectangle 12 high gives 15, which replaces 14
    // but leaves 16 as it is.
    if (bottom > _maxHeight)
        _maxHeight = bottom >= std::numeric_limits<std::int32_t>::max() ? std::numeric_limits<std::int32_t>::max()
                                                                         : static_cast<std::int32_t>(bottom);
}

BitmapFont* BitmapFont::loadAngelCode(const Ref<BitmapData>& image, const pugi::xml_node& document) {
    return loadAngelCode(std::vector<Ref<BitmapData>>{image}, FontDescriptor::read(document));
}

BitmapFont* BitmapFont::loadAngelCode(const std::vector<Ref<BitmapData>>& pages, const pugi::xml_node& document) {
    return loadAngelCode(pages, FontDescriptor::read(document));
}

// The other AngelCode overloads end here. desc must not be this font's own descriptor, because
// reset clears that one before desc is read.
BitmapFont* BitmapFont::loadAngelCode(const std::vector<Ref<BitmapData>>& pages, const FontDescriptor& desc) {
    reset();
    const bool anyPage = std::any_of(pages.begin(), pages.end(), [](const Ref<BitmapData>& p) { return bool(p); });
    // With no image at all the font stays in its reset state, with an empty descriptor too.
    if (!anyPage) return this;
    descriptor = desc;
    _glyphString.clear();

    // One glyph image: page 0 as it is, or all pages stacked top to bottom.
    std::vector<double> pageTop(pages.size(), 0);
    Ref<BitmapData> image;
    std::size_t given = 0;
    for (const auto& p : pages) given += p ? 1 : 0;
    // A lone page 0 is used without copying. A lone image on a later page takes the stacking
    // branch instead.
    if (given == 1 && pages[0]) {
        image = pages[0];
    } else {
        // Pages of 256x128 and 200x64 get tops 0 and 128 and a sheet of 256x192. The starting
        // width of 1 and the minimum height of 1 keep the created image from having a zero side.
        std::int32_t width = 1, height = 0;
        for (std::size_t i = 0; i < pages.size(); ++i) {
            // Recorded before the null test so that page indexes and tops stay aligned; a missing
            // page takes up no height.
            pageTop[i] = height;
            if (!pages[i]) continue;
            width = std::max(width, pages[i]->width());
            height += pages[i]->height();
        }
        image = BitmapData::create(width, std::max(height, 1), true, 0x00000000);
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]) image->copyPixels(*pages[i], pages[i]->rect(), platform::Point(0, pageTop[i]));
    }
    _tileSheet = make<platform::Tilesheet>(image);

    // Done before the hasChars return, so a description without characters still keeps its pairs.
    // A repeated pair takes the last amount.
    for (const FontDescriptor::Kerning& k : desc.kernings) kernings_[pairKey(k.first, k.second)] = k.amount;
    if (!desc.hasChars) return this;

    std::int32_t glyphNumber = 0;
    std::int32_t offPage = 0, clipped = 0, outOfRange = 0;
    auto inRange = [](std::int32_t v) { return v >= -MAX_METRIC && v <= MAX_METRIC; };
    for (const FontDescriptor::Char& c : desc.chars) {
        // A negative page becomes a huge index here, but the test below checks c.page first and
        // never uses it.
        const std::size_t page = static_cast<std::size_t>(c.page);
        if (c.page < 0 || page >= pages.size() || !pages[page]) {
            ++offPage;
            continue;
        }
        // The width is tested although the rectangle is cut to the page later, because the raw
        // width may become the advance below.
        if (!inRange(c.xoffset) || !inRange(c.yoffset) || !inRange(c.xadvance) || !inRange(c.width)) {
            ++outOfRange;
            continue;
        }
        // The rectangle stays inside its own page: x + width may reach the edge.
        const BitmapData& p = *pages[page];
        std::int32_t x = std::clamp(c.x, 0, p.width());
        std::int32_t y = std::clamp(c.y, 0, p.height());
        // Uses the x already clamped, so the upper bound cannot be negative, which std::clamp
        // requires. On a page 100 wide, x 90 with width 20 is cut to 10.
        std::int32_t w = std::clamp(c.width, 0, p.width() - x);
        std::int32_t h = std::clamp(c.height, 0, p.height() - y);
        if (x != c.x || y != c.y || w != c.width || h != c.height) ++clipped;
        Rectangle rect(x, y + pageTop[page], w, h);

        // The letter string holds single bytes, so higher codes have a glyph but are not found by
        // containsCharacter.
        if (c.id >= 0 && c.id <= 255) _glyphString.push_back(static_cast<char>(c.id));
        std::int32_t xoffset = c.xoffset;
        std::int32_t advance = c.xadvance;
        // A glyph wider than its advance would run into the next one. With width 12, advance 10
        // and offset -1 it is placed at offset 0 and advances 12.
        if (c.width > advance) {
            advance = c.width;
            xoffset = 0;
        }
        setGlyph(c.id, rect, glyphNumber, xoffset, c.id == 32 ? 1 : c.yoffset, advance);
        // Counted only for accepted glyphs; counting skipped ones would shift later tile indexes
        // away from the sheet.
        ++glyphNumber;
    }
    if (offPage > 0)
        QTRACE("Font: " + std::to_string(offPage) + " glyph(s) on a page without an image were left out");
    if (outOfRange > 0)
        QTRACE("Font: " + std::to_string(outOfRange) + " glyph(s) with an offset, advance or width beyond " +
               std::to_string(MAX_METRIC) + " were left out");
    if (clipped > 0)
        QTRACE("Font: " + std::to_string(clipped) + " glyph rectangle(s) outside their page were cut to it");
    return this;
}

// The pixel at the top left is taken as background, so it must not belong to a cell. The scan also
// raises _maxHeight, which is why loadPixelizer resets the font beforehand.
Ref<BitmapData> BitmapFont::prepareBitmapData(const Ref<BitmapData>& image, std::vector<Rectangle>& rectangles) {
    if (!image) return nullptr;
    const std::int32_t width = image->width(), height = image->height();
    const std::uint32_t background = image->getPixel(0, 0);
    std::int32_t y = 0;
    while (y < height) {
        std::int32_t rowHeight = 0;
        std::int32_t x = 0;
        while (x < width) {
            if (image->getPixel(x, y) != background) {
                // The width is measured along the cell's top row and the height down its left
                // column, so a background pixel on either edge ends the cell there.
                std::int32_t right = x;
                while (right < width && image->getPixel(right, y) != background) ++right;
                std::int32_t bottom = y;
                while (bottom < height && image->getPixel(x, bottom) != background) ++bottom;
                const std::int32_t w = right - x, h = bottom - y;
                rectangles.emplace_back(x, y, w, h);
                rowHeight = std::max(rowHeight, h);
                _maxHeight = std::max(_maxHeight, h);
                // Together with the increment below this steps over the background column that
                // ended the cell: a cell at x 1 with width 8 continues the search at x 10.
                x += w;
            }
            ++x;
        }
        // Moves past the tallest cell found on this row and one gap line: y 1 with height 10 leads
        // to 12. Where no cell was found it moves down a single line.
        y += rowHeight + 1;
    }
    // Keying works on a clone, so the caller's image keeps its background.
    Ref<BitmapData> out = image->clone();
    const std::uint32_t key = image->getPixel32(0, 0);
    std::vector<std::uint32_t>& px = out->pixelsMutable();
    for (std::uint32_t& p : px)
        if (p == key) p = 0;
    out->markChanged();
    return out;
}

BitmapFont* BitmapFont::loadPixelizer(const Ref<BitmapData>& image, const std::string& letters) {
    reset();
    _glyphString = letters;
    if (!image) return this;
    std::vector<Rectangle> rects;
    Ref<BitmapData> prepared = prepareBitmapData(image, rects);
    _tileSheet = make<platform::Tilesheet>(prepared);
    for (std::size_t n = 0; n < rects.size(); ++n) {
        // Cells beyond the letters share code 0, each replacing the one before: "AB" with three
        // cells gives 65, 66 and 0.
        const std::int32_t code = n < letters.size() ? static_cast<unsigned char>(letters[n]) : 0;
        setGlyph(code, rects[n], static_cast<std::int32_t>(n), 0, 0,
                 static_cast<std::int32_t>(std::floor(rects[n].width)));
    }
    return this;
}

// Records are appended, so several lines can be gathered in one vector and drawn by a single
// drawText call.
void BitmapFont::render(std::vector<double>& drawData, const std::string& text, std::int32_t color, double alpha,
                        std::int32_t penX, std::int32_t penY, std::int32_t letterSpacing, double scale,
                        std::int32_t /*unused*/, bool useColor) {
    // _point is the running pen, set afresh on each call; its end position is left behind for
    // whoever reads it.
    _point->x = penX;
    _point->y = penY;
    // 0xFF8000 becomes 1, about 0.502 and 0. Without useColor the three factors are 1, which
    // leaves the glyph colours as they are.
    const double r = useColor ? ((color >> 16) & 255) / 255.0 : 1;
    const double g = useColor ? ((color >> 8) & 255) / 255.0 : 1;
    const double b = useColor ? (color & 255) / 255.0 : 1;
    forEachGlyph(*this, text, [&](const FontSymbol& s) {
        drawData.push_back(s.xoffset * scale + _point->x);
        drawData.push_back(s.yoffset * scale + _point->y);
        drawData.push_back(s.tileID);
        if (!skipFlags) drawData.insert(drawData.end(), {scale, 0.0, r, g, b, alpha});
        // Spacing is in unscaled pixels: advance 10 at scale 2 with spacing 3 moves the pen by 23.
        _point->x += s.xadvance * scale + letterSpacing;
    });
}

// The sum is done unsigned so that a high alpha does not overflow a signed int: 0x112233 with 255
// gives 0xFF112233. The colour's top byte must be 0, or it is added into the alpha.
std::int32_t BitmapFont::toARGB(std::int32_t color, std::int32_t alpha) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(color) + (static_cast<std::uint32_t>(alpha) << 24));
}

void BitmapFont::drawText(platform::Graphics& target, const std::vector<double>& drawData, bool useCustomFlags,
                          std::int32_t flags) {
    // A font without a glyph image draws nothing.
    if (!_tileSheet || !_tileSheet->image()) return;
    _tileSheet->drawTiles(target, drawData, GameSettings::antialias(), useCustomFlags ? flags : _flags);
}

std::int32_t BitmapFont::getTextWidth(const std::string& text, double letterSpacing, double fontScale) {
    double sum = 0;
    forEachGlyph(*this, text, [&](const FontSymbol& s) { sum += s.xadvance; });
    // Adding 0.5 before floor rounds to the nearest pixel: advances 10 and 11 at scale 1.5 make
    // 31.5, hence 32. Spacing 2 then brings "AB" to 34.
    std::int32_t width = runtime::truncate(std::floor(fontScale * sum + 0.5));
    if (text.size() >= 2) width += runtime::truncate(letterSpacing * static_cast<double>(text.size() - 1));
    return width;
}

// A plain substring search: several letters match only if they stand side by side in the string,
// and an empty argument gives true.
bool BitmapFont::containsCharacter(const std::string& s) const { return _glyphString.find(s) != std::string::npos; }

Ref<FontSymbol> BitmapFont::glyph(std::int32_t code) const {
    if (!_glyphs) return nullptr;
    auto it = _glyphs->find(code);
    return it == _glyphs->end() ? nullptr : it->second;
}

std::int32_t BitmapFont::kerning(std::int32_t first, std::int32_t second) const {
    auto it = kernings_.find(pairKey(first, second));
    return it == kernings_.end() ? 0 : it->second;
}

void BitmapFont::store(const std::string& name, const Ref<BitmapFont>& font) { _storedFonts[name] = font; }

// Looks up with find, since operator[] would add a null entry for an unknown name.
Ref<BitmapFont> BitmapFont::fetch(const std::string& name) {
    auto it = _storedFonts.find(name);
    return it == _storedFonts.end() ? nullptr : it->second;
}

std::vector<Ref<BitmapData>> BitmapFont::loadPages(const FontDescriptor& descriptor, const std::string& folder,
                                                  const Ref<BitmapData>& page0) {
    // Starting from 0 means the result has at least the entry for page 0, even if the description
    // names no page.
    std::int32_t last = 0;
    for (const auto& p : descriptor.pages) last = std::max(last, p.id);
    // The highest id sets the size of the vector, so it is capped before the allocation.
    if (last >= MAX_PAGES) {
        QTRACE("Font: pages from " + std::to_string(MAX_PAGES) + " on (up to " + std::to_string(last) +
               ") are more than a font may have; left out");
        last = MAX_PAGES - 1;
    }
    std::vector<Ref<BitmapData>> out(static_cast<std::size_t>(last) + 1);
    out[0] = page0;
    // Pages that name one file share its image; the pages together stay
    // within one image's size limit, since they are stacked into one.
    std::map<std::string, Ref<BitmapData>> byFile;
    // The product is taken in 64 bits because width times height can exceed an int. A given page0
    // counts toward the limit.
    std::int64_t pixels = page0 ? std::int64_t{page0->width()} * page0->height() : 0;
    for (std::int32_t id = 0; id <= last; ++id) {
        if (out[static_cast<std::size_t>(id)]) continue;
        const std::string file = descriptor.pageFile(id);
        if (file.empty()) continue;
        const std::string path = folder + file;
        // Part of the path comes from the description's own text, so it is checked before anything
        // is loaded from it.
        if (!platform::Assets::isSafePath(path)) {
            QTRACE("Font: page file refused: " + file);
            continue;
        }
        auto known = byFile.find(path);
        Ref<BitmapData> image = known != byFile.end() ? known->second : BitmapData::fromAsset(path);
        // A failed load is remembered as null too, so another page naming the same file does not
        // try it again.
        if (known == byFile.end()) byFile.emplace(path, image);
        if (!image) {
            QTRACE("Font: missing page image " + path);
            continue;
        }
        const std::int64_t size = std::int64_t{image->width()} * image->height();
        // A shared image counts once per page that uses it, since stacking copies it each time.
        if (pixels + size > platform::MAX_IMAGE_PIXELS) {
            QTRACE("Font: page " + std::to_string(id) + " (" + path + ") would make the pages larger than " +
                   std::to_string(platform::MAX_IMAGE_PIXELS) + " pixels; left out");
            continue;
        }
        pixels += size;
        out[static_cast<std::size_t>(id)] = image;
    }
    return out;
}

// The result is never null: on failure the caller gets an empty font that measures and draws
// nothing.
Ref<BitmapFont> BitmapFont::fromAsset(const std::string& descriptionPath) {
    auto font = make<BitmapFont>();
    std::optional<std::string> text = platform::Assets::getText(descriptionPath);
    if (!text) {
        QTRACE("Font: missing description " + descriptionPath);
        return font;
    }
    std::string error;
    FontDescriptor d = FontDescriptor::parse(*text, &error);
    if (!d.hasFont) {
        QTRACE("Font: unreadable description " + descriptionPath + (error.empty() ? "" : ": " + error));
        return font;
    }
    // "fonts/main.fnt" gives the folder "fonts/", slash included, as loadPages joins by plain
    // concatenation; a path without a slash gives an empty folder.
    const std::size_t slash = descriptionPath.rfind('/');
    const std::string folder = slash == std::string::npos ? "" : descriptionPath.substr(0, slash + 1);
    font->loadAngelCode(loadPages(d, folder), d);
    return font;
}

}  // namespace quarvel::fonts
