/*
 * Builds small scene and tile files by hand, loads them through Scene and checks what each element
 * turns into. The fixture's helpers supply a valid scene, so a test replaces just the section it
 * is about, from root attributes, actors and joints to regions and layers. Further tests cover
 * missing, oversized and out-of-range input, and reach the scene classes by name, which needs
 * registerSceneClasses to have run first. The last test loads the same files repeatedly: each load
 * must give new objects, and a changed file, tile or resource database must show in the next one.
 */
#include <cmath>

#include "engine/data/Attribute.h"
#include "engine/layers/Layer.h"
#include "engine/layers/BackgroundLayer.h"
#include "engine/world/SceneClasses.h"
#include "runtime/Error.h"
#include "tests/engine/io/SceneFixture.h"
#include "tests/support/TraceCapture.h"

using quarvel::Scene;
using runtime::Ref;
using scenetest::SceneTest;

TEST_F(SceneTest, RootAttributesAndAtlases) {
    // Besides atlas 1, the blank entry between the two commas is dropped too, which leaves 3 and
    // 5.
    auto s = loadScene(7, sceneXml(sections() + "<atlases retainAtlases=\"no\" members=\"3,,5,1\"/>"));
    EXPECT_EQ(s->sceneWidth, 320);
    EXPECT_EQ(s->sceneHeight, 64);
    EXPECT_EQ(s->tileWidth, 32);
    EXPECT_EQ(s->tileHeight, 32);
    EXPECT_DOUBLE_EQ(s->gravityY, 8.5);
    EXPECT_FALSE(s->retainsAtlases);
    // Atlas 1 is loaded for all scenes and needs no mention.
    EXPECT_EQ(s->atlases, (std::vector<std::int32_t>{3, 5}));

    // With no atlases element the scene retains its atlases and lists none.
    auto kept = loadScene(8, sceneXml(sections()));
    EXPECT_TRUE(kept->retainsAtlases);
    EXPECT_TRUE(kept->atlases.empty());
    // Retaining wins over the list: atlas 3 is named in the element but not kept in the scene.
    auto retained = loadScene(9, sceneXml(sections() + "<atlases retainAtlases=\"true\" members=\"3\"/>"));
    EXPECT_TRUE(retained->retainsAtlases);
    EXPECT_TRUE(retained->atlases.empty());

    // An atlas the game model does not know is left out with a trace.
    testsupport::TraceCapture trace;
    // The retainAtlases attribute is absent here, and the member list is still read.
    auto unknown = loadScene(10, sceneXml(sections() + "<atlases members=\"3,44\"/>"));
    EXPECT_EQ(unknown->atlases, (std::vector<std::int32_t>{3}));
    EXPECT_TRUE(trace.contains("atlas 44"));
}

TEST_F(SceneTest, EventBehaviour) {
    struct Case {
        const char* attribute;
        std::int32_t eventID;
        bool added;
    };
    // A missing and a blank attribute both give 0. The -1 is kept as it was read, but like 0 it
    // adds no behaviour.
    for (Case c : {Case{"", 0, false}, Case{"eventsnippetid=\"\"", 0, false}, Case{"eventsnippetid=\"-1\"", -1, false},
                   Case{"eventsnippetid=\"12\"", 12, true}}) {
        SCOPED_TRACE(c.attribute);
        auto s = loadScene(7, sceneXml(sections(), c.attribute));
        EXPECT_EQ(s->eventID, c.eventID);
        ASSERT_TRUE(s->behaviorValues);
        // Behaviour values are keyed by the id as text, not as a number.
        EXPECT_EQ(s->behaviorValues->exists("12"), c.added);
        if (c.added) {
            EXPECT_EQ(s->behaviorValues->get("12").as<quarvel::BehaviorInstance>()->behaviorID, 12);
        }
    }
}

TEST_F(SceneTest, ActorInstances) {
    const std::string actors =
        // sx 0: both scales 1; the group is the type's, whatever the file says.
        "<actor aid=\"1\" x=\"10\" y=\"20\" sx=\"0\" sy=\"2\" z=\"3\" a=\"45\" group=\"7\" id=\"4\" c=\"false\">"
        "<snippets><snippet id=\"9\" enabled=\"true\"/></snippets></actor>"
        // No scale at all.
        "<actor aid=\"2\" x=\"1\" y=\"2\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>"
        // sx without sy; customised with no behaviours.
        "<actor aid=\"3\" x=\"1\" y=\"2\" sx=\"1.5\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"true\"><snippets/></actor>"
        // A type id that names nothing, and one that names a tileset.
        "<actor aid=\"4\" x=\"1\" y=\"2\" z=\"0\" a=\"0\" group=\"0\" id=\"99\" c=\"false\"/>"
        "<actor aid=\"5\" x=\"1\" y=\"2\" z=\"0\" a=\"0\" group=\"0\" id=\"6\" c=\"false\"/>"
        // A later element with the same aid replaces the earlier one.
        "<actor aid=\"2\" x=\"5\" y=\"6\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>";
    testsupport::TraceCapture trace;
    auto s = loadScene(7, sceneXml(sections(actors)));
    // Six elements leave three actors: 4 and 5 have no usable type, and the second element with
    // aid 2 takes the place of the first.
    ASSERT_EQ(s->actors.size(), 3u);
    const auto& a = *s->actors.at(1);
    EXPECT_EQ(a.x, 10);
    EXPECT_EQ(a.y, 20);
    EXPECT_EQ(a.scaleX, 1);
    EXPECT_EQ(a.scaleY, 1);
    EXPECT_EQ(a.layerID, 3);
    EXPECT_EQ(a.angle, 45);
    EXPECT_EQ(a.groupID, 0);
    EXPECT_EQ(a.actorID, 4);
    EXPECT_FALSE(a.isCustomized);
    EXPECT_FALSE(a.behaviorValues);  // snippets ignored unless customised
    EXPECT_EQ(a.actorType, data->resources[kActorType]);
    EXPECT_EQ(s->actors.at(2)->x, 5);
    EXPECT_EQ(s->actors.at(2)->scaleX, 1);
    EXPECT_EQ(s->actors.at(3)->scaleX, 1.5);
    // The missing sy gives 1 and leaves the sx of 1.5 alone.
    EXPECT_EQ(s->actors.at(3)->scaleY, 1);
    EXPECT_TRUE(s->actors.at(3)->isCustomized);
    // An empty snippets element on a customised actor still gives a map, where actor 1 has null.
    ASSERT_TRUE(s->actors.at(3)->behaviorValues);
    EXPECT_TRUE(trace.contains("resource 6 is not an actor type"));
}

TEST_F(SceneTest, ActorInstanceBuiltDirectly) {
    // The ninth argument is the type id. One that names nothing gives an instance without a type,
    // while one that names another kind of resource throws. A scene load is milder: it leaves such
    // elements out and goes on.
    auto none = runtime::make<quarvel::ActorInstance>(1, 0, 0, 1, 1, 0, 0, 0, 99, nullptr, false);
    EXPECT_FALSE(none->actorType);
    EXPECT_THROW(runtime::make<quarvel::ActorInstance>(1, 0, 0, 1, 1, 0, 0, 0, kOtherKind, nullptr, false),
                 runtime::ScriptError);
}

TEST_F(SceneTest, Joints) {
    // The element name doesn't matter for actors; "a" is read just as "actor" is in the test
    // above.
    const std::string actors = "<a aid=\"1\" x=\"0\" y=\"0\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>"
                               "<a aid=\"2\" x=\"0\" y=\"0\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>";
    const std::string joints =
        "<STICK_JOINT id=\"1\" a1=\"1\" a2=\"2\" collide=\"true\" damping=\"0.5\" freq=\"4\"/>"
        "<HINGE_JOINT id=\"2\" a1=\"1\" a2=\"-1\" collide=\"false\" limit=\"true\" motor=\"true\" lower=\"-1\" "
        "upper=\"1\" torque=\"10\" speed=\"2\"/>"
        "<SLIDING_JOINT id=\"3\" a1=\"2\" a2=\"1\" collide=\"false\" limit=\"false\" motor=\"true\" lower=\"0\" "
        "upper=\"5\" force=\"7\" speed=\"2\" x=\"0\" y=\"1\"/>"
        "<PULLEY_JOINT id=\"4\" a1=\"1\" a2=\"2\" collide=\"false\"/>"
        // Actors the scene does not place: left out.
        "<STICK_JOINT id=\"5\" a1=\"1\" a2=\"77\" collide=\"false\" damping=\"0\" freq=\"0\"/>"
        "<HINGE_JOINT id=\"6\" a1=\"78\" a2=\"-1\" collide=\"false\" limit=\"false\" motor=\"false\" lower=\"0\" "
        "upper=\"0\" torque=\"0\" speed=\"0\"/>"
        "<STICK_JOINT id=\"7\" a1=\"1\" a2=\"-1\" collide=\"false\" damping=\"0\" freq=\"0\"/>";
    testsupport::TraceCapture trace;
    auto s = loadScene(7, sceneXml(sections(actors, joints)));
    EXPECT_TRUE(trace.contains("Error: unsuppported joint type: PULLEY_JOINT"));
    EXPECT_TRUE(trace.contains("joint 5 names actor 77"));
    EXPECT_TRUE(trace.contains("joint 6 names actor 78"));
    EXPECT_TRUE(trace.contains("joint 7 names actor -1"));
    // Of seven elements, the pulley and the joints 5, 6 and 7 are dropped. An a2 of -1 is accepted
    // for hinge 2 but refused for stick 7, so just the hinge may do without a second actor.
    ASSERT_EQ(s->joints.size(), 3u);
    const auto& stick = *s->joints.at(1);
    EXPECT_EQ(stick.type, e_distanceJoint);
    EXPECT_EQ(stick.actor1, 1);
    EXPECT_EQ(stick.actor2, 2);
    EXPECT_TRUE(stick.collideConnected);
    EXPECT_DOUBLE_EQ(stick.dampingRatio, 0.5);
    EXPECT_DOUBLE_EQ(stick.frequencyHz, 4);
    const auto& hinge = *s->joints.at(2);
    EXPECT_EQ(hinge.type, e_revoluteJoint);
    EXPECT_EQ(hinge.actor2, -1);
    EXPECT_TRUE(hinge.enableLimit && hinge.enableMotor);
    EXPECT_DOUBLE_EQ(hinge.lowerAngle, -1);
    EXPECT_DOUBLE_EQ(hinge.maxMotorTorque, 10);
    EXPECT_DOUBLE_EQ(hinge.motorSpeed, 2);  // kept as stored
    const auto& slide = *s->joints.at(3);
    // Compared with a constant of JointDefinition, where the two joints above use Box2D's own type
    // values.
    EXPECT_EQ(slide.type, quarvel::JointDefinition::LINE_JOINT);
    EXPECT_DOUBLE_EQ(slide.upperTranslation, 5);
    EXPECT_DOUBLE_EQ(slide.maxMotorForce, 7);
    // The joint's x and y attributes are the axis it slides along, here straight along y.
    EXPECT_DOUBLE_EQ(slide.localAxisAX, 0);
    EXPECT_DOUBLE_EQ(slide.localAxisAY, 1);
}

TEST_F(SceneTest, RegionsAndTerrain) {
    const std::string regions =
        "<region type=\"box\" id=\"1\" name=\"Box\" x=\"100\" y=\"50\" w=\"40\" h=\"20\"/>"
        "<region type=\"poly\" id=\"2\" name=\"Tri\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" pts=\"3,0,0,10,0,0,10\"/>"
        "<region type=\"circle\" id=\"3\" name=\"Round\" x=\"20\" y=\"30\" rad=\"5\"/>"
        "<region type=\"poly\" id=\"4\" name=\"Line\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" pts=\"2,0,0,10,0\"/>"
        "<region type=\"poly\" id=\"5\" name=\"NoPts\" x=\"0\" y=\"0\" w=\"40\" h=\"20\"/>"
        "<region type=\"poly\" id=\"6\" name=\"Short\" x=\"0\" y=\"0\" w=\"10\" h=\"10\" pts=\"9,0,0,10,0,0,10\"/>";
    const std::string terrain =
        "<t type=\"box\" id=\"1\" name=\"Ground\" group=\"1\" x=\"0\" y=\"600\" r=\"255\" g=\"128\" b=\"0\" w=\"640\" "
        "h=\"20\"/>";
    const std::string wire = "<w x=\"10\" y=\"20\" pts=\"3,0,0,100,0,100,50\"/>";
    auto s = loadScene(7, sceneXml(sections("", "", regions, terrain, wire)));
    ASSERT_EQ(s->regions.size(), 6u);
    const auto& box = *s->regions.at(1);
    // Positions and sizes in the file are pixels, and ten of them make one physics unit: 100
    // becomes 10 and 50 becomes 5.
    EXPECT_DOUBLE_EQ(box.x, 10);
    EXPECT_DOUBLE_EQ(box.y, 5);
    EXPECT_EQ(box.name, "Box");
    EXPECT_EQ(box.shapeID, 0);
    // Plain bounds stay null while physics is on; the shapes take their place.
    EXPECT_FALSE(box.simpleBounds);
    ASSERT_EQ(box.shapes.size(), 1u);
    // std::get throws if the region holds another kind of shape, so this line also checks that a
    // box becomes a polygon.
    const auto& poly = std::get<b2PolygonShape>(box.shapes[0]);
    EXPECT_EQ(poly.m_count, 4);
    // Vertices 0 and 2 are opposite corners, so their distance along x is the full width: 40 / 10
    // = 4.
    EXPECT_FLOAT_EQ(poly.m_vertices[2].x - poly.m_vertices[0].x, 4);  // 40 pixels wide

    const auto& tri = *s->regions.at(2);
    ASSERT_EQ(tri.shapes.size(), 1u);
    // The first number in pts is the count of points and pairs of x and y follow: 3, then (0,0),
    // (10,0) and (0,10).
    EXPECT_EQ(std::get<b2PolygonShape>(tri.shapes[0]).m_count, 3);
    // Compares addresses: shape() has to return the region's own first shape and not a copy.
    EXPECT_EQ(tri.shape(), &quarvel::asB2Shape(tri.shapes[0]));

    const auto& round = *s->regions.at(3);
    ASSERT_EQ(round.shapes.size(), 1u);
    // A radius of 5 pixels is 0.5 units.
    EXPECT_FLOAT_EQ(std::get<b2CircleShape>(round.shapes[0]).m_radius, 0.5f);

    // Two points enclose no area. The region itself stays, without shapes, and shape() gives null.
    EXPECT_TRUE(s->regions.at(4)->shapes.empty());
    EXPECT_EQ(s->regions.at(4)->shape(), nullptr);
    // A polygon without any points still ends up with one shape.
    EXPECT_EQ(s->regions.at(5)->shapes.size(), 1u);
    EXPECT_EQ(s->regions.at(6)->shapes.size(), 1u);  // reads the three points it holds

    ASSERT_EQ(s->terrainRegions.size(), 1u);
    const auto& ground = *s->terrainRegions.at(1);
    // The three colour attributes are packed as red, green, blue: 255, 128, 0 give FF, 80, 00.
    EXPECT_EQ(ground.fillColor, 0xFF8000);
    EXPECT_EQ(ground.groupID, 1);
    EXPECT_DOUBLE_EQ(ground.y, 60);
    EXPECT_EQ(ground.shapes.size(), 1u);

    ASSERT_EQ(s->wireframes.size(), 1u);
    const auto& w = *s->wireframes[0];
    EXPECT_DOUBLE_EQ(w.x, 1);
    EXPECT_DOUBLE_EQ(w.y, 2);
    // Width and height come from the points, as the element has neither attribute: they span 100
    // by 50 pixels, so 10 by 5 units. The tolerance allows for rounding in single precision.
    EXPECT_NEAR(w.width, 10, 1e-5);
    EXPECT_NEAR(w.height, 5, 1e-5);
    EXPECT_FALSE(w.shape.empty());
    EXPECT_FALSE(w.shape2);
}

TEST_F(SceneTest, WithoutPhysicsRegionsHaveBoundsAndNoWireframes) {
    // Must be set before the load, since it is while loading that the choice between shapes and
    // bounds is made.
    quarvel::Engine::NO_PHYSICS = true;
    const std::string regions =
        "<region type=\"box\" id=\"1\" name=\"Box\" x=\"100\" y=\"50\" w=\"40\" h=\"20\"/>"
        "<region type=\"poly\" id=\"2\" name=\"Tri\" x=\"0\" y=\"0\" w=\"10\" h=\"12\" pts=\"3,0,0,10,0,0,10\"/>"
        "<region type=\"circle\" id=\"3\" name=\"Round\" x=\"20\" y=\"30\" rad=\"5\"/>";
    const std::string terrain =
        "<t type=\"circle\" id=\"1\" name=\"Rock\" group=\"1\" x=\"0\" y=\"0\" r=\"0\" g=\"0\" b=\"0\" rad=\"8\"/>";
    auto s = loadScene(7, sceneXml(sections("", "", regions, terrain, "<w x=\"1\" y=\"2\" pts=\"3,0,0,1,0,1,1\"/>")));
    // No region gets a Box2D shape in this mode, whatever its type.
    for (std::int32_t id : {1, 2, 3}) EXPECT_TRUE(s->regions.at(id)->shapes.empty()) << id;
    // The bounds stay in pixels: 40 here, where the physics shape of the same box is 4 wide.
    const auto& b1 = *s->regions.at(1)->simpleBounds;
    EXPECT_DOUBLE_EQ(b1.width, 40);
    EXPECT_DOUBLE_EQ(b1.height, 20);
    // A polygon's bounds follow its h attribute: 12, although the points reach just 10.
    EXPECT_DOUBLE_EQ(s->regions.at(2)->simpleBounds->height, 12);
    // A circle has no w or h; its bounds are twice the radius, 2 * 5 = 10.
    EXPECT_DOUBLE_EQ(s->regions.at(3)->simpleBounds->width, 10);
    EXPECT_TRUE(s->wireframes.empty());
    // Terrain is treated differently from regions and keeps its shape without physics.
    EXPECT_EQ(s->terrainRegions.at(1)->shapes.size(), 1u);
}

TEST_F(SceneTest, LayersFromTheSceneAndTileFiles) {
    const std::string layers = "<color-bg red=\"10\" green=\"20\" blue=\"30\"/>" + layer(1, 0, "") +
                               "<layer id=\"2\" name=\"Front\" order=\"1\" scrollFactorX=\"0.5\" scrollFactorY=\"1\" "
                               "opacity=\"50\" blendMode=\"add\"/>"
                               "<background id=\"3\" name=\"Sky\" order=\"2\" scrollFactorX=\"0\" scrollFactorY=\"0\" "
                               "opacity=\"100\" blendMode=\"normal\" rid=\"129\" customScrollFactor=\"true\"/>"
                               "<other id=\"4\" name=\"X\" order=\"3\" scrollFactorX=\"1\" scrollFactorY=\"1\" "
                               "opacity=\"100\" blendMode=\"normal\"/>";
    // The tile file has layer 1 and a layer 9 that no element uses.
    auto tiles = scenetest::tileFile({{1, 0, {{0, kTileset, 1, 3}}}, {9, 1, {}}});
    testsupport::TraceCapture trace;
    auto s = loadScene(7, sceneXml(sections("", "", "", "", "", layers), "", 2), &tiles);
    // The first load reads the files; the second, of the same files, builds
    // the same layers afresh from what the first one kept.
    Ref<runtime::Object> firstBackground;
    // Both references start null, so the comparisons pass on the first round. They also keep the
    // first load's objects alive, so a new object can't turn up at an old address and look like
    // the same one.
    Ref<quarvel::RegularLayer> firstLayer;
    for (const char* when : {"first load", "second load"}) {
        SCOPED_TRACE(when);
        // Null on the first round alone, where loadScene has already done the loading.
        if (firstLayer) {
            s->unload();
            s->load();
        }
        ASSERT_TRUE(s->layers);
        // Three layers from four elements, as the unknown "other" is skipped. The colour
        // background isn't a layer, and layer 9 of the tile file is ignored without an element.
        EXPECT_EQ(s->layers->size(), 3u);
        EXPECT_TRUE(s->colorBackground);
        EXPECT_NE(s->colorBackground, firstBackground);
        firstBackground = s->colorBackground;
        EXPECT_NE(*s->layers->get(1), firstLayer);
        firstLayer = *s->layers->get(1);

        auto l1 = runtime::cast<quarvel::Layer>(*s->layers->get(1));
        ASSERT_TRUE(l1);
        // The run in the tile file puts tile 1 in three cells, so column 2 is the last of them.
        EXPECT_EQ(l1->tiles->getTileAt(0, 2), solid);
        EXPECT_TRUE(l1->tiles->grid);
        EXPECT_EQ(l1->tiles->name(), "L1");
        EXPECT_EQ(l1->layerName, "L1");
        EXPECT_EQ(l1->order, 0);
        EXPECT_EQ(l1->tiles->blendName, "NORMAL");

        auto l2 = runtime::cast<quarvel::Layer>(*s->layers->get(2));
        ASSERT_TRUE(l2);
        // Opacity is a percentage in the file and a fraction in the layer: 50 becomes 0.5.
        EXPECT_DOUBLE_EQ(l2->alpha(), 0.5);
        EXPECT_DOUBLE_EQ(l2->scrollFactorX, 0.5);
        EXPECT_DOUBLE_EQ(l2->scrollFactorY, 1);
        EXPECT_EQ(l2->layerName, "Front");
        EXPECT_EQ(l2->tiles->name(), "Front");
        // The blend mode is lower case in the file and upper case here.
        EXPECT_EQ(l2->tiles->blendName, "ADD");
        // Not in the tile file: an empty tile layer of the scene's size, without a grid.
        EXPECT_EQ(l2->tiles->numCols, 10);
        // 64 / 32 gives 2 rows, as 320 / 32 gives the 10 columns.
        EXPECT_EQ(l2->tiles->numRows, 2);
        EXPECT_FALSE(l2->tiles->grid);
        EXPECT_TRUE(l2->tiles->noTiles);

        auto bg = runtime::cast<quarvel::BackgroundLayer>(*s->layers->get(3));
        ASSERT_TRUE(bg);
        EXPECT_EQ(bg->resourceID, 129);
        EXPECT_TRUE(bg->customScroll);
        EXPECT_EQ(bg->layerName, "Sky");
        EXPECT_EQ(bg->order, 2);
        EXPECT_DOUBLE_EQ(bg->scrollFactorX, 0);
        // The layer is kept with its resource id even though nothing can be drawn for it yet.
        EXPECT_FALSE(bg->model);  // no such resource here
        EXPECT_FALSE(s->layers->has(4));
        // The orders 0, 1 and 2 have no gap. The skipped element's order 3 would have come last,
        // so leaving it out calls for no renumbering.
        EXPECT_FALSE(trace.contains("renumbered"));
    }

    s->unload();
    EXPECT_FALSE(s->layers);
    EXPECT_FALSE(s->colorBackground);
    EXPECT_TRUE(s->actors.empty());
    // Unloading empties the containers, but the size read from the file remains.
    EXPECT_EQ(s->sceneWidth, 320);
}

TEST_F(SceneTest, GapsAndRepeatsInLayerOrdersAreClosed) {
    const std::string layers = layer(1, 5) + layer(2, 0) + layer(3, 2) + layer(4, 2);
    testsupport::TraceCapture trace;
    auto s = loadScene(7, sceneXml(sections("", "", "", "", "", layers)));
    // The trace lists the orders sorted, not in the sequence of the elements.
    EXPECT_TRUE(trace.contains("layer orders 0, 2, 2, 5 do not run from 0 without gaps"));
    // Orders are dealt out again from 0 in sorted sequence: 0, 2, 2, 5 become 0, 1, 2, 3, so layer
    // 1 moves from 5 to 3. Layers 3 and 4 tie at 2, and 3 stays in front of 4.
    EXPECT_EQ((*s->layers->get(2))->order, 0);
    EXPECT_EQ((*s->layers->get(3))->order, 1);
    EXPECT_EQ((*s->layers->get(4))->order, 2);
    EXPECT_EQ((*s->layers->get(1))->order, 3);
}

TEST_F(SceneTest, MissingFiles) {
    // No scene file: an error that names it.
    auto s = runtime::make<Scene>(55, "Gone");
    // Written out, where the cases below use EXPECT_THROW, because the message must be read to see
    // that it names the file.
    try {
        s->load();
        FAIL() << "no error";
    } catch (const quarvel::xml::XmlError& e) {
        EXPECT_NE(std::string(e.what()).find("scene-55.xml"), std::string::npos);
    }
    // A file that is not XML.
    write("assets/data/scene-56.xml", "<scene width=");
    EXPECT_THROW(runtime::make<Scene>(56, "Bad")->load(), quarvel::xml::XmlError);
    // A required section missing.
    write("assets/data/scene-57.xml", sceneXml("<actors/>"));
    // The file is well-formed XML with one section present; the load must still refuse it.
    EXPECT_THROW(runtime::make<Scene>(57, "Short")->load(), quarvel::xml::XmlError);

    // No tile file: every layer element gets an empty layer without a grid.
    auto t = loadScene(58, sceneXml(sections("", "", "", "", "", layer(1, 0)), "", 1));
    auto l = runtime::cast<quarvel::Layer>(*t->layers->get(1));
    // A missing tile file is no error, unlike a missing scene file. The columns still come from
    // the scene's width.
    EXPECT_FALSE(l->tiles->grid);
    EXPECT_EQ(l->tiles->numCols, 10);
}

TEST_F(SceneTest, ASceneTooLargeIsRefused) {
    // With tiles of one pixel this asks for 2,000,000,000 cells each way, 4 * 10^18 in all. The
    // load must refuse such a size with an error and not try to allocate it.
    write("assets/data/scene-7.xml", "<scene depth=\"0\" width=\"2000000000\" height=\"2000000000\" tilew=\"1\" "
                                     "tileh=\"1\" gravx=\"0\" gravy=\"0\">" +
                                         sections() + "</scene>");
    EXPECT_THROW(runtime::make<Scene>(7, "Huge")->load(), quarvel::xml::XmlError);
}

TEST_F(SceneTest, ReachableByName) {
    // Fills the class registry; without it the lookups by name below would have nothing to find.
    quarvel::registerSceneClasses();
    auto s = loadScene(7, sceneXml(sections("<a aid=\"1\" x=\"3\" y=\"4\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" "
                                            "c=\"false\"/>",
                                            "", "", "", "", layer(1, 0))));
    // Held through the base class, so that the fields and methods below are found by name and not
    // through the static type.
    Ref<runtime::Object> o = s;
    EXPECT_EQ(runtime::reflect::getField(o, "sceneWidth").toInt(), 320);
    EXPECT_EQ(runtime::reflect::callMethod(o, "getID", {}).toInt(), 7);
    // The scene's own actor table is seen through reflection as an IntMap, keyed by actor id.
    auto actors = runtime::reflect::getField(o, "actors").as<runtime::IntMap>();
    ASSERT_TRUE(actors);
    auto a = actors->get(1).as<quarvel::ActorInstance>();
    ASSERT_TRUE(a);
    EXPECT_EQ(runtime::reflect::getField(a, "x").toInt(), 3);
    EXPECT_TRUE(runtime::reflect::getField(o, "layers").as<runtime::IntMap>()->exists(1));
    // The arguments are the scene's id and name, in the sequence the constructor takes them.
    // Nothing is loaded here, so no file for scene 3 is needed.
    auto made = runtime::ClassRegistry::create("com.quarvel.models.Scene", std::vector<runtime::Dynamic>{
                                                                               runtime::Dynamic(3), runtime::Dynamic("Three")});
    ASSERT_TRUE(made);
    EXPECT_EQ(runtime::reflect::getField(made, "name").toString(), "Three");
}

TEST_F(SceneTest, PlacementRecordsMadeByName) {
    quarvel::registerSceneClasses();
    using runtime::Dynamic;
    // The leading null stands where the shapes go. The region is then made with no shapes, and
    // shapeID still reads 0.
    auto region = runtime::ClassRegistry::create(
        "com.quarvel.models.scene.RegionDef",
        std::vector<Dynamic>{Dynamic(), Dynamic(3), Dynamic("R"), Dynamic(1.5), Dynamic(2.5)});
    ASSERT_TRUE(region);
    EXPECT_EQ(runtime::reflect::getField(region, "shapeID").toInt(), 0);
    EXPECT_EQ(runtime::reflect::getField(region, "shapeCount").toInt(), 0);
    EXPECT_TRUE(runtime::reflect::getField(region, "simpleBounds").isNull());
    // The last two arguments are null; the group and the fill colour read as 0 and not as null.
    auto terrain = runtime::ClassRegistry::create(
        "com.quarvel.models.scene.TerrainDef",
        std::vector<Dynamic>{Dynamic(), Dynamic(4), Dynamic("T"), Dynamic(0), Dynamic(0), Dynamic(), Dynamic()});
    ASSERT_TRUE(terrain);
    EXPECT_EQ(runtime::reflect::getField(terrain, "groupID").toInt(), 0);
    EXPECT_EQ(runtime::reflect::getField(terrain, "fillColor").toInt(), 0);
    // The ninth argument is just the type's id. The instance finds the actor type itself in the
    // resource database.
    auto instance = runtime::ClassRegistry::create(
        "com.quarvel.models.scene.ActorInstance",
        std::vector<Dynamic>{Dynamic(100000000), Dynamic(5), Dynamic(6), Dynamic(1.0), Dynamic(1.0), Dynamic(0),
                             Dynamic(0), Dynamic(0), Dynamic(kActorType), Dynamic(), Dynamic(false)});
    ASSERT_TRUE(instance);
    EXPECT_EQ(runtime::reflect::getField(instance, "actorType").as<quarvel::ActorType>(), data->resources[kActorType]);
    // Unlike the instance above, this one is given the actor type object itself and not its id.
    auto deferred = runtime::ClassRegistry::create(
        "com.quarvel.models.scene.DeferredActor",
        std::vector<Dynamic>{Dynamic(data->resources[kActorType]), Dynamic(1.5), Dynamic(2), Dynamic(3)});
    ASSERT_TRUE(deferred);
    EXPECT_EQ(runtime::reflect::getField(deferred, "layer").toInt(), 3);
}

// One hostile value at a time, each of which Box2D would assert on (or that
// would throw a body off at once): traced with the file and element, then the
// element is left out or the value takes its default.
TEST_F(SceneTest, ValuesOutOfRangeAreTracedWithTheirElementBeforeBox2DSeesThem) {
    const std::string two = "<a aid=\"1\" x=\"0\" y=\"0\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>"
                            "<a aid=\"2\" x=\"0\" y=\"0\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>";
    // These helpers each build an otherwise valid element around the values under test, so a trace
    // can't come from anything else in it.
    auto scaled = [](const std::string& sx) {
        return "<a aid=\"1\" x=\"0\" y=\"0\" sx=\"" + sx + "\" sy=\"1\" z=\"0\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>";
    };
    auto hinge = [](const std::string& lower, const std::string& speed) {
        return "<HINGE_JOINT id=\"2\" a1=\"1\" a2=\"2\" collide=\"false\" limit=\"true\" motor=\"true\" lower=\"" +
               lower + "\" upper=\"1\" torque=\"10\" speed=\"" + speed + "\"/>";
    };
    auto region = [](const std::string& x) {
        return "<region type=\"box\" id=\"1\" name=\"Box\" x=\"" + x + "\" y=\"50\" w=\"40\" h=\"20\"/>";
    };
    auto terrain = [](const std::string& y) {
        return "<terrainRegion type=\"box\" id=\"1\" name=\"T\" group=\"1\" x=\"0\" y=\"" + y +
               "\" w=\"40\" h=\"20\" r=\"0\" g=\"0\" b=\"0\"/>";
    };
    // The trace field is a part of the one message the case must produce. The strings beside it
    // fill the sections of the scene, and an empty one leaves that section without elements.
    struct Case {
        const char* name;
        std::string actors, joints, regions, terrainRegions, rootExtra;
        const char* trace;
    };
    const Case cases[] = {
        {"a joint of one actor to itself", two, "<STICK_JOINT id=\"1\" a1=\"1\" a2=\"1\" collide=\"true\" damping=\"0\" freq=\"4\"/>",
         "", "", "", "scene-7.xml joint 1 joins actor 1 to itself"},
        {"scale nan", scaled("nan"), "", "", "", "", "scene-7.xml <a id=\"1\"> scale x NaN"},
        {"scale 1e-30", scaled("1e-30"), "", "", "", "", "scale x 1e-30"},
        {"scale 1e30", scaled("1e30"), "", "", "", "", "scale x 1e+30"},
        {"joint limit nan", two, hinge("nan", "2"), "", "", "", "<HINGE_JOINT id=\"2\">: lower NaN"},
        {"joint speed 1e300", two, hinge("-1", "1e300"), "", "", "", "<HINGE_JOINT id=\"2\">: speed 1e+300"},
        {"joint limits reversed", two, hinge("5", "2"), "", "", "", "lower limit above the upper one"},
        {"region at nan", "", "", region("nan"), "", "", "scene-7.xml <region id=\"1\">: position (NaN, 50)"},
        {"terrain far out", "", "", "", terrain("-1e9"), "", "<terrainRegion id=\"1\">: position (0, -"},
        {"gravity 1e308", "", "", "", "", "", "scene-7.xml: gravy 1e+308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string xml = sceneXml(sections(c.actors, c.joints, c.regions, c.terrainRegions));
        // Gravity belongs to the root element, which sections() doesn't build, so the finished
        // text is edited. The attribute is 11 characters long, from its first letter to the
        // closing quote.
        if (std::string(c.name) == "gravity 1e308") xml.replace(xml.find("gravy=\"8.5\""), 11, "gravy=\"1e308\"");
        const std::vector<std::uint8_t> noTiles;
        // Made after the XML is built and before the load, so it holds the messages of this case
        // alone.
        testsupport::TraceCapture trace;
        auto s = loadScene(7, xml, &noTiles);
        // Exactly one message: a bad value must not be passed over, nor traced twice on its way
        // through. Asserting it also makes the [0] below valid.
        ASSERT_EQ(trace.messages().size(), 1u) << ::testing::PrintToString(trace.messages());
        EXPECT_NE(trace.messages()[0].find(c.trace), std::string::npos) << trace.messages()[0];
        // Just the joint from an actor to itself has to disappear. In the other joint cases, the
        // loop below checks the values of the joints that are there.
        if (!c.joints.empty() && std::string(c.name).find("itself") != std::string::npos) {
            EXPECT_TRUE(s->joints.empty());
        }
        // Regions appear in a single case, the one at NaN, so any region left would be the bad
        // one. Terrain below works the same way.
        if (!c.regions.empty()) {
            EXPECT_TRUE(s->regions.empty());
        }
        if (!c.terrainRegions.empty()) {
            EXPECT_TRUE(s->terrainRegions.empty());
        }
        // NaN, 1e-30 and 1e30 must all fall back to 1. The actors in the joint cases give no scale
        // and have 1 anyway.
        for (const auto& [id, a] : s->actors) {
            EXPECT_DOUBLE_EQ(a->scaleX, 1);
            EXPECT_DOUBLE_EQ(a->scaleY, 1);
        }
        // The reversed limits, 5 over 1, must not come through in that order, and neither NaN nor
        // 1e300 may stay where it breaks these rules. Box2D asserts on such values.
        for (const auto& [id, j] : s->joints) {
            EXPECT_TRUE(std::isfinite(j->lowerAngle) && std::isfinite(j->motorSpeed));
            EXPECT_LE(j->lowerAngle, j->upperAngle);
        }
        EXPECT_TRUE(std::isfinite(s->gravityY));
    }
}

TEST_F(SceneTest, ASecondLoadOfTheSameFilesBuildsItsOwnObjects) {
    const std::string actors =
        "<actor aid=\"1\" x=\"10\" y=\"20\" z=\"1\" a=\"0\" group=\"0\" id=\"4\" c=\"false\"/>"
        "<actor aid=\"2\" x=\"30\" y=\"40\" z=\"1\" a=\"0\" group=\"0\" id=\"4\" c=\"true\">"
        "<snippets><snippet id=\"9\" enabled=\"true\"><attribute id=\"0\" val=\"3\"/></snippet></snippets></actor>";
    const std::string regions = "<region type=\"box\" id=\"1\" name=\"Box\" x=\"100\" y=\"50\" w=\"40\" h=\"20\"/>";
    // A list inside a list and a map, so that a copy which stops at the first level shows up after
    // the changes made below.
    const std::string snippets =
        "<snippet id=\"4\" enabled=\"true\"><attribute id=\"0\" val=\"1\"/>"
        "<attribute id=\"1\" val=\"\" list=\"1\"><number order=\"0\" value=\"2.5\"/><text order=\"1\" value=\"b\"/>"
        "<list order=\"2\"><bool order=\"0\" value=\"true\"/></list></attribute>"
        "<attribute id=\"2\" val=\"\" list=\"2\"><text key=\"k\" value=\"v\"/></attribute></snippet>";
    const std::string xml =
        sceneXml(sections(actors, "", regions, "", "", layer(1, 0) + layer(2, 1), snippets), "eventsnippetid=\"12\"", 1);
    // Layer 1: one plain cell, two solid ones, an animated one; the rest empty.
    const auto tiles = scenetest::tileFile({{1, 0, {{0, kTileset, 0, 1}, {-3, kTileset, 1, 2}, {0, kTileset, 2, 1}}}});
    // Written here and not through loadScene, because the same scene object is to load the same
    // untouched files twice.
    write("assets/data/scene-7.xml", xml);
    writeBytes("assets/data/scene-7.scn", tiles);
    auto s = runtime::make<Scene>(7, "Test");

    // What one load produced. The references keep those objects alive after unload, so old and new
    // can be compared by identity. The solid rows are a copy, since the grid itself is changed
    // later.
    struct Seen {
        Ref<quarvel::Layer> layer1, layer2;
        Ref<quarvel::ActorInstance> plainActor, customActor;
        Ref<runtime::Map> sceneValues, actorValues;
        std::vector<std::vector<bool>> solidRows;
    };
    // Checks the full expected content and returns the objects found. It runs on the first load,
    // on the second, and once more when the first tiles are back, so everything tested here must
    // hold at all three times.
    auto look = [&](const char* when) {
        SCOPED_TRACE(when);
        Seen seen;
        seen.layer1 = runtime::cast<quarvel::Layer>(*s->layers->get(1));
        seen.layer2 = runtime::cast<quarvel::Layer>(*s->layers->get(2));
        seen.plainActor = s->actors.at(1);
        seen.customActor = s->actors.at(2);
        seen.sceneValues = s->behaviorValues;
        seen.actorValues = seen.customActor->behaviorValues;
        const auto& t = *seen.layer1->tiles;
        EXPECT_EQ(t.getTileAt(0, 0), plain);
        EXPECT_EQ(t.getTileAt(0, 1), solid);
        EXPECT_EQ(t.getTileAt(0, 2), solid);
        EXPECT_EQ(t.getTileAt(0, 3), animated);
        EXPECT_EQ(t.getTileAt(0, 4), nullptr);
        // The value -3 in the tile file's run is read as piece 2.
        EXPECT_EQ(t.autotileData[0][1], 2);
        // The collision grid takes the column first, while getTileAt takes the row first: (1, 0)
        // here is the solid cell at row 0, column 1.
        EXPECT_TRUE(t.grid->getTile(1, 0));
        EXPECT_FALSE(t.grid->getTile(0, 0));
        seen.solidRows = t.grid->data;
        EXPECT_EQ(t.name(), "L1");
        EXPECT_EQ(s->animatedTiles, (std::vector<Ref<quarvel::Tile>>{animated}));
        EXPECT_FALSE(seen.layer2->tiles->grid);
        EXPECT_EQ(seen.plainActor->x, 10);
        EXPECT_EQ(seen.customActor->y, 40);
        EXPECT_EQ(seen.customActor->actorType, data->resources[kActorType]);
        EXPECT_TRUE(seen.sceneValues->exists("4"));
        // There is no snippet 12 in the file; this entry comes from the eventsnippetid attribute.
        EXPECT_TRUE(seen.sceneValues->exists("12"));
        EXPECT_EQ(s->eventID, 12);
        EXPECT_TRUE(seen.actorValues && seen.actorValues->exists("9"));
        // The scene's behaviour values, lists and maps within lists included.
        Ref<quarvel::BehaviorInstance> use = seen.sceneValues->get("4").as<quarvel::BehaviorInstance>();
        EXPECT_TRUE(use && use->enabled);
        if (use) {
            EXPECT_EQ(use->behaviorID, 4);
            EXPECT_EQ(use->values->keys()->toString(), "[0,1,2]");
            EXPECT_EQ(use->values->get("0").toString(), "1");
            // The items stand by their order attribute and keep their types: a number, a text and
            // a list holding a boolean.
            EXPECT_EQ(use->values->get("1").toString(), "[2.5,b,[true]]");
            EXPECT_EQ(use->values->get("2").toString(), "{k => v}");
        }
        Ref<quarvel::BehaviorInstance> event = seen.sceneValues->get("12").as<quarvel::BehaviorInstance>();
        // The event's behaviour has an empty map for its values, not null, so scripts can add to
        // it.
        EXPECT_TRUE(event && event->behaviorID == 12 && event->values && event->values->size() == 0);
        EXPECT_EQ(seen.sceneValues->keys()->toString(), "[4,12]");
        EXPECT_EQ(s->regions.size(), 1u);
        EXPECT_EQ(s->sceneWidth, 320);
        return seen;
    };

    testsupport::TraceCapture trace;
    s->load();
    const Seen first = look("first load");
    // What the first scene's scripts change stays with it.
    first.layer1->tiles->setTileAt(0, 4, plain);
    // Tiles, pieces and collision grid are each changed, as each could be shared with a later load
    // on its own.
    first.layer1->tiles->autotileData[0][1] = 5;
    first.layer1->tiles->grid->setTile(0, 0, true);
    {
        Ref<quarvel::BehaviorInstance> use = first.sceneValues->get("4").as<quarvel::BehaviorInstance>();
        ASSERT_TRUE(use);
        Ref<runtime::Array> list = use->values->get("1").asArray();
        ASSERT_TRUE(list && list->length() == 3);
        // Goes one level deeper than the push after it. Were the inner list shared, the second
        // look would print [true,7] in place of [true].
        list->get(2).asArray()->push(runtime::Dynamic(7));
        list->push(runtime::Dynamic(8));
        use->values->get("2").asMap()->set("k", runtime::Dynamic("changed"));
        use->enabled = false;
        // Tests that the empty map of the event behaviour isn't shared between loads either.
        first.sceneValues->get("12").as<quarvel::BehaviorInstance>()->values->set("x", runtime::Dynamic(1));
    }
    // Done last, because it overwrites the entry through which the behaviour was reached above.
    first.sceneValues->set("4", runtime::Dynamic());
    first.actorValues->set("9", runtime::Dynamic());
    s->unload();
    s->load();
    // Repeats every content check, so any change above that reached the kept data fails here.
    const Seen second = look("second load");
    // Row for row as the first load read them, lengths included.
    EXPECT_EQ(second.solidRows, first.solidRows);
    // One row of the grid for each of the scene's two tile rows.
    EXPECT_EQ(second.solidRows.size(), 2u);
    // The first objects are still held in first, so different references prove newly built
    // objects.
    EXPECT_NE(second.layer1, first.layer1);
    EXPECT_NE(second.layer1->tiles, first.layer1->tiles);
    EXPECT_NE(second.layer1->tiles->grid, first.layer1->tiles->grid);
    EXPECT_NE(second.layer2, first.layer2);
    EXPECT_NE(second.plainActor, first.plainActor);
    EXPECT_NE(second.sceneValues, first.sceneValues);
    EXPECT_NE(second.actorValues, first.actorValues);
    // The null written over entry 4 stayed in the first map.
    EXPECT_TRUE(second.sceneValues->get("4").as<quarvel::BehaviorInstance>());
    // Covers both loads. It matters for more than tidiness: a load that traced is read again, as
    // the end of this test shows, and would not exercise the kept data.
    EXPECT_TRUE(trace.lines().empty());

    // Changed files are read again, a change that keeps the size too.
    s->unload();
    std::string renamed = xml;
    // The 9 is the length of the attribute, and its replacement is just as long. The file keeps
    // its size, so a check of size alone would miss the change.
    renamed.replace(renamed.find("name=\"L1\""), 9, "name=\"M1\"");
    write("assets/data/scene-7.xml", renamed);
    s->load();
    EXPECT_EQ(runtime::cast<quarvel::Layer>(*s->layers->get(1))->layerName, "M1");
    s->unload();
    // The trailing space alters the file but not the scene it describes. The tile file changes as
    // well: its first cell now holds tile 1, the solid one.
    write("assets/data/scene-7.xml", xml + " ");
    writeBytes("assets/data/scene-7.scn",
               scenetest::tileFile({{1, 0, {{0, kTileset, 1, 1}, {-3, kTileset, 1, 2}, {0, kTileset, 2, 1}}}}));
    s->load();
    EXPECT_EQ(runtime::cast<quarvel::Layer>(*s->layers->get(1))->tiles->getTileAt(0, 0), solid);
    s->unload();
    // Just the tile file goes back; the scene file keeps its extra space, which look doesn't
    // notice.
    writeBytes("assets/data/scene-7.scn", tiles);
    s->load();
    look("the first files again");

    // A tile that is no longer its tileset's, or changed kind, is looked up again.
    s->unload();
    auto other = tile(0, 0, {});
    // Neither file changes here, but the tileset has a new object in slot 0. Kept data that still
    // points at the old tile must not be used as it is.
    tileset->tiles[0] = other;
    s->load();
    EXPECT_EQ(runtime::cast<quarvel::Layer>(*s->layers->get(1))->tiles->getTileAt(0, 0), other);
    EXPECT_TRUE(runtime::cast<quarvel::Layer>(*s->layers->get(1))->tiles->grid->getTile(0, 0));
    s->unload();
    // The tile is the same object this time, so comparing references would find nothing. Its
    // collision id went to -1, which makes it passable, and the grid has to be built accordingly.
    other->collisionID = -1;
    s->load();
    EXPECT_FALSE(runtime::cast<quarvel::Layer>(*s->layers->get(1))->tiles->grid->getTile(0, 0));

    // A new resource database reads the files again.
    s->unload();
    tileset->tiles[0] = plain;
    // Starts the database over from an empty node, so the resources the scene needs are put back
    // by hand. The actor type is a new object under the same id.
    data->readResourceXML(quarvel::xml::Node());
    data->resources[kActorType] = runtime::make<quarvel::ActorType>(
        kActorType, 0, "Player", 0, 3, runtime::make<runtime::Map>(), quarvel::BodyDef(), 0, false, false, false);
    data->resources[kTileset] = tileset;
    s->load();
    // The placed actor has to refer to the new type and not to the one kept from earlier loads.
    EXPECT_EQ(s->actors.at(1)->actorType, data->resources[kActorType]);

    // A load that traced is read again, and traces again.
    s->unload();
    trace.clear();
    // Atlas 44 is unknown to the game model, so each load of this file traces one line.
    write("assets/data/scene-7.xml", sceneXml(sections() + "<atlases members=\"3,44\"/>"));
    s->load();
    s->unload();
    s->load();
    // Two loads, two lines. If the second had been built from kept data, the message would have
    // appeared once and then been lost.
    EXPECT_EQ(trace.lines().size(), 2u);
}
