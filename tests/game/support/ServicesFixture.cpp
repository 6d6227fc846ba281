/*
 * Points the process-wide storage and service state at a temporary folder for each test, and puts
 * it back afterwards. Tests then drive the services and check them from two sides: the record
 * files on disk and the captured trace messages. The file helpers go straight to disk, past the
 * records LocalStorage holds open, so an edit made here needs restart() before the services are
 * sure to read it.
 */
#include "tests/game/support/ServicesFixture.h"

#include <algorithm>
#include <fstream>
#include <iterator>

#include "engine/EngineClasses.h"
#include "game/GameClasses.h"
#include "platform/store/LocalStoreService.h"

namespace gametest {

void ServicesFixture::SetUp() {
    quarvel::registerEngineClasses();
    scripts::registerGameClasses();
    platform::LocalStorage::setFolder(folder.path());
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStoreService::switchOff();
    scripts::resetGameServicesForTesting();
    harness.bootBare();
    trace = std::make_unique<testsupport::TraceCapture>();
}

// Clears the fault as well, since a test may have set one and it would otherwise reach the next
// test.
void ServicesFixture::TearDown() {
    scripts::resetGameServicesForTesting();
    platform::LocalStoreService::switchOff();
    platform::LocalStorage::setFaultForTesting(platform::LocalStorage::Fault::None);
    platform::LocalStorage::forgetOpenRecords();
    platform::LocalStorage::setFolder({});
    trace.reset();
    harness.shutdown();
}

// Keeps the folder, any fault set and the store switch. Messages traced before the call no longer
// count.
void ServicesFixture::restart() {
    scripts::resetGameServicesForTesting();
    platform::LocalStorage::forgetOpenRecords();
    trace->clear();
}

// Null when the file cannot be opened, as for a record not yet written.
runtime::Ref<runtime::Map> ServicesFixture::storedRecord(const std::string& name) {
    std::ifstream in(recordFile(name), std::ios::binary);
    if (!in) return nullptr;
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return platform::decodeRecordData(text);
}

std::filesystem::path ServicesFixture::recordFile(const std::string& name) const {
    return folder.path() / platform::LocalStorage::fileNameFor(name);
}

void ServicesFixture::editRecordFile(const std::string& name,
                                     const std::function<void(nlohmann::ordered_json&)>& edit) {
    nlohmann::ordered_json j;
    {
        // The inner scope closes the reader before the same file is truncated below.
        std::ifstream in(recordFile(name), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // A missing or empty file gives the edit an empty object; malformed JSON throws before
        // anything is written.
        j = nlohmann::ordered_json::parse(text.empty() ? std::string("{}") : text);
    }
    edit(j);
    std::ofstream(recordFile(name), std::ios::binary | std::ios::trunc) << j.dump(1, '\t');
}

bool ServicesFixture::traced(const std::string& message) const { return count(message) > 0; }

// Compares whole messages: "saved" does not count "saved twice".
int ServicesFixture::count(const std::string& message) const {
    auto m = trace->messages();
    return static_cast<int>(std::count(m.begin(), m.end(), message));
}

}  // namespace gametest
