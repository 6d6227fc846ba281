/*
 * Checks how game XML text becomes a GameModel: root sizes, groups and collision pairs, typed
 * attributes, atlases, autotile formats and Box2D shapes. A typical test passes section text
 * through gameXml and build, which parses it and hands the root element to GameModelReader::read,
 * then inspects the returned model. Reading also fills static state, GameModel::collisionMap and
 * the CollisionGroups table, so the fixture resets the model around a test. Bad data ends in one
 * of two ways: an XmlError when a required item is missing, or a tolerant result in which the bad
 * part is skipped, capped or replaced, often with a trace.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <random>

#include "engine/Engine.h"
#include "engine/io/ModelClasses.h"
#include "engine/data/GameModel.h"
#include "engine/io/GameModelReader.h"
#include "engine/io/Xml.h"
#include "engine/data/Resource.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/data/Scene.h"
#include "platform/assets/Assets.h"
#include "runtime/ClassInfo.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;


namespace {

// A game.xml with the given contents of its sections.
std::string gameXml(const std::string& groups = "", const std::string& cgroups = "",
                    const std::string& attributes = "", const std::string& collisions = "",
                    const std::string& atlases = "", const std::string& formats = "",
                    const std::string& rootExtra = R"( defaultSceneID="3")") {
    // The parameters are not in document order: groups and cgroups come first in the call but late
    // in the XML. rootExtra lands inside the open root tag, so it has to begin with a space;
    // passing an empty string drops defaultSceneID.
    return R"(<game name="Test" width="640" height="480" awidth="1280" aheight="960" scale="2")" + rootExtra +
           "><collisions>" + collisions + "</collisions><atlases>" + atlases + "</atlases><autotileFormats>" +
           formats + "</autotileFormats><groups>" + groups + "</groups><cgroups>" + cgroups +
           "</cgroups><attributes>" + attributes + "</attributes></game>";
}

// Builds a model from text; the document stays alive with the model's reading only.
runtime::Ref<GameModel> build(const std::string& text) {
    auto doc = xml::Document::parse(text);
    // EXPECT, because ASSERT needs a function returning void. A parse failure is therefore
    // recorded and the read still goes ahead.
    EXPECT_TRUE(doc->ok()) << doc->error();
    return GameModelReader::read(doc->root());
}

// Isolates tests that share static state. collisionMap, instance and NO_PHYSICS outlive the model
// a test builds, so they are put back on both sides: a test may set NO_PHYSICS itself after SetUp,
// and TearDown restores the value found before it.
class GameModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game model reads through its reader, installed with the data classes.
        registerModelDataClasses();
        savedNoPhysics = Engine::NO_PHYSICS;
        Engine::NO_PHYSICS = false;
        GameModel::reset();
    }
    void TearDown() override {
        Engine::NO_PHYSICS = savedNoPhysics;
        GameModel::reset();
    }
    bool savedNoPhysics = false;
};

}  // namespace

TEST_F(GameModelTest, RootAttributesAndDefaultScene) {
    auto m = build(gameXml());
    EXPECT_EQ(m->name, "Test");
    EXPECT_EQ(m->width, 640);
    EXPECT_EQ(m->height, 480);
    EXPECT_EQ(m->actualWidth, 1280);
    EXPECT_EQ(m->actualHeight, 960);
    EXPECT_EQ(m->scale, 2);
    EXPECT_EQ(m->defaultSceneID, 3);
    // With the attribute absent the ID falls back to 0 instead of raising the missing-attribute
    // error.
    EXPECT_EQ(build(gameXml("", "", "", "", "", "", ""))->defaultSceneID, 0);
}

// The cases also pin the order of checks. The second one lacks both scale and the sections, and
// scale is reported, so root attributes are checked before child elements. The message uses the
// tag as written, which is why these cases spell out group, pair and atlas where other tests use
// short tags.
TEST_F(GameModelTest, MissingRequiredItemsRaiseTheReaderError) {
    struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {R"(<game width="1" height="1" awidth="1" aheight="1" scale="1"/>)", "game is missing attribute name"},
        {R"(<game name="x" width="1" height="1" awidth="1" aheight="1"/>)", "game is missing attribute scale"},
        {R"(<game name="x" width="1" height="1" awidth="1" aheight="1" scale="1"/>)",
         "game is missing element collisions"},
        {gameXml("<group name=\"A\"/>"), "group is missing attribute id"},
        {gameXml("", "<pair g1=\"1\"/>"), "pair is missing attribute g2"},
        {gameXml("", "", "", "", "<atlas id=\"1\" name=\"a\" members=\"\"/>"), "atlas is missing attribute start"},
        {gameXml("", "", "<number name=\"n\"/>"), "number is missing attribute value"},
    };
    for (const auto& c : cases) {
        try {
            build(c.text);
            // Reached only if build returned normally. It records the failure without leaving the
            // loop, so the remaining cases still run.
            ADD_FAILURE() << "no error for " << c.text;
        } catch (const xml::XmlError& e) {
            EXPECT_EQ(e.text(), c.error);
        }
    }
}

// File groups keep their file order and the five built-in ones are appended. IDs are not made
// unique: the file's group 0 stays in the list beside the built-in group 0.
TEST_F(GameModelTest, BuiltInGroupsFollowTheFileGroups) {
    auto m = build(gameXml(R"(<g id="4" name="Enemies"/><g id="0" name="Mine"/>)"));
    std::vector<std::pair<std::int32_t, std::string>> got;
    for (const auto& g : m->groups) got.emplace_back(g->ID, g->name);
    EXPECT_EQ(got, (std::vector<std::pair<std::int32_t, std::string>>{
                       {4, "Enemies"}, {0, "Mine"}, {-2, "Regions"}, {0, "Players"}, {1, "Terrain"}, {2, "Doodads"},
                       {3, "Actors"}}));
    // Without file groups the matrix is 4 by 4.
    build(gameXml());
    // The matrix has one row more than the highest group ID, here 3 + 1 = 4. The negative ID -2
    // adds no row.
    EXPECT_EQ(GameModel::collisionMap.size(), 4u);
}

// The highest ID is 7, giving 8 rows and columns. Pair 4-7 is set in both directions and 5-5 on
// the diagonal; ID 5 has no group here but still lies inside the matrix. Pairs 3-12 and -1-2 have
// an end outside 0 to 7, so they set no cell and appear only in the lists.
TEST_F(GameModelTest, CollisionMatrixAndLists) {
    auto m = build(gameXml(R"(<g id="4" name="A"/><g id="7" name="B"/>)",
                           R"(<p g1="4" g2="7"/><p g1="5" g2="5"/><p g1="3" g2="12"/><p g1="-1" g2="2"/>)"));
    const auto& map = GameModel::collisionMap;
    ASSERT_EQ(map.size(), 8u);
    for (std::size_t a = 0; a < 8; ++a) {
        ASSERT_EQ(map[a].size(), 8u);
        for (std::size_t b = 0; b < 8; ++b) {
            bool expected = (a == 4 && b == 7) || (a == 7 && b == 4) || (a == 5 && b == 5);
            EXPECT_EQ(map[a][b], expected) << a << "," << b;
        }
    }
    EXPECT_EQ(m->groupsCollidesWith.at(4), (std::vector<std::int32_t>{7}));
    EXPECT_EQ(m->groupsCollidesWith.at(7), (std::vector<std::int32_t>{4}));
    // A pair adds each side to the other's list, so a group paired with itself is entered twice.
    EXPECT_EQ(m->groupsCollidesWith.at(5), (std::vector<std::int32_t>{5, 5}));
    EXPECT_EQ(m->groupsCollidesWith.at(3), (std::vector<std::int32_t>{12}));
    EXPECT_EQ(m->groupsCollidesWith.at(12), (std::vector<std::int32_t>{3}));
    EXPECT_EQ(m->groupsCollidesWith.at(-1), (std::vector<std::int32_t>{2}));

    // The physics layer's table holds the same.
    const CollisionGroups& table = CollisionGroups::current();
    EXPECT_EQ(table.collisionMap, map);
    EXPECT_TRUE(table.matrix(7, 4));
    // IDs outside the table, too large or negative, answer false rather than index out of bounds.
    EXPECT_FALSE(table.matrix(3, 12));
    EXPECT_FALSE(table.matrix(-2, -2));
    // The list comes back as a pointer, so it must be checked before the next line dereferences
    // it.
    ASSERT_NE(table.collidesWith(5), nullptr);
    EXPECT_EQ(*table.collidesWith(5), (std::vector<std::int32_t>{5, 5}));
    EXPECT_TRUE(GameModel::collides(4, 7));
}

TEST_F(GameModelTest, SimplePhysicsAddsRegionPairsOutsideTheMatrix) {
    // Must be set before build, since the extra pairs are added while the model is read.
    Engine::NO_PHYSICS = true;
    auto m = build(gameXml(R"(<g id="4" name="A"/><g id="5" name="B"/>)"));
    std::vector<std::pair<std::int32_t, std::int32_t>> pairs;
    for (const auto& p : m->collisionGroups) pairs.emplace_back(p->group1, p->group2);
    // One pair with -2 for each group, in the order of the group list: the two file groups first,
    // then the built-in ones, including -2 with itself.
    EXPECT_EQ(pairs, (std::vector<std::pair<std::int32_t, std::int32_t>>{
                         {4, -2}, {5, -2}, {-2, -2}, {0, -2}, {1, -2}, {2, -2}, {3, -2}}));
    // Seven pairs give eight entries, because the pair of -2 with itself adds -2 twice.
    EXPECT_EQ(m->groupsCollidesWith.at(-2), (std::vector<std::int32_t>{4, 5, -2, -2, 0, 1, 2, 3}));
    for (const auto& r : GameModel::collisionMap)
        for (bool cell : r) EXPECT_FALSE(cell);
}

// Sizing the matrix by this ID would ask for two billion rows. The ID is left out of the sizing
// and traced, while the pair still reaches the lists.
TEST_F(GameModelTest, HugeGroupIdsGetNoMatrixRow) {
    testsupport::TraceCapture trace;
    auto m = build(gameXml(R"(<g id="2000000000" name="Huge"/><g id="6" name="A"/>)",
                           R"(<p g1="2000000000" g2="6"/>)"));
    // Group 6 is the highest ID that counts, so 6 + 1 = 7 rows.
    EXPECT_EQ(GameModel::collisionMap.size(), 7u);
    EXPECT_TRUE(trace.contains("2000000000"));
    EXPECT_EQ(m->groupsCollidesWith.at(6), (std::vector<std::int32_t>{2000000000}));
}

// The element's tag picks the type, and an unknown tag such as other is dropped. A repeated name
// keeps the later value, so t ends as "again". Booleans are true only for the exact text "true";
// "True" gives false.
TEST_F(GameModelTest, GameAttributesOfEveryType) {
    auto m = build(gameXml("", "",
                           R"(<number name="n" value="2.5"/><number name="bad" value="x"/>)"
                           R"(<text name="t" value="hello"/><bool name="b1" value="true"/>)"
                           R"(<boolean name="b2" value="True"/><list name="l"><i order="2" value="c"/>)"
                           R"(<i order="0" value="a"/><i order="-1" value="neg"/><i order="0" value="A"/></list>)"
                           R"(<map name="m"><e key="k1" value="v1"/><e key="k2" value="3"/></map>)"
                           R"(<other name="o" value="1"/><text name="t" value="again"/>)"));
    const auto& attrs = *m->gameAttributes;
    EXPECT_EQ(attrs.get("n"), Dynamic(2.5));
    // NaN is unequal to itself, so an equality check could not pass here.
    EXPECT_TRUE(std::isnan(attrs.get("bad").toFloat()));
    EXPECT_EQ(attrs.get("t"), Dynamic("again"));
    EXPECT_EQ(attrs.get("b1"), Dynamic(true));
    EXPECT_EQ(attrs.get("b2"), Dynamic(false));
    EXPECT_FALSE(attrs.exists("o"));
    auto list = runtime::cast<runtime::Array>(attrs.get("l").objectValue());
    ASSERT_TRUE(list);
    // Length follows the highest order, 2, plus one. Order -1 is dropped, the second item with
    // order 0 replaces "a" by "A", and order 1, which no item names, stays null.
    ASSERT_EQ(list->length(), 3);
    EXPECT_EQ(list->get(0), Dynamic("A"));
    EXPECT_TRUE(list->get(1).isNull());
    EXPECT_EQ(list->get(2), Dynamic("c"));
    auto map = runtime::cast<runtime::Map>(attrs.get("m").objectValue());
    ASSERT_TRUE(map);
    EXPECT_EQ(map->get("k1"), Dynamic("v1"));
    EXPECT_EQ(map->get("k2"), Dynamic("3"));  // values in maps stay texts
}

TEST_F(GameModelTest, HugeListOrderIsSkippedWithATrace) {
    testsupport::TraceCapture trace;
    auto m = build(gameXml("", "", R"(<list name="l"><i order="2000000000" value="x"/><i order="1" value="y"/></list>)"));
    auto list = runtime::cast<runtime::Array>(m->gameAttributes->get("l").objectValue());
    ASSERT_TRUE(list);
    // Order 1 alone sets the length: 1 + 1 = 2, with index 0 left as a gap. Honouring the huge
    // order would need an array of two billion entries.
    EXPECT_EQ(list->length(), 2);
    EXPECT_TRUE(trace.contains("order 2000000000"));
}

// Members are split at commas and the piece after the last comma is dropped: "12,13," gives 12 and
// 13, while "12,13" gives only 12. Pieces that are not numbers become 0, so "x,," gives two zeros.
// When allScenes is present it decides, and only "true" counts; when it is absent, start takes its
// place. Atlas 2 is thus active despite start="false", and atlas 4 needs no start at all.
TEST_F(GameModelTest, Atlases) {
    auto m = build(gameXml("", "", "", "",
                           R"(<a id="1" name="one" members="12,13," start="false"/>)"
                           R"(<a id="2" name="two" members="12,13" allScenes="true" start="false"/>)"
                           R"(<a id="3" name="three" members="" start="true"/>)"
                           R"(<a id="4" name="four" members="x,," allScenes="yes"/>)"));
    ASSERT_EQ(m->atlases.size(), 4u);
    EXPECT_EQ(m->atlases[1]->members, (std::vector<std::int32_t>{12, 13}));
    EXPECT_FALSE(m->atlases[1]->allScenes);
    EXPECT_FALSE(m->atlases[1]->active);
    EXPECT_EQ(m->atlases[2]->members, (std::vector<std::int32_t>{12}));
    EXPECT_TRUE(m->atlases[2]->active);
    EXPECT_TRUE(m->atlases[3]->members.empty());
    EXPECT_TRUE(m->atlases[3]->allScenes);
    EXPECT_TRUE(m->atlases[3]->active);
    EXPECT_EQ(m->atlases[4]->members, (std::vector<std::int32_t>{0, 0}));
    EXPECT_FALSE(m->atlases[4]->allScenes);
}

// Flags list single masks and inclusive ranges, so "0-2,5" covers 0, 1, 2 and 5. Corners are "x,y"
// points, the first read as tl, the second as tr and the fourth as br.
TEST_F(GameModelTest, AutotileFlagsMapMasks) {
    auto m = build(gameXml("", "", "", "", "",
                           R"(<f name="walls" id="9" across="4" down="3">)"
                           R"(<c corners="0,0 1,0 0,1 1,1" flag="0-2,5"/>)"
                           R"(<c corners="2,0 3,0 2,1 3,1" flag="5,7"/></f>)"
                           R"(<f name="full" id="10" across="1" down="1"><c corners="0,0 0,0 0,0 0,0" flag="0-255"/></f>)"));
    const auto& f = m->autotileFormats.at(9);
    EXPECT_EQ(f->name, "walls");
    EXPECT_EQ(f->tilesAcross, 4);
    EXPECT_EQ(f->tilesDown, 3);
    // Masks without a flag share one empty piece.
    EXPECT_EQ(f->autotileArrayLength, 3);
    for (int i : {0, 1, 2}) EXPECT_EQ(f->cornersFor(i), f->cornersFor(0)) << i;
    EXPECT_TRUE(f->cornersFor(0));
    // Masks 3, 4, 6 and 200 are named by no flag and yield an empty result, including 6, which
    // lies between the listed 5 and 7.
    EXPECT_FALSE(f->cornersFor(3));
    EXPECT_FALSE(f->cornersFor(4));
    EXPECT_FALSE(f->cornersFor(6));
    EXPECT_FALSE(f->cornersFor(200));
    EXPECT_EQ(f->cornersFor(5), f->cornersFor(7));  // the later child wins at 5
    EXPECT_EQ(f->cornersFor(5)->tr->x, 3);
    EXPECT_EQ(f->cornersFor(0)->br->y, 1);
    // Masks outside 0 to 255 are accepted by the call and give the same empty result as an unused
    // mask.
    EXPECT_FALSE(f->cornersFor(300));
    EXPECT_FALSE(f->cornersFor(-1));

    const auto& full = m->autotileFormats.at(10);
    // The one child covers all 256 masks, so no empty piece is added and the count is 1, not 2.
    EXPECT_EQ(full->autotileArrayLength, 1);
    for (int mask = 0; mask < 256; ++mask) EXPECT_TRUE(full->cornersFor(mask)) << mask;
}

// Three faults, three outcomes: a range past 255 is cut so the index keeps 256 entries, a format
// with a negative size is left out with a trace, and missing corner points are filled with zeros.
// For "1,2" that makes tl.x 1 and br.x 0.
TEST_F(GameModelTest, AutotileFaultsAreCappedOrRefused) {
    testsupport::TraceCapture trace;
    auto m = build(gameXml("", "", "", "", "",
                           R"(<f name="huge" id="1" across="1" down="1"><c corners="0,0 0,0 0,0 0,0" flag="3-2000000000,99999999"/></f>)"
                           R"(<f name="neg" id="2" across="-1" down="2"/>)"
                           R"(<f name="short" id="3" across="1" down="1"><c corners="1,2" flag="0"/></f>)"));
    ASSERT_TRUE(m->autotileFormats.count(1));
    EXPECT_EQ(m->autotileFormats.at(1)->animIndex.size(), 256u);
    EXPECT_TRUE(m->autotileFormats.at(1)->cornersFor(255));
    EXPECT_FALSE(m->autotileFormats.count(2));
    EXPECT_TRUE(trace.contains("negative size"));
    const auto& shortOne = m->autotileFormats.at(3)->cornersFor(0);
    ASSERT_TRUE(shortOne);
    EXPECT_EQ(shortOne->tl->x, 1);
    EXPECT_EQ(shortOne->br->x, 0);
}

// An outline is a list of "x,y" points joined by "#". Coordinates come out multiplied by 3.1, so
// 10 becomes 31 and 20 becomes 62. Outlines with more than the 8 vertices Box2D allows, or with a
// dent, are stored as several convex pieces under one ID.
TEST_F(GameModelTest, ShapesAreScaledAndSplitForBox2D) {
    testsupport::TraceCapture trace;
    std::string octagon12;  // a convex polygon of 12 points
    for (int i = 0; i < 12; ++i) {
        double a = i * 2 * M_PI / 12;
        // Twelve points on a circle of radius 10. std::to_string writes plain decimals without an
        // exponent, a form the point list can hold.
        octagon12 += (i ? "#" : "") + std::to_string(10 * std::cos(a)) + "," + std::to_string(10 * std::sin(a));
    }
    auto m = build(gameXml("", "", "",
                           R"(<s id="1" pts="0,0#10,0#10,20#0,20"/>)"
                           R"(<s id="2" pts=")" + octagon12 + R"("/>)"
                           R"(<s id="3" pts="0,0#10,0#10,10#5,2#0,10"/>)"
                           R"(<s id="4" pts="0,0#5,0#10,0"/>)"
                           R"(<s id="5" pts="0,0#x,1#2,2"/>)"
                           R"(<s id="6" pts=""/>)"));
    ASSERT_EQ(m->shapes.at(1).size(), 1u);
    const b2PolygonShape& box = m->shapes.at(1)[0];
    ASSERT_EQ(box.m_count, 4);
    // Starting from 0 is enough because the box lies at non-negative coordinates.
    float maxX = 0, maxY = 0;
    for (int i = 0; i < box.m_count; ++i) {
        maxX = std::max(maxX, box.m_vertices[i].x);
        maxY = std::max(maxY, box.m_vertices[i].y);
    }
    EXPECT_NEAR(maxX, 31, 1e-4);
    EXPECT_NEAR(maxY, 62, 1e-4);

    // Every piece is one Box2D keeps; together they cover the outline's area.
    auto area = [](const std::vector<b2PolygonShape>& pieces) {
        double sum = 0;
        for (const auto& p : pieces) {
            EXPECT_GE(p.m_count, 3);
            EXPECT_LE(p.m_count, 8);
            // With a density of 1 the mass Box2D computes equals the area, so summing masses sums
            // areas.
            b2MassData md;
            p.ComputeMass(&md, 1.0f);
            sum += md.mass;
        }
        return sum;
    };
    ASSERT_GE(m->shapes.at(2).size(), 2u);
    // Area of a regular polygon, n/2 times r squared times sin(2 pi / n): 6 * 961 * 0.5 = 2883 for
    // the scaled radius 31. A lost or overlapping piece would move the sum beyond the tolerance.
    EXPECT_NEAR(area(m->shapes.at(2)), 0.5 * 12 * 31 * 31 * std::sin(2 * M_PI / 12), 0.5);
    ASSERT_GE(m->shapes.at(3).size(), 2u);  // concave: split
    // The 10 by 10 square loses a triangular notch of base 10 and depth 8: 100 - 40 = 60. Areas
    // scale by 3.1 squared, giving about 576.6.
    EXPECT_NEAR(area(m->shapes.at(3)), (100 - 0.5 * 10 * 8) * 3.1 * 3.1, 0.5);

    // Degenerate outlines are skipped with a trace, never turned into a box.
    for (int id : {4, 5, 6}) EXPECT_FALSE(m->shapes.count(id)) << id;
    EXPECT_TRUE(trace.contains("collision shape 4"));
    EXPECT_TRUE(trace.contains("collision shape 6"));
}

// Needs no fixture, since makePolygonPieces is static and takes the outline directly. Random
// points usually make self-crossing outlines, so no total area is expected; only the pieces are
// judged, by vertex count and positive mass.
TEST(PolygonPieces, RandomOutlinesGiveOnlyPiecesBox2DKeeps) {
    std::mt19937 rng(31);
    std::uniform_real_distribution<float> coord(-20, 20);
    for (int i = 0; i < 300; ++i) {
        // From 3 to 16 points, on both sides of Box2D's limit of 8.
        std::vector<b2Vec2> outline(3 + rng() % 14);
        for (auto& p : outline) p.Set(coord(rng), coord(rng));
        if (i % 10 == 0) outline[1] = outline[0];  // repeated points
        // With all points equal no piece can have an area, so the loop below has to find none.
        if (i % 15 == 0) outline.assign(outline.size(), b2Vec2(1, 1));
        for (const b2PolygonShape& piece : GameModel::makePolygonPieces(outline)) {
            ASSERT_GE(piece.m_count, 3);
            ASSERT_LE(piece.m_count, 8);
            b2MassData md;
            piece.ComputeMass(&md, 1.0f);
            EXPECT_GT(md.mass, 0);
        }
    }
    // Fewer than three points, or a coordinate that is NaN, gives no pieces at all.
    EXPECT_TRUE(GameModel::makePolygonPieces({}).empty());
    EXPECT_TRUE(GameModel::makePolygonPieces({{0, 0}, {1, 1}}).empty());
    EXPECT_TRUE(GameModel::makePolygonPieces({{0, 0}, {NAN, 1}, {1, 0}}).empty());
}

// Written by hand because gameXml fixes the width. A negative width is replaced by 0 and traced;
// the rest of the model, such as the height, is still read.
TEST_F(GameModelTest, NegativeSizesAreRefused) {
    testsupport::TraceCapture trace;
    auto m = build(R"(<game name="x" width="-5" height="10" awidth="1" aheight="1" scale="1"><collisions/>)"
                   R"(<atlases/><autotileFormats/><groups/><cgroups/><attributes/></game>)");
    EXPECT_EQ(m->width, 0);
    EXPECT_EQ(m->height, 10);
    EXPECT_TRUE(trace.contains("negative width"));
}

TEST_F(GameModelTest, GetReadsTheGameFileAndScenes) {
    testsupport::TempDir dir;
    std::filesystem::create_directories(dir.path() / "assets/data");
    auto write = [&](const char* name, const std::string& text) {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // GameModel::get looks for it.
        std::ofstream(dir.path() / "assets/data" / name) << text;
    };
    // The asset root is shared by the whole process, so it is kept here and put back on the last
    // line.
    const auto savedRoot = platform::Assets::root();
    platform::Assets::setRoot(dir.path());

    // Missing or broken: an error, no instance, and the next call tries again.
    EXPECT_THROW(GameModel::get(), xml::XmlError);
    // Sixty characters end inside the root tag, three letters into aheight, so the text cannot
    // parse.
    write("game.xml", gameXml().substr(0, 60));
    EXPECT_THROW(GameModel::get(), xml::XmlError);
    // A failed read must leave instance unset, or the next get would return a half-built model
    // instead of reading the file again.
    EXPECT_FALSE(GameModel::instance);

    write("game.xml", gameXml("", "", "", "", R"(<a id="7" name="x" members="" start="true"/>)"));
    GameModel* m = GameModel::get();
    ASSERT_TRUE(m);
    // The second call returns the kept instance rather than a new model.
    EXPECT_EQ(GameModel::get(), m);
    EXPECT_EQ(m->name, "Test");

    write("scenes.xml", R"(<scenes><scene id="0" name="Title"/><scene id="4" name="Level 1"/></scenes>)");
    // Scenes are loaded into a model that already exists; get succeeded above before scenes.xml
    // was written.
    GameModelReader::loadScenes(*m);
    ASSERT_EQ(m->scenes.size(), 2u);
    EXPECT_EQ(m->scenes.at(4)->name, "Level 1");
    EXPECT_EQ(m->scene(4)->ID, 4);
    EXPECT_EQ(m->scene(5), nullptr);

    // The third argument is the atlas ID. Atlas 7 was loaded as active; 8 is not in the model,
    // which counts as inactive.
    Resource inAtlas(12, "Hero", 7), elsewhere(13, "Other", 8);
    EXPECT_EQ(inAtlas.toString(), "12,Hero");
    EXPECT_TRUE(inAtlas.isAtlasActive());
    EXPECT_FALSE(elsewhere.isAtlasActive());

    platform::Assets::setRoot(savedRoot);
}

TEST_F(GameModelTest, RecordsByName) {
    // SetUp has registered these classes already, so this also checks that registering twice does
    // no harm.
    registerModelDataClasses();
    for (const char* name : {"com.quarvel.models.GameModel", "com.quarvel.models.Resource", "com.quarvel.models.Atlas",
                             "com.quarvel.models.GroupDef", "com.quarvel.models.CollisionGroupDef"})
        EXPECT_TRUE(runtime::ClassRegistry::find(name)) << name;
    // Only two arguments are given, so atlasID takes its default of 0.
    std::vector<Dynamic> resourceArgs{Dynamic(12), Dynamic("Hero")};
    auto r = runtime::ClassRegistry::create("com.quarvel.models.Resource", resourceArgs);
    ASSERT_TRUE(r);
    EXPECT_EQ(runtime::reflect::getField(r, "sID"), Dynamic("12,Hero"));
    EXPECT_EQ(runtime::reflect::getField(r, "atlasID"), Dynamic(0));
    std::vector<Dynamic> atlasArgs{Dynamic(3), Dynamic("a"), Dynamic(false)};
    auto a = runtime::ClassRegistry::create("com.quarvel.models.Atlas", atlasArgs);
    ASSERT_TRUE(a);
    EXPECT_EQ(runtime::reflect::getField(a, "active"), Dynamic(false));
    EXPECT_EQ(runtime::reflect::getStatic(GameModel::staticClass(), "INHERIT_ID"), Dynamic(-1000));
    // Built for its effect on the static collisionMap; the returned model is dropped.
    build(gameXml("", R"(<p g1="1" g2="2"/>)"));
    Dynamic map = runtime::reflect::getStatic(GameModel::staticClass(), "collisionMap");
    ASSERT_TRUE(map.isArray());
    auto rows = runtime::cast<runtime::Array>(map.objectValue());
    ASSERT_EQ(rows->length(), 4);
    // Pair 1-2 sets column 2 in row 1 of the 4 by 4 matrix.
    EXPECT_EQ(rows->get(1).toString(), "[false,false,true,false]");
}

// Starts from a valid file with content in each section, so edits can hit each part of the reader.
// A parse failure or an XmlError is an accepted outcome; another exception or a crash fails the
// test. The fixed seed makes a failing run repeatable.
TEST_F(GameModelTest, MutatedGameFilesNeverCrash) {
    const std::string base = gameXml(R"(<g id="4" name="A"/><g id="7" name="B"/>)", R"(<p g1="4" g2="7"/>)",
                                     R"(<number name="n" value="1"/><list name="l"><i order="1" value="a"/></list>)"
                                     R"(<map name="m"><e key="k" value="v"/></map>)",
                                     R"(<s id="1" pts="0,0#10,0#10,10#5,2#0,10"/>)",
                                     R"(<a id="1" name="x" members="1,2," start="true"/>)",
                                     R"(<f name="w" id="1" across="4" down="3"><c corners="0,0 1,0 0,1 1,1" flag="0-2,5"/></f>)");
    testsupport::TraceCapture quiet;
    std::mt19937 rng(5);
    int built = 0;
    for (int i = 0; i < 400; ++i) {
        std::string text = base;
        const int edits = 1 + static_cast<int>(rng() % 3);
        // The empty check matters: erasing from position 0 leaves no text, and the next modulo by
        // its size would divide by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const std::size_t at = rng() % text.size();
            switch (rng() % 4) {
                // Without a count, erase cuts to the end, which imitates a truncated file.
                case 0: text.erase(at); break;
                case 1: text[at] = static_cast<char>(rng() % 256); break;
                // The cast lets negative numbers in as well as very large ones.
                case 2: text.insert(at, std::to_string(static_cast<std::int32_t>(rng()))); break;
                default: text.insert(at, 1, "-,#<>\"= "[rng() % 8]); break;
            }
        }
        auto doc = xml::Document::parse(text);
        if (!doc->ok()) continue;
        try {
            GameModelReader::read(doc->root());
            ++built;
        } catch (const xml::XmlError&) {
        }
    }
    // Guards against an empty test: if no damaged text got through the reader, the loop would have
    // proved nothing about it.
    EXPECT_GT(built, 0);
}
