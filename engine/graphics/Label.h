#pragma once
// A sprite showing a text in a bitmap font: the text is broken into lines (at
// line breaks and, in a field of fixed width, by wrapping at words or cutting
// the row), each line aligned, and a background, an outline or a drop shadow
// and the glyphs are drawn into the sprite's own graphics. Every change made
// through a setter redraws at once.

#include <cstdint>
#include <string>
#include <vector>

#include "engine/graphics/fonts/BitmapFont.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

struct TextAlign {
    static constexpr std::int32_t LEFT = 1;
    static constexpr std::int32_t RIGHT = 2;
    static constexpr std::int32_t CENTER = 3;
};

class Label : public platform::Sprite {
    RUNTIME_CLASS()
public:
    // Without a font the stored "default" font is used (generated when missing).
    explicit Label(runtime::Ref<fonts::BitmapFont> font = nullptr);

    runtime::Ref<fonts::BitmapFont> _font;
    std::string _text;
    std::int32_t _color = 0;
    bool _useColor = true;
    bool _outline = false;
    std::int32_t _outlineColor = 0;
    bool _shadow = false;
    std::int32_t _shadowColor = 0;
    bool _background = false;
    std::int32_t _backgroundColor = 0xFFFFFF;
    std::int32_t _alignment = TextAlign::LEFT;
    std::int32_t _padding = 0;
    std::int32_t _lineSpacing = 0;
    std::int32_t _letterSpacing = 0;
    double _fontScale = 1.0;
    bool _autoUpperCase = false;
    bool _wordWrap = true;
    bool _fixedWidth = true;
    bool _pendingTextChange = false;
    std::int32_t _fieldWidth = 1;
    bool _multiLine = false;
    double _alpha = 1.0;
    std::vector<double> _drawData;
    runtime::Ref<platform::Graphics> canvas;

    virtual void destroy();
    virtual std::string get_text() { return _text; }
    // "\\n" (backslash, n) becomes a line break; null text counts as empty.
    virtual std::string set_text(const std::string& text);
    virtual void updateBitmapData();
    virtual void update();
    virtual bool get_background() { return _background; }
    virtual bool set_background(bool v);
    virtual std::int32_t get_backgroundColor() { return _backgroundColor; }
    virtual std::int32_t set_backgroundColor(std::int32_t v);
    virtual bool get_shadow() { return _shadow; }
    virtual bool set_shadow(bool v);
    virtual std::int32_t get_shadowColor() { return _shadowColor; }
    virtual std::int32_t set_shadowColor(std::int32_t v);
    virtual std::int32_t get_padding() { return _padding; }
    virtual std::int32_t set_padding(std::int32_t v);
    virtual std::int32_t get_color() { return _color; }
    virtual std::int32_t set_color(std::int32_t v);
    virtual bool get_useColor() { return _useColor; }
    virtual bool set_useColor(bool v);
    // The field width; 0 or less becomes 1. Returns the stored width.
    virtual std::int32_t setWidth(std::int32_t v);
    virtual std::int32_t get_alignment() { return _alignment; }
    virtual std::int32_t set_alignment(std::int32_t v);
    virtual bool get_multiLine() { return _multiLine; }
    virtual bool set_multiLine(bool v);
    virtual bool get_outline() { return _outline; }
    virtual bool set_outline(bool v);
    virtual std::int32_t get_outlineColor() { return _outlineColor; }
    virtual std::int32_t set_outlineColor(std::int32_t v);
    virtual runtime::Ref<fonts::BitmapFont> get_font() { return _font; }
    virtual runtime::Ref<fonts::BitmapFont> set_font(const runtime::Ref<fonts::BitmapFont>& v);
    virtual std::int32_t get_lineSpacing() { return _lineSpacing; }
    virtual std::int32_t set_lineSpacing(std::int32_t v);
    // The glyphs' and background's alpha (not the sprite's display alpha).
    void setAlpha(double v) override;
    virtual double getAlpha() { return _alpha; }
    virtual double get_fontScale() { return _fontScale; }
    virtual double set_fontScale(double v);
    virtual std::int32_t get_letterSpacing() { return _letterSpacing; }
    virtual std::int32_t set_letterSpacing(std::int32_t v);
    virtual bool get_autoUpperCase() { return _autoUpperCase; }
    virtual bool set_autoUpperCase(bool v);
    virtual bool get_wordWrap() { return _wordWrap; }
    virtual bool set_wordWrap(bool v);
    virtual bool get_fixedWidth() { return _fixedWidth; }
    virtual bool set_fixedWidth(bool v);
    virtual void updateGlyphs(bool a = false, bool b = false, bool c = false);

    // The lines of the last layout and its size (for tests and callers).
    const std::vector<std::string>& lines() const { return lines_; }
    double totalWidth() const { return totalWidth_; }
    double totalHeight() const { return totalHeight_; }

private:
    std::int32_t textWidth(const std::string& s);
    void buildLines();
    void redraw();

    std::vector<std::string> lines_;
    double textWidth_ = 0;
    double totalWidth_ = 0, totalHeight_ = 0;
};

}  // namespace quarvel
