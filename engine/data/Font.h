#pragma once
// A bitmap-font resource: the glyph set of a description file (AngelCode XML)
// and its image, the scale it is drawn at and the extra letter spacing. The
// built-in default font reads "assets/graphics/default-font.fnt" and ".png";
// a resource font reads its description from the resource database's asset
// cache ("<ID>.fnt") and its image from the current image folder
// ("assets/graphics/<IMG_BASE>/font-<ID>.png"). An unloaded font draws with
// the default font's glyphs.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "engine/graphics/fonts/BitmapFont.h"
#include "engine/data/Resource.h"

namespace quarvel {

class Font : public Resource {
    RUNTIME_CLASS()
public:
    Font() : Font(0, 0, "", false) {}
    // Loads the glyphs at once.
    Font(std::int32_t ID, std::int32_t atlasID, std::string name, bool isDefault);
    ~Font() override;

    runtime::Ref<fonts::BitmapFont> font;
    double fontScale = 1;
    std::int32_t letterSpacing = 0;
    bool isDefault = false;

    // The default font's glyph set, once it has loaded.
    static runtime::Ref<fonts::BitmapFont> defaultFont;

    void loadGraphics() override;
    void unloadGraphics() override;
    virtual std::int32_t getHeight();
    virtual void setLetterSpacing(double spacing);

    // Where the files come from. The resource database installs its own asset
    // cache here; the defaults read the asset folder directly.
    struct Sources {
        // The cached description text under a key ("<ID>.fnt").
        std::function<std::optional<std::string>(const std::string& key)> cachedText;
        // An image by cache key and asset path, loaded once and kept under the key.
        std::function<runtime::Ref<platform::BitmapData>(const std::string& key, const std::string& path)> graphicAsset;
        // Drops the image kept under the key.
        std::function<void(const std::string& key)> removeGraphicAsset;
    };
    static Sources sources;
    // Back to the defaults.
    static void resetSources();

    // "assets/graphics/<IMG_BASE>/font-<ID>.png".
    std::string imagePath() const;

    static constexpr const char* DEFAULT_DESCRIPTION = "assets/graphics/default-font.fnt";
    static constexpr const char* DEFAULT_IMAGE = "assets/graphics/default-font.png";

private:
    // Builds the glyph set from a description text and the path of its page 0
    // image (other pages are found beside it by their file names).
    runtime::Ref<fonts::BitmapFont> build(const std::optional<std::string>& text, const std::string& what,
                                          const std::function<runtime::Ref<platform::BitmapData>()>& page0,
                                          const std::string& page0Path);
};

// Registers Font by name.
void registerFontClasses();

}  // namespace quarvel
