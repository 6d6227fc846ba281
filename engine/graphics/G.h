#pragma once
// The drawing interface handed to drawing listeners. Arguments are logical
// pixels, turned into device pixels by scaleX/scaleY and drawn relative to the
// pen (x, y): the top-left corner of an actor (a scene position, shifted by the
// camera unless the actor is on the HUD) or of the screen. Shapes and text go
// to `graphics`; bitmaps go, as tile records, to the graphics of `canvas`.
// Every call before a target is set draws nothing.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

class Actor;
class Font;

class G : public runtime::Object {
    RUNTIME_CLASS()
public:
    G();

    runtime::Ref<Font> defaultFont;
    runtime::Ref<platform::Graphics> graphics;
    runtime::Ref<platform::Sprite> canvas;
    double x = 0, y = 0;
    double scaleX = 1, scaleY = 1;
    double alpha = 1;
    platform::BlendMode blendMode = platform::BlendMode::NORMAL;
    std::int32_t strokeSize = 0;
    std::int32_t fillColor = 0;
    std::int32_t strokeColor = 0;
    runtime::Ref<Font> font;
    runtime::Dynamic fontData;
    runtime::Ref<platform::Matrix> mtx;
    runtime::Ref<platform::Rectangle> rect;
    runtime::Ref<platform::Rectangle> rect2;
    runtime::Ref<platform::Point> point;
    runtime::Ref<platform::Point> point2;
    std::vector<double> data;
    bool drawPoly = false;
    std::int32_t pointCounter = 0;
    double firstX = 0, firstY = 0;
    bool drawActor = false;
    runtime::Ref<Actor> actor;
    std::vector<double> drawData;

    static runtime::Ref<runtime::Object> fontCache;

    virtual void resetGraphicsSettings();
    virtual void setFont(const runtime::Ref<Font>& f);
    virtual void startGraphics();
    virtual void endGraphics();
    virtual void translate(double dx, double dy);
    virtual void moveTo(double mx, double my);
    virtual void translateToScreen();
    virtual void translateToActor(const runtime::Ref<Actor>& a);
    virtual void drawString(const std::string& text, double tx, double ty);
    virtual void drawLine(double x1, double y1, double x2, double y2);
    virtual void fillPixel(double px, double py);
    virtual void drawRect(double rx, double ry, double w, double h);
    virtual void fillRect(double rx, double ry, double w, double h);
    virtual void drawRoundRect(double rx, double ry, double w, double h, double arc);
    virtual void fillRoundRect(double rx, double ry, double w, double h, double arc);
    virtual void drawCircle(double cx, double cy, double r);
    virtual void fillCircle(double cx, double cy, double r);
    virtual void beginFillPolygon();
    virtual void endDrawingPolygon();
    virtual void beginDrawPolygon();
    virtual void addPointToPolygon(double px, double py);
    virtual void drawImage(const runtime::Ref<platform::BitmapData>& img, double ix, double iy, double angle = 0);
    virtual std::int32_t toARGB(std::int32_t rgb, std::int32_t a);
    virtual void resetFont();

    // Forgets a camera shift left in the pen (the pen is being put anew).
    void dropShift();

private:
    // Whether the pen is a scene position that the camera moves.
    bool cameraShifts() const;
    // Adds the camera offset to the pen; undoShift takes off what was added.
    void applyShift();
    void undoShift();
    void applyStroke();
    void clearLineStyle();
    void beginPolygon(bool outline);
    // One shape: shift, stroke, the call (with fill), shift undone, line style cleared.
    template <class Draw>
    void shape(bool filled, Draw&& draw);

    // The camera offset now in the pen (0 when none).
    double shiftX_ = 0, shiftY_ = 0;
    bool shifted_ = false;
};

}  // namespace quarvel
