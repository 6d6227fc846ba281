#pragma once
// Bitmap fonts drawn from a built-in 3 x 5 glyph table (a few glyphs wider): the glyph image and its
// text-layout description (the XML ".fnt" form), at any whole pixel size.

#include <string>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

struct FontStyle {
    int pixel = 1;            // size of one glyph dot at scale 1
    Color ink = rgb(255, 255, 255);
    bool shadow = false;      // a dark copy one dot down and right
    Color shadowInk = rgb(40, 24, 8);  // the shadow's and the outline's
    int outline = 0;          // a dark edge this many stage pixels wide all round
    int stretch = 1;          // a dot is this many times taller than wide
};

struct FontFiles {
    Canvas image;
    std::string description;
};

// The font at image scale `scale` (1 or 2); `imageFile` is the page file name
// written into the description.
FontFiles makeFont(const std::string& face, const FontStyle& style, int scale, const std::string& imageFile);

// Writes text in the glyph table's dots of `unit` pixels (`stretch` times as
// tall), a dot's width between letters.
void drawText(Canvas& canvas, int x, int y, const std::string& text, int unit, Color ink, int stretch = 1);
// The width drawText gives `text`, without the space after its last letter.
int textWidth(const std::string& text, int unit);

// Characters with a drawn glyph (space to tilde; lower case shares the capitals' shapes).
bool hasGlyph(char c);

}  // namespace quarvel::datagen
