/*
 * Starts the resource database on small XML files and images that the tests write, and checks what
 * can then be found by id, name and class. Most tests call writeAll() first, because Data::get()
 * reads those files on its first call and afterwards hands back the published instance. The atlas
 * tests then load and unload groups of resources, watching both the graphics held by each resource
 * and the shared image cache. The last tests reach the same data by name through reflection.
 * Data::instance is shared state, so a test that needs a second start-up after one was published
 * resets it first.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/data/Attribute.h"
#include "engine/behavior/Behavior.h"
#include "engine/data/DataHooks.h"
#include "engine/io/AssetLoader.h"
#include "engine/io/GameModelReader.h"
#include "engine/data/ActorType.h"
#include "engine/data/Sprite.h"
#include "engine/data/background/ImageBackground.h"
#include "engine/data/background/ScrollingBackground.h"
#include "engine/data/Scene.h"
#include "engine/data/Tileset.h"
#include "engine/io/XmlElement.h"
#include "runtime/ClassBuilder.h"
#include "runtime/Error.h"
#include "tests/engine/io/DataFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Dynamic;
using runtime::Ref;

namespace {

// Eight elements under seven ids, since 7 occurs twice. Sprite 4 and actor 5 share the name Hero
// on purpose, to test lookup by name. The Idle sheet is 64 by 32 with two columns and one row,
// which gives the placeholder size checked after unloading.
const char* kResources =
    R"(<tileset id="1" name="Ground" atlasID="1" across="2" down="1" tw="32" th="32">)"
    R"(<tile id="0" collision="-1" data="" frames="0" durations="0"/><tile id="1" collision="0" data="x" frames="1" durations="0"/></tileset>)"
    R"(<background id="2" name="Sky" atlasID="1" dx="0" dy="0" xpf="1" ypf="1" numframes="1" durations="0" repeats="false"/>)"
    R"(<background id="3" name="Clouds" dx="0.5" dy="0" xpf="1" ypf="1" numframes="0" repeats="false"/>)"
    R"(<sprite id="4" name="Hero" atlasID="2" width="32" height="32">)"
    R"(<anim id="0" name="Idle" width="64" height="32" originx="16" originy="16" numframes="2" across="2" down="1" loop="true" sync="false" durations="100,100"/></sprite>)"
    R"(<actor id="5" name="Hero" atlasID="2" fixedrot="false" bodytype="2" ldamp="0" adamp="0" fric="1" rest="0" mass="1" inertia="1")"
    R"( ignoreg="false" continuous="false" sprite="4" gid="0" physicsMode="0" ascale="false" pausable="true" eventsnippetid=""><snippets/></actor>)"
    R"(<thing id="6" name="Odd"/>)"
    R"(<sprite id="7" name="First" width="1" height="1"/>)"
    R"(<sprite id="7" name="Second" width="1" height="1"/>)";

// Atlas 1 is active after start-up, while atlas 2 waits for loadAtlas(2). The trailing comma in
// "1,2," and the member 99, which no resource has, must both be tolerated.
const char* kAtlases =
    R"(<atlas id="1" name="always" members="1,2," allScenes="true"/><atlas id="2" name="heroes" members="4,5,99," allScenes="false"/>)";

// Behavior 11 says hidden="false" on its attribute and has no class, so the test can show what
// attachedevent="true" overrides and what a missing class reads as.
const char* kBehaviors =
    R"(<behavior id="10" name="Walk" class="scripts.Walk" type="actor">)"
    R"(<number id="1" name="_Speed" fullname="Speed" hidden="false" defaultValue="2.5"/><text id="2" name="_Label" fullname="Label" hidden="TRUE"/>)"
    R"(<snippets/><blocks/><events/></behavior>)"
    R"(<behavior id="11" name="Events" attachedevent="true" type="actor"><bool id="1" name="_On" fullname="On" hidden="false"/></behavior>)"
    R"(<behavior id="10" name="WalkAgain" class="scripts.Walk2" type="actor"/>)";

class DataTest : public datatest::DataFixture {
protected:
    // Only resources 1, 2 and 4 get an image: background 3 has numframes 0 and sprite 7 has no
    // animation. A test that wants a broken or missing file changes it after this call and before
    // Data::get().
    void writeAll() {
        writeData(kResources, kBehaviors, datatest::gameXml(kAtlases));
        writeImage("assets/graphics/1x/tileset-1.png", 64, 32);
        writeImage("assets/graphics/1x/background-2-0.png", 10, 10);
        writeImage("assets/graphics/1x/sprite-4-0.png", 64, 32);
    }
};

// An asset class that registers one image and two scenes.
class TestLoader : public runtime::Object, public AssetLoader {
public:
    // The key is the one under which the sheet of sprite 4, animation 0 is cached, so loading
    // atlas 2 has to meet this image before it reads sprite-4-0.png.
    void loadResources(const Ref<runtime::Map>& map) override {
        map->set("4-0.png", Dynamic(runtime::make<platform::BitmapData>(3, 3)));
        ++resourceCalls;
    }
    void loadScenes(const Ref<runtime::IntMap>& map) override {
        map->set(0, "First");
        map->set(5, "Fifth");
        ++sceneCalls;
    }
    // The counters show that one loadAll() asks the asset class once for images and once for
    // scenes.
    int resourceCalls = 0;
    int sceneCalls = 0;
};

}  // namespace

TEST_F(DataTest, LoadsEveryKindAndIndexesThemByIdNameAndKind) {
    writeAll();
    // Capturing has to begin before Data::get(), or the start-up line about the asset class would
    // be missed.
    testsupport::TraceCapture trace;
    Data* data = Data::get();
    ASSERT_TRUE(data);
    EXPECT_EQ(Data::instance.get(), data);
    EXPECT_TRUE(trace.contains("Data - no asset class is"));  // none in this program

    EXPECT_TRUE(data->resourceAs<Tileset>(1));
    EXPECT_TRUE(data->resourceAs<ImageBackground>(2));
    EXPECT_TRUE(data->resourceAs<ScrollingBackground>(3));
    EXPECT_EQ(data->resource(3)->atlasID, 0);  // no atlasID attribute
    EXPECT_TRUE(data->resourceAs<Sprite>(4));
    EXPECT_TRUE(data->resourceAs<ActorType>(5));
    // Of another kind: absent, not a failed cast.
    EXPECT_FALSE(data->resourceAs<ActorType>(4));
    // No reader for "thing": the id is there, with no resource and no name.
    ASSERT_TRUE(data->resources.count(6));
    EXPECT_FALSE(data->resources.at(6));
    EXPECT_FALSE(data->resourceNamed("Odd"));
    // The later element of one id wins.
    EXPECT_EQ(data->resource(7)->name, "Second");

    // A sprite and an actor type of one name are both reachable.
    EXPECT_EQ(data->resourceNamed("Sprite_Hero"), data->resource(4));
    EXPECT_EQ(data->resourceNamed("Hero"), data->resource(5));
    EXPECT_EQ(data->resourceNamed("Ground"), data->resource(1));

    auto images = data->getResourcesOfType(ImageBackground::staticClass());
    ASSERT_EQ(images.size(), 2u);  // the scrolling one is an image background too
    auto types = data->getAllActorTypes();
    ASSERT_EQ(types.size(), 1u);
    EXPECT_EQ(types[0]->ID, 5);
    // Ids 1 to 5 and 7 count. Id 6 has an entry but no resource, so a lookup by class must step
    // over the null.
    EXPECT_EQ(data->getResourcesOfType(Resource::staticClass()).size(), 6u);

    // The atlas for all scenes is active, so its members have their graphics.
    EXPECT_TRUE(data->resourceAs<Tileset>(1)->pixels);
    EXPECT_TRUE(data->resourceAs<ImageBackground>(2)->img);
    // Atlas 2 has allScenes="false", so its sprite is fully read but has no sheet until the atlas
    // is loaded.
    EXPECT_FALSE(data->resourceAs<Sprite>(4)->animations.at(0)->imgData);

    // Parsed lists are let go once read.
    EXPECT_FALSE(data->resourceListXML);
    EXPECT_FALSE(data->behaviorListXML);
}

TEST_F(DataTest, ASecondGetReadsNothingAgain) {
    writeAll();
    Data* first = Data::get();
    // With the file gone a second reading could not find its input, so the next call succeeds only
    // by returning the existing instance.
    std::filesystem::remove(root() / "assets/data/resources.xml");
    EXPECT_EQ(Data::get(), first);
    EXPECT_EQ(first->resources.size(), 7u);  // the unread kind keeps its id
}

TEST_F(DataTest, AnEmptyGameFileStopsStartUpAndALaterCallTriesAgain) {
    writeAll();
    // The file exists but is empty. This takes a different path from malformed XML: a ScriptError
    // is raised instead of an XmlError, and the instance is withdrawn.
    write("assets/data/game.xml", "");
    try {
        Data::get();
        FAIL() << "no error";
    } catch (const runtime::ScriptError& e) {
        EXPECT_EQ(e.text(), "Data - Could not load game. Check your logs for a possible cause (likely a bad MP3 file).");
    }
    // Both statics must be null again, otherwise the next get() would return the half-built
    // database instead of starting afresh.
    EXPECT_FALSE(Data::instance);
    EXPECT_FALSE(Data::theLoader);
    write("assets/data/game.xml", datatest::gameXml(kAtlases));
    EXPECT_TRUE(Data::get());
}

TEST_F(DataTest, BrokenOrMissingDataFilesRaiseAndLeaveThePartialDatabase) {
    // Each case replaces one file and leaves the others valid, so the error can come from that
    // file alone.
    struct Case {
        const char* file;
        std::string text;
        const char* error;
    } cases[] = {
        {"assets/data/resources.xml", "<resources><tileset id=\"1\"", "resources.xml is not a valid XML document"},
        {"assets/data/behaviors.xml", "not xml at all", "behaviors.xml is not a valid XML document"},
        {"assets/data/resources.xml", "<r><tileset name=\"x\"/></r>", "tileset is missing attribute id"},
        {"assets/data/resources.xml", "<r><font id=\"1\"/></r>", "font is missing attribute name"},
        {"assets/data/behaviors.xml", "<b><behavior name=\"x\" type=\"t\"/></b>", "behavior is missing attribute id"},
    };
    for (const Case& c : cases) {
        // The previous case leaves its partial instance published. Without the reset, get() would
        // return that one and read nothing.
        resetState();
        writeAll();
        // This has to follow writeAll(), which first repairs the file broken by the previous case
        // and would otherwise overwrite this one.
        write(c.file, c.text);
        testsupport::TraceCapture quiet;
        try {
            Data::get();
            ADD_FAILURE() << c.file << ": no error";
        } catch (const xml::XmlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
        }
        // Unlike after an empty game file, the instance stays published here, so a caller that
        // catches the error must not take a non-null instance for a complete database.
        EXPECT_TRUE(Data::instance) << c.error;
    }
    resetState();
    writeAll();
    std::filesystem::remove(root() / "assets/data/scenes.xml");
    testsupport::TraceCapture quiet;
    EXPECT_THROW(Data::get(), xml::XmlError);
}

TEST_F(DataTest, TheAssetClassRegistersImagesAndScenes) {
    writeAll();
    // The database is built and published by hand, because the loader has to be in place before
    // loadAll() runs and Data::get() would leave no moment to set it.
    auto data = runtime::make<Data>();
    Data::instance = data;
    auto loader = runtime::make<TestLoader>();
    data->loader = loader;
    data->loadAll();
    EXPECT_EQ(loader->resourceCalls, 1);
    EXPECT_EQ(loader->sceneCalls, 1);
    ASSERT_TRUE(data->scenesXML);
    EXPECT_EQ(data->scenesXML->get(5), Dynamic("Fifth"));
    // The registered image is the cached one; loading the atlas takes it.
    Ref<platform::BitmapData> registered = data->resourceAssets->get("4-0.png").as<platform::BitmapData>();
    ASSERT_TRUE(registered);
    data->loadAtlas(2);
    // The comparison is by identity. sprite-4-0.png exists on disk as well, so getting the very
    // same object shows that the cache is consulted before the file.
    EXPECT_EQ(data->resourceAs<Sprite>(4)->animations.at(0)->imgData, registered);

    // The game model takes the parsed game.xml and scene list and lets them go.
    GameModel* model = GameModel::get();
    EXPECT_FALSE(data->gameXML);
    GameModelReader::loadScenes(*model);
    EXPECT_FALSE(data->sceneListXML);
    EXPECT_FALSE(data->scenesXML);
    // The asset class registered ids 0 and 5, yet the model ends with one scene, at id 0.
    ASSERT_EQ(model->scenes.size(), 1u);
    EXPECT_EQ(model->scenes.at(0)->name, "First");
}

TEST_F(DataTest, AtlasesLoadAndUnloadTheirMembersWithTraces) {
    writeAll();
    Data* data = Data::get();
    // Loading and unloading change imgData on this same animation object, so one reference held
    // from the start sees each state.
    Ref<Animation> idle = data->resourceAs<Sprite>(4)->animations.at(0);
    // The capture starts after Data::get(), so the exact comparisons below are not disturbed by
    // start-up lines.
    testsupport::TraceCapture trace;

    data->loadAtlas(2);
    // The whole list is compared, which also shows that the unknown member 99 is passed over
    // without a trace.
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Load Atlas: 2"});
    // The active flag lives on the game model's atlas, not in the database, and it is what turns a
    // repeated load or unload into a mere trace line.
    EXPECT_TRUE(GameModel::get()->atlases.at(2)->active);
    ASSERT_TRUE(idle->imgData);
    EXPECT_EQ(idle->imgData->width(), 64);
    EXPECT_TRUE(data->resourceAssets->exists("4-0.png"));

    trace.clear();
    data->loadAtlas(2);  // already active: only the line
    data->loadAtlas(77);  // no such atlas: only the line
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Load Atlas: 2", "Load Atlas: 77"}));

    trace.clear();
    data->unloadAtlas(2);
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Unload Atlas: 2"});
    EXPECT_FALSE(GameModel::get()->atlases.at(2)->active);
    // A placeholder of one pixel per frame cell; the sheet leaves the cache.
    ASSERT_TRUE(idle->imgData);
    // Two columns and one row give a 2 by 1 image. The animation is therefore never left with a
    // null image after unloading, though it had one before its first load.
    EXPECT_EQ(idle->imgData->width(), 2);
    EXPECT_EQ(idle->imgData->height(), 1);
    EXPECT_FALSE(data->resourceAssets->exists("4-0.png"));

    trace.clear();
    // An atlas that is already inactive and an id that does not exist behave alike: one line each
    // and no error.
    data->unloadAtlas(2);
    data->unloadAtlas(-5);
    EXPECT_EQ(trace.messages(), (std::vector<std::string>{"Unload Atlas: 2", "Unload Atlas: -5"}));

    // The all-scenes atlas unloads like any other.
    data->unloadAtlas(1);
    // A tileset gets no placeholder, so code that uses its pixels or tilesheet has to expect null
    // while the atlas is unloaded.
    EXPECT_FALSE(data->resourceAs<Tileset>(1)->pixels);
    EXPECT_FALSE(data->resourceAs<Tileset>(1)->tilesheet);
    EXPECT_FALSE(data->resourceAssets->exists("1.png"));
    data->loadAtlas(1);
    EXPECT_TRUE(data->resourceAs<Tileset>(1)->tilesheet);
}

TEST_F(DataTest, AnImageIsLoadedOnceUnderItsKey) {
    writeAll();
    Data* data = Data::get();
    Ref<platform::BitmapData> a = data->getGraphicAsset("k.png", "assets/graphics/1x/sprite-4-0.png");
    ASSERT_TRUE(a);
    // The path names a different, existing file, but the key is already cached and decides alone.
    // Two images must therefore never share a key.
    EXPECT_EQ(data->getGraphicAsset("k.png", "assets/graphics/1x/tileset-1.png"), a);

    testsupport::TraceCapture trace;
    EXPECT_FALSE(data->getGraphicAsset("missing.png", "assets/graphics/1x/none.png"));
    // A miss is looked for again next time.
    writeImage("assets/graphics/1x/none.png", 2, 2);
    EXPECT_TRUE(data->getGraphicAsset("missing.png", "assets/graphics/1x/none.png"));
    // A path leaving the asset folder is refused.
    EXPECT_FALSE(data->getGraphicAsset("up.png", "../outside.png"));

    // A file that is no image is decoded once: one trace line, however often it is asked for.
    write("assets/graphics/1x/bad.png", "not a picture at all");
    trace.clear();
    EXPECT_FALSE(data->getGraphicAsset("bad.png", "assets/graphics/1x/bad.png"));
    // The number of lines for one failed decoding is left open; only its growth matters. A missing
    // file is retried, while an undecodable one is remembered as failed.
    const std::size_t lines = trace.lines().size();
    EXPECT_GE(lines, 1u);
    EXPECT_FALSE(data->getGraphicAsset("bad.png", "assets/graphics/1x/bad.png"));
    EXPECT_EQ(trace.lines().size(), lines);
}

TEST_F(DataTest, BehaviourDefinitions) {
    writeAll();
    Data* data = Data::get();
    ASSERT_EQ(data->behaviors.size(), 2u);
    // The later element of one id wins.
    EXPECT_EQ(data->behaviors.at(10)->name, "WalkAgain");
    EXPECT_EQ(data->behaviors.at(10)->classname, "scripts.Walk2");

    Ref<Behavior> events = data->behaviors.at(11);
    EXPECT_TRUE(events->isEvent);
    EXPECT_EQ(events->classname, "");  // no class attribute
    EXPECT_TRUE(events->enabled);
    ASSERT_EQ(events->attributes->size(), 1);
    // Attributes are keyed by the id as text, so the lookup uses "1" and not the number.
    Ref<Attribute> on = events->attributes->get("1").as<Attribute>();
    ASSERT_TRUE(on);
    EXPECT_TRUE(on->hidden);  // every attribute of an event is hidden
    EXPECT_EQ(on->type, "bool");
    // Without a defaultValue the value is an empty string, not null.
    EXPECT_EQ(on->value, Dynamic(""));
}

TEST_F(DataTest, ScriptsReachResourcesAndBehavioursThroughTheHooks) {
    writeAll();
    Data::get();
    ASSERT_TRUE(DataHooks::resourceOfKind);
    EXPECT_TRUE(DataHooks::resourceOfKind(5, "actortype").as<ActorType>());
    // An id of another kind, a kind that does not match and an unknown id all give null, so a
    // script cannot tell these cases apart by the result.
    EXPECT_TRUE(DataHooks::resourceOfKind(4, "actortype").isNull());  // a sprite
    EXPECT_TRUE(DataHooks::resourceOfKind(4, "sound").isNull());
    EXPECT_TRUE(DataHooks::resourceOfKind(404, "font").isNull());
    ASSERT_TRUE(DataHooks::behaviorDefinition);
    EXPECT_EQ(DataHooks::behaviorDefinition(11)->name, "Events");
    EXPECT_FALSE(DataHooks::behaviorDefinition(12));
}

TEST_F(DataTest, ReachableByName) {
    writeAll();
    Data::get();
    for (const char* name : {"com.quarvel.models.Background", "com.quarvel.models.scene.Tileset",
                             "com.quarvel.models.scene.Tile", "com.quarvel.models.actor.Sprite",
                             "com.quarvel.models.actor.Animation", "com.quarvel.models.actor.ActorType",
                             "com.quarvel.models.actor.Group", "com.quarvel.models.actor.AngleHolder",
                             "com.quarvel.models.background.ColorBackground", "com.quarvel.io.SpriteReader",
                             "com.quarvel.io.FontReader", "com.quarvel.io.SoundReader"})
        EXPECT_TRUE(runtime::ClassRegistry::find(name)) << name;
    const runtime::ClassInfo* cls = runtime::ClassRegistry::find("com.quarvel.Data");
    ASSERT_TRUE(cls);
    Dynamic inst = runtime::reflect::getStatic(*cls, "instance");
    ASSERT_TRUE(inst.as<Data>());
    Ref<runtime::Object> d = inst.as<runtime::Object>();
    Dynamic resources = runtime::reflect::getField(d, "resources");
    // Reflection presents the C++ container as an IntMap, and resourceMap below as a map keyed by
    // text.
    ASSERT_TRUE(resources.as<runtime::IntMap>());
    EXPECT_TRUE(resources.as<runtime::IntMap>()->get(4).as<Sprite>());
    Dynamic byName = runtime::reflect::getField(d, "resourceMap");
    EXPECT_TRUE(byName.asMap()->get("Sprite_Hero").as<Sprite>());
    // The class is passed as its registered name, where the C++ call takes a class object.
    const Dynamic typeArg[] = {Dynamic("com.quarvel.models.background.ImageBackground")};
    Dynamic images = runtime::reflect::callMethod(d, "getResourcesOfType", typeArg);
    ASSERT_TRUE(images.isArray());
    EXPECT_EQ(images.asArray()->length(), 2);
    EXPECT_EQ(runtime::reflect::callMethod(d, "getAllActorTypes", {}).asArray()->length(), 1);

    // Created by name: the construction check only, neither published nor loaded.
    Data::reset();
    Ref<runtime::Object> fresh = runtime::ClassRegistry::create("com.quarvel.Data", {});
    ASSERT_TRUE(fresh);
    EXPECT_FALSE(Data::instance);
    EXPECT_TRUE(runtime::cast<Data>(fresh)->resources.empty());
}

TEST_F(DataTest, ReadsResourcesByNameFromElements) {
    writeAll();
    Data::get();
    Ref<runtime::Object> d = Data::instance;
    // kResources has several top-level elements, so it needs a root around it to be a well-formed
    // document.
    auto doc = xml::Document::parse(std::string("<resources>") + kResources + "</resources>");
    const Dynamic list = XmlElement::valueOf(doc->root());
    ASSERT_TRUE(list.as<XmlElement>());
    // Start-up has already filled the table. Clearing it ensures that what is found below comes
    // from readResourceXML.
    Data::instance->resources.clear();
    const Dynamic listArg[] = {list};
    runtime::reflect::callMethod(d, "readResourceXML", listArg);
    EXPECT_TRUE(Data::instance->resourceAs<Sprite>(4));
    EXPECT_TRUE(Data::instance->resourceAs<ActorType>(5));
    EXPECT_TRUE(Data::instance->resourceAs<Tileset>(1));

    auto one = xml::Document::parse(R"(<sprite id="40" name="Extra" width="8" height="8"/>)");
    // The third argument is null, and a sprite is still returned.
    const Dynamic oneArgs[] = {Dynamic(40), Dynamic(0), Dynamic(), Dynamic("Extra"),
                               XmlElement::valueOf(one->root())};
    const Dynamic sprite = runtime::reflect::callMethod(d, "readResource", oneArgs);
    ASSERT_TRUE(sprite.as<Sprite>());
    EXPECT_EQ(sprite.as<Sprite>()->name, "Extra");

    // Once the document is gone, nothing is read.
    testsupport::TraceCapture trace;
    // The element value does not keep its document alive. The same arguments then give null and a
    // trace line instead of touching freed nodes.
    one.reset();
    EXPECT_TRUE(runtime::reflect::callMethod(d, "readResource", oneArgs).isNull());
    EXPECT_TRUE(trace.contains("the document is gone"));
}
