#pragma once
// A small level made for one test from map text (the level format of
// tools/datagen/levels): the game's generated data, with the scene the text
// names rebuilt through the level parser. The copy's files are links to the
// generated ones, except the rebuilt scene's.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TempDir.h"

namespace e2e {

class TestLevel {
public:
    // `leftOut`: scene ids the copy's scene list leaves out, as if those
    // scenes had never been made.
    explicit TestLevel(const std::string& text, const std::vector<std::int32_t>& leftOut = {});

    // The folder holding "assets/"; empty when the level could not be made.
    std::filesystem::path folder() const { return error_.empty() ? dir_.path() : std::filesystem::path(); }
    std::int32_t scene() const { return scene_; }
    // Why it could not be made, or empty.
    const std::string& error() const { return error_; }

private:
    testsupport::TempDir dir_;
    std::int32_t scene_ = -1;
    std::string error_;
};

}  // namespace e2e
