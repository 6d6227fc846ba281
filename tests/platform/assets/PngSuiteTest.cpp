// The PNG decoder against the public PngSuite corpus (read in place, from the
// folder named at configure time) and an independent reference decoder written
// from the PNG rules here; damaged files and other formats are refused.
#include <gtest/gtest.h>

#include <zlib.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "platform/assets/Assets.h"
#include "platform/assets/PngDecoder.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty vector, since the iterator of a failed stream
// already equals the end.
std::vector<std::uint8_t> fileBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Each byte is widened to unsigned before it is shifted, so a top byte of 0x80 or more does not
// run into the sign bit of int. Four readable bytes are required.
std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// ---- the reference: chunks, inflate, unfilter, Adam7, samples to ARGB ----

struct Reference {
    // Pixels are stored row by row as 0xAARRGGBB, the layout the decoded image is compared in.
    std::uint32_t width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
};

// Gathers the chunks, inflates the image data in one call, then undoes the filters pass by pass
// and places each pixel. It expects intact chunks, as it compares neither lengths nor CRCs, and
// gives no value when the data does not inflate to exactly the expected size.
std::optional<Reference> referenceDecode(const std::vector<std::uint8_t>& b) {
    std::uint32_t w = 0, h = 0;
    int depth = 0, colour = 0, interlace = 0;
    // The zlib stream may be split over several IDAT chunks, so their bodies are joined in data
    // before inflating.
    std::vector<std::uint8_t> palette, trns, data;
    // Starts behind the 8-byte signature. Twelve bytes is the smallest chunk: length, type and CRC
    // with no data.
    for (std::size_t at = 8; at + 12 <= b.size();) {
        const std::uint32_t len = be32(&b[at]);
        const std::string type(reinterpret_cast<const char*>(&b[at + 4]), 4);
        const std::uint8_t* d = &b[at + 8];
        if (type == "IHDR") w = be32(d), h = be32(d + 4), depth = d[8], colour = d[9], interlace = d[12];
        else if (type == "PLTE") palette.assign(d, d + len);
        else if (type == "tRNS") trns.assign(d, d + len);
        else if (type == "IDAT") data.insert(data.end(), d, d + len);
        at += len + 12;
    }
    const int channels = colour == 0 ? 1 : colour == 2 ? 3 : colour == 3 ? 1 : colour == 4 ? 2 : 4;
    const int bitsPerPixel = channels * depth;
    // The distance in bytes to the matching byte of the pixel on the left, as the filters use it.
    // It is at least 1: 4-bit grey gives 4 / 8 = 0 and uses 1, while 16-bit RGB gives 6.
    const std::size_t bpp = static_cast<std::size_t>(std::max(1, bitsPerPixel / 8));
    struct Pass {
        std::uint32_t x0, y0, dx, dy;
    };
    // The seven Adam7 passes as first column, first row and steps. A picture without interlacing
    // is handled as a single pass over every pixel, so the code below needs no second path.
    const std::vector<Pass> passes = interlace ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8},
                                                                   {2, 0, 4, 4}, {0, 2, 2, 4}, {1, 0, 2, 2},
                                                                   {0, 1, 1, 2}}
                                               : std::vector<Pass>{{0, 0, 1, 1}};
    std::size_t rawSize = 0;
    // Rounds up the count of columns and rows a pass touches. With x0 = 4 and dx = 8, a width of 5
    // gives (1 + 7) / 8 = 1. The comparison comes first because w - x0 is unsigned and would wrap
    // for a narrow image.
    auto passSize = [&](const Pass& p, std::uint32_t& pw, std::uint32_t& ph) {
        pw = w > p.x0 ? (w - p.x0 + p.dx - 1) / p.dx : 0;
        ph = h > p.y0 ? (h - p.y0 + p.dy - 1) / p.dy : 0;
    };
    for (const Pass& p : passes) {
        std::uint32_t pw, ph;
        passSize(p, pw, ph);
        // Each row has a filter byte plus its samples rounded up to whole bytes: 5 pixels of 1 bit
        // take 1 + 1. Empty passes have no rows and no filter bytes.
        if (pw && ph) rawSize += ph * (1 + (std::size_t{pw} * bitsPerPixel + 7) / 8);
    }
    std::vector<std::uint8_t> raw(rawSize);
    // Goes in as the room available and comes back as the bytes written, so a short stream is
    // noticed too.
    uLongf got = static_cast<uLongf>(rawSize);
    if (uncompress(raw.data(), &got, data.data(), static_cast<uLong>(data.size())) != Z_OK || got != rawSize)
        return std::nullopt;

    Reference out{w, h, std::vector<std::uint32_t>(std::size_t{w} * h)};
    const int maxSample = (1 << depth) - 1;
    // 16-bit samples keep their high byte; smaller ones are stretched to the full range, so 2-bit
    // 1 becomes 85 and 4-bit 15 becomes 255.
    auto to8 = [&](int v) { return depth == 16 ? v >> 8 : v * 255 / maxSample; };
    std::size_t at = 0;
    for (const Pass& p : passes) {
        std::uint32_t pw, ph;
        passSize(p, pw, ph);
        if (!pw || !ph) continue;
        const std::size_t stride = (std::size_t{pw} * bitsPerPixel + 7) / 8;
        // The row above the first one counts as zeros, and this starts afresh for each pass.
        std::vector<std::uint8_t> prev(stride, 0), row(stride);
        for (std::uint32_t y = 0; y < ph; ++y) {
            const int filter = raw[at++];
            for (std::size_t i = 0; i < stride; ++i) {
                // Left, above and above-left, read from bytes already unfiltered. Left of the
                // first pixel they count as 0.
                const int a = i >= bpp ? row[i - bpp] : 0, up = prev[i], c = i >= bpp ? prev[i - bpp] : 0;
                int pred = 0;
                switch (filter) {
                    case 1: pred = a; break;
                    case 2: pred = up; break;
                    case 3: pred = (a + up) / 2; break;
                    case 4: {
                        // Paeth: the distances of a, up and c from a + up - c, with ties going to
                        // a, then up. For a = 10, up = 20, c = 15 they are 5, 5 and 0, so c is
                        // taken.
                        const int pa = std::abs(up - c), pb = std::abs(a - c), pc = std::abs(a + up - 2 * c);
                        pred = pa <= pb && pa <= pc ? a : pb <= pc ? up : c;
                        break;
                    }
                    default: break;
                }
                // The cast keeps the sum modulo 256, as the filters require.
                row[i] = static_cast<std::uint8_t>(raw[at + i] + pred);
            }
            at += stride;
            auto sample = [&](std::uint32_t x, int k) {
                // Packed samples start at the high bits. At depth 2, pixel 1 begins at bit 2 and
                // is shifted right by 8 - 2 - 2 = 4.
                const std::size_t bit = (std::size_t{x} * channels + static_cast<std::size_t>(k)) * depth;
                if (depth == 16) return row[bit / 8] << 8 | row[bit / 8 + 1];
                if (depth == 8) return int{row[bit / 8]};
                return (row[bit / 8] >> (8 - depth - static_cast<int>(bit % 8))) & maxSample;
            };
            for (std::uint32_t x = 0; x < pw; ++x) {
                int r = 0, g = 0, bl = 0, al = 255;
                if (colour == 0 || colour == 4) {
                    // The raw sample is kept for the tRNS comparison. After to8, two 16-bit values
                    // with the same high byte would look alike and both be cleared.
                    const int v = sample(x, 0);
                    r = g = bl = to8(v);
                    if (colour == 4) al = to8(sample(x, 1));
                    else if (trns.size() >= 2 && v == (trns[0] << 8 | trns[1])) al = 0;
                } else if (colour == 2 || colour == 6) {
                    const int vr = sample(x, 0), vg = sample(x, 1), vb = sample(x, 2);
                    r = to8(vr), g = to8(vg), bl = to8(vb);
                    if (colour == 6) al = to8(sample(x, 3));
                    else if (trns.size() >= 6 && vr == (trns[0] << 8 | trns[1]) && vg == (trns[2] << 8 | trns[3]) &&
                             vb == (trns[4] << 8 | trns[5]))
                        al = 0;
                } else {
                    const auto i = static_cast<std::size_t>(sample(x, 0));
                    if (3 * i + 2 < palette.size()) r = palette[3 * i], g = palette[3 * i + 1], bl = palette[3 * i + 2];
                    // Indices beyond the tRNS entries are opaque.
                    al = i < trns.size() ? trns[i] : 255;
                }
                // Maps a pixel of the pass to its place in the full image: in the pass starting at
                // column 4 with step 8, x = 1 is column 12.
                const std::uint32_t px = p.x0 + x * p.dx, py = p.y0 + y * p.dy;
                out.pixels[std::size_t{py} * w + px] = std::uint32_t(al) << 24 | std::uint32_t(r) << 16 |
                                                       std::uint32_t(g) << 8 | std::uint32_t(bl);
            }
            prev = row;
        }
    }
    return out;
}

fs::path suite() { return QUARVEL_PNGSUITE_DIR; }

// Lists the PNG files whose names start with 'x' when damaged is true, and the others when it is
// false. With the error code, a missing folder gives an empty list instead of an exception, which
// lets the tests skip.
std::vector<fs::path> suiteFiles(bool damaged) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(suite(), ec)) {
        const std::string name = e.path().filename().string();
        if (e.path().extension() != ".png" || name == "PngSuite.png") continue;
        if ((name[0] == 'x') == damaged) out.push_back(e.path());
    }
    // Directory order is unspecified; sorting keeps failures in the same order from run to run.
    std::sort(out.begin(), out.end());
    return out;
}

// A chunk with its length and CRC.
std::vector<std::uint8_t> chunk(const std::string& type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out;
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(data.size() >> s));
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data.begin(), data.end());
    // The sum runs on from the type into the data and leaves out the length field.
    uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(type.data()), 4);
    crc = crc32(crc, data.data(), static_cast<uInt>(data.size()));
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<std::uint8_t>(crc >> s));
    return out;
}

}  // namespace

TEST(PngSuiteTest, EveryFileDecodesToThePixelsOfThePngRules) {
    const auto files = suiteFiles(false);
    if (files.empty()) GTEST_SKIP() << "no PngSuite at " << suite();
    for (const fs::path& f : files) {
        SCOPED_TRACE(f.filename().string());
        const auto bytes = fileBytes(f);
        const auto expected = referenceDecode(bytes);
        ASSERT_TRUE(expected);
        std::string why;
        const auto image = platform::decodeImage(bytes, &why);
        ASSERT_TRUE(image) << why;
        // The sizes are asserted first because std::mismatch below walks the expected pixels
        // without an end of their own.
        ASSERT_EQ(image->width, static_cast<std::int32_t>(expected->width));
        ASSERT_EQ(image->height, static_cast<std::int32_t>(expected->height));
        const auto diff = std::mismatch(image->pixels.begin(), image->pixels.end(), expected->pixels.begin());
        // Reports the first differing pixel of a file and goes on to the next file. The index
        // becomes a column and a row through the width.
        if (diff.first != image->pixels.end()) {
            const auto i = static_cast<std::size_t>(diff.first - image->pixels.begin());
            ADD_FAILURE() << "pixel (" << i % expected->width << ", " << i / expected->width << ") is " << std::hex
                          << *diff.first << ", the PNG rules give " << *diff.second;
        }
    }
    // The case that was reported: grey 4-bit with a tRNS key, clear white.
    const auto t = platform::decodeImage(fileBytes(suite() / "tbbn0g04.png"));
    ASSERT_TRUE(t);
    // The key clears the alpha alone, so the white stays in the colour bytes.
    EXPECT_EQ(t->pixels[0], 0x00FFFFFFu);
}

TEST(PngSuiteTest, EveryDamagedFileIsRefused) {
    const auto files = suiteFiles(true);
    if (files.empty()) GTEST_SKIP() << "no PngSuite at " << suite();
    for (const fs::path& f : files) {
        std::string why;
        EXPECT_FALSE(platform::decodeImage(fileBytes(f), &why)) << f.filename();
        // A refusal must also give a reason, whatever its wording.
        EXPECT_FALSE(why.empty()) << f.filename();
    }
}

// Chunk lists that libpng would warn about for ever, or read for seconds,
// are refused by the walk before decoding.
TEST(PngDamageTest, ChunkListsThatDoNotAddUpAreRefusedBeforeDecoding) {
    platform::Image img;
    img.width = img.height = 4;
    img.pixels.assign(16, 0xFF336699);
    const std::vector<std::uint8_t> good = *platform::encodePng(img);
    ASSERT_TRUE(platform::pngChunkFault(good).empty());
    // The signature, then IHDR: 4 bytes of length, 4 of type, 13 of data and 4 of CRC.
    const std::size_t afterHeader = 8 + 25;
    // Puts the extra bytes directly behind IHDR and leaves the rest of the valid file as it is, so
    // the fault comes from the inserted chunk alone.
    auto withChunk = [&](const std::vector<std::uint8_t>& extra) {
        std::vector<std::uint8_t> out(good.begin(), good.begin() + afterHeader);
        out.insert(out.end(), extra.begin(), extra.end());
        out.insert(out.end(), good.begin() + afterHeader, good.end());
        return out;
    };
    auto lengthPastEnd = [&](const std::string& type) {
        auto c = chunk(type, {0, 0, 0, 0, 0, 0});
        // The length 0x7FFFFF00 is within what PNG allows for a chunk, so it has to be refused
        // against the size of the file.
        c[0] = 0x7F, c[1] = 0xFF, c[2] = 0xFF, c[3] = 0x00;
        return withChunk(c);
    };
    auto badCrc = [&](const std::string& type) {
        auto c = chunk(type, {1, 2, 3, 4, 5, 6});
        c.back() ^= 0x55;
        return withChunk(c);
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    std::vector<std::uint8_t> cutInData(good.begin(), good.end() - 20);
    // Removes exactly the 12 bytes of IEND. The chunks left are whole, so the reason is a cut file
    // and not a length past the end, as it is for cutInData.
    std::vector<std::uint8_t> noEnd(good.begin(), good.end() - 12);
    std::vector<std::uint8_t> lengthAllOnes = good;
    // Replaces the length of the chunk after IHDR with 0xFFFFFFFF. Adding the 12 bytes of framing
    // in 32 bits would wrap to 11 and seem to fit.
    std::fill_n(lengthAllOnes.begin() + static_cast<std::ptrdiff_t>(afterHeader), 4, 0xFF);
    // The zTXt chunk carries 9 MiB with a correct length and CRC, so its size is what must get it
    // refused.
    const Case cases[] = {
        {"bKGD running past the end", lengthPastEnd("bKGD"), "past the end"},
        {"gAMA running past the end", lengthPastEnd("gAMA"), "past the end"},
        {"pHYs running past the end", lengthPastEnd("pHYs"), "past the end"},
        {"tEXt running past the end", lengthPastEnd("tEXt"), "past the end"},
        {"tIME running past the end", lengthPastEnd("tIME"), "past the end"},
        {"a length of all ones", lengthAllOnes, "past the end"},
        {"bKGD with a wrong CRC", badCrc("bKGD"), "checksum"},
        {"tEXt with a wrong CRC", badCrc("tEXt"), "checksum"},
        {"a huge ancillary chunk", withChunk(chunk("zTXt", std::vector<std::uint8_t>(9u << 20, 'a'))), "ancillary"},
        {"cut inside the image data", cutInData, "past the end"},
        {"no IEND", noEnd, "cut"},
        {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + afterHeader), "cut"},
    };
    for (const Case& c : cases) {
        std::string why;
        EXPECT_FALSE(platform::decodeImage(c.bytes, &why)) << c.name;
        EXPECT_NE(why.find(c.reason), std::string::npos) << c.name << ": " << why;
    }
}

// Pictures in any other format are refused from their first bytes, whatever
// size their header claims.
TEST(PngDamageTest, OtherFormatsAreRefusedWithoutDecoding) {
    // Texts holding zero bytes are built with an explicit length, as the literal alone would end
    // at the first one.
    const std::vector<std::pair<const char*, std::string>> files = {
        {"BMP", std::string("BM") + std::string(52, '\0')},
        {"GIF", "GIF89a\x30\x75\x30\x75"},
        {"SVG", "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"30000\" height=\"30000\"/>"},
        {"TIFF", std::string("II*\0", 4) + std::string(16, '\0')},
        {"PPM", "P6\n30000 30000\n255\n"},
        {"QOI", std::string("qoif\0\0\x75\x30\0\0\x75\x30\x04\0", 14)},
        {"XPM", "/* XPM */\nstatic char *x[] = {\"30000 30000 1 1\", \"a c #000000\"};"},
        {"PCX", std::string("\x0A\x05\x01\x08", 4) + std::string(124, '\xFF')},
        {"JPEG", std::string("\xFF\xD8\xFF\xE0\0\x10JFIF\0", 11)},
    };
    for (const auto& [kind, text] : files) {
        std::string why;
        EXPECT_FALSE(platform::decodeImage(std::vector<std::uint8_t>(text.begin(), text.end()), &why)) << kind;
        // The whole message is compared, so a complaint about size or damage would fail here: the
        // format has to be settled first.
        EXPECT_EQ(why, "not an image (only PNG is decoded)") << kind;
    }
}
