// The masks' own containers by name: a grid's cell rectangle and its square
// projection, a mask list's member lists and count, and the pool of
// projection records, each read live.
#include <gtest/gtest.h>

#include "engine/collision/CollisionClasses.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Mask.h"
#include "engine/collision/Masklist.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "runtime/LiveTable.h"
#include "engine/utils/Utils.h"
#include "tests/support/ByName.h"
#include "tests/support/TraceCapture.h"

namespace {

using namespace quarvel;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;
using testsupport::callByName;
namespace reflect = runtime::reflect;

// The cells read by name by row, then column, as views of the grid's own; the
// scratch objects are the engine-wide ones.
TEST(MaskContainers, TheGridsCellsAndScratchObjectsByName) {
    // Class registration runs before the first access by name, here and at the top of the other
    // tests in this suite.
    registerCollisionClasses();
    auto grid = make<Grid>(64, 32, 16, 8);
    const Dynamic cells = reflect::getField(grid, "data");
    ASSERT_TRUE(cells.as<runtime::LiveTable>());
    grid->setTile(2, 1, true);
    // The outer table is keyed by row and the inner one by column, the reverse of setTile(2, 1),
    // which takes column 2 first and then row 1.
    const Dynamic row1 = callByName(cells, "get", {Dynamic(1)});
    ASSERT_TRUE(row1.as<runtime::LiveTable>());
    EXPECT_EQ(callByName(row1, "get", {Dynamic(2)}), Dynamic(true));
    EXPECT_EQ(callByName(row1, "get", {Dynamic(1)}), Dynamic(false));
    grid->clearTile(2, 1);
    EXPECT_EQ(callByName(row1, "get", {Dynamic(2)}), Dynamic(false)) << "a view, not a copy";
    // The grid has 32 / 8 = 4 rows, so key 99 lies outside it. The table answers null there and
    // does not throw.
    EXPECT_TRUE(callByName(cells, "get", {Dynamic(99)}).isNull());
    EXPECT_EQ(reflect::getField(grid, "_rect"), Dynamic(Utils::rect));
    EXPECT_EQ(reflect::getField(grid, "_point"), Dynamic(Utils::point));
    EXPECT_EQ(reflect::getField(grid, "_point2"), Dynamic(Utils::point2));
}

TEST(MaskContainers, TheGridsCellRectangleAndSquareProjection) {
    registerCollisionClasses();
    auto grid = make<Grid>(64, 32, 16, 8);
    Ref<platform::Rectangle> tile = reflect::getField(grid, "_tile").as<platform::Rectangle>();
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->x, 0);
    EXPECT_EQ(tile->width, 16);
    EXPECT_EQ(tile->height, 8);
    // The cell size getters follow the rectangle put in through the field, so replacing it changes
    // the tile size from 16 by 8 to 32 by 4.
    reflect::setField(grid, "_tile", Dynamic(make<platform::Rectangle>(0, 0, 32, 4)));
    EXPECT_EQ(grid->get_tileWidth(), 32);
    EXPECT_EQ(grid->get_tileHeight(), 4);
    testsupport::TraceCapture trace;
    // A zero width leaves the earlier rectangle in place, hence 32 below. The capture starts just
    // before this write, so the single line it holds belongs to the refusal.
    reflect::setField(grid, "_tile", Dynamic(make<platform::Rectangle>(0, 0, 0, 4)));  // refused
    EXPECT_EQ(grid->get_tileWidth(), 32);
    EXPECT_EQ(trace.lines().size(), 1u);

    struct Case {
        double ax, ay, px, py;
    };
    // The smaller coordinate goes to x and the larger to y: axis (7, 3) gives (3, 7), and (-2, -2)
    // stays as it is. The point starts at 99, 99 so that a coordinate left unwritten would show.
    for (const Case& c : {Case{3, 7, 3, 7}, Case{7, 3, 3, 7}, Case{-2, -2, -2, -2}}) {
        auto axis = make<platform::Point>(c.ax, c.ay);
        auto point = make<platform::Point>(99, 99);
        callByName(Dynamic(grid), "squareProjection", {Dynamic(axis), Dynamic(point)});
        EXPECT_EQ(point->x, c.px);
        EXPECT_EQ(point->y, c.py);
        EXPECT_EQ(axis->x, c.ax);  // the axis is left as it was
    }
}

TEST(MaskContainers, AMaskListsMembersAndCountReadLive) {
    registerCollisionClasses();
    auto list = make<Masklist>();
    const Dynamic masks = reflect::getField(list, "_masks");
    ASSERT_TRUE(masks.as<runtime::LiveTable>());
    EXPECT_EQ(callByName(masks, "keys").asArray()->length(), 0);
    auto one = make<Hitbox>(8, 8, 0, 0, true, 3);
    auto two = make<Hitbox>(4, 4, 2, 2, true, 3);
    list->add(one);
    list->add(two);
    EXPECT_EQ(reflect::getField(list, "_count").toInt(), 2);
    EXPECT_EQ(callByName(masks, "keys").asArray()->length(), 2);
    // Keys are the list indexes in the order of adding, so 1 is the second mask and 2, one past
    // the end, reads as null.
    EXPECT_EQ(callByName(masks, "get", {Dynamic(1)}), Dynamic(two));
    EXPECT_TRUE(callByName(masks, "get", {Dynamic(2)}).isNull());
    // A write through the table is dropped without an error, whereas assigning the count field two
    // lines down throws a script error.
    callByName(masks, "set", {Dynamic(0), Dynamic(two)});  // read only
    EXPECT_EQ(list->_masks[0], one);
    EXPECT_THROW(reflect::setField(list, "_count", Dynamic(7)), runtime::ScriptError);

    // The second list is the one the removal filled: after a removal it holds
    // what the members were.
    list->remove(one);
    // The table was fetched before the removal and still shows the new state: the remaining mask
    // has moved from index 1 to index 0.
    EXPECT_EQ(callByName(masks, "get", {Dynamic(0)}), Dynamic(two));
    const Dynamic temp = reflect::getField(list, "_temp");
    EXPECT_EQ(callByName(temp, "keys").asArray()->length(), static_cast<std::int32_t>(list->_temp.size()));
}

TEST(MaskContainers, ThePoolOfProjectionRecordsReadsLive) {
    registerCollisionClasses();
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("com.quarvel.models.collision.CollisionInfo");
    ASSERT_NE(cls, nullptr);
    // The pool is static and outlives the test, so its contents are copied here and put back on
    // the last line.
    const std::vector<Ref<CollisionInfo>> saved = CollisionInfo::infoArray;
    CollisionInfo::infoArray.clear();
    const Dynamic pool = reflect::getStatic(*cls, "infoArray");
    ASSERT_TRUE(pool.as<runtime::LiveTable>());
    auto info = make<CollisionInfo>();
    CollisionInfo::recycle(info);
    EXPECT_EQ(callByName(pool, "get", {Dynamic(0)}), Dynamic(info));
    // Fetching a record takes it out of the pool, which is why the same table has no keys on the
    // next line.
    EXPECT_EQ(CollisionInfo::getCollisionInfo(), info);
    EXPECT_EQ(callByName(pool, "keys").asArray()->length(), 0);
    CollisionInfo::infoArray = saved;
}

}  // namespace
