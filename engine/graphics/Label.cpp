/*
 * Turns a text and its style settings into lines of glyphs drawn on the label's own canvas. The
 * setters store a value and, if it changed, call redraw, which marks the layout stale and runs
 * update; updateBitmapData then breaks the text into lines_, sizes the label, and paints
 * background, outline or shadow, and glyphs in that order. Layout and drawing both need _font, so
 * without one nothing is drawn and the stale mark stays set. Through the setters, outline and
 * shadow exclude each other.
 */
#include "engine/graphics/Label.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/graphics/fonts/DefaultFontGenerator.h"

namespace quarvel {

using fonts::BitmapFont;
using runtime::Ref;

namespace {

std::string upperCaseOf(std::string s) {
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // a plain char above 127 can be.
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Empty pieces are kept: "a\n\nb" split at line breaks gives "a", "" and "b", and an empty string
// gives one empty piece. The result therefore has at least one element, which buildLines relies on
// when it cuts the rows down to the first.
std::vector<std::string> splitLabelText(const std::string& s, char sep) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = s.find(sep, start);
        if (at == std::string::npos) {
            out.push_back(s.substr(start));
            return out;
        }
        out.push_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::string withoutLastChar(const std::string& s) { return s.empty() ? s : s.substr(0, s.size() - 1); }

std::string withoutTrailingSpace(const std::string& s) {
    return !s.empty() && s.back() == ' ' ? s.substr(0, s.size() - 1) : s;
}

}  // namespace

Label::Label(Ref<BitmapFont> font) : _font(std::move(font)) {
    // The canvas has to be set before update() below, which draws into it.
    canvas = graphicsRef();
    if (!_font) {
        if (!BitmapFont::fetch("default")) fonts::DefaultFontGenerator::generateAndStoreDefaultFont();
        _font = BitmapFont::fetch("default");
    }
    // Without this mark update() would return at once, and a new label would have no layout. The
    // virtual call runs Label's own update here, even when a subclass is being built.
    _pendingTextChange = true;
    update();
}

// Leaves the last drawing on the canvas. Setters called afterwards still store their values, but
// updateBitmapData returns early until set_font supplies a font.
void Label::destroy() { _font = nullptr; }

std::string Label::set_text(const std::string& text) {
    std::string converted;
    converted.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // The bounds test keeps a lone backslash at the end of the text as it is. For a,
        // backslash, n, b the four characters become three, with the extra ++i stepping over the
        // n.
        if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
            converted += '\n';
            ++i;
        } else {
            converted += text[i];
        }
    }
    if (converted != _text) {
        _text = _autoUpperCase ? upperCaseOf(converted) : converted;
        _pendingTextChange = true;
        update();
    }
    return _text;
}

void Label::update() {
    if (_pendingTextChange) updateBitmapData();
}

std::int32_t Label::textWidth(const std::string& s) { return _font->getTextWidth(s, _letterSpacing, _fontScale); }

void Label::buildLines() {
    // Starting from the field width makes it the minimum text width, even when _fixedWidth is off
    // and the rows are longer or shorter.
    double width = _fieldWidth;
    lines_.clear();
    std::vector<std::string> rows = splitLabelText(_text, '\n');
    if (!_multiLine) rows.resize(1);
    for (const std::string& row : rows) {
        if (!_fixedWidth) {
            lines_.push_back(row);
            width = std::floor(std::max(width, static_cast<double>(textWidth(row))));
            continue;
        }
        std::vector<std::string> words = row.empty() ? std::vector<std::string>{} : splitLabelText(row, ' ');
        if (words.empty()) {
            lines_.emplace_back();
            continue;
        }
        std::string current;
        std::size_t index = 0;
        while (index < words.size()) {
            bool endedLine = false;
            // This refers into words, so it must not be read after the erase calls below;
            // candidate is a separate copy.
            const std::string& word = words[index];
            const std::string candidate = current + word + " ";
            if (_wordWrap) {
                // The trailing space counts towards the width. With characters 10 wide and a field
                // of 50, "ab cd ef" gives "ab", "cd" and "ef", because "ab cd " measures 60. Each
                // pass takes a word or removes at least one, so the loop ends.
                if (textWidth(candidate) > _fieldWidth) {
                    if (current.empty())
                        words.erase(words.begin() + static_cast<std::ptrdiff_t>(index));
                    else
                        lines_.push_back(withoutLastChar(current));
                    current.clear();
                    // The words already placed are removed and index restarts at 0 for the next
                    // line. Without _multiLine the rest of the row is discarded, leaving one line.
                    if (_multiLine)
                        words.erase(words.begin(), words.begin() + static_cast<std::ptrdiff_t>(index));
                    else
                        words.clear();
                    index = 0;
                    endedLine = true;
                } else {
                    current = candidate;
                    ++index;
                }
            } else if (textWidth(candidate) <= _fieldWidth) {
                current = candidate;
                ++index;
            } else {
                // Cut the row: keep every letter that fits, end at the first that
                // does not (or after the word when only its space is too much).
                for (char letter : word) {
                    // With characters 10 wide and a field of 50, "ab cdef" is cut to "ab cd": the
                    // e would bring it to 60.
                    if (textWidth(current + letter) > _fieldWidth) break;
                    current += letter;
                }
                // Only a space may go here. When no letter of the word fitted, current ends in the
                // separator; otherwise it ends in a letter that must stay.
                lines_.push_back(withoutTrailingSpace(current));
                current.clear();
                index = words.size();
                endedLine = true;
            }
            // Writes the row's last line, whose final character is the space added by candidate.
            // endedLine stops a row that was just wrapped or cut from adding an extra empty line.
            if (index >= words.size() && !endedLine) {
                lines_.push_back(withoutLastChar(current));
                width = std::floor(std::max(width, static_cast<double>(textWidth(lines_.back()))));
            }
        }
    }
    textWidth_ = width;
}

void Label::updateBitmapData() {
    // Returning before the flag is cleared lets a later update() try again.
    if (!_font) return;
    buildLines();
    const auto n = static_cast<std::int32_t>(lines_.size());
    const std::int32_t H = _font->getFontHeight();
    totalWidth_ = textWidth_ + 2 * _padding + (_outline ? 2 : 0);
    // Two lines of height 10 at scale 1, with a shadow, no padding and a line spacing of 3, give
    // 20 + 1 + 3 = 24. Spacing lies between lines, hence n - 1.
    totalHeight_ = std::floor(std::max(1.0, _fontScale * n * H + (_shadow ? 1 : 0) + (_outline ? 2 : 0)) + 2 * _padding) +
                   (n > 0 ? (n - 1) * _lineSpacing : 0);

    canvas->clear();
    if (_background) {
        canvas->beginFill(static_cast<std::uint32_t>(_backgroundColor), _alpha);
        canvas->drawRect(0, 0, totalWidth_, totalHeight_);
        canvas->endFill();
    }
    _drawData.clear();
    for (std::int32_t k = 0; k < n; ++k) {
        const std::string& line = lines_[static_cast<std::size_t>(k)];
        const double w = textWidth(line);
        const double lineY = k * (std::floor(_fontScale * H) + _lineSpacing);
        double lineX = 0, shiftY = 0;
        if (_alignment == TextAlign::CENTER)
            lineX = std::floor(((_fixedWidth ? _fieldWidth : totalWidth_) - w) * 0.5);
        else if (_alignment == TextAlign::RIGHT)
            lineX = _fixedWidth ? _fieldWidth - w : totalWidth_ - w - 2 * _padding;
        auto renderAt = [&](std::int32_t color, double px, double py, bool useColor) {
            _font->render(_drawData, line, color, _alpha, static_cast<std::int32_t>(px), static_cast<std::int32_t>(py),
                          _letterSpacing, _fontScale, 0, useColor);
        };
        if (_outline) {
            // Nine copies at offsets 0 to 2 in both directions form the outline; the main glyphs
            // are then moved by 1 each way to sit in its middle.
            for (std::int32_t a = 0; a <= 2; ++a)
                for (std::int32_t b = 0; b <= 2; ++b)
                    renderAt(_outlineColor, _padding + lineX + b, _padding + lineY + a, true);
            lineX += 1;
            shiftY = 1;
        }
        if (_shadow) renderAt(_shadowColor, _padding + lineX + 1, _padding + lineY + shiftY + 1, true);
        renderAt(_color, _padding + lineX, _padding + lineY + shiftY, _useColor);
    }
    // The glyph data of all lines is gathered first and drawn in one call, after the background,
    // so the text lies on top.
    _font->drawText(*canvas, _drawData);
    _pendingTextChange = false;
}

void Label::redraw() {
    _pendingTextChange = true;
    update();
}

namespace {

// The common rule of the setters: a changed value is stored and redrawn.
template <class T>
bool changeLabelField(T& field, const T& v) {
    // The result tells the setter whether to redraw, so setting an equal value costs no new
    // layout.
    if (field == v) return false;
    field = v;
    return true;
}

}  // namespace

bool Label::set_background(bool v) {
    if (changeLabelField(_background, v)) redraw();
    return v;
}

std::int32_t Label::set_backgroundColor(std::int32_t v) {
    // While the background is hidden the colour is only stored; set_background(true) redraws with
    // it later.
    if (changeLabelField(_backgroundColor, v) && _background) redraw();
    return v;
}

bool Label::set_shadow(bool v) {
    if (changeLabelField(_shadow, v)) {
        _outline = false;
        updateGlyphs();
        redraw();
    }
    return v;
}

std::int32_t Label::set_shadowColor(std::int32_t v) {
    if (changeLabelField(_shadowColor, v)) {
        updateGlyphs();
        redraw();
    }
    return v;
}

std::int32_t Label::set_padding(std::int32_t v) {
    if (changeLabelField(_padding, v)) redraw();
    return v;
}

std::int32_t Label::set_color(std::int32_t v) {
    if (changeLabelField(_color, v)) {
        updateGlyphs();
        redraw();
    }
    return v;
}

bool Label::set_useColor(bool v) {
    if (changeLabelField(_useColor, v)) redraw();
    return v;
}

std::int32_t Label::setWidth(std::int32_t v) {
    // Clamping before the comparison means that 0 on a field already 1 wide causes no redraw.
    if (v <= 0) v = 1;
    if (changeLabelField(_fieldWidth, v)) redraw();
    return _fieldWidth;
}

std::int32_t Label::set_alignment(std::int32_t v) {
    if (changeLabelField(_alignment, v)) redraw();
    return v;
}

bool Label::set_multiLine(bool v) {
    if (changeLabelField(_multiLine, v)) redraw();
    return v;
}

bool Label::set_outline(bool v) {
    if (changeLabelField(_outline, v)) {
        _shadow = false;
        updateGlyphs();
        redraw();
    }
    return v;
}

std::int32_t Label::set_outlineColor(std::int32_t v) {
    if (changeLabelField(_outlineColor, v)) {
        updateGlyphs();
        redraw();
    }
    return v;
}

Ref<BitmapFont> Label::set_font(const Ref<BitmapFont>& v) {
    if (changeLabelField(_font, v)) {
        updateGlyphs();
        redraw();
    }
    return v;
}

std::int32_t Label::set_lineSpacing(std::int32_t v) {
    const auto stored = static_cast<std::int32_t>(std::floor(std::abs(static_cast<double>(v))));
    if (v != _lineSpacing) {
        _lineSpacing = stored;
        redraw();
    }
    return v;
}

void Label::setAlpha(double v) {
    if (changeLabelField(_alpha, v)) redraw();
}

double Label::set_fontScale(double v) {
    // The sign is dropped in the stored scale but kept in the return value: -2 stores 2 and
    // returns -2.
    if (changeLabelField(_fontScale, std::abs(v))) {
        updateGlyphs();
        redraw();
    }
    return v;
}

std::int32_t Label::set_letterSpacing(std::int32_t v) {
    const auto stored = static_cast<std::int32_t>(std::floor(std::abs(static_cast<double>(v))));
    if (changeLabelField(_letterSpacing, stored)) redraw();
    return _letterSpacing;
}

bool Label::set_autoUpperCase(bool v) {
    // Switching on rewrites the stored text, so switching off again does not bring the lower-case
    // letters back.
    if (changeLabelField(_autoUpperCase, v) && v) set_text(upperCaseOf(_text));
    return v;
}

bool Label::set_wordWrap(bool v) {
    if (changeLabelField(_wordWrap, v)) redraw();
    return v;
}

bool Label::set_fixedWidth(bool v) {
    if (changeLabelField(_fixedWidth, v)) redraw();
    return v;
}

// Does nothing here, but the setters for glyph colours, outline, shadow, font and scale call it
// before redraw, so an override runs ahead of the new layout.
void Label::updateGlyphs(bool, bool, bool) {}

}  // namespace quarvel
