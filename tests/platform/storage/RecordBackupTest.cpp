// The backup of a record: what a damaged or missing file is taken from, what
// may replace it, how it is replaced without hard links, and the folder of
// the records when the user's data folder is given relative.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "platform/storage/StorageRecord.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

using namespace runtime;
using platform::LocalStorage;
using platform::StorageRecord;
namespace fs = std::filesystem;

namespace {

std::string bytesOf(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The value of `field` in the record file at `p`; null when it does not read.
Dynamic storedField(const fs::path& p, const std::string& field) {
    try {
        return platform::decodeRecordData(bytesOf(p))->get(field);
    } catch (const std::exception&) {
        return {};
    }
}

class RecordBackup : public ::testing::Test {
protected:
    void SetUp() override {
        LocalStorage::setFolder(dir.path());
        LocalStorage::forgetOpenRecords();
    }
    void TearDown() override {
        LocalStorage::setFaultForTesting(LocalStorage::Fault::None);
        LocalStorage::forgetOpenRecords();
        LocalStorage::setFolder({});
    }
    // Opens the record as a new run would.
    Ref<StorageRecord> reopen(const std::string& name) {
        LocalStorage::forgetOpenRecords();
        return StorageRecord::open(name);
    }
    // A record of the finished levels and the given stars, flushed.
    void save(const Ref<StorageRecord>& r, int stars) {
        for (int level = 0; level < 10; ++level) r->data()->set("level " + std::to_string(level), Dynamic("finished"));
        r->data()->set("stars", Dynamic(stars));
        ASSERT_TRUE(r->flush().ok);
    }
    void empty() {
        for (const auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    }
    testsupport::TempDir dir;
};

}  // namespace

// A record file that cannot be read, or is gone, is taken from a backup that
// reads whole; the saves after it keep the player's fields in some whole file
// at every step.
TEST_F(RecordBackup, ADamagedOrMissingRecordIsTakenFromAWholeBackup) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> damage;
        const char* said;
    };
    const Case cases[] = {
        {"cut to 80 bytes", [](const fs::path& p) { fs::resize_file(p, 80); }, "could not be read (not valid JSON)"},
        {"emptied", [](const fs::path& p) { fs::resize_file(p, 0); }, "could not be read (not valid JSON)"},
        {"a link in its place",
         [](const fs::path& p) {
             fs::remove(p);
             fs::create_symlink("/dev/zero", p);
         },
         "could not be read (it is a link, not a file)"},
        {"removed", [](const fs::path& p) { fs::remove(p); }, "has no file but a backup"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty();
        save(reopen("datax"), 2);
        const fs::path file = StorageRecord::open("datax")->filePath();
        const fs::path bak = StorageRecord::open("datax")->backupPath();
        fs::copy_file(file, bak);
        c.damage(file);
        const std::string whole = bytesOf(bak);

        // Start 1: the fields come from the backup.
        testsupport::TraceCapture traces;
        Ref<StorageRecord> r = reopen("datax");
        EXPECT_EQ(r->openState(), StorageRecord::OpenState::Loaded);
        EXPECT_TRUE(r->restoredFromBackup());
        EXPECT_EQ(r->data()->get("stars"), Dynamic(2));
        EXPECT_EQ(r->data()->get("level 9"), Dynamic("finished"));
        EXPECT_TRUE(traces.contains(c.said));
        EXPECT_TRUE(traces.contains("record \"datax\" is taken from its backup r-datax.json.bak"));
        // A save: the backup stays the whole copy it was.
        r->data()->set("stars", Dynamic(3));
        ASSERT_TRUE(r->flush().ok);
        EXPECT_EQ(bytesOf(bak), whole);

        // Start 2 reads the record saved in start 1; its next save makes that the backup.
        r = reopen("datax");
        EXPECT_FALSE(r->restoredFromBackup());
        EXPECT_EQ(r->data()->get("stars"), Dynamic(3));
        EXPECT_EQ(r->data()->get("level 0"), Dynamic("finished"));
        r->data()->set("stars", Dynamic(4));
        ASSERT_TRUE(r->flush().ok);
        EXPECT_EQ(storedField(bak, "stars"), Dynamic(3));
        EXPECT_EQ(storedField(file, "stars"), Dynamic(4));
    }
}

// With the backup damaged too the record opens empty, as without one, and
// neither damaged file is written over.
TEST_F(RecordBackup, WithTheBackupDamagedTooTheRecordOpensEmpty) {
    const fs::path file = StorageRecord::open("params")->filePath();
    const fs::path bak = StorageRecord::open("params")->backupPath();
    std::ofstream(file) << "{\"musicVolume\": 4";
    std::ofstream(bak) << "{\"musicVolume\": 3";
    testsupport::TraceCapture traces;
    Ref<StorageRecord> r = reopen("params");
    EXPECT_EQ(r->openState(), StorageRecord::OpenState::Unreadable);
    EXPECT_FALSE(r->restoredFromBackup());
    EXPECT_EQ(r->data()->size(), 0);
    EXPECT_TRUE(traces.contains("the backup r-params.json.bak of record \"params\" cannot be read either (not valid JSON)"));
    r->data()->set("musicVolume", Dynamic(50));
    ASSERT_TRUE(r->flush().ok);
    EXPECT_EQ(bytesOf(r->setAsidePath()), "{\"musicVolume\": 4");
    EXPECT_EQ(bytesOf(bak), "{\"musicVolume\": 3");
    EXPECT_EQ(reopen("params")->data()->get("musicVolume"), Dynamic(50));
}

// Only a file this run read or wrote whole becomes the backup: one damaged
// or replaced while the game runs is written over, and the backup stays.
TEST_F(RecordBackup, OnlyAFileReadOrWrittenWholeInThisRunBecomesTheBackup) {
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> change;
    };
    const Case cases[] = {
        {"cut while the game runs", [](const fs::path& p) { fs::resize_file(p, 10); }},
        {"emptied in place", [](const fs::path& p) { std::ofstream(p, std::ios::trunc); }},
        {"replaced by another writer",
         [](const fs::path& p) {
             const fs::path other = p.string() + ".other";
             std::ofstream(other) << "{\"stars\": 9}";
             fs::rename(other, p);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        empty();
        Ref<StorageRecord> r = reopen("datax");
        save(r, 1);
        save(r, 2);
        EXPECT_EQ(storedField(r->backupPath(), "stars"), Dynamic(1));
        c.change(r->filePath());
        save(r, 3);
        EXPECT_EQ(storedField(r->backupPath(), "stars"), Dynamic(1));
        EXPECT_EQ(storedField(r->filePath(), "stars"), Dynamic(3));
        // What this run wrote is the next backup.
        save(r, 4);
        EXPECT_EQ(storedField(r->backupPath(), "stars"), Dynamic(3));
    }
}

// A record the game rejects (its checksum fails, say) is taken from its
// backup on request; the rejected file never becomes the backup.
TEST_F(RecordBackup, ARejectedRecordIsTakenFromItsBackupOnRequest) {
    Ref<StorageRecord> r = StorageRecord::open("datax");
    EXPECT_FALSE(r->readBackup());
    EXPECT_FALSE(r->restoreBackup());
    save(r, 1);
    save(r, 2);
    r = reopen("datax");
    Ref<Map> previous = r->readBackup();
    ASSERT_TRUE(previous);
    EXPECT_EQ(previous->get("stars"), Dynamic(1));
    EXPECT_EQ(r->data()->get("stars"), Dynamic(2));  // reading the backup changes nothing
    testsupport::TraceCapture traces;
    ASSERT_TRUE(r->restoreBackup());
    EXPECT_TRUE(r->restoredFromBackup());
    EXPECT_EQ(r->data()->get("stars"), Dynamic(1));
    EXPECT_TRUE(traces.contains("is taken from its backup"));
    save(r, 5);
    EXPECT_EQ(storedField(r->backupPath(), "stars"), Dynamic(1));

    // A backup that does not read whole leaves the fields as they are.
    std::ofstream(r->backupPath(), std::ios::trunc) << "{cut";
    EXPECT_FALSE(r->readBackup());
    EXPECT_FALSE(r->restoreBackup());
    EXPECT_EQ(r->data()->get("stars"), Dynamic(5));
}

// Clearing a record removes its backup too: the next run does not take the
// cleared fields back from it.
TEST_F(RecordBackup, AClearedRecordStaysCleared) {
    Ref<StorageRecord> r = StorageRecord::open("mySave");
    save(r, 1);
    save(r, 2);
    r->clear();
    EXPECT_FALSE(fs::exists(fs::symlink_status(r->filePath())));
    EXPECT_FALSE(fs::exists(fs::symlink_status(r->backupPath())));
    r = reopen("mySave");
    EXPECT_EQ(r->openState(), StorageRecord::OpenState::Missing);
    EXPECT_EQ(r->data()->size(), 0);
}

// Without hard links the backup is a copy written under a temporary name and
// renamed over it: a reader that opened the backup keeps what it opened, and
// readers never find the backup missing or cut while two writers save.
TEST_F(RecordBackup, WithoutHardLinksTheBackupIsCopiedAndRenamed) {
    LocalStorage::setFaultForTesting(LocalStorage::Fault::NoHardLink);
    Ref<StorageRecord> r = StorageRecord::open("shared");
    save(r, 1);
    save(r, 2);
    const fs::path bak = r->backupPath();
    const int held = ::open(bak.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    const std::string opened = bytesOf(bak);
    save(r, 3);
    std::string kept(opened.size() + 16, '\0');
    kept.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::pread(held, kept.data(), kept.size(), 0))));
    ::close(held);
    EXPECT_EQ(kept, opened);
    EXPECT_EQ(storedField(bak, "stars"), Dynamic(2));
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();

    constexpr int kFlushes = 400;
    pid_t writers[2];
    for (int w = 0; w < 2; ++w) {
        writers[w] = ::fork();
        ASSERT_GE(writers[w], 0);
        if (writers[w] == 0) {
            LocalStorage::forgetOpenRecords();
            Ref<StorageRecord> mine = StorageRecord::open("shared");
            int failed = 0;
            for (int i = 0; i < kFlushes; ++i) {
                mine->data()->set("writer", Dynamic(w));
                mine->data()->set("stars", Dynamic(i));
                if (!mine->flush().ok) ++failed;
            }
            ::_exit(failed > 255 ? 255 : failed);
        }
    }
    int reads = 0, missing = 0, cut = 0;
    for (int live = 2; live > 0;) {
        std::string text;
        const int fd = ::open(bak.c_str(), O_RDONLY);
        if (fd < 0) {
            ++missing;
        } else {
            char buf[4096];
            for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) text.append(buf, static_cast<std::size_t>(n));
            ::close(fd);
            try {
                platform::decodeRecordData(text);
            } catch (const std::exception&) {
                ++cut;
            }
        }
        ++reads;
        live = 0;
        for (pid_t& w : writers) {
            if (w <= 0) continue;
            int status = 0;
            if (::waitpid(w, &status, WNOHANG) == w) {
                EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "flushes failed";
                w = 0;
            } else {
                ++live;
            }
        }
    }
    EXPECT_EQ(missing, 0) << "of " << reads << " reads";
    EXPECT_EQ(cut, 0) << "of " << reads << " reads";
}

namespace {

// Sets an environment variable and the working folder for the life of the
// object.
class StartedIn {
public:
    StartedIn(const fs::path& folder, const std::string& dataHome) : before_(fs::current_path()) {
        if (const char* old = std::getenv("XDG_DATA_HOME")) old_ = old, had_ = true;
        ::setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
        fs::current_path(folder);
    }
    ~StartedIn() {
        fs::current_path(before_);
        if (had_) ::setenv("XDG_DATA_HOME", old_.c_str(), 1);
        else ::unsetenv("XDG_DATA_HOME");
    }

private:
    fs::path before_;
    std::string old_;
    bool had_ = false;
};

// Another copy of the game started in `folder` with the same settings, as a
// child process: 0 when it is refused as already running, 1 when it starts.
int copyStartedIn(const fs::path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        LocalStorage::releaseFolder();
        fs::current_path(folder);
        LocalStorage::setFolder({});
        LocalStorage::settleFolder();
        std::string why;
        const bool started = LocalStorage::lockFolder(&why);
        ::_exit(started ? 1 : why.find("The game is already running") != std::string::npos ? 0 : 2);
    }
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

}  // namespace

// A relative data folder is resolved once, against the folder the run starts
// in: after the game works from its own folder the lock and the records are
// still in one folder, which a second copy started the same way cannot take.
TEST_F(RecordBackup, ARelativeDataFolderIsResolvedOnceWhereTheRunStarts) {
    const fs::path start = dir.path() / "start", game = dir.path() / "game";
    fs::create_directories(start);
    fs::create_directories(game);
    LocalStorage::setFolder({});
    LocalStorage::setIdentity("Quarvel", "Vextorra");
    {
        StartedIn run(start, "data-home");
        const fs::path settled = LocalStorage::settleFolder();
        const fs::path records = fs::canonical(start) / "data-home/Quarvel/Vextorra";
        EXPECT_TRUE(settled.is_absolute()) << settled;
        EXPECT_EQ(fs::canonical(settled), records);
        std::string why;
        ASSERT_TRUE(LocalStorage::lockFolder(&why)) << why;
        // The game changes into its own folder, then saves.
        fs::current_path(game);
        Ref<StorageRecord> r = StorageRecord::open("progress");
        r->data()->set("stars", Dynamic(3));
        ASSERT_TRUE(r->flush().ok);
        EXPECT_TRUE(fs::exists(records / "game.lock"));
        EXPECT_TRUE(fs::exists(records / LocalStorage::fileNameFor("progress")));
        EXPECT_FALSE(fs::exists(game / "data-home"));
        EXPECT_EQ(copyStartedIn(start), 0);
        LocalStorage::releaseFolder();
        EXPECT_EQ(copyStartedIn(start), 1);
    }
}
