// Collision masks: the dispatch table, box and grid tests, lists.
#include <gtest/gtest.h>

#include "engine/collision/CollisionClasses.h"
#include "engine/collision/CollisionGroups.h"
#include "engine/collision/Grid.h"
#include "engine/collision/Masklist.h"
#include "engine/collision/Pixelmask.h"
#include "runtime/ClassInfo.h"
#include "runtime/Error.h"
#include "tests/engine/collision/TestOwner.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

// An 8 by 8 object that offers just a width and a height by name. That is enough for Pixelmask's
// constructor, which refuses a plain string in a later test.
class Bitmap : public runtime::Object {
    RUNTIME_CLASS()
public:
    std::int32_t width = 8;
    std::int32_t height = 8;
};

}  // namespace

#include "runtime/ClassBuilder.h"

// The class info is built on the first call and kept in a function-local static, so later calls
// return the same object. Registering both fields makes them readable by name.
const runtime::ClassInfo& Bitmap::staticClass() {
    static const runtime::ClassInfo& info =
        runtime::define<Bitmap>("test.Bitmap", &Object::staticClass(), [](runtime::ClassBuilder<Bitmap>& b) {
            b.field("width", &Bitmap::width).field("height", &Bitmap::height);
        });
    return info;
}

namespace {

// Gives the tests a known collision matrix. The current groups are shared state, so they are
// copied before being changed and put back after the test.
class MaskTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerCollisionClasses();
        auto& g = CollisionGroups::current();
        saved_ = g;
        // Groups 0..3 all collide, except 3 with 2.
        g.collisionMap.assign(6, std::vector<bool>(6, false));
        // The 6 by 6 matrix starts out false, so groups 4 and 5 meet nothing. The exception is
        // written both ways round to keep the matrix symmetric: [3][2] and [2][3] are both false.
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b) g.collisionMap[a][b] = !((a == 3 && b == 2) || (a == 2 && b == 3));
        // The list for group 3 repeats row 3 of the matrix and must be kept in step with it; a
        // mask list's collideTypes are compared with it below.
        g.groupsCollidesWith = {{3, {0, 1, 3}}};
    }
    void TearDown() override { CollisionGroups::current() = saved_; }

    CollisionGroups saved_;
};

enum class K { Mask, Hitbox, Grid, Masklist, Pixelmask };

// Every mask overlaps every other here: owners share the box 0,0 32x32 and
// the grid's cell (0, 0) is solid.
Ref<Mask> makeMask(K k, test::TestOwner* owner) {
    // The owner goes in as a raw pointer, so the caller has to hold its reference for as long as
    // the mask is in use. Assigning it is the last step for every kind, because collide throws on
    // a mask without a parent.
    Ref<Mask> m;
    switch (k) {
        case K::Mask: m = make<Mask>(); break;
        case K::Hitbox: m = make<Hitbox>(16, 16, 0, 0, true, 3); break;
        case K::Grid: {
            auto g = make<Grid>(64, 64, 32, 32);
            g->setTile(0, 0);
            m = g;
            break;
        }
        case K::Masklist: {
            // The list gets its owner at construction, together with its one member, and again
            // through the shared assignTo below.
            auto l = make<Masklist>(std::vector<Ref<Mask>>{make<Hitbox>(16, 16, 0, 0, true, 3)}, owner);
            m = l;
            break;
        }
        case K::Pixelmask: m = make<Pixelmask>(runtime::Dynamic(make<Bitmap>())); break;
    }
    m->assignTo(owner);
    return m;
}

// The expected answer of a.collide(b), in that order, and whether the call should trace the
// Pixelmask warning.
struct DispatchCase {
    K a, b;
    bool hit;
    bool traces;
};

// Covers the 25 ordered pairs of the five kinds, because the answer depends on the classes of both
// the receiver and the argument. Two grids do not collide even though their solid cells coincide,
// and a Pixelmask hits nothing; the warning appears just when it meets a Grid, whichever side
// asks.
TEST_F(MaskTest, DispatchTable) {
    const DispatchCase cases[] = {
        {K::Mask, K::Mask, true, false},         {K::Mask, K::Hitbox, true, false},
        {K::Mask, K::Grid, true, false},         {K::Mask, K::Masklist, true, false},
        {K::Mask, K::Pixelmask, false, false},   {K::Hitbox, K::Mask, true, false},
        {K::Hitbox, K::Hitbox, true, false},     {K::Hitbox, K::Grid, true, false},
        {K::Hitbox, K::Masklist, true, false},   {K::Hitbox, K::Pixelmask, false, false},
        {K::Grid, K::Mask, true, false},         {K::Grid, K::Hitbox, true, false},
        {K::Grid, K::Grid, false, false},        {K::Grid, K::Masklist, true, false},
        {K::Grid, K::Pixelmask, false, true},    {K::Pixelmask, K::Mask, false, false},
        {K::Pixelmask, K::Hitbox, false, false}, {K::Pixelmask, K::Grid, false, true},
        {K::Pixelmask, K::Masklist, false, false}, {K::Pixelmask, K::Pixelmask, false, false},
        {K::Masklist, K::Mask, true, false},     {K::Masklist, K::Hitbox, true, false},
        {K::Masklist, K::Grid, true, false},     {K::Masklist, K::Masklist, true, false},
        {K::Masklist, K::Pixelmask, false, false},
    };
    for (const auto& c : cases) {
        // New owners and masks for every pair keep results of one case out of the next. Both
        // owners are in group 3, which the matrix lets meet itself.
        auto oa = make<test::TestOwner>(0, 0, 32, 32, 3);
        auto ob = make<test::TestOwner>(0, 0, 32, 32, 3);
        auto a = makeMask(c.a, oa.get());
        auto b = makeMask(c.b, ob.get());
        // The capture starts after the masks are built, so it holds what collide traces and
        // nothing from construction.
        testsupport::TraceCapture trace;
        SCOPED_TRACE(std::string(a->maskClass()) + " vs " + b->maskClass());
        EXPECT_EQ(a->collide(*b), c.hit);
        EXPECT_EQ(trace.contains("Pixelmasks will not work"), c.traces);
    }
}

TEST_F(MaskTest, CollideWithoutParentThrows) {
    auto owner = make<test::TestOwner>(0, 0, 10, 10);
    // The argument has a parent and the receiver has none, which shows that a missing parent on
    // the receiver is enough to throw.
    Hitbox lone;
    Hitbox other;
    other.assignTo(owner.get());
    try {
        lone.collide(other);
        FAIL();
    } catch (const runtime::ScriptError& e) {
        EXPECT_EQ(e.text(), "Mask must be attached to a parent Entity");
    }
}

TEST_F(MaskTest, HitboxesTouchingOnlyAtAnEdgeDoNotCollide) {
    auto oa = make<test::TestOwner>(0, 0, 10, 10);
    auto ob = make<test::TestOwner>(10, 0, 10, 10);
    // The boxes span 0 to 10 and 10 to 20 and share the edge at 10, which is no overlap.
    Hitbox a(10, 10), b(10, 10);
    a.assignTo(oa.get());
    b.assignTo(ob.get());
    EXPECT_FALSE(a.collide(b));
    // Moving the owner moves its mask, because the position is read from the owner when collide
    // runs. A quarter of a unit is enough for a hit, so the position is not rounded to whole
    // numbers.
    oa->x = 0.25;
    EXPECT_TRUE(a.collide(b));
    // After a hit the receiver's last-hit fields describe the receiver's own side: the mask itself
    // and its box, with the fractional x kept.
    EXPECT_EQ(a.lastCheckedMask, &a);
    EXPECT_EQ(a.lastBounds->x, 0.25);
    EXPECT_EQ(a.lastBounds->width, 10);
}

// A mover's x and width, the one solid column of the grid, and whether the two should meet. The
// same box may appear twice with different solid columns to pin down exactly which columns it
// covers.
struct GridCase {
    double x, w;
    std::int32_t solidColumn;
    bool hit;
};

// Edges are divided by the cell width of 32 and the fraction is dropped. A box from -20 to -10
// gives -0.625 and -0.3125, both column 0, so it hits although it lies outside the grid. A box
// from -40 to -30 gives -1.25 and -0.94, columns -1 and 0. A box from -80 to -70 gives -2.5 and
// -2.19, column -2 for both, and misses.
TEST_F(MaskTest, GridCellsUnderABoxTruncateTowardZero) {
    const GridCase cases[] = {
        {32, 32, 1, true},  {32, 32, 0, false},  // x 32 width 32: column 1 only
        {31, 32, 0, true},  {31, 32, 1, true},   // x 31: columns 0 and 1
        {-20, 10, 0, true},                      // wholly left of the grid, still column 0
        {-40, 10, 0, true},                      // columns -1 (empty) and 0
        {-80, 10, 0, false},                     // column -2 only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "x " << c.x << " solid " << c.solidColumn);
        auto terrain = make<test::TestOwner>(0, 0, 320, 64, 1);
        auto mover = make<test::TestOwner>(c.x, 0, c.w, 10, 3);
        auto grid = make<Grid>(320, 64, 32, 32);
        grid->setTile(c.solidColumn, 0);
        grid->assignTo(terrain.get());
        Hitbox box(static_cast<std::int32_t>(c.w), 10);
        box.assignTo(mover.get());
        EXPECT_EQ(box.collide(*grid), c.hit);
        if (c.hit) {
            // On a hit the grid's bounds are those of the solid cell, not of the whole grid:
            // column 1 gives x 32 and width 32. The mover's lastColID is 1, the group given to the
            // terrain's owner.
            EXPECT_EQ(grid->lastBounds->x, c.solidColumn * 32);
            EXPECT_EQ(grid->lastBounds->width, 32);
            EXPECT_EQ(box.lastColID, 1);
        }
    }
}

TEST_F(MaskTest, GridTilesAndSizes) {
    // 100 / 10 gives 10 columns and 90 / 30 gives 3 rows, so valid cells run from (0, 0) to (9,
    // 2).
    Grid g(100, 90, 10, 30);
    EXPECT_EQ(g.columns, 10);
    EXPECT_EQ(g.rows, 3);
    EXPECT_EQ(g.groupID, CollisionGroups::TERRAIN_ID);
    g.setTile(5, 2);
    EXPECT_TRUE(g.getTile(5, 2));
    EXPECT_FALSE(g.getTile(4, 2));
    EXPECT_FALSE(g.getTile(7, 2));
    // Each of these lies one step outside the grid. Writing there does nothing and reading there
    // answers false, with no exception in either case.
    g.setTile(10, 0);
    g.setTile(-1, 0);
    g.setTile(0, 3);
    EXPECT_FALSE(g.getTile(10, 0));
    EXPECT_FALSE(g.getTile(-1, 0));
    EXPECT_FALSE(g.getTile(0, 3));
    // The arguments are column, row, width and height, in cells: columns 1 and 2 of rows 0 and 1,
    // so (2, 1) is the last cell covered.
    g.setRect(1, 0, 2, 2);
    EXPECT_TRUE(g.getTile(2, 1));
    g.clearRect(1, 0, 2, 2);
    EXPECT_FALSE(g.getTile(2, 1));
    // A width of zero covers no cell, whatever the height.
    g.setRect(0, 0, 0, 3);
    EXPECT_FALSE(g.getTile(0, 0));

    // A partial cell at the far edge is dropped: 330 / 32 is 10.3 and gives 10 columns, 250 / 32
    // is 7.8 and gives 7 rows.
    Grid odd(330, 250, 32, 32);
    EXPECT_EQ(odd.columns, 10);
    EXPECT_EQ(odd.rows, 7);

    // Width, height, cell width and cell height. Negative sizes are refused with the same text as
    // zero ones.
    const std::int32_t bad[][4] = {{320, 240, 32, 0}, {0, 240, 32, 32}, {-320, 240, 32, 32}, {320, 240, -32, 32}};
    for (const auto& s : bad) {
        try {
            Grid refused(s[0], s[1], s[2], s[3]);
            ADD_FAILURE() << "accepted " << s[0] << "x" << s[1] << " tiles " << s[2] << "x" << s[3];
        } catch (const runtime::ScriptError& e) {
            EXPECT_EQ(e.text(), "Illegal Grid, sizes cannot be 0.");
        }
    }
}

TEST_F(MaskTest, MasklistGroupsAndMatrix) {
    auto owner = make<test::TestOwner>(0, 0, 32, 32, 3);
    auto list = make<Masklist>(std::vector<Ref<Mask>>{}, owner.get());
    auto member = make<Hitbox>(16, 16, 0, 0, true, CollisionGroups::INHERIT_ID);
    list->add(member);
    // Adding replaces the inherit marker with the group of the list's owner at that moment. The
    // member then holds a plain 3, so a later change of the owner's group does not reach it.
    EXPECT_EQ(member->groupID, 3);
    owner->group = 0;
    list->update();
    EXPECT_EQ(member->groupID, 3);  // kept after the parent's group changes
    EXPECT_EQ(list->collideTypes, (std::vector<std::int32_t>{0, 1, 3}));

    auto otherOwner = make<test::TestOwner>(0, 0, 32, 32, 2);
    Hitbox other(16, 16, 0, 0, true, 2);
    other.assignTo(otherOwner.get());
    EXPECT_FALSE(list->collide(other));  // matrix: 3 does not meet 2
    // The mask, its box and its owner stay the same; just the group changes, and that alone turns
    // the miss into a hit.
    other.groupID = CollisionGroups::REGION_ID;
    EXPECT_TRUE(list->collide(other));  // regions are always tested
    EXPECT_EQ(list->lastCheckedMask, member.get());
    EXPECT_EQ(list->lastColID, CollisionGroups::REGION_ID);
    // The matrix has indexes 0 to 5, so 6 must be answered with false before it is used as an
    // index.
    other.groupID = 6;  // outside the matrix
    EXPECT_FALSE(list->collide(other));

    auto empty = make<Masklist>(std::vector<Ref<Mask>>{}, owner.get());
    EXPECT_FALSE(empty->collide(other));
}

TEST_F(MaskTest, MasklistUnionBoxAndRemoval) {
    auto owner = make<test::TestOwner>(0, 0, 32, 32, 3);
    Masklist list({}, owner.get());
    list.update();
    // With no members, update leaves the starting values of the union, far outside any ordinary
    // box, so a list's box means nothing until a mask has been added.
    EXPECT_EQ(list._x, 100000);
    EXPECT_EQ(list._width, -100000);
    auto a = make<Hitbox>(10, 12, 4, 6);
    list.add(a);
    // Hitbox takes width and height before x and y, so 10, 12, 4, 6 becomes a box at (4, 6) of 10
    // by 12.
    EXPECT_EQ((std::vector<int>{list._x, list._y, list._width, list._height}), (std::vector<int>{4, 6, 10, 12}));
    list.removeAll();
    list.add(make<Hitbox>(2, 2, -4, -6));
    // The member spans -4 to -2 across and -6 to -4 down, but the list's box runs up to 0 on both
    // axes: 0 - (-4) = 4 wide and 0 - (-6) = 6 high.
    EXPECT_EQ((std::vector<int>{list._x, list._y, list._width, list._height}), (std::vector<int>{-4, -6, 4, 6}));
    list.removeAll();

    auto h1 = make<Hitbox>(1, 1), h2 = make<Hitbox>(2, 2), h3 = make<Hitbox>(3, 3);
    for (auto& h : {h1, h2, h3}) list.add(h);
    // Removing the middle one of three leaves the other two in reverse order, so an index kept
    // from before a removal may name a different mask afterwards.
    list.removeAt(1);
    ASSERT_EQ(list._masks.size(), 2u);
    EXPECT_EQ(list._masks[0], h3);
    EXPECT_EQ(list._masks[1], h1);
    EXPECT_EQ(h2->list, nullptr);
    list.removeAll();
    for (auto& h : {h1, h2, h3}) list.add(h);
    list.removeAt(4);  // 4 modulo 3: the second
    EXPECT_EQ(list.get_count(), 2);
    EXPECT_EQ(std::find(list._masks.begin(), list._masks.end(), h2), list._masks.end());
    // A negative index gives null, while one past the end wraps by the count: 3 modulo 2 is 1.
    EXPECT_EQ(list.getMask(-1), nullptr);
    EXPECT_EQ(list.getMask(3), list._masks[1]);
    // Removal also detaches the mask from its parent, so it cannot collide again until it is
    // assigned to an owner.
    list.remove(h1);
    EXPECT_EQ(h1->parent, nullptr);
    EXPECT_EQ(list.getMask(0), h3);

    // A member's geometry change reaches the list box; an unchanged value runs no update.
    h3->set_width(50);
    EXPECT_EQ(list._width, 50);
    // The 7 is planted as a marker: an update would compute 50 again, so finding 7 afterwards
    // shows that none ran.
    list._width = 7;
    h3->set_width(50);
    EXPECT_EQ(list._width, 7);
}

TEST_F(MaskTest, ProjectionAndInfoPool) {
    auto owner = make<test::TestOwner>(0, 0, 10, 20);
    Mask m;
    m.assignTo(owner.get());
    CollisionInfo info;
    // On the axis (1, 0) just the horizontal extent counts: the owner's width of 10 gives 0 to 10,
    // and the height of 20 plays no part.
    m.projectMask(1, 0, info);
    EXPECT_EQ(info.min, 0);
    EXPECT_EQ(info.max, 10);
    // Emptying the pool first makes the recycled record the one that must come back. Its max of 5
    // is still there, so whoever takes a record has to overwrite its old values.
    CollisionInfo::infoArray.clear();
    auto rec = make<CollisionInfo>();
    rec->max = 5;
    CollisionInfo::recycle(rec);
    EXPECT_EQ(CollisionInfo::getCollisionInfo()->max, 5);
}

TEST_F(MaskTest, PixelmaskNeedsABitmapAndMasksAreReachableByName) {
    try {
        Pixelmask p(runtime::Dynamic("not a bitmap"));
        FAIL();
    } catch (const runtime::ScriptError& e) {
        EXPECT_EQ(e.text(), "Invalid Pixelmask source image.");
    }
    // By-name construction passes arguments by position, here width and height, and leaves the
    // rest at their defaults.
    runtime::Dynamic args[] = {20, 30};
    auto box = runtime::ClassRegistry::create("com.quarvel.models.collision.Hitbox", args);
    ASSERT_TRUE(box);
    EXPECT_EQ(runtime::reflect::getProperty(box, "height").toInt(), 30);
    EXPECT_EQ(runtime::reflect::getField(box, "_class").toString(), "com.quarvel.models.collision.Hitbox");
    runtime::Dynamic gridArgs[] = {64, 64, 32, 32};
    auto grid = runtime::ClassRegistry::create("com.quarvel.models.collision.Grid", gridArgs);
    ASSERT_TRUE(grid);
    runtime::Dynamic cell[] = {1, 1};
    runtime::reflect::callMethod(grid, "setTile", cell);
    EXPECT_TRUE(runtime::reflect::callMethod(grid, "getTile", cell).toBool());
}

TEST_F(MaskTest, TestsAndAccessorsAnswerByName) {
    namespace reflect = runtime::reflect;
    auto oa = make<test::TestOwner>(0, 0, 10, 10);
    auto ob = make<test::TestOwner>(5, 0, 10, 10);
    // Held as plain objects, so the calls below have to find their methods by name.
    Ref<runtime::Object> a = make<Hitbox>(10, 10);
    Ref<runtime::Object> b = make<Hitbox>(10, 10);
    // assignTo by name takes the owner object.
    runtime::Dynamic ownerA[] = {runtime::Dynamic(Ref<runtime::Object>(oa))};
    runtime::Dynamic ownerB[] = {runtime::Dynamic(Ref<runtime::Object>(ob))};
    reflect::callMethod(a, "assignTo", runtime::Args(ownerA, 1));
    reflect::callMethod(b, "assignTo", runtime::Args(ownerB, 1));
    runtime::Dynamic other[] = {runtime::Dynamic(b)};
    EXPECT_TRUE(reflect::callMethod(a, "collideHitbox", runtime::Args(other, 1)).toBool());
    EXPECT_TRUE(reflect::callMethod(a, "collideMask", runtime::Args(other, 1)).toBool());
    // Not a mask of the test's class: false, no throw.
    runtime::Dynamic notAMask[] = {runtime::Dynamic(7)};
    EXPECT_FALSE(reflect::callMethod(a, "collideHitbox", runtime::Args(notAMask, 1)).toBool());
    // The argument is a Hitbox, so the list test turns it down in the same way as the number
    // above.
    EXPECT_FALSE(reflect::callMethod(a, "collideMasklist", runtime::Args(other, 1)).toBool());

    runtime::Dynamic three[] = {runtime::Dynamic(3)};
    reflect::callMethod(b, "set_x", runtime::Args(three, 1));
    EXPECT_EQ(reflect::callMethod(b, "get_x", {}).toInt(), 3);
    EXPECT_EQ(static_cast<Hitbox&>(*b).get_x(), 3);

    auto info = make<CollisionInfo>();
    // The record is passed as an object and filled in place. The same projection made directly on
    // the mask must give the same range.
    runtime::Dynamic axis[] = {runtime::Dynamic(1.0), runtime::Dynamic(0.0), runtime::Dynamic(info)};
    reflect::callMethod(a, "projectMask", runtime::Args(axis, 3));
    CollisionInfo direct;
    static_cast<Mask&>(*a).projectMask(1, 0, direct);
    EXPECT_EQ(info->min, direct.min);
    EXPECT_EQ(info->max, direct.max);
}

}  // namespace
