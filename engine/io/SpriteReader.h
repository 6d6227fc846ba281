#pragma once
// Reads "sprite" elements: the sprite, its animations and their collision
// shapes (rectangles for the simple physics, Box2D fixtures for the physics
// mode). Also the shape factory the scene reader uses for regions, terrain and
// wireframes, and the vertex-direction helpers.

#include <map>
#include <string>
#include <vector>

#include <box2d/box2d.h>

#include "engine/io/AbstractReader.h"
#include "engine/data/ShapeData.h"
#include "engine/data/Animation.h"
#include "engine/data/Sprite.h"

namespace quarvel {

class SpriteReader : public AbstractReader {
    RUNTIME_CLASS()
public:
    runtime::Ref<Resource> read(std::int32_t ID, std::int32_t atlasID, std::string type, std::string name,
                                xml::Node xml) override;
    virtual runtime::Ref<Animation> readAnimation(xml::Node xml, Sprite& parent);
    virtual std::map<std::int32_t, runtime::Ref<Hitbox>> readSimpleShapes(xml::Node xml, double frameWidth,
                                                                          double frameHeight);
    virtual std::map<std::int32_t, runtime::Ref<AnimationShape>> readShapes(xml::Node xml, double frameWidth,
                                                                            double frameHeight);

    // kind "circle", "poly", "polyregion" or "wireframe"; params the split data
    // text. Sizes in pixels, x and y in physics units. Kind None for any other
    // kind and for a shape Box2D could not take (traced).
    static ShapeData createShape(std::string_view kind, const std::vector<std::string>& params, double x = 0,
                                 double y = 0, double imgWidth = -1, double imgHeight = -1);

    static bool CheckVertexDirection(const std::vector<b2Vec2>& v);
    static void ReverseVertices(std::vector<b2Vec2>& v);
    // True when the list was in order already, false when it was reversed.
    static bool EnsureCorrectVertexDirection(std::vector<b2Vec2>& v);
    static double getWidth(const std::vector<b2Vec2>& v);
    static double getHeight(const std::vector<b2Vec2>& v);
};

}  // namespace quarvel
