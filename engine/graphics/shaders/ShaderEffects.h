#pragma once
// The kinds of ready-made effect. Each builds its pass from a fragment program
// carried here (or given at run time, or read from the data folder) and sets
// its parameters; a null argument by name takes the default.

#include <cstdint>
#include <optional>
#include <string>

#include "engine/graphics/shaders/BasicShader.h"

namespace quarvel {

class TintShader : public BasicShader {
    RUNTIME_CLASS()
public:
    // color as 0xRRGGBB.
    explicit TintShader(std::int32_t color, double amount = 1);
    virtual void setAmount(double amount);
    virtual void setColor(std::int32_t color);
};

class SharpenShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit SharpenShader(double amount = 2);
    virtual void setAmount(double amount);
};

class SepiaShader : public BasicShader {
    RUNTIME_CLASS()
public:
    SepiaShader();
};

class ScanlineShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit ScanlineShader(double scale = 1);
    virtual void setScale(double scale);
};

class InvertShader : public BasicShader {
    RUNTIME_CLASS()
public:
    InvertShader();
};

// A fragment program given as text.
class InlineShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit InlineShader(const std::string& source);
};

class HueShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit HueShader(double hue = 0, bool inDegrees = true);
    virtual void setHue(double hue, std::optional<bool> inDegrees);
};

class GrayscaleShader : public BasicShader {
    RUNTIME_CLASS()
public:
    GrayscaleShader();
};

class GrainShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit GrainShader(double grainAmount = 0.05, bool colored = false, double colorAmount = 0.6,
                         double grainSize = 1.6, double luminance = 1);
    virtual void enableColor();
    virtual void disableColor();
    virtual void setGrainAmount(double value);
    virtual void setColorAmount(double value);
    virtual void setGrainSize(double value);
    virtual void setLuminance(double value);
};

// A program read from "assets/data/" + name.
class ExternalShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit ExternalShader(const std::string& name);
};

class CSBShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit CSBShader(double contrast = 1, double brightness = 1, double saturation = 1);
    virtual void setContrast(double value);
    virtual void setBrightness(double value);
    virtual void setSaturation(double value);
    // One property set, the two others at 1: "contrast", "saturation", or any
    // other text for brightness.
    static runtime::Ref<CSBShader> create(const std::string& property = "contrast", double value = 1);
};

class BlurShader : public BasicShader {
    RUNTIME_CLASS()
public:
    explicit BlurShader(double radius = 2, double dirx = 1, double diry = 1);
    virtual void setRadius(double value);
    virtual void setDirectionX(double value);
    virtual void setDirectionY(double value);
};

class BloomShader : public BasicShader {
    RUNTIME_CLASS()
public:
    BloomShader(double currPixelWeight = 0.25, double neighborPixelWeight = 0.004, double sampleX = 4,
                double sampleY = 3, double lowThreshold = 0.4, double mediumThreshold = 0.6,
                double lowMultiplier = 0.012, double mediumMultiplier = 0.009, double highMultiplier = 0.0075);
};

// Registers the effect classes by name.
void registerShaderClasses();

}  // namespace quarvel
