#pragma once
// What the record tests share: a records folder of their own, records opened
// as a new run opens them, other copies of the game and other writers as
// child processes.

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/storage/StorageRecord.h"
#include "tests/support/TempDir.h"

namespace storagetest {

class RecordsFolder : public ::testing::Test {
protected:
    void SetUp() override {
        platform::LocalStorage::setFolder(dir.path());
        platform::LocalStorage::forgetOpenRecords();
    }
    void TearDown() override {
        platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
        platform::LocalStorage::forgetOpenRecords();
        platform::LocalStorage::setFolder({});
    }
    // Opens the record as a new run would.
    runtime::Ref<platform::StorageRecord> reopen(const std::string& name) {
        platform::LocalStorage::forgetOpenRecords();
        return platform::StorageRecord::open(name);
    }
    testsupport::TempDir dir;
};

// The whole file.
std::string fileText(const std::filesystem::path& p);

// Another copy of the game, as a child process: 0 when it is refused as
// already running, 1 when it starts, 2 when it is refused for another reason.
// Started in `folder` when one is given, where it resolves its records folder
// anew; otherwise on the records folder of this process.
int secondCopy(const std::filesystem::path& folder = {});

// A child process that flushes the record `flushes` times, setting "writer"
// and "n"; it exits with the number of flushes that failed.
pid_t startWriter(const std::string& record, int writer, int flushes);

// Sets or clears an environment variable for the life of the object.
class EnvSet {
public:
    EnvSet(const char* name, const std::string& value);
    ~EnvSet();
    EnvSet(const EnvSet&) = delete;
    EnvSet& operator=(const EnvSet&) = delete;

private:
    const char* name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace storagetest
