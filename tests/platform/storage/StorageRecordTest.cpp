// Local-storage records: typed round trips, atomic flushes, unreadable files and
// hostile names.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/storage/StorageRecord.h"
#include "runtime/ClassBuilder.h"
#include "tests/platform/storage/RecordsFolder.h"
#include "tests/support/TraceCapture.h"

using namespace runtime;
using platform::LocalStorage;
using platform::StorageRecord;
using storagetest::EnvSet;
using storagetest::fileText;
using storagetest::secondCopy;
namespace fs = std::filesystem;

namespace {

// A registered class whose instances a record stores by their fields.
class Progress : public Object {
    RUNTIME_CLASS()
public:
    std::string name;
    std::int32_t stars = 0;
    bool completed = false;
    double tm = 0;
};

// The static reference makes define run once, on the first call, and later calls return the same
// ClassInfo. A record stores the object through the names registered here, so a field left out of
// the list would have nothing to carry it.
const ClassInfo& Progress::staticClass() {
    static const ClassInfo& info = define<Progress>("test.Progress", &Object::staticClass(), [](ClassBuilder<Progress>& b) {
        b.constructor<>()
            .field("name", &Progress::name)
            .field("stars", &Progress::stars)
            .field("completed", &Progress::completed)
            .field("tm", &Progress::tm);
    });
    return info;
}

class StorageTest : public storagetest::RecordsFolder {
protected:
    // Progress must be registered and marked storable before a test reads a record naming it.
    // Without the mark its entry would come back as a plain map, as happens to test.Intruder
    // further down. The base SetUp then points storage at this test's own folder and forgets the
    // open records.
    void SetUp() override {
        Progress::staticClass();
        LocalStorage::markStorable("test.Progress");
        RecordsFolder::SetUp();
    }
};

}  // namespace

TEST_F(StorageTest, EveryFieldTypeRoundTrips) {
    auto r = StorageRecord::open("mySave");
    EXPECT_EQ(r->openState(), StorageRecord::OpenState::Missing);
    // This one Array is reached twice, directly under "list" and again inside "map", and both
    // places must read back as [1,2.5,x].
    auto list = make<Array>(std::initializer_list<Dynamic>{Dynamic(1), Dynamic(2.5), Dynamic("x")});
    auto nested = make<Map>();
    nested->set("inner", Dynamic(list));
    nested->set("$odd", Dynamic(true));  // keys that look like markers stay keys
    auto p = make<Progress>();
    p->name = "first tutorial";
    p->stars = 3;
    p->completed = true;
    p->tm = 12.25;
    auto& d = *r->data();
    d.set("int", Dynamic(7));
    // 7.0 has no fraction to tell it from 7, so the stored text must carry the type: "int" has to
    // come back as an int and "float" as a float.
    d.set("float", Dynamic(7.0));
    d.set("fraction", Dynamic(0.1));
    // JSON has no number for NaN or for an infinity, so these two values need a stored form of
    // their own.
    d.set("nan", Dynamic(std::nan("")));
    d.set("inf", Dynamic(-HUGE_VAL));
    // The two bytes c3 a9 are one UTF-8 letter, and the quotes need escaping in the stored text;
    // both must come back byte for byte.
    d.set("text", Dynamic("caf\xc3\xa9 \"quoted\""));
    d.set("bool", Dynamic(false));
    d.set("null", Dynamic());
    d.set("list", Dynamic(list));
    d.set("map", Dynamic(nested));
    d.set("object", Dynamic(p));
    auto result = r->flush();
    ASSERT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.status, platform::FlushStatus::FLUSHED);

    // reopen forgets the records already open, so this one is read from the file. A plain open
    // would hand back r itself and prove nothing about what was written.
    auto back = reopen("mySave");
    EXPECT_EQ(back->openState(), StorageRecord::OpenState::Loaded);
    auto& b = *back->data();
    EXPECT_EQ(b.entries.keys(), d.entries.keys());  // field order kept
    EXPECT_TRUE(b.get("int").isInt());
    EXPECT_TRUE(b.get("float").isFloat());
    EXPECT_EQ(b.get("float"), Dynamic(7.0));
    EXPECT_EQ(b.get("fraction"), Dynamic(0.1));
    // NaN is unequal to itself, so an equality check would fail even on a correct value.
    EXPECT_TRUE(std::isnan(b.get("nan").floatValue()));
    EXPECT_EQ(b.get("inf").floatValue(), -HUGE_VAL);
    EXPECT_EQ(b.get("text"), d.get("text"));
    EXPECT_EQ(b.get("bool"), Dynamic(false));
    EXPECT_TRUE(b.get("null").isNull());
    // A null value is still an entry: the key has to survive as well, not merely read as null.
    EXPECT_TRUE(b.entries.contains("null"));
    EXPECT_EQ(b.get("list").toString(), "[1,2.5,x]");
    EXPECT_TRUE(b.get("list").asArray()->get(0).isInt());
    auto m = b.get("map").asMap();
    ASSERT_TRUE(m);
    EXPECT_EQ(m->get("inner").toString(), "[1,2.5,x]");
    EXPECT_EQ(m->get("$odd"), Dynamic(true));
    auto o = b.get("object").as<Progress>();
    ASSERT_TRUE(o);
    EXPECT_EQ(o->name, "first tutorial");
    EXPECT_EQ(o->stars, 3);
    EXPECT_TRUE(o->completed);
    EXPECT_EQ(o->tm, 12.25);
}

TEST_F(StorageTest, OpeningTwiceInOneRunGivesTheSameRecord) {
    // An opened record is remembered for the run, so the second open returns the same object and
    // both holders see one set of data. Tests that want the file read again go through reopen
    // instead.
    auto a = StorageRecord::open("params");
    auto b = StorageRecord::open("params");
    EXPECT_EQ(a.get(), b.get());
}

// Three versions pass through here. After the second flush the record holds 2 and the backup holds
// 1; the third flush stops before its rename, so neither of them may move on to 3 or 2.
TEST_F(StorageTest, AnInterruptedFlushLeavesTheOldRecordReadable) {
    auto r = StorageRecord::open("datax");
    r->data()->set("stars", Dynamic(1));
    ASSERT_TRUE(r->flush().ok);
    r->data()->set("stars", Dynamic(2));
    ASSERT_TRUE(r->flush().ok);

    r->data()->set("stars", Dynamic(3));
    LocalStorage::setFaultForTesting(LocalStorage::Fault::StopBeforeRename);
    auto interrupted = r->flush();
    EXPECT_FALSE(interrupted.ok);
    EXPECT_FALSE(interrupted.error.empty());
    LocalStorage::setFaultForTesting(LocalStorage::Fault::None);

    auto back = reopen("datax");
    EXPECT_EQ(back->openState(), StorageRecord::OpenState::Loaded);
    EXPECT_EQ(back->data()->get("stars"), Dynamic(2));
    // The previous version is kept as the backup.
    std::ifstream bak(back->filePath().string() + ".bak");
    // The parentheses around the first iterator are needed: without them the line would declare a
    // function named text instead of reading the file.
    std::string text((std::istreambuf_iterator<char>(bak)), std::istreambuf_iterator<char>());
    EXPECT_EQ(platform::decodeRecordData(text)->get("stars"), Dynamic(1));
    // The stale temporary file was discarded when the record was opened.
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST_F(StorageTest, AFailedWriteReportsAnErrorAndChangesNothingOnDisk) {
    auto r = StorageRecord::open("rec");
    r->data()->set("a", Dynamic(1));
    ASSERT_TRUE(r->flush().ok);
    // Memory now holds 2 while the disk holds 1. The failed flush must leave it so, and the
    // reopened record, read from the file, shows 1.
    r->data()->set("a", Dynamic(2));
    LocalStorage::setFaultForTesting(LocalStorage::Fault::FailWrite);
    EXPECT_FALSE(r->flush().ok);
    LocalStorage::setFaultForTesting(LocalStorage::Fault::None);
    EXPECT_EQ(reopen("rec")->data()->get("a"), Dynamic(1));
}

TEST_F(StorageTest, AClosureCannotBeStoredAndTheFlushSaysSo) {
    auto r = StorageRecord::open("rec");
    // A closure has no data form, so the flush must refuse the record and name the cause in its
    // error instead of dropping the field silently.
    r->data()->set("f", Dynamic(fn([](Args) { return Dynamic(); })));
    auto result = r->flush();
    EXPECT_FALSE(result.ok);
    EXPECT_NE(result.error.find("closure"), std::string::npos);
}

TEST_F(StorageTest, ACorruptFileIsKeptAsideAndReported) {
    const std::string name = "_jc-pad";
    fs::path file = dir.path() / LocalStorage::fileNameFor(name);
    // Different kinds of damage, among them an object cut off midway, valid JSON that is an array
    // where an object is expected, and bytes that are not JSON at all.
    for (const char* bad : {"{\"_joyControlMap\": {", "[1,2]", "\x01\x02garbage", ""}) {
        // Each round starts from an empty folder, so a file set aside in the round before cannot
        // be taken for this round's.
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
        { std::ofstream(file, std::ios::binary) << bad; }
        // The capture must exist before the record is opened, since opening is what reports the
        // damage.
        testsupport::TraceCapture traces;
        auto r = reopen(name);
        EXPECT_EQ(r->openState(), StorageRecord::OpenState::Unreadable) << bad;
        EXPECT_EQ(r->data()->size(), 0);
        ASSERT_FALSE(r->setAsidePath().empty());
        EXPECT_TRUE(fs::exists(r->setAsidePath()));
        EXPECT_EQ(traces.lines().size(), 1u);
        EXPECT_TRUE(traces.contains("could not be read"));
        // The next flush writes a fresh record and leaves the damaged bytes alone.
        r->data()->set("joySensitivity", Dynamic(0.12));
        ASSERT_TRUE(r->flush().ok);
        // The copy is compared after the flush, not before, to show that writing the fresh record
        // left the damaged bytes as they were.
        std::ifstream aside(r->setAsidePath(), std::ios::binary);
        std::string kept((std::istreambuf_iterator<char>(aside)), std::istreambuf_iterator<char>());
        EXPECT_EQ(kept, bad);
    }
}

TEST_F(StorageTest, HostileNamesStayInsideTheFolderAndNeverCollide) {
    // Several names differ by one detail only: the kind of slash, a trailing space, upper or lower
    // case, or a single character after 400 equal ones. "a%2Fb" is there because it is what "a/b"
    // turns into under percent escaping, so the two would meet if the percent sign were not
    // treated as well.
    const std::vector<std::string> names = {
        "../escape", "..", ".", "a/b", "a\\b", "C:evil", "/abs", "nul\x01", "", "a%2Fb", "a/b ",
        "datax", "DATAX", std::string(400, 'x'), std::string(400, 'x') + "y", "caf\xc3\xa9",
    };
    std::set<std::string> files;
    for (const auto& n : names) {
        std::string f = LocalStorage::fileNameFor(n);
        EXPECT_EQ(f.find('/'), std::string::npos) << n;
        EXPECT_EQ(f.find('\\'), std::string::npos) << n;
        EXPECT_EQ(f.find(".."), std::string::npos) << n;
        // A single file name may hold 255 bytes on common file systems, so a name of 400
        // characters cannot be used as it stands. Cutting it short is not enough either, since the
        // two long names would then become equal.
        EXPECT_LT(f.size(), 255u) << n;
        // As unsigned char, bytes above 0x7f compare as large values; where plain char is signed
        // they would be negative and fail the check.
        for (unsigned char c : f) EXPECT_GE(c, 0x20) << n;
        EXPECT_TRUE(files.insert(f).second) << "collision for " << n;
        auto r = StorageRecord::open(n);
        r->data()->set("v", Dynamic(n));
        ASSERT_TRUE(r->flush().ok) << n;
        EXPECT_EQ(r->filePath().parent_path(), dir.path());
    }
    // Reading starts only after every record is written. If two names shared a file, the later
    // write would have replaced the earlier value, and the earlier name would now read back the
    // wrong one.
    for (const auto& n : names) EXPECT_EQ(reopen(n)->data()->get("v"), Dynamic(n));
    // This is where "../escape" would land if the name were simply joined to the folder.
    EXPECT_FALSE(fs::exists(dir.path().parent_path() / "escape"));
}

namespace {

// A registered class that no record may make.
class Intruder : public Object {
    RUNTIME_CLASS()
public:
    // Counting constructions lets a test prove that no instance was made at all, even one built
    // and dropped again while the record was being read.
    Intruder() { ++made; }
    std::int32_t power = 0;
    static inline int made = 0;
};

const ClassInfo& Intruder::staticClass() {
    static const ClassInfo& info = define<Intruder>("test.Intruder", &Object::staticClass(), [](ClassBuilder<Intruder>& b) {
        b.constructor<>().field("power", &Intruder::power);
    });
    return info;
}

std::string readAll(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

// Each case puts something other than an ordinary record at the record's path and expects the same
// outcome: one trace naming the problem, the entry moved aside, and a next flush that works
// normally.
TEST_F(StorageTest, WhatIsNotARegularFileOfSensibleSizeIsSetAsideUnread) {
    const fs::path outside = dir.path() / "outside.json";
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* problem;
    };
    const Case cases[] = {
        {"a link to an endless device", [](const fs::path& p) { fs::create_symlink("/dev/zero", p); },
         "it is a link, not a file"},
        {"a link to a record elsewhere",
         [&](const fs::path& p) {
             // The target is a well-formed record, so a refusal can only be due to the link. Its
             // text is compared again at the end to show that nothing was written through it.
             std::ofstream(outside) << "{\"stars\": 3}";
             fs::create_symlink(outside, p);
         },
         "it is a link, not a file"},
        {"a pipe", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0600), 0); }, "it is not a regular file"},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, "it is not a regular file"},
        {"a file over the size limit",
         [](const fs::path& p) {
             std::ofstream(p) << "{}";
             // Extends the two-byte file to one byte past the limit without having to write that
             // much data; the added part reads as zeros.
             fs::resize_file(p, StorageRecord::MAX_RECORD_BYTES + 1);
         },
         "is more than a record may hold"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // remove_all is needed because a case may leave a folder behind; on a link it removes the
        // link, not its target. It clears outside.json too, so the check at the end of the loop
        // applies only to the case that made that file.
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
        const std::string name = "save";
        const fs::path file = dir.path() / LocalStorage::fileNameFor(name);
        c.make(file);
        testsupport::TraceCapture traces;
        // The kind of entry has to be settled before any reading. Opening a pipe that has no
        // writer would block here, and /dev/zero has no end.
        auto r = reopen(name);
        EXPECT_EQ(r->openState(), StorageRecord::OpenState::Unreadable);
        // An ASSERT, because the next line indexes the first message.
        ASSERT_EQ(traces.messages().size(), 1u);
        EXPECT_NE(traces.messages()[0].find(c.problem), std::string::npos) << traces.messages()[0];
        ASSERT_FALSE(r->setAsidePath().empty());
        // The next flush writes a fresh regular file, and nothing through a link.
        r->data()->set("stars", Dynamic(1));
        ASSERT_TRUE(r->flush().ok);
        // symlink_status looks at the entry itself. With plain status, a link still standing here
        // and pointing to a regular file would pass.
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file)));
        EXPECT_EQ(reopen(name)->data()->get("stars"), Dynamic(1));
        if (fs::exists(outside)) {
            EXPECT_EQ(readAll(outside), "{\"stars\": 3}");
        }
    }
}

TEST_F(StorageTest, OnlyClassesMarkedStorableAreMadeFromARecord) {
    // Registering the class makes its name known to the runtime, so what keeps it from being made
    // is the missing markStorable call and not an unknown name.
    Intruder::staticClass();
    const std::string name = "hostile";
    // The unnamed stream is closed at the end of this statement, so the text is on disk before
    // reopen reads it.
    std::ofstream(dir.path() / LocalStorage::fileNameFor(name))
        << R"({"a": {"$class": "test.Intruder", "power": 9}, "b": {"$class": "test.Progress", "stars": 2}})";
    testsupport::TraceCapture traces;
    auto r = reopen(name);
    EXPECT_EQ(Intruder::made, 0);
    // The refused object is not lost: its fields stay readable as a plain map, here with power 9.
    auto a = r->data()->get("a").asMap();
    ASSERT_TRUE(a);
    EXPECT_EQ(a->get("power"), Dynamic(9));
    EXPECT_TRUE(traces.contains("class test.Intruder is not storable"));
    // The second entry is the counterpart: Progress is marked storable, so the same record yields
    // a real object for it.
    auto b = r->data()->get("b").as<Progress>();
    ASSERT_TRUE(b);
    EXPECT_EQ(b->stars, 2);
}

TEST_F(StorageTest, AFewDamagedFilesAreKeptAndNoneIsEverOverwritten) {
    const std::string name = "params";
    const fs::path file = dir.path() / LocalStorage::fileNameFor(name);
    auto asideCount = [&] {
        int n = 0;
        for (const auto& e : fs::directory_iterator(dir.path()))
            if (e.path().string().find(".unreadable-") != std::string::npos) ++n;
        return n;
    };
    // Runs to twice the limit, with the round number in the text so that each damaged file can be
    // told from the others. The newest one must be kept in each round, while the count afterwards
    // shows that older ones gave way.
    for (int i = 0; i < 2 * StorageRecord::MAX_SET_ASIDE; ++i) {
        std::ofstream(file) << "{broken " << i;
        testsupport::TraceCapture quiet;
        auto r = reopen(name);
        ASSERT_FALSE(r->setAsidePath().empty()) << i;
        EXPECT_EQ(readAll(r->setAsidePath()), "{broken " + std::to_string(i));
    }
    EXPECT_EQ(asideCount(), StorageRecord::MAX_SET_ASIDE);

    // Every name for a damaged file taken by something that is not one: the
    // file stays where it is, and no flush writes over it.
    for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    for (int n = 1; n <= StorageRecord::MAX_SET_ASIDE; ++n)
        fs::create_directory(file.string() + ".unreadable-" + std::to_string(n));
    std::ofstream(file) << "{damaged";
    testsupport::TraceCapture traces;
    auto r = reopen(name);
    EXPECT_TRUE(r->setAsidePath().empty());
    EXPECT_TRUE(traces.contains("it is left in place and not overwritten"));
    r->data()->set("a", Dynamic(1));
    // Flushing twice shows that the first refusal does not use up the protection: the second
    // attempt must be refused as well.
    for (int flush = 0; flush < 2; ++flush) {
        auto result = r->flush();
        EXPECT_FALSE(result.ok);
        EXPECT_NE(result.error.find("not overwritten"), std::string::npos);
    }
    EXPECT_EQ(readAll(file), "{damaged");
}

TEST_F(StorageTest, ATemporaryFileLinkIsNeverWrittenThrough) {
    const fs::path target = dir.path() / "elsewhere.txt";
    std::ofstream(target) << "keep me";
    auto r = StorageRecord::open("linked");
    // The link is made after the open, because opening a record discards a leftover temporary file
    // and could remove the link before the flush meets it.
    fs::create_symlink(target, r->filePath().string() + ".tmp");
    r->data()->set("a", Dynamic(1));
    ASSERT_TRUE(r->flush().ok);
    EXPECT_EQ(readAll(target), "keep me");
    EXPECT_EQ(reopen("linked")->data()->get("a"), Dynamic(1));
}

// Two processes writing one record: each writes its own temporary file, so
// every flush replaces the record whole and none fails.
TEST_F(StorageTest, TwoWritersOfOneRecordNeverShareATemporaryFile) {
    constexpr int kFlushes = 150;
    pid_t children[2];
    for (int w = 0; w < 2; ++w) {
        // Both children are started before either is waited for, so that their flushes can
        // overlap.
        children[w] = storagetest::startWriter("shared", w, kFlushes);
        ASSERT_GE(children[w], 0);
    }
    for (pid_t c : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(c, &status, 0), c);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0) << "flushes failed";
    }
    auto back = reopen("shared");
    EXPECT_EQ(back->openState(), StorageRecord::OpenState::Loaded);
    // Whichever child renames last, that rename belongs to its final flush, where i is 149, so "n"
    // is known. "writer" may be 0 or 1 and is not checked.
    EXPECT_EQ(back->data()->get("n"), Dynamic(kFlushes - 1));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

// Text that is not UTF-8 (a game attribute read from a file) is stored with
// its invalid bytes replaced; the flush, which never throws, says so.
TEST_F(StorageTest, TextThatIsNotUtf8IsStoredWithReplacementAndTraced) {
    // EF BF BD is U+FFFD, the replacement character. FF and FE can each begin nothing, so they
    // give two; the lone E9 gives one; E2 82 is the start of a three-byte character cut short and
    // gives one for both bytes. The literals are split before "abc" because those letters are hex
    // digits and would join the escape.
    const std::pair<const char*, const char*> cases[] = {
        {"\xFF\xFE" "abc", "\xEF\xBF\xBD\xEF\xBF\xBD" "abc"},
        {"caf\xE9", "caf\xEF\xBF\xBD"},
        {"cut \xE2\x82", "cut \xEF\xBF\xBD"},
    };
    for (const auto& [raw, stored] : cases) {
        auto r = StorageRecord::open("names");
        r->data()->set("name", Dynamic(std::string(raw)));
        testsupport::TraceCapture trace;
        // Declared outside the macro so that the result assigned inside it can still be checked
        // afterwards.
        platform::FlushResult result;
        EXPECT_NO_THROW(result = r->flush());
        EXPECT_TRUE(result.ok) << result.error;
        EXPECT_TRUE(trace.contains("not UTF-8")) << raw;
        EXPECT_EQ(reopen("names")->data()->get("name"), Dynamic(std::string(stored))) << raw;
    }
}

// When the per-user folder cannot be made, the records of the run go to a
// private folder made for it (mode 0700), never to a fixed name in the
// temporary directory a link may have been planted at; said once.
TEST_F(StorageTest, WithoutAPerUserFolderARunGetsAPrivateFolderOfItsOwn) {
    // No folder can be made beneath a regular file, whatever rights the user has, so pointing both
    // variables at one makes the per-user folder fail reliably, even for root.
    const fs::path notAFolder = dir.path() / "home-is-a-file";
    std::ofstream(notAFolder) << "x";
    const fs::path tmp = dir.path() / "tmp";
    fs::create_directories(tmp / "elsewhere");
    fs::create_directory_symlink(tmp / "elsewhere", tmp / "Quarvel-Vextorra");
    // These objects put the old values back when the test returns, including the early return of a
    // failed ASSERT.
    EnvSet xdg("XDG_DATA_HOME", notAFolder.string());
    EnvSet home("HOME", notAFolder.string());
    EnvSet tmpdir("TMPDIR", tmp.string());
    // SetUp fixed the folder to the test's own; clearing it makes storage work the place out from
    // the environment set above.
    LocalStorage::setFolder({});
    LocalStorage::setIdentity("Quarvel", "Vextorra");
    LocalStorage::forgetFallbackFolder();
    ::testing::internal::CaptureStderr();
    // Asked twice while stderr is captured, so that the test can check both that the answer stays
    // the same and that the message is not repeated.
    const fs::path first = LocalStorage::folder();
    const fs::path again = LocalStorage::folder();
    auto r = StorageRecord::open("progress");
    r->data()->set("stars", Dynamic(3));
    EXPECT_TRUE(r->flush().ok);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(first, again);
    EXPECT_EQ(first.parent_path(), tmp);
    EXPECT_NE(first, tmp / "Quarvel-Vextorra");
    struct stat st {};
    // lstat does not follow a link, so S_ISDIR holds only if the folder itself stands at this
    // path.
    ASSERT_EQ(::lstat(first.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_TRUE(fs::exists(first / LocalStorage::fileNameFor("progress")));
    EXPECT_TRUE(fs::is_empty(tmp / "elsewhere"));
    EXPECT_NE(said.find("this run keeps its records in " + first.string()), std::string::npos) << said;
    // The first and last position of the phrase differ as soon as it appears a second time.
    EXPECT_EQ(said.find("Local storage"), said.rfind("Local storage")) << "said more than once: " << said;
    LocalStorage::forgetFallbackFolder();
}

namespace {

// Every entry under `folder` with the text of each file.
std::vector<std::string> listing(const fs::path& folder) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        out.push_back(e.path().lexically_relative(folder).string() + ": " +
                      (e.is_regular_file() ? fileText(e.path()) : std::string("(folder)")));
    // Directory order is unspecified; once sorted, two listings of an unchanged folder compare
    // equal.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// One game per records folder, whatever stands at "game.lock": a file, a
// folder, a link to either or to nothing. A link is never followed: what it
// names is neither made nor written.
TEST_F(StorageTest, TheOneCopyGuardHoldsWhateverStandsAtTheLockName) {
    struct Case {
        const char* what;
        std::function<void(const fs::path& folder, const fs::path& elsewhere)> make;
    };
    const Case cases[] = {
        {"nothing", [](const fs::path&, const fs::path&) {}},
        {"a file", [](const fs::path& f, const fs::path&) { std::ofstream(f / "game.lock") << "old"; }},
        {"a folder", [](const fs::path& f, const fs::path&) { fs::create_directory(f / "game.lock"); }},
        {"a link to a file",
         [](const fs::path& f, const fs::path& e) {
             std::ofstream(e / "target") << "keep";
             fs::create_symlink(e / "target", f / "game.lock");
         }},
        {"a link to nothing", [](const fs::path& f, const fs::path& e) { fs::create_symlink(e / "target", f / "game.lock"); }},
        {"a link to a folder",
         [](const fs::path& f, const fs::path& e) {
             fs::create_directory(e / "target");
             fs::create_directory_symlink(e / "target", f / "game.lock");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path folder = dir.path() / c.what, elsewhere = dir.path() / (std::string(c.what) + " elsewhere");
        fs::create_directories(folder);
        fs::create_directories(elsewhere);
        c.make(folder, elsewhere);
        // The type is taken from the entry itself, without following a link. Following it would
        // describe the target instead, and would report the link to nothing as not found.
        const fs::file_status before = fs::symlink_status(folder / "game.lock");
        const std::vector<std::string> beside = listing(elsewhere);
        LocalStorage::setFolder(folder);
        std::string why;
        ASSERT_TRUE(LocalStorage::lockFolder(&why)) << why;
        // Called without a folder, the child competes for the one locked just above. It first lets
        // go of the descriptors it inherited, so 0 means it was refused by this process's lock and
        // not by its own copy of it.
        EXPECT_EQ(secondCopy(), 0);
        // The entry is what it was; what a link names is untouched.
        if (fs::exists(before)) {
            EXPECT_EQ(fs::symlink_status(folder / "game.lock").type(), before.type());
        }
        // For the link to nothing the earlier listing is empty, so this also shows that the
        // missing target was not created.
        EXPECT_EQ(listing(elsewhere), beside);
        // Once the first copy lets go, another starts.
        LocalStorage::releaseFolder();
        EXPECT_EQ(secondCopy(), 1);
    }
}

// The private folder made when the per-user one cannot be made lasts as long
// as the run: the run says at once that nothing saved in it is kept, and at
// its end removes the folder with what it wrote there, nothing else; a folder
// holding more than that is left in place and said so.
TEST_F(StorageTest, ThePrivateFolderOfARunIsRemovedWhenTheRunEnds) {
    struct Case {
        const char* what;
        bool foreignFile;
    };
    for (const Case& c : {Case{"only the run's own files", false}, Case{"a file the run did not write", true}}) {
        SCOPED_TRACE(c.what);
        const fs::path root = dir.path() / (c.foreignFile ? "foreign" : "own");
        const fs::path notAFolder = root / "home-is-a-file", tmp = root / "tmp", said = root / "said.txt";
        fs::create_directories(tmp / "elsewhere");
        std::ofstream(notAFolder) << "x";
        std::ofstream(tmp / "elsewhere" / "keep.txt") << "keep";
        fs::create_directory_symlink(tmp / "elsewhere", tmp / "Quarvel-Vextorra");
        // The run is a child process because the removal under test happens when a process ends.
        // It finishes with std::exit, which runs exit handlers and static destructors; _exit, used
        // by the helper children, would skip them.
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            // Messages go to a file so that those printed during exit are caught too. The file
            // lies outside tmp, where the search for leftover folders below would otherwise find
            // it.
            std::freopen(said.c_str(), "w", stderr);
            ::setenv("XDG_DATA_HOME", notAFolder.c_str(), 1);
            ::setenv("HOME", notAFolder.c_str(), 1);
            ::setenv("TMPDIR", tmp.c_str(), 1);
            LocalStorage::setFolder({});
            LocalStorage::setIdentity("Quarvel", "Vextorra");
            LocalStorage::forgetFallbackFolder();
            LocalStorage::forgetOpenRecords();
            const fs::path own = LocalStorage::folder();
            std::string why;
            bool ok = LocalStorage::lockFolder(&why);
            auto r = StorageRecord::open("progress");
            r->data()->set("stars", Dynamic(3));
            // The flush stands first in the expression so that it runs even when ok is already
            // false; the other way round, && would skip it.
            ok = r->flush().ok && ok;
            ok = r->flush().ok && ok;  // a backup too
            if (c.foreignFile) std::ofstream(own / "notes.txt") << "mine";
            std::exit(ok && own.parent_path() == tmp ? 0 : 1);  // the run ends as the game's does
        }
        int status = 0;
        // Only once the child has ended are its messages complete and its cleanup over, so nothing
        // is inspected before this wait.
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        const std::string text = fileText(said);
        EXPECT_NE(text.find("a temporary folder removed when the game ends: nothing saved in this run is kept"),
                  std::string::npos)
            << text;
        std::vector<fs::path> made;
        // Two entries were put into tmp before the run; whatever else is there now was made by the
        // run.
        for (const auto& e : fs::directory_iterator(tmp))
            if (e.path().filename() != "elsewhere" && e.path().filename() != "Quarvel-Vextorra") made.push_back(e.path());
        // What was there before is untouched.
        EXPECT_EQ(fileText(tmp / "elsewhere" / "keep.txt"), "keep");
        EXPECT_TRUE(fs::is_symlink(tmp / "Quarvel-Vextorra"));
        EXPECT_EQ(fileText(notAFolder), "x");
        if (!c.foreignFile) {
            // The message after << is evaluated only when the check fails, that is, when made has
            // an element, so front() is not called on an empty vector.
            EXPECT_TRUE(made.empty()) << made.front();
            EXPECT_EQ(text.find("left"), std::string::npos) << text;
            continue;
        }
        ASSERT_EQ(made.size(), 1u);
        std::vector<std::string> left;
        for (const auto& e : fs::directory_iterator(made.front())) left.push_back(e.path().filename().string());
        // The record and its backup are gone although the folder itself has to stay: only the file
        // the run did not write through its records remains.
        EXPECT_EQ(left, std::vector<std::string>{"notes.txt"});
        EXPECT_NE(text.find(made.front().string() + " holds more than this run wrote; left in place"), std::string::npos)
            << text;
    }
}
