/*
 * Hands small XML elements straight to the resource and behaviour readers and checks the objects
 * they build. The resource readers get id, atlas id, type and name as arguments and take the rest
 * from the element, so the helpers below supply fixed arguments and let each test write only
 * attributes or children. A missing required attribute raises an XmlError naming node and
 * attribute, whereas several unusable values are adjusted, some with a trace line. The last test
 * calls readers by class name, with XML text in place of an element.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/io/BackgroundReader.h"
#include "engine/io/BehaviorReader.h"
#include "engine/io/FontReader.h"
#include "engine/io/SoundReader.h"
#include "engine/io/TilesetReader.h"
#include "engine/data/Sound.h"
#include "engine/data/background/ColorBackground.h"
#include "engine/data/background/GradientBackground.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "engine/data/Tile.h"
#include "engine/data/Tileset.h"
#include "platform/display/Graphics.h"
#include "tests/engine/io/DataFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// One format, with id 2. Its flag range 0-255 gives all 256 masks the same corners, so a tile
// using it ends up with a single piece.
const char* kFormats =
    R"(<f name="wall" id="2" across="4" down="6"><c corners="0,0 1,0 0,1 1,1" flag="0-255"/></f>)";

class ResourceReaderTest : public datatest::DataFixture {
protected:
    // The fixture's own set-up must still run, since this override replaces it. The game is set
    // before the test body because tiles look up their autotile format by id while they are being
    // read.
    void SetUp() override {
        DataFixture::SetUp();
        useGame(datatest::gameXml("", kFormats));
    }
    // Reads a tileset with id 9 and atlas 0; by default it has two columns of 32-pixel tiles.
    // Passing attrs replaces all of these attributes, which is how a test leaves one out.
    Ref<Tileset> tileset(const std::string& children, const std::string& attrs = R"(across="2" down="1" tw="32" th="32")") {
        TilesetReader reader;
        return runtime::cast<Tileset>(reader.read(9, 0, "tileset", "T", element("<tileset " + attrs + ">" + children + "</tileset>")));
    }
    // The id is repeated in data and frames, so a test can tell which element a tile came from:
    // tile(3) has data "meta 3" and frame 3. The text in extra is pasted in as further attributes.
    static std::string tile(int id, const std::string& durations = "0", const std::string& extra = "") {
        return "<tile id=\"" + std::to_string(id) + "\" collision=\"-1\" data=\"meta " + std::to_string(id) +
               "\" frames=\"" + std::to_string(id) + "\" durations=\"" + durations + "\" " + extra + "/>";
    }
    // The type serves both as the reader's argument and as the element's name, so error messages
    // name the same kind that was asked for.
    Ref<Resource> background(const std::string& type, const std::string& attrs) {
        BackgroundReader reader;
        return reader.read(3, 0, type, "B", element("<" + type + " " + attrs + "/>"));
    }
};

}  // namespace

TEST_F(ResourceReaderTest, ReadersAcceptTheirNodeNamesExactly) {
    EXPECT_TRUE(TilesetReader().accepts("tileset"));
    EXPECT_FALSE(TilesetReader().accepts("Tileset"));
    EXPECT_TRUE(BackgroundReader().accepts("background"));
    // Only accepts() refuses this name. Called directly with it, read() still builds a colour
    // background, which the tests below rely on.
    EXPECT_FALSE(BackgroundReader().accepts("color-bg"));  // a scene's, read by the scene reader
    EXPECT_TRUE(SoundReader().accepts("sound"));
    // One reader serves both sound and music.
    EXPECT_TRUE(SoundReader().accepts("music"));
    EXPECT_TRUE(FontReader().accepts("font"));
    EXPECT_FALSE(FontReader().accepts("fonts"));
}

TEST_F(ResourceReaderTest, TilesAtTheirIdsWithGapsLeftEmpty) {
    testsupport::TraceCapture trace;
    Ref<Tileset> t = tileset(tile(0) + tile(3) + tile(-2) + tile(70000));
    ASSERT_TRUE(t);
    EXPECT_EQ(t->framesAcross, 2);
    EXPECT_EQ(t->tileWidth, 32);
    // The list is as long as the highest stored id plus one, here 3 + 1 = 4, so a tile's id is its
    // index. Storing 70000 would have needed 70001 slots.
    ASSERT_EQ(t->tiles.size(), 4u);  // the negative and the huge id are not stored
    EXPECT_TRUE(t->tiles[0]);
    // Ids that no element has are null entries, so code walking the list has to check each one.
    EXPECT_FALSE(t->tiles[1]);
    EXPECT_FALSE(t->tiles[2]);
    EXPECT_EQ(t->tiles[3]->tileID, 3);
    EXPECT_EQ(t->tiles[3]->metadata, "meta 3");
    EXPECT_EQ(t->tiles[3]->frameIndex, 3);
    EXPECT_EQ(t->tiles[3]->collisionID, -1);
    EXPECT_EQ(t->tiles[3]->parent, t.get());
    EXPECT_TRUE(trace.contains("tile id 70000 above"));
}

// The step is 10 and rounding goes towards minus infinity: 125 becomes 120, 9 becomes 0, and -5
// becomes -10, where plain truncation would give 0. The lowest 32-bit value stays as it is,
// because the next multiple below it, -2147483650, does not fit.
TEST_F(ResourceReaderTest, TileDurationsAreRoundedDownToTheStep) {
    struct Case {
        const char* text;
        // An empty text still yields one entry of 0, and a part that is no number counts as 0
        // without dropping its place in the list.
        std::vector<std::int32_t> durations;
    } cases[] = {
        {"100,125,99", {100, 120, 90}},
        {"9", {0}},
        {"-5", {-10}},
        {"", {0}},
        {"x,20", {0, 20}},
        {"-2147483648", {-2147483648}},
    };
    for (const Case& c : cases) {
        Ref<Tileset> t = tileset(tile(0, c.text));
        EXPECT_EQ(t->tiles[0]->durations, c.durations) << c.text;
    }
    // More than one duration makes a tile animated.
    EXPECT_TRUE(tileset(tile(0, "100,50"))->tiles[0]->isAnimated());
    EXPECT_FALSE(tileset(tile(0, "100"))->tiles[0]->isAnimated());
}

TEST_F(ResourceReaderTest, AutotileFormatsAndMergeSets) {
    // Tile 0 has a known format and a merge list, tile 1 asks for format 99, which the game lacks,
    // and tile 2 has neither attribute.
    Ref<Tileset> t = tileset(tile(0, "0", R"(autotile="2" autotileMerge="3,7")") + tile(1, "0", R"(autotile="99")") +
                             tile(2));
    Ref<Tile> auto0 = t->tiles[0];
    ASSERT_TRUE(auto0->autotileFormat);
    EXPECT_EQ(auto0->autotileFormat->name, "wall");
    EXPECT_EQ(auto0->autotiles.size(), 1u);  // one piece: every mask shares the corners
    ASSERT_TRUE(auto0->autotileMergeSet);
    EXPECT_EQ(auto0->autotileMergeSet->entries.size(), 2u);
    // The merge set is a map in which each listed id is both key and value, so membership can be
    // tested by key.
    EXPECT_EQ(auto0->autotileMergeSet->get(3), Dynamic(3));
    EXPECT_EQ(auto0->autotileMergeSet->get(7), Dynamic(7));
    // An unknown format leaves the tile without one and raises no error.
    EXPECT_FALSE(t->tiles[1]->autotileFormat);  // no format of that id
    EXPECT_FALSE(t->tiles[2]->autotileMergeSet);  // no attribute, no map
}

TEST_F(ResourceReaderTest, ATilesetWithoutColumnsCountsOneColumn) {
    testsupport::TraceCapture trace;
    Ref<Tileset> t = tileset(tile(0) + tile(1), R"(across="0" down="0" tw="32" th="32")");
    EXPECT_TRUE(trace.contains("across 0 read as 1"));
    // With one column, tile 1 lies in column 0, row 1. The expected figures fit a pitch of 34
    // pixels (32 plus 2) and an offset of 1: x is 0 * 34 + 1 = 1 and y is 1 * 34 + 1 = 35. A
    // column count of 0 could not be used as a divisor here.
    Ref<platform::Rectangle> r = t->getImageSourceForTile(1, 32, 32);
    EXPECT_EQ(r->x, 1);
    EXPECT_EQ(r->y, 35);
}

TEST_F(ResourceReaderTest, ColourBackgrounds) {
    // A red of -1 means no colour at all, whatever green and blue say.
    Ref<ColorBackground> clear = runtime::cast<ColorBackground>(background("color-bg", R"(red="-1" green="20" blue="30")"));
    ASSERT_TRUE(clear);
    EXPECT_TRUE(clear->transparent);
    EXPECT_EQ(clear->bgColor, ColorBackground::TRANSPARENT);
    // The helper passed id 3, name "B" and atlas 0, but a colour background replaces them with
    // fixed values of its own.
    EXPECT_EQ(clear->ID, 0);
    EXPECT_EQ(clear->name, "Color Background");
    EXPECT_EQ(clear->atlasID, -1);

    Ref<ColorBackground> pink = runtime::cast<ColorBackground>(background("color-bg", R"(red="255" green="0" blue="128")"));
    // The channels are packed as alpha, red, green, blue with full alpha: 255, 0, 128 gives FF,
    // FF, 00, 80. The cast is needed because bgColor is signed.
    EXPECT_EQ(static_cast<std::uint32_t>(pink->bgColor), 0xFFFF0080u);
    EXPECT_FALSE(pink->transparent);

    // This colour packs to the sentinel's value and must still be drawn.
    Ref<ColorBackground> nearWhite =
        runtime::cast<ColorBackground>(background("color-bg", R"(red="255" green="255" blue="254")"));
    // 255, 255, 254 packs to 0xFFFFFFFE, which is -2 as a signed value. Drawing must therefore go
    // by the transparent flag and not by comparing the colour.
    EXPECT_FALSE(nearWhite->transparent);
    auto g = runtime::make<platform::Graphics>();
    nearWhite->draw(*g, 0, 0, 10, 10);
    EXPECT_FALSE(g->empty());
    auto untouched = runtime::make<platform::Graphics>();
    clear->draw(*untouched, 0, 0, 10, 10);
    EXPECT_TRUE(untouched->empty());

    testsupport::TraceCapture trace;
    Ref<ColorBackground> clamped = runtime::cast<ColorBackground>(background("color-bg", R"(red="300" green="0" blue="0")"));
    // A channel above 255 is limited to 255 and traced, so 300 does not spill into the alpha bits.
    EXPECT_EQ(static_cast<std::uint32_t>(clamped->bgColor), 0xFFFF0000u);
    EXPECT_TRUE(trace.contains("red 300"));

    Ref<GradientBackground> grad = runtime::cast<GradientBackground>(
        background("grad-bg", R"(r1="255" g1="0" b1="0" r2="0" g2="0" b2="255")"));
    ASSERT_TRUE(grad);
    // The values ending in 1 make the top colour and those ending in 2 the bottom one.
    EXPECT_EQ(static_cast<std::uint32_t>(grad->topColor), 0xFFFF0000u);
    EXPECT_EQ(static_cast<std::uint32_t>(grad->bottomColor), 0xFF0000FFu);
}

TEST_F(ResourceReaderTest, ImageBackgroundsScrollWhenEitherSpeedIsSet) {
    Ref<Resource> still = background("background", R"(dx="0" dy="0" xpf="0.5" ypf="1" numframes="0" repeats="true")");
    ASSERT_TRUE(runtime::cast<ImageBackground>(still));
    EXPECT_FALSE(runtime::cast<ScrollingBackground>(still));
    // With numframes 0 the durations attribute may be absent, and the list stays empty.
    EXPECT_TRUE(runtime::cast<ImageBackground>(still)->durations.empty());
    EXPECT_TRUE(runtime::cast<ImageBackground>(still)->repeats);
    EXPECT_EQ(runtime::cast<ImageBackground>(still)->parallaxX, 0.5);

    Ref<ScrollingBackground> moving = runtime::cast<ScrollingBackground>(
        background("background", R"(dx="0" dy="0.5" xpf="1" ypf="1" numframes="3" durations="15,25,99" repeats="false")"));
    // dx is 0 here, so dy alone is enough to select the scrolling class.
    ASSERT_TRUE(moving);
    EXPECT_EQ(moving->yVelocity, 0.5);
    // Tile durations would be rounded down to 10, 20 and 90; a background's are not.
    EXPECT_EQ(moving->durations, (std::vector<std::int32_t>{15, 25, 99}));  // kept as read
    EXPECT_FALSE(moving->repeats);

    try {
        // A frame count above zero makes durations a required attribute.
        background("background", R"(dx="0" dy="0" xpf="1" ypf="1" numframes="2" repeats="false")");
        FAIL() << "no error";
    } catch (const xml::XmlError& e) {
        EXPECT_STREQ(e.what(), "background is missing attribute durations");
    }
}

TEST_F(ResourceReaderTest, SoundsTakeTheirFlagsAndAtlas) {
    testsupport::TraceCapture quiet;
    SoundReader reader;
    auto s = runtime::cast<Sound>(reader.read(
        12, 4, "music", "Theme", element(R"(<music stream="TRUE" loop="true" pan="0" volume="loud" type="mp3"/>)")));
    ASSERT_TRUE(s);
    EXPECT_FALSE(s->streaming);  // only the exact text "true"
    EXPECT_TRUE(s->looping);
    // A volume that is no number becomes NaN instead of 0 or an error, so code using it must allow
    // for that.
    EXPECT_TRUE(std::isnan(s->volume));
    // Id, atlas and name come from the arguments; the element has none of them.
    EXPECT_EQ(s->atlasID, 4);
    EXPECT_EQ(s->name, "Theme");
}

TEST_F(ResourceReaderTest, BehavioursAndAttributeDefinitions) {
    Ref<Behavior> b = BehaviorReader::readBehavior(element(
        R"(<behavior id="7" name="Walk" type="actor"><int id="01" name="_Speed" fullname="Speed" hidden="false"/>)"
        R"(<text id="2" name="_A" fullname="A" hidden="yes" defaultValue="hi"/><snippets/><blocks/><events/>)"
        R"(<Snippets id="3" name="_S" fullname="S" hidden="true"/></behavior>)"));
    EXPECT_EQ(b->ID, 7);
    EXPECT_EQ(b->classname, "");
    EXPECT_FALSE(b->isEvent);
    EXPECT_EQ(b->type, "actor");
    // Six children give three attributes: snippets, blocks and events in lower case are skipped.
    ASSERT_EQ(b->attributes->size(), 3);
    // The key keeps the leading zero while the ID field is parsed to 1, so a lookup under "1"
    // would find nothing.
    Ref<Attribute> speed = b->attributes->get("01").as<Attribute>();  // keyed by the id text
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->ID, 1);
    EXPECT_EQ(speed->fieldName, "_Speed");
    EXPECT_EQ(speed->type, "int");
    EXPECT_EQ(speed->value, Dynamic(""));
    EXPECT_FALSE(speed->hidden);
    EXPECT_FALSE(b->attributes->get("2").as<Attribute>()->hidden);  // "yes" is not "true"
    EXPECT_EQ(b->attributes->get("2").as<Attribute>()->value, Dynamic("hi"));
    // A child named like a skipped one but in capitals is an attribute.
    EXPECT_EQ(b->attributes->get("3").as<Attribute>()->type, "Snippets");

    EXPECT_THROW(BehaviorReader::readBehavior(element(R"(<b id="1" name="x" type="t"><Events id="1"/></b>)")),
                 xml::XmlError);
    // The second argument forces the attribute to be hidden, as for the attributes of an event
    // behaviour. With false, the element has to carry hidden itself.
    Ref<Attribute> forced = BehaviorReader::readAttribute(element(R"(<bool id="4" name="_B" fullname="B"/>)"), true);
    EXPECT_TRUE(forced->hidden);  // the missing hidden attribute is not read
}

TEST_F(ResourceReaderTest, MissingRequiredAttributesNameTheNodeAndAttribute) {
    struct Case {
        // Each reading is wrapped in a function, so it runs inside the try block below and one
        // failure does not stop the remaining cases.
        std::function<void()> read;
        // The node named is the one lacking the attribute: for a bad tile within a tileset the
        // message says tile.
        const char* error;
    } cases[] = {
        {[&] { tileset("", R"(down="1" tw="32" th="32")"); }, "tileset is missing attribute across"},
        {[&] { tileset(R"(<tile id="0" collision="-1" data="" frames="0"/>)"); }, "tile is missing attribute durations"},
        {[&] { tileset(R"(<tile id="0" data="" frames="0" durations="1"/>)"); }, "tile is missing attribute collision"},
        {[&] { background("color-bg", R"(red="1" green="1")"); }, "color-bg is missing attribute blue"},
        {[&] { background("grad-bg", R"(r1="1" g1="1" b1="1" r2="1" g2="1")"); }, "grad-bg is missing attribute b2"},
        {[&] { background("background", R"(dx="0" dy="0" xpf="1" ypf="1" numframes="0")"); },
         "background is missing attribute repeats"},
        {[&] { SoundReader().read(1, 0, "sound", "s", element(R"(<sound stream="false" loop="false" volume="1" type="ogg"/>)")); },
         "sound is missing attribute pan"},
        {[&] { BehaviorReader::readBehavior(element(R"(<behavior id="1" name="x"/>)")); },
         "behavior is missing attribute type"},
        {[&] { BehaviorReader::readAttribute(element(R"(<int id="1" name="x" hidden="false"/>)"), false); },
         "int is missing attribute fullname"},
    };
    for (const Case& c : cases) {
        try {
            c.read();
            ADD_FAILURE() << "no error for " << c.error;
        } catch (const xml::XmlError& e) {
            EXPECT_STREQ(e.what(), c.error);
        }
    }
}

TEST_F(ResourceReaderTest, ReadersByNameTakeTheirElementsAsText) {
    Ref<runtime::Object> reader = runtime::ClassRegistry::create("com.quarvel.io.TilesetReader", {});
    ASSERT_TRUE(reader);
    const Dynamic acceptArgs[] = {Dynamic("tileset")};
    EXPECT_EQ(runtime::reflect::callMethod(reader, "accepts", acceptArgs), Dynamic(true));
    // The order matches the C++ read(): id, atlas id, type, name and element, with the element
    // given as text to be parsed.
    const Dynamic readArgs[] = {Dynamic(4), Dynamic(0), Dynamic("tileset"), Dynamic("ByName"),
                                Dynamic(R"(<tileset across="1" down="1" tw="8" th="8">)" + tile(0) + "</tileset>")};
    Ref<Tileset> t = runtime::reflect::callMethod(reader, "read", readArgs).as<Tileset>();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->name, "ByName");
    EXPECT_EQ(t->tiles.size(), 1u);

    const runtime::ClassInfo* behaviors = runtime::ClassRegistry::find("com.quarvel.io.BehaviorReader");
    ASSERT_TRUE(behaviors);
    const Dynamic behaviorArgs[] = {Dynamic(R"(<behavior id="3" name="B" type="scene"/>)")};
    // readBehavior is static, so it is fetched from the class as a function value and called
    // without an instance.
    Dynamic readBehavior = runtime::reflect::getStatic(*behaviors, "readBehavior");
    ASSERT_TRUE(readBehavior.isFunction());
    EXPECT_EQ(readBehavior(behaviorArgs).as<Behavior>()->name, "B");

    const runtime::ClassInfo* actors = runtime::ClassRegistry::find("com.quarvel.io.ActorTypeReader");
    const Dynamic listArgs[] = {Dynamic(R"(<v><text order="0" value="b"/><text order="0" value="a"/></v>)")};
    // Both entries have order 0 and come out in the reverse of their document order, so equal
    // orders do not keep the order of the file.
    EXPECT_EQ(runtime::reflect::getStatic(*actors, "readList")(listArgs).toString(), "[a,b]");
    const Dynamic notXml[] = {Dynamic("<broken")};
    // Text that cannot be parsed raises the same error type as a bad element, rather than giving
    // null.
    EXPECT_THROW(readBehavior(notXml), xml::XmlError);
}
