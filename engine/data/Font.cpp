/*
 * Loads a bitmap font's glyphs from a description text and an image, and falls back to the default
 * font's glyphs when either cannot be had. The constructor calls loadGraphics, which fetches the
 * text and hands build a function for the image; build answers null on failure and the caller
 * picks the substitute. Resource fonts go through the replaceable functions in sources, while the
 * default font reads its files directly. The default font has to load first, because the others
 * can only borrow glyphs that defaultFont already holds.
 */
#include "engine/data/Font.h"

#include <unordered_map>

#include "engine/run/RunValues.h"
#include "platform/assets/Assets.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Number.h"
#include "runtime/Trace.h"

namespace quarvel {

using fonts::BitmapFont;
using fonts::FontDescriptor;
using platform::BitmapData;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

Ref<BitmapFont> Font::defaultFont;
Font::Sources Font::sources;

namespace {

// Images of the default sources, by key.
std::unordered_map<std::string, Ref<BitmapData>>& imageCache() {
    // A function-local static is made on first use, so the cache already exists when resetSources
    // clears it during start-up.
    static std::unordered_map<std::string, Ref<BitmapData>> cache;
    return cache;
}

Ref<BitmapData> cachedImage(const std::string& key, const std::string& path) {
    auto& cache = imageCache();
    auto it = cache.find(key);
    if (it != cache.end()) return it->second;
    Ref<BitmapData> image = BitmapData::fromAsset(path);
    // Only an image that loaded is kept, so a missing file is looked for again at the next request
    // instead of being remembered as null.
    if (image) cache[key] = image;
    return image;
}

const std::string kDefaultImageKey = "default-font.png";

std::string idKey(std::int32_t ID, const char* suffix) { return std::to_string(ID) + suffix; }

// The default font's glyphs, or an empty glyph set before it has loaded.
Ref<BitmapFont> fallbackFont() { return Font::defaultFont ? Font::defaultFont : make<BitmapFont>(); }

// Keeps the trailing slash so that a file name can be appended directly: "a/b.png" gives "a/", and
// a path without a slash gives an empty string.
std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

}  // namespace

// Empties the image cache along with restoring the functions, so images read earlier are loaded
// again on the next request.
void Font::resetSources() {
    imageCache().clear();
    sources.cachedText = [](const std::string& key) -> std::optional<std::string> {
        // "<ID>.fnt" beside the font's image in the current image folder.
        const std::string id = key.size() > 4 ? key.substr(0, key.size() - 4) : key;
        // The key "12.fnt" has six characters, so the last four are cut to leave "12" and the file
        // read is "font-12.fnt". A key of four characters or fewer is used whole.
        return platform::Assets::getText("assets/graphics/" + RunValues::IMG_BASE + "/font-" + id + ".fnt");
    };
    sources.graphicAsset = cachedImage;
    sources.removeGraphicAsset = [](const std::string& key) { imageCache().erase(key); };
}

namespace {
// Installs the default sources during static initialisation. It has to stay below the definition
// of Font::sources, since statics in one source file are initialised from top to bottom and the
// functions must be assigned to an object that is already constructed.
const bool kSourcesReady = (Font::resetSources(), true);
}  // namespace

Font::Font(std::int32_t ID, std::int32_t atlasID, std::string name, bool isDefault)
    : Resource(ID, std::move(name), atlasID), isDefault(isDefault) {
    (void)kSourcesReady;
    // A virtual call made in a constructor reaches this class's own version, so an override in a
    // derived class does not run here.
    loadGraphics();
}

Font::~Font() = default;

std::string Font::imagePath() const {
    return "assets/graphics/" + RunValues::IMG_BASE + "/font-" + std::to_string(ID) + ".png";
}

Ref<BitmapFont> Font::build(const std::optional<std::string>& text, const std::string& what,
                            const std::function<Ref<BitmapData>()>& page0, const std::string& page0Path) {
    // The checks go from cheap to costly: the image function is called only once the text exists
    // and has parsed. Each failure leaves a trace that names the font and returns null.
    if (!text) {
        QTRACE("Font: missing description of " + what);
        return nullptr;
    }
    std::string error;
    FontDescriptor d = FontDescriptor::parse(*text, &error);
    if (!error.empty()) {
        QTRACE("Font: unreadable description of " + what + ": " + error);
        return nullptr;
    }
    Ref<BitmapData> image = page0 ? page0() : nullptr;
    if (!image) {
        QTRACE("Font: missing image " + page0Path + " of " + what);
        return nullptr;
    }
    auto glyphs = make<BitmapFont>();
    // The image already in hand serves as page 0, and the folder of its path is where further
    // pages are looked for.
    glyphs->loadAngelCode(BitmapFont::loadPages(d, folderOf(page0Path), image), d);
    return glyphs;
}

void Font::loadGraphics() {
    if (isDefault) {
        Ref<BitmapFont> glyphs = build(platform::Assets::getText(DEFAULT_DESCRIPTION), "the default font",
                                       [] { return cachedImage(kDefaultImageKey, DEFAULT_IMAGE); }, DEFAULT_IMAGE);
        // Nothing to fall back on: an empty glyph set draws nothing.
        font = glyphs ? glyphs : make<BitmapFont>();
        defaultFont = font;
        // The default image path does not contain IMG_BASE, so the same picture serves at every
        // scale and is enlarged by SCALE when drawn. A resource font's picture comes from the
        // folder for the current IMG_BASE and keeps a scale of 1.
        fontScale = RunValues::SCALE;
    } else {
        const std::string what = "font " + sID;
        std::optional<std::string> text;
        // With no cachedText installed the text stays empty, which build reports as a missing
        // description.
        if (sources.cachedText) text = sources.cachedText(idKey(ID, ".fnt"));
        const std::string path = imagePath();
        Ref<BitmapFont> glyphs = build(
            text, what,
            [&]() -> Ref<BitmapData> {
                return sources.graphicAsset ? sources.graphicAsset(idKey(ID, ".png"), path) : nullptr;
            },
            path);
        // A font whose files are missing draws with the default font's glyphs.
        font = glyphs ? glyphs : fallbackFont();
        fontScale = 1;
    }
    letterSpacing = 0;
}

// Puts the fallback glyphs in place, so the font can still be drawn with, and then drops the image
// under the same "<ID>.png" key that loadGraphics uses. A later loadGraphics therefore fetches the
// image anew.
void Font::unloadGraphics() {
    font = fallbackFont();
    fontScale = 1;
    letterSpacing = 0;
    if (sources.removeGraphicAsset) sources.removeGraphicAsset(idKey(ID, ".png"));
}

std::int32_t Font::getHeight() { return font ? font->getFontHeight() : 0; }

// The fraction is dropped, so 2.7 is stored as 2.
void Font::setLetterSpacing(double spacing) { letterSpacing = runtime::truncate(spacing); }

const runtime::ClassInfo& Font::staticClass() {
    using runtime::ClassBuilder;
    static const runtime::ClassInfo& info =
        runtime::define<Font>("com.quarvel.models.Font", &Resource::staticClass(), [](ClassBuilder<Font>& b) {
            // Creating a font by name also loads its glyphs at once, and omitted arguments take
            // the same values as the default constructor.
            b.constructor<std::int32_t, std::int32_t, std::string, bool>(
                 {Dynamic(0), Dynamic(0), Dynamic(""), Dynamic(false)})
                .field("font", &Font::font)
                .field("fontScale", &Font::fontScale)
                .field("letterSpacing", &Font::letterSpacing)
                .field("isDefault", &Font::isDefault)
                .staticVar("defaultFont", &Font::defaultFont)
                .method("loadGraphics", &Font::loadGraphics)
                .method("unloadGraphics", &Font::unloadGraphics)
                .method("getHeight", &Font::getHeight)
                .method("setLetterSpacing", &Font::setLetterSpacing);
        });
    return info;
}

void registerFontClasses() {
    // The glyph classes are registered before Font, whose font field holds one of them.
    fonts::registerBitmapFontClasses();
    Font::staticClass();
}

}  // namespace quarvel
