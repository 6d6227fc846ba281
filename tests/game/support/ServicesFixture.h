#pragma once
// The game's services on a bare engine (game attributes, no scene), with the
// stored records in a temporary folder: restart() begins a new run on the same
// records, as a new process would.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/storage/StorageRecord.h"
#include "runtime/Dynamic.h"
#include "tests/support/EngineHarness.h"
#include "tests/support/TempDir.h"
#include "tests/support/TraceCapture.h"

namespace gametest {

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Forgets the singletons and the opened records; the files stay.
    void restart();
    // The record as a new run reads it from disk.
    runtime::Ref<runtime::Map> storedRecord(const std::string& name);
    std::filesystem::path recordFile(const std::string& name) const;
    // Edits a record's file as JSON (as an editor outside the game would).
    void editRecordFile(const std::string& name, const std::function<void(nlohmann::ordered_json&)>& edit);
    bool traced(const std::string& message) const;
    std::vector<std::string> messages() const { return trace->messages(); }
    // How often a message was traced.
    int count(const std::string& message) const;

    testsupport::TempDir folder;
    testsupport::EngineHarness harness;
    std::unique_ptr<testsupport::TraceCapture> trace;
};

}  // namespace gametest
