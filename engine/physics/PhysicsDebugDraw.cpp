/*
 * Draws Box2D's debug shapes into a sprite's vector graphics. Box2D calls the Draw methods with
 * world coordinates, which are multiplied by drawScale to give sprite coordinates. Drawing
 * accumulates in the sprite until clear is called, so a caller wanting a fresh picture clears
 * before drawing the world again. Without a sprite, the drawing methods and clear do nothing.
 */
#include "engine/physics/PhysicsDebugDraw.h"

#include <algorithm>
#include <cstdint>

#include "platform/display/Graphics.h"

namespace quarvel {

namespace {

// Packs the colour as 0xRRGGBB and leaves alpha out, so callers pass color.a or fillAlpha
// separately. Red 1, green 0.5 and blue 0 give 0xFF8000.
std::uint32_t debugColorOf(const b2Color& c) {
    // Clamping keeps an out-of-range channel from spilling into its neighbour's bits. Adding 0.5
    // rounds to nearest: 0.5 becomes 128 rather than 127.
    auto channel = [](float v) { return static_cast<std::uint32_t>(std::clamp(v, 0.0f, 1.0f) * 255.0f + 0.5f); };
    return (channel(c.r) << 16) | (channel(c.g) << 8) | channel(c.b);
}

}  // namespace

PhysicsDebugDraw::PhysicsDebugDraw(runtime::Ref<platform::Sprite> sprite, double drawScale, double lineThickness,
                                   double fillAlpha)
    : sprite(std::move(sprite)), drawScale(drawScale), lineThickness(lineThickness), fillAlpha(fillAlpha) {
    // b2Draw starts with no flags set, and b2World::DebugDraw draws only what is flagged. Bounding
    // boxes, pairs and centres of mass stay off.
    SetFlags(b2Draw::e_shapeBit | b2Draw::e_jointBit);
}

void PhysicsDebugDraw::clear() {
    if (sprite) sprite->graphics().clear();
}

void PhysicsDebugDraw::DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!sprite || vertexCount < 2) return;
    platform::Graphics& g = sprite->graphics();
    g.lineStyle(lineThickness, debugColorOf(color), color.a);
    g.moveTo(vertices[0].x * drawScale, vertices[0].y * drawScale);
    for (int32 i = 1; i < vertexCount; ++i) g.lineTo(vertices[i].x * drawScale, vertices[i].y * drawScale);
    // Box2D does not repeat the first vertex at the end, so the outline is closed by hand.
    g.lineTo(vertices[0].x * drawScale, vertices[0].y * drawScale);
}

void PhysicsDebugDraw::DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) {
    if (!sprite || vertexCount < 2) return;
    platform::Graphics& g = sprite->graphics();
    g.lineStyle(lineThickness, debugColorOf(color), color.a);
    // The outline uses the colour's own alpha, while the fill uses fillAlpha, so the two can
    // differ in opacity.
    g.beginFill(debugColorOf(color), fillAlpha);
    g.moveTo(vertices[0].x * drawScale, vertices[0].y * drawScale);
    for (int32 i = 1; i < vertexCount; ++i) g.lineTo(vertices[i].x * drawScale, vertices[i].y * drawScale);
    g.lineTo(vertices[0].x * drawScale, vertices[0].y * drawScale);
    g.endFill();
}

void PhysicsDebugDraw::DrawCircle(const b2Vec2& center, float radius, const b2Color& color) {
    if (!sprite) return;
    platform::Graphics& g = sprite->graphics();
    g.lineStyle(lineThickness, debugColorOf(color), color.a);
    g.drawCircle(center.x * drawScale, center.y * drawScale, radius * drawScale);
}

void PhysicsDebugDraw::DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) {
    if (!sprite) return;
    platform::Graphics& g = sprite->graphics();
    g.lineStyle(lineThickness, debugColorOf(color), color.a);
    g.beginFill(debugColorOf(color), fillAlpha);
    g.drawCircle(center.x * drawScale, center.y * drawScale, radius * drawScale);
    g.endFill();
    g.moveTo(center.x * drawScale, center.y * drawScale);
    // The axis is a unit vector, so this radius line shows the body's rotation. With centre (2,
    // 3), radius 1, axis (1, 0) and scale 10 it runs from (20, 30) to (30, 30).
    g.lineTo((center.x + axis.x * radius) * drawScale, (center.y + axis.y * radius) * drawScale);
}

void PhysicsDebugDraw::DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) {
    if (!sprite) return;
    platform::Graphics& g = sprite->graphics();
    g.lineStyle(lineThickness, debugColorOf(color), color.a);
    g.moveTo(p1.x * drawScale, p1.y * drawScale);
    g.lineTo(p2.x * drawScale, p2.y * drawScale);
}

// The method is pure virtual in b2Draw, so an override must exist even though it draws nothing.
void PhysicsDebugDraw::DrawTransform(const b2Transform&) {}

void PhysicsDebugDraw::DrawPoint(const b2Vec2& p, float size, const b2Color& color) {
    if (!sprite) return;
    platform::Graphics& g = sprite->graphics();
    g.lineStyle();
    g.beginFill(debugColorOf(color), color.a);
    // Only the position is scaled; size is already in pixels. A point at (2, 3) with size 4 and
    // scale 10 covers 18 to 22 across and 28 to 32 down, centred on the point.
    g.drawRect(p.x * drawScale - size / 2, p.y * drawScale - size / 2, size, size);
    g.endFill();
}

}  // namespace quarvel
