// Game attributes saved to and loaded from a local-storage record.
#include <gtest/gtest.h>

#include <fstream>

#include "platform/storage/StorageRecord.h"
#include "tests/engine/behavior/TestScripts.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using namespace quarvel;
using namespace behaviortest;
using runtime::Dynamic;
using runtime::make;
using runtime::Ref;

namespace {

// Saves game attributes to a record on disk, loads them again and checks both the attributes and
// the result passed to the callback. Each test gets a temporary folder and a new engine, whose
// attribute map the Script calls work on. Storage settings and open records are shared by the
// whole process, so the fixture sets them up before a test and clears them afterwards. Without
// forgetting the open records, a load could be answered from memory and never touch the file.
class SaveGameTest : public ::testing::Test {
protected:
    void SetUp() override {
        registerTestScripts();
        engine = make<Engine>();
        platform::LocalStorage::setFolder(dir.path());
        platform::LocalStorage::forgetOpenRecords();
    }
    void TearDown() override {
        cleanUp(engine);
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    // Makes a callback that appends its first argument to out. It keeps a reference, so the vector
    // must outlive any call.
    Dynamic resultInto(std::vector<bool>& out) {
        return Dynamic(runtime::fn([&out](runtime::Args a) {
            out.push_back(runtime::arg(a, 0).toBool());
            return Dynamic();
        }));
    }
    testsupport::TempDir dir;
    Ref<Engine> engine;
};

}  // namespace

TEST_F(SaveGameTest, AttributesRoundTripWithTheirTypesAndRemovedOnesComeBack) {
    testsupport::TraceCapture trace;
    std::vector<bool> results;
    Script::setGameAttribute("a", Dynamic(3));
    Script::setGameAttribute("b", Dynamic("text"));
    Script::setGameAttribute("c", Dynamic(make<runtime::Array>(std::initializer_list<Dynamic>{1.5, "x"})));
    Script::saveGame("mySave", resultInto(results));
    engine->gameAttributes->remove("b");
    // Saves again without b. The later load still finds b, because saving writes the present
    // attributes into the record and does not delete those that have gone.
    Script::saveGame("mySave", resultInto(results));
    EXPECT_EQ(results, (std::vector<bool>{true, true}));
    EXPECT_TRUE(trace.contains("FLUSHED"));
    EXPECT_TRUE(trace.contains("Saved Game: mySave"));

    platform::LocalStorage::forgetOpenRecords();  // as a new run would
    // An empty map ensures that the values checked below came from the record.
    engine->gameAttributes = make<runtime::Map>();
    trace.clear();
    Script::loadGame("mySave", resultInto(results));
    EXPECT_EQ(results.back(), true);
    EXPECT_EQ(Script::getGameAttribute("a"), Dynamic(3));
    EXPECT_EQ(Script::getGameAttribute("b"), Dynamic("text"));
    Ref<runtime::Array> c = Script::getGameAttribute("c").asArray();
    ASSERT_TRUE(c);
    EXPECT_EQ(c->get(0), Dynamic(1.5));
    EXPECT_EQ(c->get(1), Dynamic("x"));
    EXPECT_EQ(trace.messages().front(), "Loaded Save: mySave");
}

// A missing record counts as an empty one: the result is true and no error is traced.
TEST_F(SaveGameTest, LoadingANameNeverSavedSucceedsAndANullCallbackIsNoCallback) {
    testsupport::TraceCapture trace;
    std::vector<bool> results;
    Script::loadGame("never", resultInto(results));
    EXPECT_EQ(results, std::vector<bool>{true});
    EXPECT_EQ(trace.messages(), std::vector<std::string>{"Loaded Save: never"});
    EXPECT_NO_THROW(Script::loadGame("never", Dynamic()));
    EXPECT_NO_THROW(Script::saveGame("empty", Dynamic()));
}

TEST_F(SaveGameTest, AnUnreadableRecordIsReportedAsAFailure) {
    {
        // The name comes from fileNameFor so that the load opens this very file. The stream closes
        // at the end of the statement, so the broken text is on disk before it is read.
        std::ofstream(dir.path() / platform::LocalStorage::fileNameFor("broken")) << "{ not json";
    }
    std::vector<bool> results;
    Script::setGameAttribute("keep", Dynamic(1));
    Script::loadGame("broken", resultInto(results));
    EXPECT_EQ(results, std::vector<bool>{false});
    // A failed load leaves the present attributes alone.
    EXPECT_EQ(Script::getGameAttribute("keep"), Dynamic(1));
}

TEST_F(SaveGameTest, AFailedWriteCallsBackWithFalse) {
    testsupport::TraceCapture trace;
    std::vector<bool> results;
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::FailWrite);
    Script::saveGame("mySave", resultInto(results));
    // The fault is a global switch that the fixture does not reset, so it is cleared before any
    // assertion can end the test early.
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
    EXPECT_EQ(results, std::vector<bool>{false});
    ASSERT_FALSE(trace.messages().empty());
    // rfind from position 0 tests for a prefix; the reason that follows it is left open.
    EXPECT_EQ(trace.messages().back().rfind("Error: Failed to save - mySave - ", 0), 0u);
}
