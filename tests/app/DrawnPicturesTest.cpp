// The game's pictures are read at the start and decoded when first needed;
// once the textures hold them, their pixels leave the CPU, and a later read
// decodes them again from the file's bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/io/Data.h"
#include "engine/run/RunValues.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "tests/app/FullScreenGame.h"

namespace {

class DrawnPictures : public fullscreen::FullScreenGame {
protected:
    static constexpr std::int32_t kFirstTutorial = 29;
};

// The file a picture's key came from (the key drops the kind's prefix).
std::optional<platform::Image> fileOf(const std::string& key) {
    const std::string folder = "assets/graphics/" + quarvel::RunValues::IMG_BASE + "/";
    for (const char* prefix : {"", "sprite-", "tileset-", "background-", "font-"})
        if (platform::Assets::exists(folder + prefix + key)) return platform::Assets::getImage(folder + prefix + key);
    return std::nullopt;
}

TEST_F(DrawnPictures, LeaveTheCpuOnceDrawnAndAreTheirFilesWhenReadAgain) {
    if (!start(1920, 1080, kFirstTutorial, Frames::OnWindow)) GTEST_SKIP() << "no offscreen GL context here";
    app().advance(1500);
    quarvel::Data* data = quarvel::Data::get();
    ASSERT_TRUE(data && data->resourceAssets);
    std::size_t pictures = 0, waiting = 0;
    std::vector<std::pair<std::string, runtime::Ref<platform::BitmapData>>> released;
    for (const auto& [key, value] : data->resourceAssets->entries) {
        auto bd = value.as<platform::BitmapData>();
        if (!bd) continue;
        ++pictures;
        if (bd->pixelsHeld()) continue;
        if (bd->gpu().texture) released.emplace_back(key, bd);
        else ++waiting;  // not needed yet
    }
    // Most pictures belong to other scenes; what this one drew is on the GPU only.
    EXPECT_GT(waiting, pictures / 2) << pictures << " pictures";
    ASSERT_FALSE(released.empty());
    for (const auto& [key, bd] : released) {
        SCOPED_TRACE(key);
        const std::optional<platform::Image> file = fileOf(key);
        ASSERT_TRUE(file);
        const std::uint64_t version = bd->version();
        EXPECT_EQ(bd->pixels(), file->pixels);
        EXPECT_EQ(bd->version(), version);
    }
    // Read once more than drawn: kept from then on.
    app().advance(100);
    for (const auto& entry : released) EXPECT_TRUE(entry.second->pixelsHeld()) << entry.first;
}

}  // namespace
