// Parsed XML by name: an element's name, attributes, children and text while
// its document lives, null (traced once) after; and the readers of the game
// model and the scene taking elements by name.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/EngineClasses.h"
#include "engine/data/RegionDef.h"
#include "engine/data/TerrainDef.h"
#include "engine/io/XmlElement.h"
#include "engine/physics/PhysicsHandles.h"
#include "platform/geom/Point.h"
#include "runtime/ClassInfo.h"
#include "runtime/IntMap.h"
#include "runtime/LiveTable.h"
#include "tests/engine/io/SceneFixture.h"
#include "tests/support/ByName.h"
#include "tests/support/TraceCapture.h"

namespace {

using quarvel::XmlElement;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using testsupport::callByName;
namespace reflect = runtime::reflect;

// Turns a script list into plain strings in its own order. The list is dereferenced unchecked, so
// a null answer must be ruled out before calling.
std::vector<std::string> texts(const Dynamic& list) {
    std::vector<std::string> out;
    for (const Dynamic& d : list.asArray()->items) out.push_back(d.toString());
    return out;
}

TEST(XmlElementByName, NameAttributesChildrenAndTextWhileTheDocumentLives) {
    quarvel::registerEngineClasses();
    auto doc = quarvel::xml::Document::parse(
        R"(<level id="3" name="Cave"><door to="4"/><note>Mind the <![CDATA[gap]]></note><door to="5"/><key/></level>)");
    // The handle does not keep the document alive; doc alone owns it, which the last part of the
    // test uses.
    const Dynamic level = XmlElement::valueOf(doc->root());
    ASSERT_TRUE(level.as<XmlElement>());
    EXPECT_EQ(reflect::getField(level.objectValue(), "nodeName"), Dynamic("level"));
    EXPECT_EQ(callByName(level, "get", {Dynamic("name")}), Dynamic("Cave"));
    // The two ways to read an attribute differ when it is missing: get answers null, while att
    // throws XmlError.
    EXPECT_TRUE(callByName(level, "get", {Dynamic("width")}).isNull());
    EXPECT_EQ(callByName(level, "exists", {Dynamic("id")}), Dynamic(true));
    EXPECT_EQ(callByName(level, "exists", {Dynamic("width")}), Dynamic(false));
    EXPECT_EQ(texts(callByName(level, "attributes")), (std::vector<std::string>{"id", "name"}));
    EXPECT_THROW(callByName(level, "att", {Dynamic("width")}), quarvel::xml::XmlError);

    // Children come in document order and repeated names are kept, so door appears twice with note
    // between.
    const Dynamic children = callByName(level, "elements");
    ASSERT_TRUE(children.asArray());
    std::vector<std::string> names;
    for (const Dynamic& c : children.asArray()->items) names.push_back(reflect::getField(c.objectValue(), "nodeName").toString());
    EXPECT_EQ(names, (std::vector<std::string>{"door", "note", "door", "key"}));
    const Dynamic doors = callByName(level, "elementsNamed", {Dynamic("door")});
    ASSERT_EQ(doors.asArray()->length(), 2);
    EXPECT_EQ(callByName(doors.asArray()->items[1], "get", {Dynamic("to")}), Dynamic("5"));
    EXPECT_EQ(callByName(callByName(level, "firstElement"), "get", {Dynamic("to")}), Dynamic("4"));
    // Only the text before the CDATA section is returned, with its trailing space; gap is not
    // joined on.
    EXPECT_EQ(callByName(callByName(level, "node", {Dynamic("note")}), "text"), Dynamic("Mind the "));
    // An element without text gives an empty string. Null is kept for the case where the document
    // is gone.
    EXPECT_EQ(callByName(callByName(level, "node", {Dynamic("key")}), "text"), Dynamic(""));
    EXPECT_THROW(callByName(level, "node", {Dynamic("lock")}), quarvel::xml::XmlError);

    // Without its document the element answers null; it says so once.
    const Dynamic note = callByName(level, "node", {Dynamic("note")});
    testsupport::TraceCapture trace;
    doc.reset();
    EXPECT_TRUE(reflect::getField(level.objectValue(), "nodeName").isNull());
    EXPECT_TRUE(callByName(level, "get", {Dynamic("name")}).isNull());
    EXPECT_TRUE(callByName(level, "elements").isNull());
    EXPECT_TRUE(callByName(note, "text").isNull());
    // level is asked three times and note once, yet there are two lines: each element remembers
    // that it has already reported the loss.
    ASSERT_EQ(trace.lines().size(), 2u) << "one line for each element";
    EXPECT_TRUE(trace.contains("com.quarvel.io.XmlElement: the document is gone"));
    // An empty node gives a null reference rather than an element that answers null to each
    // question.
    EXPECT_FALSE(XmlElement::of(quarvel::xml::Node()));
}

// Runs the readers of the game model and the scene through reflection, with elements whose
// documents the fixture owns until the test ends.
class ReadersByName : public scenetest::SceneTest {
protected:
    void SetUp() override {
        quarvel::registerEngineClasses();
        SceneTest::SetUp();
    }
    // The root of a document the test keeps.
    Dynamic element(const std::string& text) {
        // The document has to be stored before its root is handed out, since an element answers
        // null once its document is destroyed. Holding unique_ptrs lets the vector grow without
        // moving the documents themselves.
        docs.push_back(quarvel::xml::Document::parse(text));
        return XmlElement::valueOf(docs.back()->root());
    }
    std::vector<std::unique_ptr<quarvel::xml::Document>> docs;
};

TEST_F(ReadersByName, TheGameModelReadsElementsAndShowsItsShapesAndScenesLive) {
    const Dynamic m(model);
    const Dynamic groups = callByName(m, "readGroups", {element(R"(<groups><group id="3" name="Foes"/><group id="4" name="Pals"/></groups>)")});
    ASSERT_TRUE(groups.asArray());
    ASSERT_EQ(groups.asArray()->length(), 2);
    EXPECT_EQ(groups.asArray()->items[1].as<quarvel::GroupDef>()->name, "Pals");
    const Dynamic point = callByName(m, "readPoint", {Dynamic("2,5")});
    ASSERT_TRUE(point.as<platform::Point>());
    EXPECT_EQ(point.as<platform::Point>()->y, 5);
    // Points are separated by # and the id becomes the key. The value is a list of convex pieces,
    // so even this plain square is reached through items[0].
    const Dynamic shapes = callByName(m, "readShapes", {element(R"(<c><shape id="7" pts="0,0#10,0#10,10#0,10"/></c>)")});
    ASSERT_TRUE(shapes.as<runtime::IntMap>());
    const Dynamic pieces = shapes.as<runtime::IntMap>()->get(7);
    ASSERT_TRUE(pieces.asArray());
    EXPECT_EQ(callByName(pieces.asArray()->items[0], "getVertexCount").toInt(), 4);
    // readGameAttributes is a static function, so it is fetched from the class and called without
    // the model, unlike the readers above.
    const runtime::ClassInfo& cls = model->classInfo();
    const Dynamic attributes = reflect::getStatic(cls, "readGameAttributes").asFunction()->call(
        std::vector<Dynamic>{element(R"(<a><number id="1" name="Lives" value="3"/></a>)")});
    EXPECT_TRUE(attributes.asMap());

    // The model's tables by name are views of its own.
    model->shapes[2] = quarvel::GameModel::makePolygonPieces({{0, 0}, {1, 0}, {1, 1}, {0, 1}});
    // The field gives a view on the model's table and not a copy, so it shows the shape just put
    // in at 2 and follows later changes.
    const Dynamic live = reflect::getField(m.objectValue(), "shapes");
    const Dynamic two = callByName(live, "get", {Dynamic(2)});
    ASSERT_TRUE(two.asArray());
    const Dynamic piece = two.asArray()->items[0];
    EXPECT_EQ(callByName(piece, "getType").toInt(), static_cast<std::int32_t>(b2Shape::e_polygon));
    testsupport::TraceCapture trace;
    // The piece fetched earlier does not own its shape. Once the table entry is erased, it answers
    // null and traces one line instead of reaching freed memory.
    model->shapes.erase(2);
    EXPECT_TRUE(callByName(piece, "getVertexCount").isNull());
    EXPECT_EQ(trace.lines().size(), 1u);
    auto scene = make<quarvel::Scene>(4, "Four");
    const Dynamic scenes = reflect::getField(m.objectValue(), "scenes");
    // Writing works through the view as well: a scene set by name is the one the model itself then
    // returns.
    callByName(scenes, "set", {Dynamic(4), Dynamic(scene)});
    EXPECT_EQ(model->scene(4), scene);
    EXPECT_EQ(callByName(scenes, "get", {Dynamic(4)}), Dynamic(scene));
}

TEST_F(ReadersByName, TheSceneReadsRegionsFromElementsAndShowsItsShapeList) {
    auto s = make<quarvel::Scene>(7, "Test");
    const Dynamic scene(s);
    const Dynamic regions = callByName(scene, "readRegions", {element(
        R"(<regions><region type="box" id="1" name="Box" x="100" y="50" w="40" h="20"/>)"
        R"(<region type="circle" id="3" name="Round" x="20" y="30" rad="5"/></regions>)")});
    ASSERT_TRUE(regions.as<runtime::IntMap>());
    const Dynamic box = regions.as<runtime::IntMap>()->get(1);
    ASSERT_TRUE(box.as<quarvel::RegionDef>());
    // A region offers its shapes in two ways: shape for a single one, as with this box, and shapes
    // for the list, as with the circle below, whose radius 5 becomes 0.5.
    const Dynamic boxShape = reflect::getField(box.objectValue(), "shape");
    ASSERT_TRUE(boxShape.as<quarvel::PolygonShapeRef>());
    EXPECT_EQ(callByName(boxShape, "getVertexCount").toInt(), 4);
    const Dynamic round = reflect::getField(regions.as<runtime::IntMap>()->get(3).objectValue(), "shapes");
    ASSERT_EQ(round.asArray()->length(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(callByName(round.asArray()->items[0], "getRadius").toFloat()), 0.5f);

    // A convex piece handed over by name joins the working list.
    s->shapeList.clear();
    s->currX = 1;
    s->currY = 1;
    s->currW = 10;
    s->currH = 10;
    auto pt = [](double x, double y) { return Dynamic(make<platform::Point>(x, y)); };
    // Three corners form a convex triangle that needs no splitting, so exactly one piece is added
    // to the list emptied above.
    callByName(scene, "addPolygonRegion", {Dynamic(make<runtime::Array>(std::initializer_list<Dynamic>{pt(0, 0), pt(10, 0), pt(0, 10)}))});
    const Dynamic list = reflect::getField(scene.objectValue(), "shapeList");
    ASSERT_EQ(list.asArray()->length(), 1);
    EXPECT_EQ(callByName(list.asArray()->items[0], "getVertexCount").toInt(), 3);

    // A region made by name from those shape handles holds copies of them.
    auto def = runtime::ClassRegistry::create("com.quarvel.models.scene.RegionDef",
                                              std::vector<Dynamic>{list, Dynamic(9), Dynamic("Nine"), Dynamic(0.0), Dynamic(0.0)});
    ASSERT_TRUE(def);
    EXPECT_EQ(runtime::cast<quarvel::RegionDef>(def)->shapes.size(), 1u);
    // The definition was made from handles on this list, so emptying it shows whether the shapes
    // were copied: the count has to stay at 1.
    s->shapeList.clear();
    EXPECT_EQ(runtime::cast<quarvel::RegionDef>(def)->shapes.size(), 1u);

    const Dynamic wireframes = callByName(scene, "readWireframes", {element(R"(<terrain><w x="10" y="20" pts="3,0,0,100,0,100,50"/></terrain>)")});
    ASSERT_EQ(wireframes.asArray()->length(), 1);
    const Dynamic edges = reflect::getField(wireframes.asArray()->items[0].objectValue(), "shape");
    ASSERT_TRUE(edges.asArray());
    // The stored edgeCount must agree with the list handed out. The check for more than zero keeps
    // two empty results from passing as a match.
    EXPECT_EQ(edges.asArray()->length(), reflect::getField(wireframes.asArray()->items[0].objectValue(), "edgeCount").toInt());
    EXPECT_GT(edges.asArray()->length(), 0);
    EXPECT_EQ(callByName(edges.asArray()->items[0], "getType").toInt(), static_cast<std::int32_t>(b2Shape::e_edge));

    // The trailing comma does not produce a third, empty atlas.
    const Dynamic atlases = callByName(scene, "readAtlases", {element(R"(<atlases members="3,5,"/>)")});
    ASSERT_TRUE(atlases.asArray());
    EXPECT_EQ(atlases.asArray()->length(), 2);
}

}  // namespace

namespace {

// Gives the radius as a double; callers narrow it to float because the values are compared with
// EXPECT_FLOAT_EQ.
double radiusOf(const Dynamic& shape) { return callByName(shape, "getRadius").toFloat(); }

}  // namespace

// Each read refills one shared working list, while the returned definition must own copies, or
// reading the next region would change those already read.
TEST_F(ReadersByName, TheWorkingShapeListKeepsTheLastRegionsShapesAndEachDefinitionItsOwn) {
    auto s = make<quarvel::Scene>(7, "Test");
    const Dynamic scene(s);
    const Dynamic round = callByName(scene, "readRegion",
                                     {element(R"(<region type="circle" id="3" name="Round" x="20" y="30" rad="5"/>)")});
    ASSERT_TRUE(round.as<quarvel::RegionDef>());
    ASSERT_EQ(s->shapeList.size(), 1u) << "the working list holds the region just read";
    const Dynamic list = reflect::getField(scene.objectValue(), "shapeList");
    ASSERT_EQ(list.asArray()->length(), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(radiusOf(list.asArray()->items[0])), 0.5f);

    // The next region replaces the list's shapes; the first definition keeps its own.
    const Dynamic box = callByName(scene, "readRegion",
                                   {element(R"(<region type="box" id="4" name="Box" x="0" y="0" w="40" h="20"/>)")});
    ASSERT_TRUE(box.as<quarvel::RegionDef>());
    // One shape and not two: reading the box emptied the list of the circle before adding its own.
    ASSERT_EQ(s->shapeList.size(), 1u);
    EXPECT_EQ(asB2Shape(s->shapeList.front()).GetType(), b2Shape::e_polygon);
    // The reference stays valid because round keeps the definition alive for the rest of the test.
    const auto& roundShapes = round.as<quarvel::RegionDef>()->shapes;
    ASSERT_EQ(roundShapes.size(), 1u);
    EXPECT_EQ(asB2Shape(roundShapes.front()).GetType(), b2Shape::e_circle);
    s->shapeList.clear();
    EXPECT_EQ(box.as<quarvel::RegionDef>()->shapes.size(), 1u) << "a copy, not the working list";

    // Terrain regions keep theirs in the same list.
    const Dynamic ground = callByName(
        scene, "readTerrainRegion",
        {element(R"(<terrain type="circle" id="5" name="Ground" group="1" x="0" y="0" r="1" g="2" b="3" rad="10"/>)")});
    ASSERT_TRUE(ground.as<quarvel::TerrainDef>());
    // The list was cleared just before, so this one shape can only come from the terrain read. Its
    // radius of 10 becomes 1.
    ASSERT_EQ(s->shapeList.size(), 1u);
    EXPECT_FLOAT_EQ(static_cast<float>(radiusOf(reflect::getField(scene.objectValue(), "shapeList").asArray()->items[0])),
                    1.0f);
    EXPECT_EQ(ground.as<quarvel::TerrainDef>()->shapes.size(), 1u);
}
