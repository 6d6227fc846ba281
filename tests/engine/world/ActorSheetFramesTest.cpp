// The frames an actor shows from its sheet: a sheet that claims no frames
// across is read as one column.
#include <gtest/gtest.h>

#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Rectangle.h"

namespace quarvel {
namespace {

using runtime::make;
using runtime::Ref;

TEST(ActorSheetFrames, ZeroFramesAcrossReadsAsOneColumn) {
    // Two 8 x 8 frames stacked: red above, blue below.
    auto image = make<platform::BitmapData>(8, 16, true, 0);
    image->fillRect(platform::Rectangle(0, 0, 8, 8), 0xFFFF0000u);
    image->fillRect(platform::Rectangle(0, 8, 8, 8), 0xFF0000FFu);
    auto sheet = make<platform::Tilesheet>(image);
    sheet->addTileRect(platform::Rectangle(0, 0, 8, 8));
    sheet->addTileRect(platform::Rectangle(0, 8, 8, 8));
    for (std::int32_t across : {0, -3, 1}) {
        auto anim = make<SheetAnimation>(sheet, std::vector<std::int32_t>{100, 100}, 8, 8, true, nullptr);
        anim->framesAcross = across;
        anim->setFrame(1);
        anim->updateBitmap();
        Ref<platform::BitmapData> frame = anim->getCurrentImage();
        ASSERT_TRUE(frame) << across;
        ASSERT_EQ(frame->width(), 8);
        ASSERT_EQ(frame->height(), 8);
        EXPECT_EQ(frame->getPixel32(4, 4), 0xFF0000FFu) << across;
    }
}

}  // namespace
}  // namespace quarvel
