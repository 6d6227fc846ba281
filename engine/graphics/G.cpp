/*
 * Turns drawing calls into scaled platform calls relative to a pen that callers place first. A
 * shape adds the camera offset to the pen, sets the line style, draws, then takes both back.
 * Polygons spread that same sequence over several calls: begin, add points, end. Text and images
 * add the camera offset to a computed position and leave the pen alone. Colours, alpha, stroke and
 * font are shared state that lasts from call to call until changed or reset.
 */
#include "engine/graphics/G.h"

#include <cmath>

#include "engine/data/Font.h"
#include "engine/world/Actor.h"
#include "engine/run/GameSettings.h"
#include "engine/run/RunValues.h"
#include "platform/display/Tilesheet.h"
#include "runtime/Number.h"

namespace quarvel {

using runtime::make;
using runtime::Ref;

Ref<runtime::Object> G::fontCache;

G::G()
    : defaultFont(make<Font>(-1, 0, "", true)),
      scaleX(RunValues::SCALE),
      scaleY(RunValues::SCALE),
      rect(make<platform::Rectangle>(0, 0, 0, 0)),
      rect2(make<platform::Rectangle>(0, 0, 0, 0)),
      point(make<platform::Point>(0, 0)),
      point2(make<platform::Point>(0, 0)),
      data{0, 0, 0} {
    // Starting on the default font lets text be drawn before setFont is called.
    font = defaultFont;
}

void G::resetGraphicsSettings() {
    strokeSize = 0;
    alpha = 1;
    fillColor = 0;
    strokeColor = 0;
    font = defaultFont;
}

// A null font is ignored and the current one stays; resetFont is the way back to the default.
void G::setFont(const Ref<Font>& f) {
    if (f && f != font) font = f;
}

void G::resetFont() { font = defaultFont; }

// A scene position without an actor also follows the camera; an actor on the HUD does not.
bool G::cameraShifts() const { return drawActor && (!actor || !actor->isHUD); }

void G::applyShift() {
    if (!cameraShifts()) return;
    // The added offset is remembered, so undoShift subtracts the same amount even if the camera
    // moves before endGraphics.
    shiftX_ = RunValues::cameraX;
    shiftY_ = RunValues::cameraY;
    x += shiftX_;
    y += shiftY_;
    shifted_ = true;
}

void G::dropShift() {
    shiftX_ = shiftY_ = 0;
    shifted_ = false;
}

void G::undoShift() {
    if (!shifted_) return;
    x -= shiftX_;
    y -= shiftY_;
    shiftX_ = shiftY_ = 0;
    shifted_ = false;
}

void G::applyStroke() {
    if (!graphics) return;
    // Calling lineStyle without arguments turns the outline off, so a zero stroke draws no line.
    if (strokeSize == 0)
        graphics->lineStyle();
    else
        graphics->lineStyle(static_cast<double>(strokeSize), static_cast<std::uint32_t>(strokeColor), alpha);
}

void G::clearLineStyle() {
    if (graphics) graphics->lineStyle();
}

void G::startGraphics() {
    applyShift();
    applyStroke();
}

void G::endGraphics() {
    undoShift();
    clearLineStyle();
}

void G::translate(double dx, double dy) {
    x += dx * scaleX;
    y += dy * scaleY;
}

void G::moveTo(double mx, double my) {
    if (!drawActor) {
        x = mx * scaleX;
        y = my * scaleY;
        return;
    }
    // Going back to the actor's corner first keeps successive moves from adding up: each is
    // measured from that corner.
    if (actor) translateToActor(actor);
    x += mx * scaleX;
    y += my * scaleY;
}

void G::translateToScreen() {
    dropShift();
    drawActor = false;
    actor = nullptr;
    x = 0;
    y = 0;
}

void G::translateToActor(const Ref<Actor>& a) {
    if (!a) return;
    // The pen is about to be overwritten, so an old shift must be forgotten rather than subtracted
    // from the new position later.
    dropShift();
    drawActor = true;
    actor = a;
    if (a->smoothMove) {
        double ox = a->currOffset ? a->currOffset->x : 0, oy = a->currOffset ? a->currOffset->y : 0;
        // drawX is treated as the middle of the image, so half the size is taken off to reach the
        // corner. With drawX 100, cacheWidth 33, no offset and scaleX 2, the half is floored to 16
        // and x becomes 168.
        x = scaleX * (a->drawX - std::floor(a->cacheWidth / 2) - ox);
        y = scaleY * (a->drawY - std::floor(a->cacheHeight / 2) - oy);
    } else {
        x = a->colX * scaleX;
        y = a->colY * scaleY;
    }
}

template <class Draw>
void G::shape(bool filled, Draw&& draw) {
    if (!graphics) return;
    applyShift();
    applyStroke();
    if (filled) graphics->beginFill(static_cast<std::uint32_t>(fillColor), alpha);
    // The callbacks read x and y when they run, so they must be called after applyShift and before
    // undoShift.
    draw(*graphics);
    if (filled) graphics->endFill();
    undoShift();
    clearLineStyle();
}

void G::drawString(const std::string& text, double tx, double ty) {
    if (!graphics) return;
    if (!font) font = defaultFont;
    if (!font || !font->font) return;
    // The camera offset goes into these local copies, so there is no shift to undo afterwards.
    double px = x + tx * scaleX, py = y + ty * scaleY;
    if (cameraShifts()) {
        px += RunValues::cameraX;
        py += RunValues::cameraY;
    }
    drawData.clear();
    font->font->render(drawData, text, 0, alpha, runtime::truncate(px), runtime::truncate(py), font->letterSpacing,
                       font->fontScale, 0, false);
    font->font->drawText(*graphics, drawData);
}

void G::drawLine(double x1, double y1, double x2, double y2) {
    shape(false, [&](platform::Graphics& gr) {
        gr.moveTo(x + x1 * scaleX, y + y1 * scaleY);
        gr.lineTo(x + x2 * scaleX, y + y2 * scaleY);
    });
}

void G::fillPixel(double px, double py) {
    if (!graphics) return;
    const double S = RunValues::SCALE;
    applyShift();
    applyStroke();
    // This cancels the stroke set just before, so the square is filled without an outline.
    clearLineStyle();
    graphics->beginFill(static_cast<std::uint32_t>(fillColor), alpha);
    // The offset and the side are cut to whole numbers after scaling by the global scale; the pen
    // itself is added uncut.
    graphics->drawRect(x + runtime::truncate(px * S), y + runtime::truncate(py * S), runtime::truncate(S),
                       runtime::truncate(S));
    graphics->endFill();
    undoShift();
    clearLineStyle();
}

void G::drawRect(double rx, double ry, double w, double h) {
    shape(false, [&](platform::Graphics& gr) { gr.drawRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY); });
}

void G::fillRect(double rx, double ry, double w, double h) {
    shape(true, [&](platform::Graphics& gr) { gr.drawRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY); });
}

void G::drawRoundRect(double rx, double ry, double w, double h, double arc) {
    shape(false, [&](platform::Graphics& gr) {
        gr.drawRoundRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY, arc, arc);
    });
}

void G::fillRoundRect(double rx, double ry, double w, double h, double arc) {
    shape(true, [&](platform::Graphics& gr) {
        gr.drawRoundRect(x + rx * scaleX, y + ry * scaleY, w * scaleX, h * scaleY, arc, arc);
    });
}

void G::drawCircle(double cx, double cy, double r) {
    // The radius is scaled by scaleX on both axes, so the circle stays round even if scaleY
    // differs.
    shape(false, [&](platform::Graphics& gr) { gr.drawCircle(x + cx * scaleX, y + cy * scaleY, r * scaleX); });
}

void G::fillCircle(double cx, double cy, double r) {
    shape(true, [&](platform::Graphics& gr) { gr.drawCircle(x + cx * scaleX, y + cy * scaleY, r * scaleX); });
}

void G::beginPolygon(bool outline) {
    if (!graphics) return;
    // A polygon left open (fewer than two points) still holds its shift: take
    // it off, so the pen is shifted once.
    undoShift();
    drawPoly = outline;
    applyShift();
    applyStroke();
    graphics->moveTo(x, y);
    pointCounter = 0;
}

void G::beginFillPolygon() { beginPolygon(false); }

void G::beginDrawPolygon() { beginPolygon(true); }

void G::addPointToPolygon(double px, double py) {
    if (!graphics) return;
    px *= scaleX;
    py *= scaleY;
    if (pointCounter == 0) {
        // The first point is kept already scaled but without the pen, and endDrawingPolygon adds
        // the pen when it closes the outline.
        firstX = px;
        firstY = py;
        graphics->moveTo(x + px, y + py);
        if (!drawPoly) graphics->beginFill(static_cast<std::uint32_t>(fillColor), alpha);
    }
    ++pointCounter;
    graphics->lineTo(x + px, y + py);
}

void G::endDrawingPolygon() {
    if (!graphics || pointCounter < 2) return;
    // The closing line must be drawn while the camera shift is still in the pen, or it would end
    // away from the first point.
    graphics->lineTo(x + firstX, y + firstY);
    if (!drawPoly) graphics->endFill();
    undoShift();
    clearLineStyle();
}

void G::drawImage(const Ref<platform::BitmapData>& img, double ix, double iy, double angle) {
    if (!img || !canvas) return;
    ix *= scaleX;
    iy *= scaleY;
    rect->x = 0;
    rect->y = 0;
    rect->width = img->width();
    rect->height = img->height();
    point->x = x + ix;
    point->y = y + iy;
    if (cameraShifts()) {
        point->x += RunValues::cameraX;
        point->y += RunValues::cameraY;
    }
    auto sheet = make<platform::Tilesheet>(img);
    point2->x = 0;
    point2->y = 0;
    sheet->addTileRect(*rect, point2.get());
    std::int32_t flags;
    if (angle == 0) {
        // The order of the record must match the flags: x, y, tile number, then the angle if
        // rotation is flagged, then alpha. The sheet is new and holds one tile, hence number 0.
        data.assign({point->x, point->y, 0, alpha});
        flags = platform::Tilesheet::TILE_ALPHA;
    } else {
        data.assign({point->x, point->y, 0, angle, alpha});
        flags = platform::Tilesheet::TILE_ROTATION | platform::Tilesheet::TILE_ALPHA;
    }
    sheet->drawTiles(canvas->graphics(), data, GameSettings::antialias(), flags);
}

std::int32_t G::toARGB(std::int32_t rgb, std::int32_t a) {
    // Multiplying by 2^24 moves a into the top byte, and unsigned arithmetic avoids signed
    // overflow. An a of 255 with rgb 65280 gives 0xFF00FF00, which reads as -16711936 when signed.
    // The parts are added, so rgb must have an empty top byte.
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * 16777216u + static_cast<std::uint32_t>(rgb));
}

}  // namespace quarvel
