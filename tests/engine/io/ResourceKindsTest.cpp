// The resource kind table: every kind of element the data has, the reader that
// accepts it and the class of what it builds; the database reads through it and
// traces a kind it does not know.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/AbstractReader.h"
#include "engine/io/ResourceKinds.h"
#include "tests/engine/io/DataFixture.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using runtime::Ref;

namespace {

// One element of each kind the data generator writes, by kind.
struct KindElement {
    const char* kind;
    std::int32_t id;
    const char* element;
};

const KindElement kElements[] = {
    {"background", 1, R"(<background id="1" name="Sky" dx="0" dy="0" xpf="1" ypf="1" numframes="0" repeats="false"/>)"},
    {"sound", 2, R"(<sound id="2" name="Jump" stream="false" loop="false" pan="0" volume="1" type="OGG"/>)"},
    {"music", 3, R"(<music id="3" name="Theme" stream="true" loop="true" pan="0" volume="1" type="OGG"/>)"},
    {"tileset", 4, R"(<tileset id="4" name="Ground" across="1" down="1" tw="32" th="32"/>)"},
    {"actor", 5,
     R"(<actor id="5" name="Hero" fixedrot="false" bodytype="2" ldamp="0" adamp="0" fric="1" rest="0" mass="1")"
     R"( inertia="1" ignoreg="false" continuous="false" sprite="6" gid="0" physicsMode="0" ascale="false")"
     R"( pausable="true" eventsnippetid=""><snippets/></actor>)"},
    {"sprite", 6, R"(<sprite id="6" name="Hero" width="32" height="32"/>)"},
    {"font", 7, R"(<font id="7" name="Small"/>)"},
};

class ResourceKindsTest : public datatest::DataFixture {};

}  // namespace

TEST_F(ResourceKindsTest, NamesEveryKindOfTheDataOnce) {
    std::vector<std::string> names;
    for (const ResourceKind& k : resourceKinds()) names.emplace_back(k.name);
    std::vector<std::string> written;
    for (const KindElement& e : kElements) written.emplace_back(e.kind);
    EXPECT_EQ(names, written);
    for (const char* unknown : {"thing", "Sprite", "fonts", "color-bg", ""}) {
        SCOPED_TRACE(unknown);
        EXPECT_EQ(findResourceKind(unknown), nullptr);
    }
}

// A kind is accepted by its own reader and by no reader of another kind.
TEST_F(ResourceKindsTest, EachKindHasExactlyOneReader) {
    for (const ResourceKind& kind : resourceKinds()) {
        SCOPED_TRACE(std::string(kind.name));
        ASSERT_EQ(findResourceKind(kind.name), &kind);
        Ref<AbstractReader> own = kind.makeReader();
        ASSERT_TRUE(own);
        EXPECT_EQ(&own->classInfo(), &kind.readerClass());
        EXPECT_TRUE(own->accepts(kind.name));
        for (const ResourceKind& other : resourceKinds()) {
            if (&other.readerClass() == &kind.readerClass()) continue;
            EXPECT_FALSE(other.makeReader()->accepts(kind.name)) << other.readerClass().name();
        }
    }
}

TEST_F(ResourceKindsTest, TheDatabaseReadsEachKindIntoItsClassAndSkipsAnUnknownOneSilently) {
    std::string resources;
    for (const KindElement& e : kElements) resources += e.element;
    resources += R"(<thing id="8" name="Odd"/>)";
    writeData(resources);
    testsupport::TraceCapture trace;
    Data* data = Data::get();
    ASSERT_TRUE(data);

    // One reader for each reader class, in the table's order.
    std::vector<std::string> readers;
    for (const Ref<AbstractReader>& r : data->readers) readers.push_back(r->classInfo().name());
    EXPECT_EQ(readers, (std::vector<std::string>{"com.quarvel.io.BackgroundReader", "com.quarvel.io.SoundReader",
                                                 "com.quarvel.io.TilesetReader", "com.quarvel.io.ActorTypeReader",
                                                 "com.quarvel.io.SpriteReader", "com.quarvel.io.FontReader"}));

    for (const KindElement& e : kElements) {
        SCOPED_TRACE(e.kind);
        Ref<Resource> r = data->resource(e.id);
        ASSERT_TRUE(r);
        EXPECT_TRUE(r->classInfo().isSubclassOf(findResourceKind(e.kind)->resourceClass())) << r->classInfo().name();
    }

    ASSERT_TRUE(data->resources.count(8));
    EXPECT_FALSE(data->resources.at(8));
    // No line names the element or its kind.
    for (const std::string& m : trace.messages()) {
        EXPECT_EQ(m.find("thing"), std::string::npos) << m;
        EXPECT_EQ(m.find("resource 8"), std::string::npos) << m;
    }
}
