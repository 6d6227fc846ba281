// Saved progress: the checksum over all fifty levels, records read back after
// a restart, tampered records rejected and kept, failed saves that keep the
// previous record, the settings and the hub's load points.
#include <gtest/gtest.h>

#include <openssl/evp.h>

#include <cmath>
#include <fstream>
#include <iterator>

#include "game/ChecksumSecret.h"
#include "game/flow/LevelFactory.h"
#include "game/services/Achieve.h"
#include "tests/game/support/ServicesFixture.h"

using nlohmann::ordered_json;
using platform::LocalStorage;
using runtime::Dynamic;
using runtime::Ref;
using scripts::Achieve;
using scripts::LevelFactory;
using scripts::LevelParams;

namespace {

const std::string kPrefix = LevelFactory::kDefaultPrefix;
// The word "datax" also names the checksum field inside this record, which the tampering tests
// overwrite or erase.
const std::string kProgress = "datax" + kPrefix;
const std::string kParams = "params" + kPrefix;
const std::string kPoints = "loadPoints" + kPrefix;

// Works out the digest apart from the game's own code, so md() is compared with a second
// calculation. The 16 digest bytes become 32 lowercase hex characters.
std::string md5Of(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    // Two hex digits and the terminating zero that snprintf() writes. The "%02x" format keeps a
    // leading zero, so byte 10 gives "0a" and the length stays at 32.
    char hex[3];
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        std::snprintf(hex, sizeof hex, "%02x", digest[i]);
        out += hex;
    }
    return out;
}

class SavedProgress : public gametest::ServicesFixture {
protected:
    // A first run that finishes "easy" with three stars in 50 s and saves.
    void saveSomeProgress() {
        // The arguments are the level name, the time, the stars and the without-hands flag, as the
        // read-back test confirms field by field.
        LevelFactory::getFactory()->levelComplete("easy", 50, 3, true);
        // A fatal assertion leaves this helper but not the test that called it, which runs on with
        // the failure recorded.
        ASSERT_TRUE(std::filesystem::exists(recordFile(kProgress)));
    }
    // Finds the copies by the ".rejected-" part of their names. Directory order is unspecified, so
    // callers use the number of copies, or the first one after checking that there is exactly one.
    std::vector<std::filesystem::path> rejectedCopies() {
        std::vector<std::filesystem::path> out;
        for (const auto& e : std::filesystem::directory_iterator(folder.path()))
            if (e.path().filename().string().find(".rejected-") != std::string::npos) out.push_back(e.path());
        return out;
    }
};

}  // namespace

TEST_F(SavedProgress, TheChecksumCoversEveryLevelButNotTheTimes) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    std::string covered;
    // Each level adds its name, its stars and two flags, closed by a bar: an untouched "easy"
    // gives "easy0falsefalse|". The levels follow in id order, and another order would give
    // another sum.
    for (std::int32_t id = 0; id < 50; ++id) covered += std::string(LevelFactory::levelName(id)) + "0falsefalse|";
    // The secret goes in front of the level text before hashing. The trace checked next holds the
    // level text alone, and the loop at the end makes sure that no message contains the secret.
    EXPECT_EQ(f->md(), md5Of(std::string(scripts::kChecksumSecret) + covered));
    EXPECT_TRUE(traced("md: " + covered));

    std::string sum = f->md();
    // Time and stars are changed on the same level, one after the other, so the sum that holds for
    // the first change and moves for the second can only have reacted to the stars.
    f->getParams("fast and furious hardcore")->tm = 12;
    EXPECT_EQ(f->md(), sum);
    f->getParams("fast and furious hardcore")->stars = 1;
    EXPECT_NE(f->md(), sum);
    for (const std::string& m : messages()) EXPECT_EQ(m.find(scripts::kChecksumSecret), std::string::npos) << m;
}

TEST_F(SavedProgress, ProgressIsReadBackAfterARestart) {
    saveSomeProgress();
    // Both messages belong to the first run, so they are checked before restart(), after which the
    // tests expect a trace without the earlier run's lines.
    EXPECT_TRUE(traced("is changed"));
    EXPECT_TRUE(traced("Saved Game: levelsData"));
    restart();
    Ref<LevelParams> p = LevelFactory::getFactory()->getParams("easy");
    EXPECT_FALSE(traced("control summ failed"));
    EXPECT_EQ(p->stars, 3);
    EXPECT_TRUE(p->completed);
    EXPECT_EQ(p->tm, 50);
    EXPECT_TRUE(p->withoutHands);
    EXPECT_TRUE(rejectedCopies().empty());
}

TEST_F(SavedProgress, AFreshStartIsNoFailure) {
    // Called for its effect: the first call in a run builds the factory, which reads the records.
    // The traces checked below come from that.
    LevelFactory::getFactory();
    EXPECT_FALSE(traced("control summ failed"));
    EXPECT_TRUE(traced("loadpoints nodata"));
    Ref<runtime::Map> points = storedRecord(kPoints);
    ASSERT_TRUE(points);
    // The load points are written at the first start with just their "data" entry, the checksum
    // that ties them to the progress. The progress record itself waits for a first save.
    EXPECT_EQ(points->size(), 1);
    EXPECT_TRUE(points->exists("data"));
    EXPECT_FALSE(std::filesystem::exists(recordFile(kProgress)));
}

TEST_F(SavedProgress, ATamperedRecordFailsAndIsKeptBeside) {
    struct Case {
        const char* what;
        std::function<void(ordered_json&)> edit;
    };
    // Each edit touches something the checksum covers, or the checksum itself. In "more stars" the
    // change that counts is "pan", from 0 to 3, since "easy" has 3 already. The "legacy field"
    // case shows that a "data" entry does not excuse the record from the check, and the last case
    // that a missing sum counts as a wrong one.
    const Case cases[] = {
        {"more stars", [](ordered_json& j) { j["easy"]["stars"] = 3; j["pan"]["stars"] = 3; }},
        {"the last level", [](ordered_json& j) { j["fast and furious hardcore"]["completed"] = true; }},
        {"another checksum", [](ordered_json& j) { j["datax"] = std::string(32, '0'); }},
        {"a legacy field", [](ordered_json& j) { j["data"] = "anything"; j["pan"]["stars"] = 3; }},
        {"no checksum", [](ordered_json& j) { j.erase("datax"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder is emptied before the restart, so the new run finds no record of the case
        // before it, and its rejected copy does not spoil the count of one below.
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        restart();
        saveSomeProgress();
        editRecordFile(kProgress, c.edit);
        std::ifstream in(recordFile(kProgress), std::ios::binary);
        // The bytes are taken before the next start, which may replace the record. The extra
        // parentheses around the first iterator keep the line from being parsed as a function
        // declaration.
        std::string tampered((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        restart();
        Ref<LevelFactory> f = LevelFactory::getFactory();
        EXPECT_TRUE(traced("control summ failed"));
        // The three stars of "easy" were honestly earned, yet they go too: a failed sum rejects
        // the record as a whole, not just the edited entries.
        EXPECT_EQ(f->getParams("easy")->stars, 0);
        EXPECT_EQ(f->getParams("fast and furious hardcore")->completed, false);
        auto copies = rejectedCopies();
        ASSERT_EQ(copies.size(), 1u);
        std::ifstream kept(copies[0], std::ios::binary);
        EXPECT_EQ(std::string((std::istreambuf_iterator<char>(kept)), std::istreambuf_iterator<char>()), tampered);
        // Another start with the same record keeps no second copy.
        restart();
        LevelFactory::getFactory();
        EXPECT_EQ(rejectedCopies().size(), 1u);
    }
}

TEST_F(SavedProgress, StoredValuesAreKeptWithinTheirRanges) {
    struct Case {
        const char* what;
        std::function<void(ordered_json&)> edit;
        std::int32_t stars;
        double tm;
    };
    // Times are not part of the checksum, so they can be edited freely; a time that is missing,
    // out of range or unreadable becomes 120, also a negative one, while the text "12" is read as
    // 12. The entry "tetris" held defaults when it was saved, so replacing it by 5 brings back the
    // same defaults and the same sum.
    const Case cases[] = {
        {"stars above three", [](ordered_json& j) { j["easy"]["stars"] = 7; }, 3, 50},
        {"no time", [](ordered_json& j) { j["easy"].erase("tm"); }, 3, 120},
        {"a time of NaN", [](ordered_json& j) { j["easy"]["tm"] = {{"$float", "NaN"}}; }, 3, 120},
        {"a time above 120", [](ordered_json& j) { j["easy"]["tm"] = 500.5; }, 3, 120},
        {"a negative time", [](ordered_json& j) { j["easy"]["tm"] = -3.5; }, 3, 120},
        {"a time as text", [](ordered_json& j) { j["easy"]["tm"] = "12"; }, 3, 12},
        {"a time that is no number", [](ordered_json& j) { j["easy"]["tm"] = "soon"; }, 3, 120},
        {"a level that is no record", [](ordered_json& j) { j["tetris"] = 5; }, 3, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        restart();
        saveSomeProgress();
        editRecordFile(kProgress, c.edit);
        restart();
        Ref<LevelFactory> f = LevelFactory::getFactory();
        // This holds for the stars case too, because the value is limited before the sum is taken:
        // the stored 7 is read as 3, the number the record was saved with.
        EXPECT_FALSE(traced("control summ failed"));
        EXPECT_EQ(f->getParams("easy")->stars, c.stars);
        // An exact comparison also catches a NaN that slipped through, since NaN equals nothing.
        EXPECT_EQ(f->getParams("easy")->tm, c.tm);
        EXPECT_EQ(f->getParams("tetris")->stars, 0);
    }
}

TEST_F(SavedProgress, AFailedSaveKeepsThePreviousRecord) {
    saveSomeProgress();
    for (auto fault : {LocalStorage::Fault::FailWrite, LocalStorage::Fault::StopBeforeRename}) {
        // The first save has traced "Saved Game: levelsData" already; without clearing, the count
        // of zero below would fail.
        trace->clear();
        // The fault is a static setting of the storage and stays until it is changed, so it is
        // armed for this one save and taken back before anything else is read or written.
        LocalStorage::setFaultForTesting(fault);
        LevelFactory::getFactory()->levelComplete("pan", 10, 2, false);
        LocalStorage::setFaultForTesting(LocalStorage::Fault::None);
        bool failed = false;
        // rfind() with position 0 tests for a prefix; the reason that follows the dash is left
        // open because it differs with the fault.
        for (const std::string& m : messages()) failed = failed || m.rfind("Error: Failed to save - levelsData - ", 0) == 0;
        EXPECT_TRUE(failed);
        // The load points are not written after a failed progress save.
        EXPECT_EQ(count("Saved Game: levelsData"), 0);
        Ref<runtime::Map> stored = storedRecord(kProgress);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->get("easy").as<LevelParams>()->stars, 3);
        EXPECT_EQ(stored->get("pan").as<LevelParams>()->stars, 0);
        // Undo the run in memory, so the next fault sees the same change.
        LevelFactory::getFactory()->initLevelParams();
        // These are the values saveSomeProgress() stored for "easy", so memory agrees with the
        // record on disk again.
        LevelFactory::getFactory()->getParams("easy")->stars = 3;
        LevelFactory::getFactory()->getParams("easy")->completed = true;
        LevelFactory::getFactory()->getParams("easy")->tm = 50;
        LevelFactory::getFactory()->getParams("easy")->withoutHands = true;
    }
    // After both faults the file has to load as a whole: a partly written record would fail its
    // checksum or lose "easy".
    restart();
    Ref<LevelFactory> f = LevelFactory::getFactory();
    EXPECT_FALSE(traced("control summ failed"));
    EXPECT_EQ(f->getParams("easy")->stars, 3);
    EXPECT_FALSE(f->getParams("pan")->completed);
}

TEST_F(SavedProgress, ASaveNeverRemovesTheFile) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    f->musicVolume = 40;
    f->saveParams();
    LocalStorage::setFaultForTesting(LocalStorage::Fault::FailWrite);
    f->musicVolume = 90;
    f->saveParams();
    LocalStorage::setFaultForTesting(LocalStorage::Fault::None);
    // Memory holds 90 at this point while the disk must still hold the 40 of the last save that
    // worked.
    Ref<runtime::Map> stored = storedRecord(kParams);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->get("musicVolume"), Dynamic(40));
}

TEST_F(SavedProgress, SettingsAreReadWithinTheirRanges) {
    struct Case {
        ordered_json music, sound;
        std::int32_t musicVolume, soundVolume;
    };
    // Columns are the stored music and sound, then what is read. Volumes are held to 0 to 100, so
    // 150 becomes 100 and -5 becomes 0; null counts as 0, and 12.7 loses its fraction instead of
    // rounding to 13.
    const Case cases[] = {{30, 60, 30, 60}, {150, -5, 100, 0}, {nullptr, 12.7, 0, 12}};
    for (const Case& c : cases) {
        restart();
        editRecordFile(kParams, [&](ordered_json& j) {
            // The record is replaced as a whole, so no earlier case shows through. "soundOff" is
            // left out on purpose: a missing switch must read as false.
            j = ordered_json::object();
            j["musicOff"] = true;
            j["musicVolume"] = c.music;
            j["soundVolume"] = c.sound;
            // These two entries come back as the ravens and death counts of Achieve. The numbers
            // differ so that a mix-up of the two would show.
            j["test_par1"] = 3;
            j["test_par2"] = 42;
        });
        Ref<LevelFactory> f = LevelFactory::getFactory();
        EXPECT_TRUE(f->musicOff);
        EXPECT_FALSE(f->soundOff);
        EXPECT_EQ(f->musicVolume, c.musicVolume);
        EXPECT_EQ(f->soundVolume, c.soundVolume);
        EXPECT_EQ(Achieve::getInstance()->ravensCount, 3);
        EXPECT_EQ(Achieve::getInstance()->deathCount, 42);
    }
}

TEST_F(SavedProgress, ALoadPointIsStoredAtOnce) {
    Ref<LevelFactory> f = LevelFactory::getFactory();
    // A coordinate of -1 stands for a point that was not saved.
    EXPECT_EQ(f->getLoadPointX("MainIos"), -1);
    EXPECT_EQ(f->getLoadPointY("MainIos"), -1);
    f->saveLoadPoint("MainIos", 100, 200);
    EXPECT_TRUE(f->hasLoadPoint("MainIos"));
    EXPECT_TRUE(storedRecord(kParams));
    restart();
    // The reference from before the restart still holds the old run's factory, so it has to be
    // fetched again.
    f = LevelFactory::getFactory();
    EXPECT_TRUE(f->hasLoadPoint("MainIos"));
    EXPECT_EQ(f->getLoadPointX("MainIos"), 100);
    EXPECT_EQ(f->getLoadPointY("MainIos"), 200);
    // A later progress save carries the point with the new checksum.
    f->levelComplete("easy", 50, 1, false);
    restart();
    EXPECT_EQ(LevelFactory::getFactory()->getLoadPointX("MainIos"), 100);
    EXPECT_FALSE(traced("loadpoints difrent data"));
}

TEST_F(SavedProgress, LoadPointsAreTwoFiniteNumbers) {
    LevelFactory::getFactory()->saveLoadPoint("MainIos", 100, 200);
    // A NaN is refused at saving already; the cases below put bad values straight into the file to
    // test the reading side.
    LevelFactory::getFactory()->saveLoadPoint("other", std::nan(""), 5);
    EXPECT_FALSE(LevelFactory::getFactory()->hasLoadPoint("other"));
    // Too few numbers, too many, a text, a stored NaN and a bare number. The doubled braces build
    // an object with the key "$float", because nlohmann::json turns a list of string-and-value
    // pairs into an object; array() forces an array.
    const ordered_json bad[] = {ordered_json::array({1}), ordered_json::array({1, 2, 3}), ordered_json::array({"a", 2}),
                                ordered_json::array({{{"$float", "NaN"}}, 2}), 7};
    for (const ordered_json& value : bad) {
        SCOPED_TRACE(value.dump());
        // "data" is left alone, so the record still belongs to the progress and the bad point is
        // skipped by itself, while "good" beside it is read.
        editRecordFile(kPoints, [&](ordered_json& j) { j["MainIos"] = value; j["good"] = {3, 4}; });
        restart();
        Ref<LevelFactory> f = LevelFactory::getFactory();
        EXPECT_FALSE(f->hasLoadPoint("MainIos"));
        EXPECT_EQ(f->getLoadPointX("good"), 3);
        EXPECT_TRUE(traced("load point is not two numbers, skipped: MainIos"));
    }
}

TEST_F(SavedProgress, LoadPointsOfOtherProgressAreDropped) {
    LevelFactory::getFactory()->saveLoadPoint("MainIos", 100, 200);
    // This matches no progress checksum, so the points are dropped together, unlike a single bad
    // value, which costs just its own point.
    editRecordFile(kPoints, [](ordered_json& j) { j["data"] = "elsewhere"; });
    restart();
    EXPECT_FALSE(LevelFactory::getFactory()->hasLoadPoint("MainIos"));
    EXPECT_TRUE(traced("loadpoints difrent data"));
}

namespace {

// Gives the file unchanged, without newline translation; a file that cannot be opened gives an
// empty string.
std::string fileBytes(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// What the records say when the progress comes from its backup.
std::string progressFromBackup() {
    return "Local storage: record \"" + kProgress + "\" is taken from its backup " + LocalStorage::fileNameFor(kProgress) +
           ".bak";
}

}  // namespace

// A progress record cut to its first 80 bytes beside a whole backup: the run
// plays on the backup's progress, and what the player finishes in that run and
// the next is in the record after each of them.
TEST_F(SavedProgress, ACutProgressRecordIsTakenFromItsBackupAndNothingFinishedIsLost) {
    saveSomeProgress();
    const std::filesystem::path file = recordFile(kProgress), bak(file.string() + ".bak");
    // copy_file() throws when the target exists, while removing a missing file is no error.
    std::filesystem::remove(bak);
    std::filesystem::copy_file(file, bak);
    // The cut leaves broken JSON, which is a different failure from a wrong checksum: the record
    // cannot be read at all, so "control summ failed" must not appear.
    std::filesystem::resize_file(file, 80);
    struct Start {
        const char* finishes;
        std::vector<const char*> finished;  // before this start's win
    };
    const Start starts[] = {{"pan", {"easy"}}, {"tetris", {"easy", "pan"}}, {"deep hole", {"easy", "pan", "tetris"}}};
    for (const Start& s : starts) {
        SCOPED_TRACE(s.finishes);
        restart();
        Ref<LevelFactory> f = LevelFactory::getFactory();
        EXPECT_FALSE(traced("control summ failed"));
        for (const char* name : s.finished) EXPECT_TRUE(f->getParams(name)->completed) << name;
        // Only the first start needs the backup. Its win of "pan" saves a whole record again,
        // which the later starts read directly.
        EXPECT_EQ(traced(progressFromBackup()), std::string(s.finishes) == "pan");
        EXPECT_EQ(f->getParams("easy")->stars, 3);
        f->levelComplete(s.finishes, 30, 2, false);
        EXPECT_TRUE(traced("Saved Game: levelsData"));
    }
    EXPECT_TRUE(std::filesystem::exists(file.string() + ".unreadable-1"));
    restart();
    Ref<LevelFactory> f = LevelFactory::getFactory();
    for (const char* name : {"easy", "pan", "tetris", "deep hole"}) EXPECT_TRUE(f->getParams(name)->completed) << name;
    EXPECT_FALSE(traced(progressFromBackup()));
}

// A progress record that fails its checksum is taken from a backup that
// passes; one whose backup fails too falls back to the defaults.
TEST_F(SavedProgress, AProgressRecordThatFailsItsChecksumIsTakenFromAPassingBackup) {
    for (bool backupPasses : {true, false}) {
        SCOPED_TRACE(backupPasses ? "the backup passes" : "the backup fails too");
        std::filesystem::remove_all(folder.path());
        std::filesystem::create_directories(folder.path());
        restart();
        saveSomeProgress();
        // The second save turns the first into the backup, so the backup has "easy" but not "pan".
        LevelFactory::getFactory()->levelComplete("pan", 10, 2, false);
        const std::filesystem::path bak(recordFile(kProgress).string() + ".bak");
        ASSERT_TRUE(std::filesystem::exists(bak));
        editRecordFile(kProgress, [](ordered_json& j) { j["tetris"]["stars"] = 3; });
        if (!backupPasses) {
            std::ifstream in(bak, std::ios::binary);
            ordered_json j = ordered_json::parse(in);
            // The backup stays readable JSON and fails by its sum alone. The temporary stream on
            // the next line closes at the end of its statement, so the file is complete before the
            // restart.
            j["datax"] = std::string(32, '0');
            std::ofstream(bak, std::ios::binary | std::ios::trunc) << j.dump();
        }
        restart();
        Ref<LevelFactory> f = LevelFactory::getFactory();
        EXPECT_TRUE(traced("control summ failed"));
        EXPECT_EQ(rejectedCopies().size(), 1u);
        EXPECT_EQ(f->getParams("tetris")->stars, 0);
        EXPECT_EQ(f->getParams("easy")->stars, backupPasses ? 3 : 0);
        EXPECT_FALSE(f->getParams("pan")->completed);  // the backup is the save before it
        EXPECT_EQ(traced(progressFromBackup()), backupPasses);
        // The remaining steps play on from recovered progress, which the failing backup does not
        // give.
        if (!backupPasses) continue;
        f->levelComplete("pan", 10, 2, false);
        restart();
        f = LevelFactory::getFactory();
        EXPECT_FALSE(traced("control summ failed"));
        EXPECT_EQ(f->getParams("easy")->stars, 3);
        EXPECT_TRUE(f->getParams("pan")->completed);
    }
}

// A run stopped after the progress was written and before the load points
// were: the next start keeps the hub position the player left from, and ties
// it to the progress again.
TEST_F(SavedProgress, AStopBetweenTheProgressAndTheLoadPointsKeepsTheHubPosition) {
    // The second pass carries on from the first without emptying the folder. The x of 100 and then
    // 101 tells a fresh point from a stale one, and a different level each time makes sure the
    // checksum changes.
    for (int save = 0; save < 2; ++save) {
        SCOPED_TRACE(save == 0 ? "the first save" : "a later save");
        Ref<LevelFactory> f = LevelFactory::getFactory();
        f->saveLoadPoint("MainIos", 100 + save, 200);
        const std::string points = fileBytes(recordFile(kPoints));
        f->levelComplete(save == 0 ? "easy" : "pan", 50, 3, true);
        // The load points as they were before the save.
        std::ofstream(recordFile(kPoints), std::ios::binary | std::ios::trunc) << points;
        restart();
        f = LevelFactory::getFactory();
        EXPECT_FALSE(traced("control summ failed"));
        EXPECT_FALSE(traced("loadpoints difrent data"));
        EXPECT_TRUE(traced("load points of the previous progress kept"));
        ASSERT_TRUE(f->hasLoadPoint("MainIos"));
        EXPECT_EQ(f->getLoadPointX("MainIos"), 100 + save);
        EXPECT_EQ(f->getLoadPointY("MainIos"), 200);
        Ref<runtime::Map> stored = storedRecord(kPoints);
        ASSERT_TRUE(stored);
        // The start itself has written the new checksum into the points, so the next start finds
        // them matching and has nothing to report.
        EXPECT_EQ(stored->get("data").toString(), f->md());
        restart();
        EXPECT_EQ(LevelFactory::getFactory()->getLoadPointX("MainIos"), 100 + save);
        EXPECT_FALSE(traced("load points of the previous progress kept"));
    }
}
