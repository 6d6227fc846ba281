/*
 * Checks how blend mode names travel between the data, the engine and the tile renderer. The
 * data's lower-case names become enum values through get; inside the engine blendName turns a
 * known name into upper case, and tileFlags reads that form. Layers, the by-name class access and
 * actors are then checked to follow the same rules.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/utils/BlendModes.h"
#include "engine/graphics/animation/SheetAnimation.h"
#include "engine/data/Animation.h"
#include "engine/world/Actor.h"
#include "engine/data/Animation.h"
#include "platform/display/BitmapData.h"
#include "engine/layers/Layer.h"
#include "platform/display/Tilesheet.h"
#include "runtime/ClassInfo.h"

using namespace quarvel;
using platform::BlendMode;

TEST(BlendModesTest, GetReadsTheDataNames) {
    struct Case {
        const char* name;
        std::optional<BlendMode> mode;
    };
    // The lookup is exact and case sensitive: "Screen" and "ADD" give no mode although their
    // lower-case forms do. "layer" has no mode either.
    const std::vector<Case> cases = {
        {"add", BlendMode::ADD},           {"alpha", BlendMode::ALPHA},         {"darken", BlendMode::DARKEN},
        {"difference", BlendMode::DIFFERENCE}, {"erase", BlendMode::ERASE},    {"hardlight", BlendMode::HARDLIGHT},
        {"invert", BlendMode::INVERT},     {"lighten", BlendMode::LIGHTEN},     {"multiply", BlendMode::MULTIPLY},
        {"normal", BlendMode::NORMAL},     {"overlay", BlendMode::OVERLAY},     {"screen", BlendMode::SCREEN},
        {"subtract", BlendMode::SUBTRACT}, {"layer", std::nullopt},             {"Screen", std::nullopt},
        {"ADD", std::nullopt},             {"", std::nullopt},                  {"null", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(BlendModes::get(c.name), c.mode);
    }
    // Equals the number of rows above that have a mode, so a name added to the map without a row
    // here shows up.
    EXPECT_EQ(BlendModes::stringBlendMap().size(), 13u);
}

TEST(BlendModesTest, OneUpperCaseNameInsideTheEngine) {
    struct Case {
        const char* given;
        const char* name;
        std::int32_t flags;
    };
    // Two steps are checked for each row: the name as the engine keeps it and the tile flags that
    // name selects. "subtract" is a known name and so is put in upper case, yet its flags are 0,
    // the same as for "normal".
    const std::vector<Case> cases = {
        {"add", "ADD", platform::Tilesheet::TILE_BLEND_ADD},
        {"ADD", "ADD", platform::Tilesheet::TILE_BLEND_ADD},
        {"multiply", "MULTIPLY", platform::Tilesheet::TILE_BLEND_MULTIPLY},
        {"screen", "SCREEN", platform::Tilesheet::TILE_BLEND_SCREEN},
        {"SCREEN", "SCREEN", platform::Tilesheet::TILE_BLEND_SCREEN},
        {"normal", "NORMAL", 0},
        {"subtract", "SUBTRACT", 0},
        // Mixed case and unknown names are kept as given and draw normally.
        {"Add", "Add", 0},
        {"layer", "layer", 0},
        {"glow", "glow", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.given);
        const std::string name = BlendModes::blendName(c.given);
        EXPECT_EQ(name, c.name);
        // The flags are read from the converted name, not from the given one: "add" becomes "ADD",
        // and that selects TILE_BLEND_ADD.
        EXPECT_EQ(BlendModes::tileFlags(name), c.flags);
    }
    EXPECT_EQ(BlendModes::nameOf(BlendMode::HARDLIGHT), "HARDLIGHT");
}

TEST(BlendModesTest, LayersNameTheirTileBlendInUpperCase) {
    auto add = Layer::create(1, "a", 0, 1, 1, 1, BlendModes::get("add"), nullptr);
    EXPECT_EQ(add->tiles->blendName, "ADD");
    EXPECT_EQ(add->tiles->blendFlags(), platform::Tilesheet::TILE_BLEND_ADD);
    auto none = Layer::create(2, "b", 0, 1, 1, 1, BlendModes::get("layer"), nullptr);
    // A layer without a mode carries the text "null" as its blend name, not an empty string or
    // "NORMAL".
    EXPECT_EQ(none->tiles->blendName, "null");
    // The by-name layer factory reads the text through the same lookup.
    EXPECT_EQ(blendModeFromText("layer"), std::nullopt);
    EXPECT_EQ(blendModeFromText("screen"), BlendMode::SCREEN);
}

TEST(BlendModesTest, ByName) {
    BlendModes::staticClass();
    const runtime::ClassInfo* info = runtime::ClassRegistry::find("com.quarvel.graphics.BlendModes");
    ASSERT_TRUE(info);
    const runtime::Static* get = info->findStatic("get");
    ASSERT_TRUE(get);
    std::vector<runtime::Dynamic> screen{runtime::Dynamic("screen")}, upper{runtime::Dynamic("SCREEN")};
    // Called by name, get hands its result back as the lower-case data name rather than an enum
    // value, and a missing mode as null.
    EXPECT_EQ(get->invoke(screen).toString(), "screen");
    EXPECT_TRUE(get->invoke(upper).isNull());
    auto map = info->findStatic("stringBlendMap")->get().as<runtime::Map>();
    ASSERT_TRUE(map);
    EXPECT_EQ(map->size(), 13);
    EXPECT_FALSE(map->exists("layer"));
    EXPECT_TRUE(runtime::ClassRegistry::create("com.quarvel.graphics.BlendModes", {}));
}

TEST(BlendModesTest, AnActorTakesEitherCase) {
    auto image = runtime::make<platform::BitmapData>(4, 4, true, 0xFFFFFFFFu);
    auto sheet = runtime::make<platform::Tilesheet>(image);
    sheet->addTileRect(platform::Rectangle(0, 0, 4, 4));
    auto anim = runtime::make<SheetAnimation>(sheet, std::vector<std::int32_t>{100}, 4, 4, false, nullptr);
    auto actor = runtime::make<Actor>();
    // Put into the map directly, so that setBlendMode has an animation to reach; the checks read
    // the animation's name, not something kept by the actor.
    actor->animationMap["idle"] = anim;
    for (auto [given, stored] : std::vector<std::pair<const char*, const char*>>{
             {"add", "ADD"}, {"MULTIPLY", "MULTIPLY"}, {"screen", "SCREEN"}, {"glow", "glow"}}) {
        SCOPED_TRACE(given);
        actor->setBlendMode(runtime::Dynamic(given));
        EXPECT_EQ(anim->blendName, stored);
    }
    // The last row left "glow" on the animation, so the reset has something to replace.
    actor->resetBlendMode();
    EXPECT_EQ(anim->blendName, "NORMAL");
}
