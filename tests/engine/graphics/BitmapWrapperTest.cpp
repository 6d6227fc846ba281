/*
 * Checks a sprite that holds one bitmap and keeps two positions apart: where the image lies (imgX,
 * imgY) and where its pivot lies (x, y). The wrapper stands at image position plus origin while
 * the child image is moved back by the origin, so the two shifts cancel at the image's corner. The
 * cases compare the raw positions, or send image pixels through both transforms with inParent. The
 * by-name case reaches the same state through the class registry and reflection, where a property
 * write runs the setter and a field write does not.
 */
#include <gtest/gtest.h>

#include "engine/graphics/BitmapWrapper.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "runtime/ClassInfo.h"

using namespace quarvel;
using runtime::make;
using runtime::Ref;

namespace {

Ref<BitmapWrapper> wrapperOf(std::int32_t w = 20, std::int32_t h = 10) {
    return make<BitmapWrapper>(make<platform::Bitmap>(make<platform::BitmapData>(w, h, true, 0xFFFF0000u)));
}

// Where an image pixel lands in the wrapper's parent.
platform::Point inParent(const BitmapWrapper& w, double ix, double iy) {
    // The image is the child, so its matrix comes first and the wrapper's second. With origin 10
    // and imgX 40, pixel x 0 goes to -10 and then to 40.
    platform::Point p = w.img->transformMatrix().transformPoint(ix, iy);
    return w.transformMatrix().transformPoint(p.x, p.y);
}

}  // namespace

TEST(BitmapWrapperTest, ConstructionAddsTheImageAsOnlyChild) {
    auto w = wrapperOf();
    ASSERT_EQ(w->numChildren(), 1);
    EXPECT_EQ(w->getChildAt(0).get(), w->img.get());
    EXPECT_EQ(w->offsetX, 0);
    EXPECT_EQ(w->offsetY, 0);
    EXPECT_EQ(w->get_imgX(), 0);
    EXPECT_EQ(w->get_imgY(), 0);
}

TEST(BitmapWrapperTest, NullImageGivesAnEmptyWrapper) {
    BitmapWrapper w(nullptr);
    EXPECT_EQ(w.numChildren(), 0);
    EXPECT_FALSE(w.get_smoothing());
    w.set_smoothing(true);
    // The position arithmetic works without an image: x becomes 0 + 3 here, and imgX 7 then gives
    // 7 + 3 = 10.
    w.setOrigin(3, 4);
    EXPECT_EQ(w.x(), 3);
    EXPECT_EQ(w.set_imgX(7), 7);
    EXPECT_EQ(w.x(), 10);
}

TEST(BitmapWrapperTest, ImagePositionAddsTheOrigin) {
    auto w = wrapperOf();
    w->setOrigin(10, 0);
    // The setter returns the image position it was given, not the wrapper's x, which is 40 + 10 =
    // 50.
    EXPECT_EQ(w->set_imgX(40), 40);
    EXPECT_EQ(w->x(), 50);
    EXPECT_EQ(w->get_imgX(), 40);
    // The image's left edge stays at imgX.
    EXPECT_DOUBLE_EQ(inParent(*w, 0, 0).x, 40);
    w->set_imgY(-3);
    EXPECT_EQ(w->y(), -3);
    EXPECT_DOUBLE_EQ(inParent(*w, 0, 0).y, -3);
}

TEST(BitmapWrapperTest, SetOriginMovesThePivotNotTheImage) {
    auto w = wrapperOf();
    w->set_imgX(40);
    w->set_imgY(20);
    w->setOrigin(10, 5);
    EXPECT_EQ(w->x(), 50);
    EXPECT_EQ(w->y(), 25);
    EXPECT_EQ(w->img->x(), -10);
    EXPECT_EQ(w->img->y(), -5);
    EXPECT_DOUBLE_EQ(inParent(*w, 0, 0).x, 40);
    EXPECT_DOUBLE_EQ(inParent(*w, 0, 0).y, 20);

    // The same point again changes nothing.
    w->setOrigin(10, 5);
    EXPECT_EQ(w->x(), 50);
    EXPECT_EQ(w->y(), 25);
    EXPECT_EQ(w->img->x(), -10);

    // A rotation turns around image point (10, 5): that point stays, the corner moves.
    w->setRotation(90);
    platform::Point pivot = inParent(*w, 10, 5);
    EXPECT_NEAR(pivot.x, 50, 1e-9);
    EXPECT_NEAR(pivot.y, 25, 1e-9);
    // Seen from the pivot the corner is at (-10, -5); a turn by 90 degrees makes that (5, -10), so
    // it lands at (50 + 5, 25 - 10).
    platform::Point corner = inParent(*w, 0, 0);
    EXPECT_NEAR(corner.x, 55, 1e-9);
    EXPECT_NEAR(corner.y, 15, 1e-9);
}

TEST(BitmapWrapperTest, SmoothingIsTheImages) {
    auto w = wrapperOf();
    EXPECT_FALSE(w->get_smoothing());
    w->set_smoothing(true);
    EXPECT_TRUE(w->img->smoothing);
    // Written on the image directly: the getter has to read it from there, so a copy kept in the
    // wrapper would fail here.
    w->img->smoothing = false;
    EXPECT_FALSE(w->get_smoothing());
}

TEST(BitmapWrapperTest, ByNameAccess) {
    BitmapWrapper::staticClass();
    auto bitmap = make<platform::Bitmap>(make<platform::BitmapData>(4, 4, true, 0));
    std::vector<runtime::Dynamic> args{runtime::Dynamic(bitmap)};
    Ref<runtime::Object> o = runtime::ClassRegistry::create("com.quarvel.graphics.BitmapWrapper", args);
    auto w = runtime::cast<BitmapWrapper>(o);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->img.get(), bitmap.get());
    w->setOrigin(2, 3);

    // Property access goes through the setter and moves the wrapper.
    runtime::reflect::setProperty(o, "imgX", runtime::Dynamic(10.0));
    // The new image position 10 plus the origin's 2.
    EXPECT_EQ(w->x(), 12);
    EXPECT_EQ(runtime::reflect::getProperty(o, "imgX").toFloat(), 10);
    // A plain write stores the field only.
    runtime::reflect::setField(o, "imgY", runtime::Dynamic(30.0));
    EXPECT_EQ(w->imgY, 30);
    // Still the origin's 3; had the setter run, y would be 30 + 3.
    EXPECT_EQ(w->y(), 3);
    EXPECT_EQ(runtime::reflect::getField(o, "imgY").toFloat(), 30);

    runtime::reflect::setProperty(o, "smoothing", runtime::Dynamic(true));
    EXPECT_TRUE(bitmap->smoothing);
    EXPECT_TRUE(runtime::reflect::getProperty(o, "smoothing").toBool());

    // Writing img replaces the field only: the old child stays.
    auto other = make<platform::Bitmap>(make<platform::BitmapData>(2, 2, true, 0));
    runtime::reflect::setField(o, "img", runtime::Dynamic(other));
    EXPECT_EQ(w->img.get(), other.get());
    ASSERT_EQ(w->numChildren(), 1);
    EXPECT_EQ(w->getChildAt(0).get(), bitmap.get());

    // Made by name with no image: an empty wrapper.
    auto empty = runtime::cast<BitmapWrapper>(runtime::ClassRegistry::create("com.quarvel.graphics.BitmapWrapper", {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->numChildren(), 0);
}
