/*
 * Checks how sprite and actor XML turns into animations, hitboxes, Box2D shapes and body
 * definitions, and what missing or out-of-range input becomes. The fixture's builders nest: shape
 * strings go into an anim element, that into a sprite element for SpriteReader, while actor
 * strings go to ActorTypeReader. Pixels are divided by 10 to give physics units, and the expected
 * numbers follow from that. Replaced values are mostly checked through their trace, so a
 * TraceCapture has to be open before the read; missing attributes throw XmlError instead. The
 * second fixture reaches the same reader through the class registry by name.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/data/Attribute.h"
#include "engine/io/ActorTypeReader.h"
#include "engine/io/ReaderUtils.h"
#include "engine/io/SpriteReader.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/physics/PhysicsHandles.h"
#include "engine/physics/PhysicsVector.h"
#include "runtime/ClassInfo.h"
#include "runtime/IntMap.h"
#include "tests/engine/io/DataFixture.h"
#include "tests/support/ByName.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Tests pass only the attributes they care about; the builders fill in the rest, so that a read
// does not stop at a missing attribute that has nothing to do with the case.
class SpriteReaderTest : public datatest::DataFixture {
protected:
    void SetUp() override {
        DataFixture::SetUp();
        useGame(datatest::gameXml());
    }
    // An animation element with the given shapes and attributes.
    static std::string anim(const std::string& shapes, const std::string& attrs = "") {
        std::string base = R"(id="0" name="Idle" width="64" height="32" originx="16" originy="8" numframes="2")"
                           R"( across="2" down="1" loop="true" sync="false" durations="100,125,99")";
        // An XML element may not carry the same attribute twice, so a default is cut out when
        // attrs brings its own value. Only these six keys can be overridden; passing id, name or
        // loop in attrs would leave both copies in the element.
        for (const char* key : {"width=", "height=", "numframes=", "across=", "down=", "durations="}) {
            // The leading space keeps a key from matching the tail of a longer attribute name; the
            // rfind at position 0 covers a key that opens attrs and so has no space before it.
            if (attrs.find(std::string(" ") + key) == std::string::npos && attrs.rfind(key, 0) != 0) continue;
            // Cuts from the space before the key through the closing quote. For width that is the
            // 11 characters of a space and width="64". Each listed key stands in base after a
            // space, so this find succeeds.
            const std::size_t at = base.find(std::string(" ") + key);
            const std::size_t end = base.find('"', base.find('"', at) + 1);
            base.erase(at, end - at + 1);
        }
        return "<anim " + base + " " + attrs + ">" + shapes + "</anim>";
    }
    // The id is the key under which tests look the shape up later, so several shapes in one
    // animation need different ids.
    static std::string shape(const std::string& kind, const std::string& data, int id = 1,
                             const std::string& extra = R"(gid="3" sensor="false" fric="0.5" density="1" rest="0.1")") {
        return "<" + kind + " id=\"" + std::to_string(id) + "\" data=\"" + data + "\" " + extra + "/>";
    }
    // Reads with sprite id 12, which comes back as the parentID of the animations, and atlas 0,
    // which is not active, so no image data is loaded.
    Ref<Sprite> sprite(const std::string& children, const std::string& attrs = R"(width="32" height="32")") {
        SpriteReader reader;
        return runtime::cast<Sprite>(reader.read(12, 0, "sprite", "Hero", element("<sprite " + attrs + ">" + children + "</sprite>")));
    }
    // Looks up animation 0 because anim() writes id="0". A failed sprite read gives a null
    // reference here, while a missing animation makes at() throw.
    Ref<Animation> animation(const std::string& shapes, const std::string& attrs = "") {
        Ref<Sprite> s = sprite(anim(shapes, attrs));
        return s ? s->animations.at(0) : Ref<Animation>();
    }
    // The default is an empty snippets element, not an empty string: the reader throws when the
    // element is absent. Id 20 and the name Walker reappear in the traces and in toString.
    Ref<ActorType> actor(const std::string& attrs, const std::string& snippets = "<snippets/>") {
        ActorTypeReader reader;
        return runtime::cast<ActorType>(reader.read(20, 1, "actor", "Walker", element("<actor " + attrs + ">" + snippets + "</actor>")));
    }
    // The angular damping is the non-number x on purpose, so the plain actor test also covers that
    // fallback. Tests that swap values search for these attributes by their exact text, so
    // changing one here means changing those searches too.
    static std::string actorAttrs(const std::string& bodytype = "2", const std::string& ignoreg = "false",
                                  const std::string& eventID = "") {
        return R"(fixedrot="true" bodytype=")" + bodytype + R"(" ldamp="0.5" adamp="x" fric="0.2" rest="0.3" mass="4")"
               R"( inertia="5" ignoreg=")" + ignoreg + R"(" continuous="true" sprite="12" gid="3" physicsMode="1")"
               R"( ascale="true" pausable="false" eventsnippetid=")" + eventID + "\"";
    }
};

}  // namespace

TEST_F(SpriteReaderTest, SpritesAndAnimations) {
    Ref<Sprite> s = sprite(anim(""));
    ASSERT_TRUE(s);
    EXPECT_EQ(s->width, 32);
    EXPECT_EQ(s->defaultAnimation, 0);  // attribute absent
    EXPECT_EQ(sprite("", R"(width="1" height="1" defaultAnimation="4")")->defaultAnimation, 4);
    Ref<Animation> a = s->animations.at(0);
    EXPECT_EQ(a->animName, "Idle");
    EXPECT_EQ(a->parentID, 12);
    EXPECT_EQ(a->imgWidth, 64);
    EXPECT_EQ(a->framesAcross, 2);
    EXPECT_EQ(a->frameCount, 2);
    EXPECT_EQ(a->originY, 8);
    EXPECT_TRUE(a->looping);
    // Durations are cut down to whole tens: 125 becomes 120 and 99 becomes 90. The list keeps its
    // three entries although the animation has two frames.
    EXPECT_EQ(a->durations, (std::vector<std::int32_t>{100, 120, 90}));
    EXPECT_FALSE(a->imgData);  // atlas 0 is not active
}

TEST_F(SpriteReaderTest, AFourPointPolygonGivesAHitboxAndAFixture) {
    // The first number is the point count, then come x,y pairs: 4,4 then 28,4 then 28,28 then
    // 4,28. Both polygons cover the same 24 by 24 square, but the second starts at 28,28, which is
    // what tells the two offset rules apart.
    Ref<Animation> a = animation(shape("poly", "4,4,4,28,4,28,28,4,28") + shape("poly", "4,28,28,4,28,4,4,28,4", 2),
                                 R"(width="32" height="32" across="1" down="1")");
    ASSERT_EQ(a->simpleShapes.size(), 2u);
    const Hitbox& box = *a->simpleShapes.at(1);
    EXPECT_EQ(box._width, 24);
    EXPECT_EQ(box._height, 24);
    EXPECT_EQ(box._x, 4);
    EXPECT_EQ(box._y, 4);
    // The offset is the first point listed, not the smallest.
    EXPECT_EQ(a->simpleShapes.at(2)->_x, 28);
    EXPECT_EQ(a->simpleShapes.at(2)->_y, 28);

    // Fixture points are measured from the frame's centre. With one 32 by 32 frame the centre is
    // 16,16, so 4 becomes (4 - 16) / 10 = -1.2 and 28 becomes 1.2.
    const AnimationShape& f = *a->physicsShapes.at(1);
    ASSERT_EQ(f.shape.vertices.size(), 4u);
    const float want[4][2] = {{-1.2f, -1.2f}, {1.2f, -1.2f}, {1.2f, 1.2f}, {-1.2f, 1.2f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(f.shape.vertices[i].x, want[i][0], 1e-5) << i;
        EXPECT_NEAR(f.shape.vertices[i].y, want[i][1], 1e-5) << i;
    }
    ASSERT_TRUE(f.def.shape);
    EXPECT_EQ(f.def.shape->GetType(), b2Shape::e_polygon);
    EXPECT_EQ(f.def.groupID, 3);
    EXPECT_FLOAT_EQ(f.def.friction, 0.5f);
    EXPECT_FLOAT_EQ(f.def.restitution, 0.1f);
    EXPECT_FALSE(f.def.isSensor);
}

TEST_F(SpriteReaderTest, CirclesSitOnTheFrameCentre) {
    // The data is the radius, then the position. A polygon point at 0,0 in this 16 by 16 frame
    // would land at -0.8,-0.8; the circle's 0,0 stays at the centre.
    Ref<Animation> a = animation(shape("circle", "8,0,0"), R"(width="16" height="16" across="1" down="1")");
    const AnimationShape& f = *a->physicsShapes.at(1);
    ASSERT_EQ(f.shape.kind, ShapeData::Kind::Circle);
    EXPECT_FLOAT_EQ(f.shape.circle.m_radius, 0.8f);
    EXPECT_FLOAT_EQ(f.shape.circle.m_p.x, 0);
    EXPECT_FLOAT_EQ(f.shape.circle.m_p.y, 0);
    EXPECT_TRUE(a->simpleShapes.empty());
}

TEST_F(SpriteReaderTest, ShapesWithoutAHitboxOrWithoutABox2DShape) {
    testsupport::TraceCapture trace;
    // Shape by shape: a triangle, a wireframe, an unknown kind, three points on one line, a circle
    // of negative radius, and a four-point square with malformed attributes.
    Ref<Animation> a = animation(shape("poly", "3,0,0,10,0,0,10", 1) + shape("wireframe", "2,0,0,5,5", 2) +
                                     shape("star", "1,2,3", 3) + shape("poly", "3,0,0,5,0,10,0", 4) +
                                     shape("circle", "-1,0,0", 5) + shape("poly", "4,0,0,1,0,1,1,0,1", 6, R"(gid="x" sensor="true" fric="a" density="b" rest="c")"),
                                 R"(width="32" height="32" across="1" down="1")");
    // Each shape element keeps its entry, even one of an unknown kind. A null def.shape is what
    // marks an entry that gives no fixture, so it has to be tested before use.
    ASSERT_EQ(a->physicsShapes.size(), 6u);
    EXPECT_TRUE(a->physicsShapes.at(1)->def.shape);  // a triangle: a fixture, no hitbox
    EXPECT_FALSE(a->physicsShapes.at(2)->def.shape);  // a wireframe is no fixture shape
    EXPECT_FALSE(a->physicsShapes.at(3)->def.shape);
    EXPECT_FALSE(a->physicsShapes.at(4)->def.shape);  // on one line: no box in its place
    EXPECT_FALSE(a->physicsShapes.at(5)->def.shape);
    EXPECT_TRUE(trace.contains("encloses no area"));
    // Only shape 6 has the four points a hitbox is made from; the triangle in shape 1 collides
    // through its fixture alone.
    ASSERT_EQ(a->simpleShapes.size(), 1u);
    // Malformed group and friction: group 0, non-numbers as 0.
    EXPECT_EQ(a->simpleShapes.at(6)->groupID, 0);
    EXPECT_FALSE(a->simpleShapes.at(6)->solid);  // a sensor
    EXPECT_EQ(a->physicsShapes.at(6)->def.groupID, 0);
    EXPECT_EQ(a->physicsShapes.at(6)->def.friction, 0.0f);
    EXPECT_TRUE(a->physicsShapes.at(6)->def.isSensor);
}

TEST_F(SpriteReaderTest, PolygonsOverBox2DsLimitAreSplit) {
    std::string data = "12";
    for (int i = 0; i < 12; ++i) {
        // Twelve corners, 30 degrees apart, on a circle of radius 15 around the centre 16,16 of
        // the frame. In physics units the radius is 1.5.
        const double angle = i * 2 * M_PI / 12;
        data += "," + std::to_string(16 + 15 * std::cos(angle)) + "," + std::to_string(16 + 15 * std::sin(angle));
    }
    Ref<Animation> a = animation(shape("poly", data), R"(width="32" height="32" across="1" down="1")");
    const AnimationShape& f = *a->physicsShapes.at(1);
    // A fatal check, because polygons[1] is indexed further down.
    ASSERT_GE(f.shape.polygons.size(), 2u);
    EXPECT_EQ(f.pieceCount(), f.shape.polygons.size());
    double area = 0;
    for (const b2PolygonShape& p : f.shape.polygons) {
        EXPECT_LE(p.m_count, b2_maxPolygonVertices);
        // At density 1 the mass of a piece equals its area, so the sum compares directly with the
        // outline: 3 * 1.5 * 1.5 = 6.75. A gap between pieces would lower the sum and an overlap
        // would raise it.
        b2MassData m;
        p.ComputeMass(&m, 1);
        area += m.mass;
    }
    // The pieces cover the dodecagon: 3 r^2 in physics units.
    EXPECT_NEAR(area, 3 * 1.5 * 1.5, 1e-3);
    // The definition points into the polygons held by this AnimationShape rather than at a copy,
    // so it is good only while that list stays alive and unchanged. An index past the last piece
    // gives a null shape.
    EXPECT_EQ(f.fixture(1).shape, &f.shape.polygons[1]);
    EXPECT_EQ(f.fixture(99).shape, nullptr);
}

TEST_F(SpriteReaderTest, ShapeDataWithTooFewNumbersIsReadAsFarAsItGoes) {
    testsupport::TraceCapture trace;
    // The data claims two billion points, but six numbers follow. The reader goes by the numbers
    // present and returns three vertices, so the claimed count never decides how much is read.
    ShapeData s = SpriteReader::createShape("poly", {"2000000000", "0", "0", "10", "0", "10", "10"});
    EXPECT_EQ(s.vertices.size(), 3u);
    EXPECT_TRUE(trace.contains("claims"));
    // Here the count itself is far beyond an integer and no points follow; the result is an empty
    // outline.
    EXPECT_EQ(SpriteReader::createShape("wireframe", {"1e300"}).edges.size(), 0u);
    EXPECT_EQ(SpriteReader::createShape("circle", {}).kind, ShapeData::Kind::None);
    // Beyond the float range: no shape rather than an undefined conversion.
    EXPECT_EQ(SpriteReader::createShape("circle", {"1e300", "0", "0"}).kind, ShapeData::Kind::None);
    EXPECT_TRUE(SpriteReader::createShape("poly", {"3", "0", "0", "1e300", "0", "0", "10"}).polygons.empty());
    EXPECT_EQ(SpriteReader::createShape("wireframe", {"2", "0", "0", "1e300", "0"}).edges.size(), 0u);
}

TEST_F(SpriteReaderTest, WireframesCloseTheirOutline) {
    // No image size is passed, so the points are only scaled, not centred: 100 by 50 pixels
    // becomes 10 by 5.
    ShapeData w = SpriteReader::createShape("wireframe", {"4", "0", "0", "100", "0", "100", "50", "0", "50"});
    ASSERT_EQ(w.kind, ShapeData::Kind::Wireframe);
    // Four points give five edges. The last repeats the first edge's two ends, so code that counts
    // edges must not take the number for the number of corners.
    ASSERT_EQ(w.edges.size(), 5u);
    EXPECT_EQ(w.edges[4].m_vertex1, w.edges[0].m_vertex1);
    EXPECT_EQ(w.edges[4].m_vertex2, w.edges[0].m_vertex2);
    // Vertices 0 and 3 are the neighbours on either side of an edge, which Box2D uses for smooth
    // contact across joints. Edge 0 runs from 0,0 to 10,0, so its neighbours are 0,5 and 10,5.
    EXPECT_EQ(w.edges[0].m_vertex0, b2Vec2(0, 5));  // the point before the first
    EXPECT_EQ(w.edges[0].m_vertex3, b2Vec2(10, 5));
    EXPECT_DOUBLE_EQ(w.width, 10);
    EXPECT_DOUBLE_EQ(w.height, 5);
    // An empty list has no extent, and the answer is this negative number rather than 0, so the
    // result cannot be used as a size without checking that there are points.
    EXPECT_DOUBLE_EQ(SpriteReader::getWidth({}), -10000000);
}

TEST_F(SpriteReaderTest, PolygonRegionsAreCentredOnTheirBounds) {
    // The two trailing arguments are the region's position in physics units, so 1 stands for 10
    // pixels in the sums below.
    ShapeData r = SpriteReader::createShape("polyregion", {"3", "10", "10", "30", "10", "10", "50"}, 1, 1);
    ASSERT_EQ(r.polygons.size(), 1u);
    ASSERT_EQ(r.vertices.size(), 3u);
    // Width 20 and height 40 around their middle, less the region's own position.
    EXPECT_NEAR(r.vertices[0].x, (10 - 10 - 10 + 0) / 10.0, 1e-5);
    // The same steps with half the height, 20: 10 - 20 - 10 = -20 pixels, which is -2. For x the
    // result is -1.
    EXPECT_NEAR(r.vertices[0].y, (10 - 20 - 10 + 0) / 10.0, 1e-5);
}

// The check answers true for counter-clockwise points and also where no direction can be told:
// points on one line, or fewer than three. Only a clearly clockwise list gives false.
TEST_F(SpriteReaderTest, VertexDirection) {
    std::vector<b2Vec2> ccw{{0, 0}, {1, 0}, {1, 1}};
    std::vector<b2Vec2> cw{{0, 0}, {1, 1}, {1, 0}};
    std::vector<b2Vec2> line{{0, 0}, {1, 0}, {2, 0}};
    EXPECT_TRUE(SpriteReader::CheckVertexDirection(ccw));
    EXPECT_FALSE(SpriteReader::CheckVertexDirection(cw));
    EXPECT_TRUE(SpriteReader::CheckVertexDirection(line));
    EXPECT_TRUE(SpriteReader::CheckVertexDirection({{0, 0}, {5, 5}}));
    // The return value says whether the list was already right, not whether it is right now: false
    // means it has just been reversed. The two checks that follow rely on this call having changed
    // cw.
    EXPECT_FALSE(SpriteReader::EnsureCorrectVertexDirection(cw));
    EXPECT_EQ(cw[0], b2Vec2(1, 0));
    EXPECT_TRUE(SpriteReader::CheckVertexDirection(cw));
}

TEST_F(SpriteReaderTest, AZeroFrameGridIsReadAsOne) {
    testsupport::TraceCapture trace;
    // Each frame's size comes from dividing the sheet by its columns and rows, so a grid of 0 or
    // -3 is raised to 1 before the shapes are centred. The frame is then the full 32 by 32.
    Ref<Animation> a = animation(shape("poly", "4,4,4,28,4,28,28,4,28"), R"(width="32" height="32" across="0" down="-3")");
    EXPECT_EQ(a->framesAcross, 1);
    EXPECT_EQ(a->framesDown, 1);
    EXPECT_TRUE(trace.contains("across 0 read as 1"));
    EXPECT_TRUE(trace.contains("down -3 read as 1"));
    EXPECT_TRUE(a->physicsShapes.at(1)->def.shape);  // a finite frame size reaches the shapes
    // A second capture for the next read, so that its messages are looked up apart from those
    // about the grid.
    testsupport::TraceCapture sizes;
    Ref<Animation> negative = animation("", R"(width="-64" height="32" numframes="-1" across="1" down="1")");
    // A negative size or count becomes 0, not its absolute value.
    EXPECT_EQ(negative->imgWidth, 0);
    EXPECT_EQ(negative->frameCount, 0);
    EXPECT_TRUE(sizes.contains("negative width -64 refused"));
}

TEST_F(SpriteReaderTest, MissingAttributesOfSpritesAndShapes) {
    struct Case {
        std::string text;
        const char* error;
    } cases[] = {
        {R"(<anim id="0"/>)", "anim is missing attribute name"},
        {R"(<anim id="0" name="a" width="1" height="1" originx="0" originy="0" numframes="1" across="1" down="1")"
         R"( sync="false" durations="0"/>)",
         "anim is missing attribute loop"},
        {anim(R"(<poly id="1" gid="0" sensor="false" data="3,0,0,1,0,0,1" density="1" rest="0"/>)"),
         "poly is missing attribute fric"},
        {anim(R"(<poly gid="0" sensor="false" data="" fric="0" density="1" rest="0"/>)"), "poly is missing attribute id"},
    };
    for (const Case& c : cases) {
        try {
            sprite(c.text);
            // A non-fatal failure, so the remaining cases still run when one of them does not
            // throw.
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const xml::XmlError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
    EXPECT_THROW(sprite("", R"(height="1")"), xml::XmlError);
}

// Damping, mass and the ignore-gravity flag end up in the body definition, while ids, scaling and
// pausing stay on the type itself. Gravity is kept in both places, with different rules.
TEST_F(SpriteReaderTest, ActorTypesAndTheirBodies) {
    Ref<ActorType> t = actor(actorAttrs());
    ASSERT_TRUE(t);
    EXPECT_EQ(t->spriteID, 12);
    EXPECT_EQ(t->groupID, 3);
    EXPECT_EQ(t->physicsMode, 1);
    EXPECT_TRUE(t->autoScale);
    EXPECT_FALSE(t->pausable);
    EXPECT_EQ(t->bodyDef.type, b2_dynamicBody);
    EXPECT_TRUE(t->bodyDef.fixedRotation);
    EXPECT_FLOAT_EQ(t->bodyDef.linearDamping, 0.5f);
    EXPECT_EQ(t->bodyDef.angularDamping, 0.0f);  // not a number: 0, never NaN into Box2D
    {
        // Negative damping would stop the physics on its own check: read as 0.
        testsupport::TraceCapture trace;
        std::string attrs = actorAttrs();
        // The counts 11 and 9 are the lengths of the texts searched for. If actorAttrs stops
        // writing them exactly so, find returns npos and replace throws std::out_of_range.
        attrs.replace(attrs.find("ldamp=\"0.5\""), 11, "ldamp=\"-2\"");
        attrs.replace(attrs.find("adamp=\"x\""), 9, "adamp=\"-0.5\"");
        Ref<ActorType> negative = actor(attrs);
        ASSERT_TRUE(negative);
        EXPECT_EQ(negative->bodyDef.linearDamping, 0.0f);
        EXPECT_EQ(negative->bodyDef.angularDamping, 0.0f);
        EXPECT_TRUE(trace.contains("actor: ldamp -2 is negative, read as 0"));
        EXPECT_TRUE(trace.contains("actor: adamp -0.5 is negative, read as 0"));
    }
    EXPECT_DOUBLE_EQ(t->bodyDef.mass, 4);
    // aMass carries the inertia attribute, not a second mass.
    EXPECT_DOUBLE_EQ(t->bodyDef.aMass, 5);
    EXPECT_DOUBLE_EQ(t->bodyDef.bounciness, 0.3);
    EXPECT_TRUE(t->bodyDef.bullet);
    EXPECT_FALSE(t->bodyDef.allowSleep);
    EXPECT_TRUE(t->bodyDef.awake);
    EXPECT_TRUE(t->bodyDef.enabled);
    EXPECT_EQ(t->toString(), "20,Walker");

    // Both attributes are compared as exact text: 01 is not taken for 1 and falls to dynamic, and
    // True does not count as true. Static and kinematic types ignore gravity on the type only; the
    // body definition follows ignoreg alone.
    struct Case {
        const char* bodytype;
        const char* ignoreg;
        b2BodyType type;
        bool typeIgnores;
        bool defIgnores;
    } cases[] = {
        {"0", "false", b2_staticBody, true, false},   {"1", "false", b2_kinematicBody, true, false},
        {"2", "false", b2_dynamicBody, false, false}, {"01", "false", b2_dynamicBody, false, false},
        {"2", "true", b2_dynamicBody, true, true},    {"2", "True", b2_dynamicBody, false, false},
    };
    for (const Case& c : cases) {
        Ref<ActorType> a = actor(actorAttrs(c.bodytype, c.ignoreg));
        EXPECT_EQ(a->bodyDef.type, c.type) << c.bodytype << " " << c.ignoreg;
        EXPECT_EQ(a->ignoreGravity, c.typeIgnores) << c.bodytype << " " << c.ignoreg;
        EXPECT_EQ(a->bodyDef.ignoreGravity, c.defIgnores) << c.bodytype << " " << c.ignoreg;
    }
}

TEST_F(SpriteReaderTest, BehaviourValuesOfSnippets) {
    // The event snippet id is 005, with leading zeros, to show which form serves as the key and
    // which as the number.
    Ref<ActorType> t = actor(actorAttrs("2", "false", "005"),
                             R"(<snippets><s id="30" enabled="true"><v id="1" val="hello"/><v id="2" val="kept" list="1"/>)"
                             R"(<v id="3" val="x" list="3"><number order="0" value="1"/></v></s>)"
                             R"(<s id="31" enabled="TRUE"/><s id="32" enabled="1"/></snippets>)");
    Ref<runtime::Map> values = t->behaviorValues;
    // The two entries are snippet 30 and the event script. Snippets 31 and 32 are left out because
    // only the exact text true enables one; TRUE and 1 do not.
    ASSERT_EQ(values->size(), 2);
    Ref<BehaviorInstance> walk = values->get("30").as<BehaviorInstance>();
    ASSERT_TRUE(walk);
    EXPECT_EQ(walk->behaviorID, 30);
    EXPECT_TRUE(walk->enabled);
    EXPECT_EQ(walk->values->get("1"), Dynamic("hello"));
    EXPECT_EQ(walk->values->get("2"), Dynamic("kept"));  // list 1 without items keeps its text
    EXPECT_EQ(walk->values->get("3"), Dynamic("x"));     // neither list nor map
    // The event script under the id text as written.
    Ref<BehaviorInstance> events = values->get("005").as<BehaviorInstance>();
    ASSERT_TRUE(events);
    EXPECT_EQ(events->behaviorID, 5);
    EXPECT_EQ(events->values->size(), 0);

    // An empty or negative event id adds no entry, and as the snippets element is empty too, the
    // map stays empty.
    for (const char* id : {"", "-4"}) EXPECT_EQ(actor(actorAttrs("2", "false", id))->behaviorValues->size(), 0) << id;

    try {
        actor(actorAttrs(), "");
        FAIL() << "no error";
    } catch (const xml::XmlError& e) {
        EXPECT_STREQ(e.what(), "actor is missing element snippets");
    }
}

TEST_F(SpriteReaderTest, ListsInsertAtTheirOrderAndMapsKeyTheirItems) {
    // The order is a position to insert at, not a sort key. A goes in at 2, past the end, and is
    // appended; B at 1 gives A,B; C at 0 gives C,A,B. Sorting by order would give C,B,A.
    Ref<runtime::Array> list = ActorTypeReader::readList(element(
        R"(<v><text order="2" value="A"/><text order="1" value="B"/><text order="0" value="C"/></v>)"));
    EXPECT_EQ(Dynamic(list).toString(), "[C,A,B]");

    // Built step by step: 2.5; then true at 9 is appended; the bool at -1 goes before the last
    // item; the unknown odd tag is skipped; the list at 5 is appended; the map at 0 moves the
    // others up. Tag names match whatever their case.
    list = ActorTypeReader::readList(element(
        R"(<v><Number order="0" value="2.5"/><BOOLEAN order="9" value="true"/><bool order="-1" value="yes"/>)"
        R"(<odd order="0" value="z"/><list order="5"><i order="2" value="x"/><i order="-1" value="y"/><i order="999999999" value="w"/></list>)"
        R"(<map order="0"><i key="k" value="v"/></map></v>)"));
    ASSERT_EQ(list->length(), 5);
    EXPECT_EQ(list->get(0).toString(), "{k => v}");
    EXPECT_EQ(list->get(1), Dynamic(2.5));
    EXPECT_EQ(list->get(2), Dynamic(false));  // "yes" before the last item
    EXPECT_EQ(list->get(3), Dynamic(true));
    // Inside a nested list the order is an index to store at, so x at 2 leaves two nulls before
    // it. The items at -1 and 999999999 are dropped; the huge index does not stretch the list.
    EXPECT_EQ(list->get(4).toString(), "[null,null,x]");

    Ref<runtime::Map> map = ActorTypeReader::readMap(element(
        R"(<v><number key="n" value="x"/><text key="t" value="hi"/><list key="l"><i order="1" value="b"/></list><odd key="o" value="1"/></v>)"));
    // The unknown tag adds no key, which leaves n, t and l. A number that cannot be parsed stays
    // in the map as NaN, unlike friction or damping, which fall back to 0.
    EXPECT_EQ(map->size(), 3);
    EXPECT_TRUE(std::isnan(map->get("n").floatValue()));
    EXPECT_EQ(map->get("t"), Dynamic("hi"));
    EXPECT_EQ(map->get("l").toString(), "[null,b]");

    // An unknown tag is skipped only when it carries its order or key. These are read before the
    // tag is looked at, so without them even an ignored item throws.
    EXPECT_THROW(ActorTypeReader::readList(element(R"(<v><odd value="1"/></v>)")), xml::XmlError);
    EXPECT_THROW(ActorTypeReader::readMap(element(R"(<v><odd value="1"/></v>)")), xml::XmlError);
}

// A frame count is at most the cells of its grid, a grid at most one cell per
// pixel of the sheet, and no animation more than MAX_FRAMES frames.
TEST_F(SpriteReaderTest, FrameCountsAndGridsAreKeptToWhatTheSheetHolds) {
    struct Case {
        const char* attrs;
        std::int32_t frames, across, down;
        const char* trace;
    };
    // The grid is cut first and the frame count after it. In the first row 4096 columns and rows
    // shrink to the 64 by 32 pixels, and the frames to 64 * 32 = 2048. In the second the grid fits
    // its sheet, so MAX_FRAMES is the limit that applies.
    const Case cases[] = {
        {R"(width="64" height="32" numframes="2147483647" across="4096" down="4096")", 2048, 64, 32, "frames"},
        {R"(width="4096" height="4096" numframes="2147483647" across="4096" down="4096")", readers::MAX_FRAMES, 4096,
         4096, "frames 2147483647 read as 4096"},
        {R"(width="64" height="32" numframes="9" across="2" down="2")", 4, 2, 2, "frames 9 read as 4"},
        {R"(width="8" height="8" numframes="1" across="100" down="1")", 1, 8, 1, "columns 100 read as 8"},
        {R"(width="64" height="32" numframes="2" across="2" down="1")", 2, 2, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attrs);
        testsupport::TraceCapture trace;
        Ref<Animation> a = animation("", c.attrs);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->frameCount, c.frames);
        EXPECT_EQ(a->framesAcross, c.across);
        EXPECT_EQ(a->framesDown, c.down);
        // A null trace marks the row whose values are in range, where the read has to stay silent.
        if (c.trace) {
            EXPECT_TRUE(trace.contains(c.trace)) << (trace.messages().empty() ? "" : trace.messages()[0]);
        } else {
            EXPECT_TRUE(trace.messages().empty());
        }
    }
}

// Values of shapes and bodies that Box2D would assert on, or that would send
// a body off at once: traced with their element, then the default.
TEST_F(SpriteReaderTest, ShapeAndBodyValuesOutsideTheirRangesTakeTheirDefaults) {
    const std::string square = "4,4,4,28,4,28,28,4,28";
    struct ShapeCase {
        const char* extra;
        float density, friction, restitution;
    };
    // Each row spoils one value and expects the other two unchanged. As a float, 1e-45 is below
    // the smallest normal number and 1e308 is beyond the largest, so both are refused although
    // they are fine as doubles.
    const ShapeCase shapes[] = {
        {R"(gid="3" sensor="false" fric="0.5" density="nan" rest="0.1")", 0, 0.5f, 0.1f},
        {R"(gid="3" sensor="false" fric="0.5" density="1e-45" rest="0.1")", 0, 0.5f, 0.1f},
        {R"(gid="3" sensor="false" fric="0.5" density="1e308" rest="0.1")", 0, 0.5f, 0.1f},
        {R"(gid="3" sensor="false" fric="-1" density="1" rest="0.1")", 1, 0, 0.1f},
        {R"(gid="3" sensor="false" fric="0.5" density="1" rest="inf")", 1, 0.5f, 0},
    };
    for (const ShapeCase& c : shapes) {
        SCOPED_TRACE(c.extra);
        testsupport::TraceCapture trace;
        // numframes is set to 1 because the builder's default of 2 would be cut to the single cell
        // of this grid and traced, which would break the count of exactly one message below.
        Ref<Animation> a = animation(shape("poly", square, 1, c.extra), R"(width="32" height="32" numframes="1" across="1" down="1")");
        ASSERT_TRUE(a);
        const auto& def = a->physicsShapes.at(1)->def;
        EXPECT_FLOAT_EQ(def.density, c.density);
        EXPECT_FLOAT_EQ(def.friction, c.friction);
        EXPECT_FLOAT_EQ(def.restitution, c.restitution);
        ASSERT_EQ(trace.messages().size(), 1u) << ::testing::PrintToString(trace.messages());
        EXPECT_NE(trace.messages()[0].find("anim 0 shape 1"), std::string::npos) << trace.messages()[0];
    }
    // A point far out (or not a number) leaves the shape out instead of
    // reaching Box2D's polygon builder.
    for (const char* data : {"4,1e30,4,28,4,28,28,4,28", "4,nan,4,28,4,28,28,4,28", "4,4,4,4,4,4,4,4,4"}) {
        testsupport::TraceCapture trace;
        Ref<Animation> a = animation(shape("poly", data), R"(width="32" height="32" numframes="1" across="1" down="1")");
        ASSERT_TRUE(a) << data;
        // The last text names the same point four times: its numbers are in range, but no polygon
        // can be made from it. In each case the entry remains, without a fixture shape, and one
        // message tells why.
        EXPECT_FALSE(a->physicsShapes.at(1)->def.shape) << data;
        EXPECT_EQ(trace.messages().size(), 1u) << data;
    }
    struct BodyCase {
        const char* from;
        const char* to;
        double mass, inertia;
    };
    // Each row swaps one attribute and also checks that the other keeps its value, 5 for the
    // inertia or 4 for the mass.
    const BodyCase bodies[] = {{R"(mass="4")", R"(mass="nan")", 0, 5},
                               {R"(mass="4")", R"(mass="1e-45")", 0, 5},
                               {R"(mass="4")", R"(mass="1e308")", 0, 5},
                               {R"(inertia="5")", R"(inertia="-inf")", 4, 0}};
    for (const BodyCase& c : bodies) {
        std::string attrs = actorAttrs("2");
        attrs.replace(attrs.find(c.from), std::string(c.from).size(), c.to);
        testsupport::TraceCapture trace;
        Ref<ActorType> t = actor(attrs);
        ASSERT_TRUE(t) << c.to;
        EXPECT_DOUBLE_EQ(t->bodyDef.mass, c.mass) << c.to;
        EXPECT_DOUBLE_EQ(t->bodyDef.aMass, c.inertia) << c.to;
        EXPECT_TRUE(trace.contains("actor type 20 (Walker)")) << c.to;
    }
}

namespace {

// SpriteReader's statics and methods as a script reaches them.
class SpriteReaderByName : public SpriteReaderTest {
protected:
    // Registration comes first because the result of find is dereferenced without a check. It runs
    // again on each call, so registering has to bear repetition.
    const runtime::ClassInfo& cls() {
        quarvel::registerEngineClasses();
        return *runtime::ClassRegistry::find("com.quarvel.io.SpriteReader");
    }
    // A name that is not a static function records a failure and gives null, so the test goes on
    // to its own checks instead of calling through an empty function.
    Dynamic call(const char* name, std::vector<Dynamic> args) {
        Dynamic f = runtime::reflect::getStatic(cls(), name);
        EXPECT_TRUE(f.asFunction()) << name << ": no static function by that name";
        return f.asFunction() ? f.asFunction()->call(runtime::Args(args.data(), args.size())) : Dynamic();
    }
    static Dynamic vec(double x, double y) { return Dynamic(runtime::make<PhysicsVector>(x, y)); }
    static Ref<runtime::Array> list(std::initializer_list<Dynamic> items) { return runtime::make<runtime::Array>(items); }
    // Reads the vector straight from the list without a check, so the index must exist and hold a
    // PhysicsVector.
    static std::pair<double, double> at(const Ref<runtime::Array>& l, std::size_t i) {
        Ref<PhysicsVector> v = l->items[i].as<PhysicsVector>();
        return {v->x, v->y};
    }
};

TEST_F(SpriteReaderByName, TheShapeFactoryGivesShapeHandlesAndWireframeRecords) {
    // A circle of radius 0.8 on the centre of a 16 x 16 frame.
    const Dynamic circle = call("createShape", {Dynamic("circle"), Dynamic(list({Dynamic("8"), Dynamic("0"), Dynamic("0")})),
                                                Dynamic(0), Dynamic(0), Dynamic(16), Dynamic(16)});
    ASSERT_TRUE(circle.as<CircleShapeRef>());
    EXPECT_FLOAT_EQ(static_cast<float>(testsupport::callByName(circle, "getRadius").toFloat()), 0.8f);
    // The shape is the caller's own: it changes by name.
    testsupport::callByName(circle, "setRadius", {Dynamic(2)});
    EXPECT_FLOAT_EQ(static_cast<float>(testsupport::callByName(circle, "getRadius").toFloat()), 2.0f);

    // The data as one text, the image size left out (no centring).
    const Dynamic poly = call("createShape", {Dynamic("poly"), Dynamic("4,0,0,20,0,20,20,0,20")});
    ASSERT_TRUE(poly.as<PolygonShapeRef>());
    EXPECT_EQ(testsupport::callByName(poly, "getVertexCount").toInt(), 4);

    const Dynamic wire = call("createShape", {Dynamic("wireframe"), Dynamic("4,0,0,100,0,100,50,0,50")});
    // A wireframe has no single shape handle. It comes as a record with the edges under 0, the
    // width under 1 and the height under 2.
    Ref<runtime::IntMap> record = wire.as<runtime::IntMap>();
    ASSERT_TRUE(record);
    ASSERT_TRUE(record->get(0).asArray());
    EXPECT_EQ(record->get(0).asArray()->length(), 5) << "four edges and the one that closes the outline";
    EXPECT_EQ(testsupport::callByName(record->get(0).asArray()->items[0], "getType").toInt(),
              static_cast<std::int32_t>(b2Shape::e_edge));
    EXPECT_EQ(record->get(1), Dynamic(10.0));
    EXPECT_EQ(record->get(2), Dynamic(5.0));

    // An unknown kind and a call without arguments both answer null instead of throwing.
    EXPECT_TRUE(call("createShape", {Dynamic("hexagon"), Dynamic("1,2")}).isNull());
    EXPECT_TRUE(call("createShape", {}).isNull());
}

TEST_F(SpriteReaderByName, TheVertexHelpersWorkOnTheListsVectorsInPlace) {
    Ref<runtime::Array> cw = list({vec(0, 0), vec(1, 1), vec(1, 0)});
    // Keeps hold of the vector object in the first place, to show later that reversing moves
    // coordinates between the vectors and not the vectors themselves. Code that holds one of them
    // therefore sees its values change.
    const Dynamic first = cw->items[0];
    EXPECT_EQ(call("CheckVertexDirection", {Dynamic(cw)}), Dynamic(false));
    EXPECT_EQ(call("EnsureCorrectVertexDirection", {Dynamic(cw)}), Dynamic(false)) << "reversed";
    EXPECT_EQ(at(cw, 0), std::make_pair(1.0, 0.0));
    EXPECT_EQ(at(cw, 2), std::make_pair(0.0, 0.0));
    EXPECT_EQ(cw->items[0], first) << "the same vector, its coordinates swapped";
    EXPECT_EQ(call("EnsureCorrectVertexDirection", {Dynamic(cw)}), Dynamic(true));
    EXPECT_EQ(call("CheckVertexDirection", {Dynamic(cw)}), Dynamic(true));

    Ref<runtime::Array> four = list({vec(1, 2), vec(3, 4), vec(5, 6), vec(7, 9)});
    call("ReverseVertices", {Dynamic(four)});
    EXPECT_EQ(at(four, 0), std::make_pair(7.0, 9.0));
    EXPECT_EQ(at(four, 3), std::make_pair(1.0, 2.0));
    // The extents are largest less smallest, 7 - 1 and 9 - 2, so the reversal just made does not
    // affect them.
    EXPECT_EQ(call("getWidth", {Dynamic(four)}), Dynamic(6.0));
    EXPECT_EQ(call("getHeight", {Dynamic(four)}), Dynamic(7.0));
    EXPECT_EQ(call("getWidth", {Dynamic(list({}))}), Dynamic(-10000000.0));
}

TEST_F(SpriteReaderByName, TheShapeReadersGiveTheTwoShapeMaps) {
    const Ref<runtime::Object> reader = runtime::ClassRegistry::create("com.quarvel.io.SpriteReader", {});
    ASSERT_TRUE(reader);
    (void)cls();
    const std::string xml = anim(shape("poly", "4,4,4,28,4,28,28,4,28") + shape("circle", "8,0,0", 2),
                                 R"(width="32" height="32" across="1" down="1")");
    // By name the readers take the anim element as text, followed by the width and height of a
    // frame, which centre the shapes.
    const Dynamic args[] = {Dynamic(xml), Dynamic(32), Dynamic(32)};
    const Dynamic simple = runtime::reflect::callMethod(reader, "readSimpleShapes", runtime::Args(args, 3));
    ASSERT_TRUE(simple.as<runtime::IntMap>());
    Ref<Hitbox> box = simple.as<runtime::IntMap>()->get(1).as<Hitbox>();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->_width, 24);
    EXPECT_FALSE(simple.as<runtime::IntMap>()->exists(2)) << "a circle has no rectangle";

    const Dynamic physics = runtime::reflect::callMethod(reader, "readShapes", runtime::Args(args, 3));
    ASSERT_TRUE(physics.as<runtime::IntMap>());
    // Both maps use the shape's id as key, so one id finds the hitbox in one and the fixture in
    // the other. The physics map holds both shapes, the simple one only the rectangle.
    Ref<AnimationShape> round = physics.as<runtime::IntMap>()->get(2).as<AnimationShape>();
    ASSERT_TRUE(round);
    EXPECT_EQ(round->shape.kind, ShapeData::Kind::Circle);
    EXPECT_FLOAT_EQ(round->shape.circle.m_radius, 0.8f);
    EXPECT_TRUE(physics.as<runtime::IntMap>()->get(1).as<AnimationShape>());
}

}  // namespace
