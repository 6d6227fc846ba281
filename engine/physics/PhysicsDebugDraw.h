#pragma once
// The physics debug view: draws the world's shapes and joints as outlines into
// a sprite's vector graphics (physics units times the draw scale).

#include <box2d/box2d.h>

#include "platform/display/Sprite.h"

namespace quarvel {

class PhysicsDebugDraw : public b2Draw {
public:
    // sprite may be null: nothing is drawn then.
    PhysicsDebugDraw(runtime::Ref<platform::Sprite> sprite, double drawScale, double lineThickness = 3,
                     double fillAlpha = 0);

    runtime::Ref<platform::Sprite> sprite;
    double drawScale;
    double lineThickness;
    double fillAlpha;

    // Empties the sprite's vector graphics.
    void clear();

    void DrawPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawSolidPolygon(const b2Vec2* vertices, int32 vertexCount, const b2Color& color) override;
    void DrawCircle(const b2Vec2& center, float radius, const b2Color& color) override;
    void DrawSolidCircle(const b2Vec2& center, float radius, const b2Vec2& axis, const b2Color& color) override;
    void DrawSegment(const b2Vec2& p1, const b2Vec2& p2, const b2Color& color) override;
    void DrawTransform(const b2Transform& xf) override;
    void DrawPoint(const b2Vec2& p, float size, const b2Color& color) override;
};

}  // namespace quarvel
