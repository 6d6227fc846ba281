// The backdrops' pictures as the scrolling layers show them: each repeats
// sideways without a seam, and a sky, which holds the one sun, moon or island
// of its backdrop, repeats no sooner than the widest screen the game fills.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "tools/datagen/Backdrops.h"

using namespace quarvel::datagen;

namespace {

// 2520 x 1080 (21:9) shows 1120 of the stage's pixels across.
constexpr int kWidestView = 1120;

int channelGap(Color a, Color b) {
    int most = 0;
    for (int shift : {0, 8, 16, 24}) most = std::max(most, std::abs(static_cast<int>((a >> shift) & 255) - static_cast<int>((b >> shift) & 255)));
    return most;
}

TEST(Backdrops, EveryLayerJoinsItsNextCopyWithoutASeam) {
    for (const BackgroundDef& def : backdropBackgrounds()) {
        SCOPED_TRACE(def.name);
        EXPECT_TRUE(def.repeats);
        const Canvas c = backdropPicture(def.id);
        ASSERT_EQ(c.height(), 480);
        // The last column meets the first as two neighbouring columns meet:
        // a ridge a pixel or two higher at most, no step in a gradient.
        int apart = 0, apartInside = 0;
        for (int y = 0; y < c.height(); ++y) {
            apart += channelGap(c.get(c.width() - 1, y), c.get(0, y)) > 24;
            apartInside += channelGap(c.get(c.width() / 2, y), c.get(c.width() / 2 + 1, y)) > 24;
        }
        EXPECT_LE(apart, apartInside + 6);
    }
}

TEST(Backdrops, ASkyRepeatsNoSoonerThanTheWidestScreen) {
    for (const Backdrop& b : backdrops()) {
        SCOPED_TRACE(b.name);
        ASSERT_FALSE(b.layers.empty());
        if (!isBackdropBackground(b.layers.front().background)) continue;  // the night's own sky, with no body in it
        const Canvas sky = backdropPicture(b.layers.front().background);
        EXPECT_GE(sky.width(), kWidestView);
    }
}

}  // namespace
