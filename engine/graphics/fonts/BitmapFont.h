#pragma once
// A bitmap font: the glyph table of one font and the tile sheet of its glyph
// image. Loaded from an AngelCode description (XML ".fnt") with its page
// image(s), or from a pixelizer grid image; renders a line of text into an
// array of tile draw records that drawText draws in one batch.
//
// Text is a sequence of 8-bit codes; "~x" and four hexadecimal digits give any
// code. Characters without a glyph take no room.

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <pugixml.hpp>

#include "engine/graphics/fonts/FontDescriptor.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace platform {
class Graphics;
}

namespace quarvel::fonts {

class FontSymbol : public runtime::Object {
    RUNTIME_CLASS()
public:
    std::int32_t xoffset = 0;
    std::int32_t yoffset = 0;
    std::int32_t xadvance = 0;
    std::int32_t tileID = 0;
};

class BitmapFont : public runtime::Object {
    RUNTIME_CLASS()
public:
    using GlyphTable = std::unordered_map<std::int32_t, runtime::Ref<FontSymbol>>;

    BitmapFont();
    ~BitmapFont() override;

    // Null after dispose() until the next load.
    std::optional<GlyphTable> _glyphs;
    std::int32_t _num_letters = 0;
    runtime::Ref<platform::Tilesheet> _tileSheet;
    std::string _glyphString;
    std::int32_t _maxHeight = 0;
    runtime::Ref<platform::Point> _point;

    // What the AngelCode description says beyond the glyph rectangles; kept for
    // layout (the drawing above reads none of it). Empty for pixelizer fonts.
    FontDescriptor descriptor;

    std::int32_t get_numLetters() const { return _num_letters; }

    // Pixelizer grid: cells in reading order matched with the letters.
    virtual BitmapFont* loadPixelizer(const runtime::Ref<platform::BitmapData>& image, const std::string& letters);
    // AngelCode description with the image of page 0. Glyphs of other pages
    // get no glyph (they are not cut from page 0).
    virtual BitmapFont* loadAngelCode(const runtime::Ref<platform::BitmapData>& image, const pugi::xml_node& document);
    // AngelCode description with one image per page, by page id (a null entry
    // is a missing page). The pages are stacked into one glyph image.
    BitmapFont* loadAngelCode(const std::vector<runtime::Ref<platform::BitmapData>>& pages,
                              const pugi::xml_node& document);
    BitmapFont* loadAngelCode(const std::vector<runtime::Ref<platform::BitmapData>>& pages,
                              const FontDescriptor& descriptor);

    virtual void reset();
    // Cells of a pixelizer image: fills `rectangles`, returns a copy with the
    // background keyed out.
    virtual runtime::Ref<platform::BitmapData> prepareBitmapData(const runtime::Ref<platform::BitmapData>& image,
                                                                 std::vector<platform::Rectangle>& rectangles);
    virtual void dispose();
    virtual void setGlyph(std::int32_t code, const platform::Rectangle& rect, std::int32_t glyphNumber,
                          std::int32_t xoffset = 0, std::int32_t yoffset = 0, std::int32_t xadvance = 0);
    // Appends the draw records of one line at (penX, penY).
    virtual void render(std::vector<double>& drawData, const std::string& text, std::int32_t color, double alpha,
                        std::int32_t penX, std::int32_t penY, std::int32_t letterSpacing, double scale,
                        std::int32_t unused = 0, bool useColor = true);
    virtual std::int32_t toARGB(std::int32_t color, std::int32_t alpha);
    virtual void drawText(platform::Graphics& target, const std::vector<double>& drawData, bool useCustomFlags = false,
                          std::int32_t flags = 0);
    virtual std::int32_t getTextWidth(const std::string& text, double letterSpacing = 0, double fontScale = 1.0);
    virtual std::int32_t getFontHeight() { return _maxHeight; }
    virtual bool containsCharacter(const std::string& s) const;

    // The glyph of a code, or null.
    runtime::Ref<FontSymbol> glyph(std::int32_t code) const;
    // Kerning amount of a pair from the description (0 when none).
    std::int32_t kerning(std::int32_t first, std::int32_t second) const;

    // A font has at most this many pages; a glyph whose offsets, advance or
    // width lie beyond +-MAX_METRIC pixels is left out.
    static constexpr std::int32_t MAX_PAGES = 16;
    static constexpr std::int32_t MAX_METRIC = 1 << 16;

    // Reads the page images a description names, from `folder` (an asset path
    // ending in "/", or empty): one entry per page id from 0 to the highest id
    // named, null where the file is missing (traced). A given `page0` stands in
    // for page 0.
    static std::vector<runtime::Ref<platform::BitmapData>> loadPages(
        const FontDescriptor& descriptor, const std::string& folder,
        const runtime::Ref<platform::BitmapData>& page0 = nullptr);
    // A font from a description asset and the pages beside it; an empty font
    // (traced) when the description cannot be read.
    static runtime::Ref<BitmapFont> fromAsset(const std::string& descriptionPath);

    static void store(const std::string& name, const runtime::Ref<BitmapFont>& font);
    static runtime::Ref<BitmapFont> fetch(const std::string& name);

    static std::unordered_map<std::string, runtime::Ref<BitmapFont>> _storedFonts;
    static runtime::Ref<platform::Point> ZERO_POINT;
    static std::int32_t _flags;
    static bool skipFlags;

private:
    std::unordered_map<std::int64_t, std::int32_t> kernings_;
};

// Registers the font classes by name.
void registerBitmapFontClasses();

}  // namespace quarvel::fonts
