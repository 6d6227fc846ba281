#pragma once
// The built-in pixel font: 96 glyph records compiled into the program, drawn
// into a grey grid image and read back as a pixelizer font, stored under the
// name "default". Labels use it when they are given no font.

#include <string>

#include "runtime/ClassInfo.h"

namespace quarvel::fonts {

class DefaultFontGenerator : public runtime::Object {
    RUNTIME_CLASS()
public:
    // Records without separators: the character, its width and height (one
    // digit each), then width x height "0"/"1" pixels, rows from the top.
    static const std::string fontData;

    // Builds the font and stores it as "default" (replacing a stored one).
    static void generateAndStoreDefaultFont();
};

}  // namespace quarvel::fonts
