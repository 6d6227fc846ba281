/*
 * Gives the generator tests a generated asset folder and the means to read it back. The folder is
 * made at the first call of assets() and shared by later callers, so tests should treat it as
 * read-only. The tile file is decoded by a bounds-checked cursor, which lets truncated data end in
 * an error message instead of a read past the buffer.
 */
#include "tests/tools/datagen/AssetFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>

#include "tests/support/TempDir.h"
#include "tools/datagen/DataSet.h"
#include "tools/datagen/Generator.h"

namespace datagentest {

namespace fs = std::filesystem;

const fs::path& assets() {
    static std::unique_ptr<testsupport::TempDir> dir;
    static fs::path path;
    // Generation errors are reported in the test that asks first; later callers get the same
    // folder without a second attempt. The static TempDir removes it at process exit.
    if (!dir) {
        dir = std::make_unique<testsupport::TempDir>();
        path = dir->path() / "assets";
        const auto errors = quarvel::datagen::generate(path, quarvel::datagen::fixtureSet());
        for (const auto& e : errors) ADD_FAILURE() << e;
    }
    return path;
}

// A file that cannot be opened gives an empty vector.
std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Failure is only returned, with its text in `error`, so the caller has to wrap the call in an
// expectation.
bool parse(const fs::path& p, pugi::xml_document& doc, std::string& error) {
    const pugi::xml_parse_result r = doc.load_file(p.c_str());
    if (!r) error = p.filename().string() + ": " + r.description() + " at " + std::to_string(r.offset);
    return static_cast<bool>(r);
}

// A single trailing comma adds no item, so "1,2," gives {1, 2}. Text that is not a number makes
// std::stoi throw.
std::vector<int> ints(const std::string& text) {
    std::vector<int> out;
    if (text.empty()) return out;
    std::stringstream ss(text);
    std::string item;
    while (std::getline(ss, item, ',')) out.push_back(item.empty() ? 0 : std::stoi(item));
    return out;
}

std::vector<std::string> listFiles(const fs::path& root) {
    std::vector<std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file()) out.push_back(fs::relative(e.path(), root).generic_string());
    // Directory iteration has no fixed order; sorting makes two listings comparable.
    std::sort(out.begin(), out.end());
    return out;
}

namespace {

// Reads big-endian integers. A read past the end returns 0, leaves pos alone and clears ok, which
// is not set again, so a caller can do several reads and check once.
struct Cursor {
    const std::vector<std::uint8_t>& b;
    std::size_t pos = 0;
    bool ok = true;
    std::int32_t i32() {
        if (pos + 4 > b.size()) return ok = false, 0;
        const std::uint32_t v = (std::uint32_t(b[pos]) << 24) | (std::uint32_t(b[pos + 1]) << 16) |
                                (std::uint32_t(b[pos + 2]) << 8) | b[pos + 3];
        pos += 4;
        return static_cast<std::int32_t>(v);
    }
    std::int16_t i16() {
        if (pos + 2 > b.size()) return ok = false, 0;
        const std::uint16_t v = static_cast<std::uint16_t>((b[pos] << 8) | b[pos + 1]);
        pos += 2;
        return static_cast<std::int16_t>(v);
    }
};

}  // namespace

// The file holds the `depth` lengths first, then the blocks in the same order. Blocks decoded
// before an error stay in `blocks`.
bool readTileFile(const std::vector<std::uint8_t>& bytes, int depth, std::vector<TileBlock>& blocks,
                  std::string& error) {
    Cursor c{bytes};
    std::vector<std::int32_t> lengths;
    for (int i = 0; i < depth; ++i) lengths.push_back(c.i32());
    if (!c.ok) return error = "the lengths run past the end", false;
    for (std::int32_t len : lengths) {
        // Two 4-byte fields make the 8, and each run is four 2-byte fields. A length of 24 means
        // (24 - 8) / 8 = 2 runs; 20 is refused because 12 is not a multiple of 8.
        if (len < 8 || (len - 8) % 8 != 0) return error = "block length " + std::to_string(len) + " is not 8 + 8n", false;
        const std::size_t start = c.pos;
        TileBlock block;
        block.id = c.i32();
        block.zOrder = c.i32();
        for (int n = 0; n < (len - 8) / 8; ++n) {
            CellRun r;
            r.autotile = c.i16();
            r.tileset = c.i16();
            r.tile = c.i16();
            r.run = c.i16();
            block.runs.push_back(r);
        }
        if (!c.ok) return error = "a block runs past the end", false;
        if (c.pos - start != static_cast<std::size_t>(len)) return error = "block size mismatch", false;
        blocks.push_back(std::move(block));
    }
    if (c.pos != bytes.size()) return error = std::to_string(bytes.size() - c.pos) + " bytes after the last block", false;
    return true;
}

}  // namespace datagentest
