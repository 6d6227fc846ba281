#pragma once
// "LabelBehavior": a short text that rises 100 pixels and fades out over its
// time, drawn in the font of its type (0 points, 1 time, 2 stars), after which
// the label's actor goes back to its type's pool. A label with no font is
// traced and rises and fades without text.

#include <string>

#include "game/support/GameScript.h"

namespace quarvel {
class Font;
}

namespace scripts {

class Design_174_174_LabelBehavior : public ActorBehavior<Design_174_174_LabelBehavior> {
    RUNTIME_CLASS()
public:
    static constexpr int kPointsFont = 270, kTimeFont = 269, kStarsFont = 271;
    static constexpr double kRise = 100, kWidth = 100, kHeight = 20;

    using GameScript::GameScript;
    static const auto& attributes();

    runtime::Ref<quarvel::Font> _font;
    std::string _text;
    double _time = 2.0;
    double _type = 0;
    runtime::Dynamic _image;

    void init() override {}
    void _customEvent_FlyLabel();
    void _customBlock_FlyLabel(double type, const std::string& text, double time);

    // The font of a label type, or 0 when the type keeps its font.
    static int fontOfType(double type);
};

}  // namespace scripts
