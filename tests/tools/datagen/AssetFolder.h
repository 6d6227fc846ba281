#pragma once
// Shared helpers of the generator tests: one generated folder per test run,
// file reading, XML parsing and an independent reader of the binary tile file.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <pugixml.hpp>

namespace datagentest {

// The fixture set, written by the generator once per test process.
const std::filesystem::path& assets();

std::vector<std::uint8_t> readBytes(const std::filesystem::path& p);
// Parses the file; on failure the test fails with the parser's message.
bool parse(const std::filesystem::path& p, pugi::xml_document& doc, std::string& error);

// "1,2,,3" -> {1, 2, 0, 3}; empty text -> {}
std::vector<int> ints(const std::string& text);

// Every regular file under `root`, as relative paths with "/".
std::vector<std::string> listFiles(const std::filesystem::path& root);

struct CellRun {
    int autotile = 0, tileset = -1, tile = -1, run = 0;
};

struct TileBlock {
    int id = 0, zOrder = 0;
    std::vector<CellRun> runs;
};

// Reads `depth` big-endian block lengths and the blocks; false with a reason
// when a block is not 8 + 8n bytes or the data ends early or runs on.
bool readTileFile(const std::vector<std::uint8_t>& bytes, int depth, std::vector<TileBlock>& blocks,
                  std::string& error);

}  // namespace datagentest
