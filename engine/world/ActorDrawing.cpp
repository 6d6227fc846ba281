// The actor's drawing transform with smooth motion, body rescaling, drawing of
// its frame through the drawing interface, colour filters and blend modes.
#include <box2d/box2d.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/run/RunValues.h"
#include "engine/world/ActorHost.h"
#include "engine/graphics/animation/AbstractAnimation.h"
#include "engine/utils/BlendModes.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/world/Actor.h"
#include "engine/run/GameSettings.h"
#include "platform/display/Tilesheet.h"
#include "runtime/ClassInfo.h"

namespace quarvel {

using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Actor angles are kept in degrees, while the matrix rotation takes radians.
constexpr double kDegToRad = 0.01745329251994278;

// One axis of smooth motion: the drawn coordinate v follows the real one r.
double trail(double v, double r, double d, double multiplier, double minMove, double maxMove) {
    // Within minMove the drawn position lands exactly on the real one, which ends the motion
    // instead of creeping ever closer.
    if (d >= -minMove && d <= minMove) return r;
    double s = d * multiplier;
    if (d > minMove) {
        // Steps are at least minMove and gaps over maxMove jump. With multiplier 0.1, minMove 1
        // and maxMove 100, a gap of 50 moves 5, a gap of 5 moves 1, and a gap of 200 goes straight
        // to r.
        if (s <= minMove) return v + minMove;
        if (d > maxMove) return r;
        return v + s;
    }
    if (s >= -minMove) return v - minMove;
    if (d < -maxMove) return r;
    return v + s;
}

std::uint8_t clampChannel(double v) {
    // Fractions are cut, not rounded: 100.9 gives 100, but anything above 254 gives 255 and
    // anything below 1 gives 0.
    if (v > 254) return 255;
    if (v < 1) return 0;
    return static_cast<std::uint8_t>(v);
}

// Applies `f(r, g, b)` to every pixel that is not fully transparent.
template <class F>
void mapOpaquePixels(platform::BitmapData& image, F f) {
    auto& px = image.pixelsMutable();
    for (std::uint32_t& p : px) {
        // Alpha sits in the top byte and is written back unchanged, so filters alter colour only.
        std::uint32_t a = p >> 24;
        if (a == 0) continue;
        std::uint8_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
        f(r, g, b);
        p = (a << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
    }
    image.markChanged();
}

double element(const Ref<runtime::Array>& f, std::int32_t i) {
    // Missing trailing values read as 0, so a short filter list is accepted.
    return i < f->length() ? f->get(i).toFloat() : 0;
}

}  // namespace

void Actor::updateDrawingMatrix() {
    // While paused, the last matrix stays in place and smooth motion does not advance.
    if (paused) return;
    if (!smoothMove) {
        if (physicsMode == 0 && body) {
            drawX = body->GetPosition().x * RunValues::physicsScale;
            drawY = body->GetPosition().y * RunValues::physicsScale;
        } else {
            drawX = realX;
            drawY = realY;
        }
    } else {
        // The first smoothed update starts at the real position, so the actor does not slide in
        // from wherever drawX happened to be.
        if (!firstMove) {
            firstMove = true;
            drawX = realX;
            drawY = realY;
        }
        moveXDistance = realX - drawX;
        moveYDistance = realY - drawY;
        drawX = trail(drawX, realX, moveXDistance, moveMultiplier, minMove, maxMove);
        drawY = trail(drawY, realY, moveYDistance, moveMultiplier, minMove, maxMove);
    }
    const double S = RunValues::SCALE;
    double ox = currOrigin ? currOrigin->x : 0, oy = currOrigin ? currOrigin->y : 0;
    // The origin measured from the image centre. At scale 1 with a width of 32, an origin of 16
    // gives 0 and an origin of 0 gives -16.
    transformPoint->x = ox - cacheWidth * S * 0.5;
    transformPoint->y = oy - cacheHeight * S * 0.5;
    platform::Matrix& m = *transformMatrix;
    m.identity();
    // Scaling and rotation act about (0, 0), so the origin has to be moved there first and the
    // drawn position added last. Another order would make the actor swing around a different
    // point.
    m.translate(-transformPoint->x * S, -transformPoint->y * S);
    m.scale(realScaleX, realScaleY);
    if (realAngle != 0) m.rotate(realAngle * kDegToRad);
    if (GameSettings::flag("pixelsnap", false))
        m.translate(std::floor(drawX + 0.5) * S, std::floor(drawY + 0.5) * S);
    else
        m.translate(drawX * S, drawY * S);
    if (!transformObj) transformObj = make<platform::Matrix>();
    transformObj->a = m.a;
    transformObj->b = m.b;
    transformObj->c = m.c;
    transformObj->d = m.d;
    transformObj->tx = m.tx;
    transformObj->ty = m.ty;
    setTransformMatrix(m);
}

void Actor::scaleBody(double scaleX, double scaleY) {
    if (!body) return;
    if (!bodyScale) bodyScale = make<platform::Point>(1, 1);
    // Read once before the loop, so that all fixtures scale about the same point and keep their
    // places relative to each other.
    const b2Vec2 c = body->GetLocalCenter();
    const double bx = bodyScale->x, by = bodyScale->y;
    // scaleX and scaleY are absolute targets, and bodyScale holds what the shapes have now. Going
    // from 2 to 3 turns an offset of 4 into 4 / 2 * 3 = 6. Shapes other than circles and polygons
    // are left as they are.
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
        b2Shape* shape = f->GetShape();
        if (shape->GetType() == b2Shape::e_circle) {
            auto* circle = static_cast<b2CircleShape*>(shape);
            double fx = scaleX / bx, fy = scaleY / by;
            b2Vec2 d = circle->m_p - c;
            circle->m_p = b2Vec2(c.x + static_cast<float>(d.x * fx), c.y + static_cast<float>(d.y * fy));
            // A circle cannot become an ellipse, so the radius follows the x scale alone, while
            // the centre moves by both.
            circle->m_radius = static_cast<float>(std::abs(fx) * circle->m_radius);
        } else if (shape->GetType() == b2Shape::e_polygon) {
            auto* poly = static_cast<b2PolygonShape*>(shape);
            // Mirrors only when the sign changes from the current scale; going from -1 to -2 must
            // not flip the shape again.
            bool flipX = (bx > 0 && scaleX < 0) || (bx < 0 && scaleX > 0);
            bool flipY = (by > 0 && scaleY < 0) || (by < 0 && scaleY > 0);
            std::vector<b2Vec2> pts;
            pts.reserve(static_cast<std::size_t>(poly->m_count));
            for (std::int32_t i = 0; i < poly->m_count; ++i) {
                b2Vec2 w = poly->m_vertices[i] - c;
                double wx = w.x / std::abs(bx) * std::abs(scaleX);
                double wy = w.y / std::abs(by) * std::abs(scaleY);
                if (flipX) wx = -wx;
                if (flipY) wy = -wy;
                pts.emplace_back(c.x + static_cast<float>(wx), c.y + static_cast<float>(wy));
            }
            // Box2D keeps polygon vertices counter-clockwise. One mirror turns them clockwise, so
            // the order is reversed; two mirrors cancel out and need no change.
            if (flipX != flipY) std::reverse(pts.begin(), pts.end());
            poly->Set(pts.data(), static_cast<std::int32_t>(pts.size()));
        }
    }
    // The next call divides by these values, so neither scale may be 0.
    bodyScale->x = scaleX;
    bodyScale->y = scaleY;
}

void Actor::drawImage(const Ref<runtime::Object>& g) {
    auto* anim = currAnimationInterface();
    if (!anim || !g) return;
    const double S = RunValues::SCALE;
    double x = runtime::reflect::getField(g, "x").toFloat();
    double y = runtime::reflect::getField(g, "y").toFloat();
    if (runtime::reflect::getField(g, "drawActor").toBool()) {
        x += RunValues::cameraX;
        y += RunValues::cameraY;
    }
    if (realAngle > 0) {
        platform::Matrix& m = *drawMatrix;
        m.identity();
        // Unlike updateDrawingMatrix, this pivots on the image centre and ignores the origin. The
        // difference between the two translations is how far the origin moves the rotated image,
        // and it is added to x and y.
        transformPoint->x = -cacheWidth * S * 0.5;
        transformPoint->y = -cacheHeight * S * 0.5;
        m.translate(-transformPoint->x * S, -transformPoint->y * S);
        m.scale(realScaleX, realScaleY);
        m.rotate(realAngle * kDegToRad);
        m.translate(colX * S, colY * S);
        x += transformMatrix->tx - m.tx;
        y += transformMatrix->ty - m.ty;
    }
    anim->draw(g, x, y, realAngle * kDegToRad, runtime::reflect::getField(g, "alpha").toFloat());
}

Ref<platform::BitmapData> Actor::getCurrentImage() {
    auto* anim = currAnimationInterface();
    return anim ? anim->getCurrentImage() : nullptr;
}

void Actor::enableActorDrawing() {
    drawActor = true;
    // The cast gives null when the current animation is not a display object; the map is switched
    // in either case.
    if (auto* d = dynamic_cast<platform::DisplayObject*>(currAnimation.get())) d->setVisible(true);
    animationMap.setVisible(true);
}

void Actor::disableActorDrawing() {
    drawActor = false;
    if (auto* d = dynamic_cast<platform::DisplayObject*>(currAnimation.get())) d->setVisible(false);
    animationMap.setVisible(false);
}

void Actor::setFilter(const Ref<runtime::Array>& filters) {
    // An empty list (or no list) applies nothing.
    if (!filters || filters->length() == 0) return;
    // Only the first filter is applied. Its element 0 is the kind, and the numbers follow from
    // element 1.
    Ref<runtime::Array> f = filters->get(0).asArray();
    if (!f || f->length() == 0) return;
    const std::string kind = f->get(0).toString();

    // The backup is made once and not renewed, so it holds the pixels from before the first pixel
    // filter, and later filters work on top of earlier ones. A tint leaves the pixels alone and
    // needs no backup.
    if (kind != "TintFilter" && !animsBackedUp) {
        backupAnimationMap.clear();
        for (auto& [name, a] : animationMap) {
            if (!a || !a->tilesheet || !a->tilesheet->image()) continue;
            backupAnimationMap[name] = a->tilesheet->image()->clone();
            // A second clone becomes the actor's own sheet, so filtering does not write into the
            // image held by the old tilesheet.
            auto sheet = make<platform::Tilesheet>(a->tilesheet->image()->clone());
            for (std::int32_t i = 0; i < a->numFrames; ++i) {
                std::int32_t across = std::max(a->framesAcross, 1);
                // Frames run row by row: with 4 across and 32 by 32 frames, frame 6 is column 2,
                // row 1, at (64, 32).
                sheet->addTileRect(platform::Rectangle((i % across) * a->frameWidth, (i / across) * a->frameHeight,
                                                       a->frameWidth, a->frameHeight));
            }
            a->tilesheet = sheet;
            a->updateBitmap();
        }
        animsBackedUp = true;
    }

    if (kind == "TintFilter") {
        tint = true;
        // Element 4 is the strength, 1 if absent. A red of 0.2 at strength 0.75 gives 0.2 + 0.25 =
        // 0.45; at strength 0 the colours reach 1.
        double k = 1 - (f->length() > 4 ? f->get(4).toFloat() : 1);
        for (auto& [name, a] : animationMap) {
            if (!a) continue;
            a->tint = true;
            a->redValue = std::min(element(f, 1) + k, 1.0);
            a->greenValue = std::min(element(f, 2) + k, 1.0);
            a->blueValue = std::min(element(f, 3) + k, 1.0);
            a->updateBitmap();
        }
        return;
    }

    double m[12];
    // The values form three rows of five, one for each output channel. The fourth of each row is
    // not read, and the fifth is the constant added at the end.
    const std::int32_t idx[12] = {1, 2, 3, 5, 6, 7, 8, 10, 11, 12, 13, 15};
    for (int i = 0; i < 12; ++i) m[i] = element(f, idx[i]);
    for (auto& [name, a] : animationMap) {
        if (!a || !a->tilesheet || !a->tilesheet->image()) continue;
        platform::BitmapData& image = *a->tilesheet->image();
        if (kind == "NegativeFilter") {
            mapOpaquePixels(image, [](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
                r = 255 - r;
                g = 255 - g;
                b = 255 - b;
            });
        } else if (kind == "GrayscaleFilter") {
            // Weights of 0.5 each, as the engine always had them.
            mapOpaquePixels(image, [](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
                // The weights add up to 1.5, so greys get brighter: 100 in each channel gives 150,
                // and 200 gives 300, clamped to 255.
                double v = std::trunc(0.5 * r + 0.5 * g + 0.5 * b);
                r = g = b = clampChannel(v);
            });
        } else {
            mapOpaquePixels(image, [&m](std::uint8_t& r, std::uint8_t& g, std::uint8_t& b) {
                // r, g and b are references into the result, so the inputs are copied before the
                // first one is overwritten.
                double R = r, G = g, B = b;
                r = clampChannel(m[0] * R + m[1] * G + m[2] * B + m[3]);
                g = clampChannel(m[4] * R + m[5] * G + m[6] * B + m[7]);
                b = clampChannel(m[8] * R + m[9] * G + m[10] * B + m[11]);
            });
        }
    }
}

void Actor::clearFilters() {
    if (animsBackedUp) {
        for (auto& [name, backup] : backupAnimationMap) {
            auto it = animationMap.find(name);
            if (it == animationMap.end() || !it->second || !it->second->tilesheet || !backup) continue;
            SheetAnimation& a = *it->second;
            platform::BitmapData& image = *a.tilesheet->image();
            // Copies the pixels into the existing image, so the sheet and its frame rectangles
            // stay valid and the backup can serve again.
            image.pixelsMutable() = backup->pixels();
            image.markChanged();
            a.tint = false;
            a.updateBitmap();
        }
    } else if (tint) {
        for (auto& [name, a] : animationMap) {
            if (!a) continue;
            a->tint = false;
            a->updateBitmap();
        }
    }
}

void Actor::setBlendMode(const Dynamic& blendMode) {
    const std::string name = BlendModes::blendName(blendMode.toString());
    for (auto& [key, a] : animationMap) {
        if (!a) continue;
        a->blendName = name;
        a->updateBitmap();
    }
}

void Actor::resetBlendMode() { setBlendMode(Dynamic(std::string("NORMAL"))); }

void Actor::removeAttachedImages() {
    if (attachedImages) {
        for (const Dynamic& d : attachedImages->items) {
            // An image that has since moved to another parent is left there.
            if (auto img = d.as<platform::DisplayObject>(); img && img->parent() == this) removeChild(img);
        }
    }
    // A new array replaces the old one, so other holders of the old list keep its entries.
    attachedImages = make<runtime::Array>();
}

}  // namespace quarvel
