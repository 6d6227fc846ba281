/*
 * Decodes PNG bytes in memory to 0xAARRGGBB pixels through libpng, after its own check of the
 * file. decodePng starts with checkPng, which holds the claimed size to the caps and has
 * pngChunkFault walk the chunks and their checksums, so that libpng is not started on a file
 * failing these. libpng then pulls its input through readBytes from a Reader, and an error in it
 * lands in onError, which stores the message in a Failure and jumps back into decodePng to free
 * the structures and report.
 */
#include "platform/assets/PngDecoder.h"

#include <png.h>
#include <zlib.h>

#include <algorithm>
#include <bit>
#include <csetjmp>
#include <vector>

#include "platform/assets/Assets.h"

namespace platform {

namespace {

constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

// Big-endian, as PNG stores its numbers: 00 00 01 00 is 256. The caller makes sure that four bytes
// are there.
std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           std::uint32_t{b[at + 3]};
}

bool isLetter(std::uint8_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// at stays within bytes.size(), which keeps the subtraction in readBytes from wrapping.
struct Reader {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
};

void readBytes(png_structp png, png_bytep out, png_size_t n) {
    auto* r = static_cast<Reader*>(png_get_io_ptr(png));
    if (n > r->bytes.size() - r->at) png_error(png, "read past the end");
    std::copy_n(r->bytes.begin() + static_cast<std::ptrdiff_t>(r->at), n, out);
    r->at += n;
}

struct Failure {
    std::string message;
};

// libpng requires that an error handler does not return, so this jumps to the setjmp in decodePng
// with the message already saved.
[[noreturn]] void onError(png_structp png, png_const_charp message) {
    auto* f = static_cast<Failure*>(png_get_error_ptr(png));
    if (f) f->message = message ? message : "damaged";
    png_longjmp(png, 1);
}

// Given so that libpng does not print its warnings to stderr.
void onWarning(png_structp, png_const_charp) {}

}  // namespace

bool isPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= 8 && std::equal(kSignature, kSignature + 8, bytes.begin());
}

std::string pngChunkFault(std::span<const std::uint8_t> bytes) {
    if (!isPng(bytes)) return "not a PNG image";
    std::size_t at = 8;
    bool first = true, sawData = false;
    while (true) {
        // A chunk takes at least 12 bytes: length, type and checksum, four each. The length test
        // below keeps at within the file, so this subtraction cannot wrap.
        if (bytes.size() - at < 12) return "a PNG cut inside its chunk list";
        const std::uint32_t length = u32(bytes, at);
        const std::uint8_t* type = bytes.data() + at + 4;
        if (!std::all_of(type, type + 4, isLetter)) return "a PNG chunk of no valid type";
        // Compared with what is left instead of adding to at, so a huge length cannot overflow;
        // PNG itself caps lengths at 31 bits.
        if (length > 0x7FFFFFFFu || length > bytes.size() - at - 12)
            return "a PNG chunk running past the end of the file";
        const std::string name(reinterpret_cast<const char*>(type), 4);
        // The case of the first letter tells: IDAT begins with 0x49, bit 0x20 clear, so critical;
        // tRNS with 0x74, bit set, so ancillary.
        const bool critical = (type[0] & 0x20) == 0;
        if (!critical && length > MAX_PNG_ANCILLARY_CHUNK) return "a PNG with an ancillary chunk of " +
                                                                   std::to_string(length) + " bytes";
        if (first && (name != "IHDR" || length != 13)) return "a PNG that does not start with its header";
        if (!first && name == "IHDR") return "a PNG with a second header";
        // The checksum covers type and data but not the length field. length + 4 fits in uInt
        // after the limit above.
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), type, static_cast<uInt>(length) + 4);
        if (crc != u32(bytes, at + 8 + length)) return "a PNG chunk with a wrong checksum (" + name + ")";
        if (name == "IDAT") sawData = true;
        at += std::size_t{length} + 12;
        first = false;
        if (name == "IEND") return sawData ? std::string() : "a PNG without image data";
    }
}

std::optional<std::pair<std::int32_t, std::int32_t>> checkPng(std::span<const std::uint8_t> bytes, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<std::pair<std::int32_t, std::int32_t>> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    // The size the header claims first, then the whole chunk list.
    if (bytes.size() >= 24 && std::equal(bytes.begin() + 12, bytes.begin() + 16, "IHDR")) {
        const std::uint32_t w = u32(bytes, 16), h = u32(bytes, 20);
        const std::string size = "an image of " + std::to_string(w) + " x " + std::to_string(h) + " pixels";
        if (w > static_cast<std::uint32_t>(MAX_IMAGE_SIDE) || h > static_cast<std::uint32_t>(MAX_IMAGE_SIDE))
            return refuse(size + " is over the " + std::to_string(MAX_IMAGE_SIDE) + "-pixel side limit; not decoded");
        // Both sides may pass and the area still fail: 16384 x 16384 is 268435456, over 16777216,
        // while 4096 x 4096 just fits. The product is taken in 64 bits.
        if (std::uint64_t{w} * h > static_cast<std::uint64_t>(MAX_IMAGE_PIXELS))
            return refuse(size + " is over the " + std::to_string(MAX_IMAGE_PIXELS) + "-pixel limit; not decoded");
    }
    if (std::string fault = pngChunkFault(bytes); !fault.empty()) return refuse(std::move(fault));
    // The walk has proved a 13-byte header in first place, so these fields exist and have been
    // through the caps above.
    const std::uint32_t w = u32(bytes, 16), h = u32(bytes, 20);
    if (w == 0 || h == 0) return refuse("a PNG of no pixels");
    return std::pair{static_cast<std::int32_t>(w), static_cast<std::int32_t>(h)};
}

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* why) {
    auto refuse = [why](std::string reason) -> std::optional<Image> {
        if (why) *why = std::move(reason);
        return std::nullopt;
    };
    const auto size = checkPng(bytes, why);
    if (!size) return std::nullopt;
    const auto w = static_cast<std::uint32_t>(size->first), h = static_cast<std::uint32_t>(size->second);

    Failure failure;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &failure, onError, onWarning);
    if (!png) return refuse("not an image");
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        return refuse("not an image");
    }
    Reader reader{bytes};
    // Made before the jump point, so that a jump back frees them.
    Image image;
    std::vector<png_bytep> rows;
    std::vector<std::uint8_t> indices;
    // setjmp gives 0 when first reached and 1 when onError jumps here from a libpng call below.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return refuse("a damaged PNG: " + failure.message);
    }
    png_set_read_fn(png, &reader, readBytes);
    png_set_user_limits(png, static_cast<png_uint_32>(MAX_IMAGE_SIDE), static_cast<png_uint_32>(MAX_IMAGE_SIDE));
    png_set_chunk_malloc_max(png, MAX_PNG_ANCILLARY_CHUNK);
#ifdef PNG_IGNORE_ADLER32
    // Every chunk's CRC was checked above: zlib's own sum over the inflated
    // rows (a fifth of the decoding) guards nothing more.
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);

    image.width = static_cast<std::int32_t>(w);
    image.height = static_cast<std::int32_t>(h);
    const int colour = png_get_color_type(png, info);
    if (colour == PNG_COLOR_TYPE_PALETTE) {
        // Read as indices, one a byte, so that an index past the palette is
        // seen (the PNG rules make it an error; libpng's expansion hides it).
        png_colorp palette = nullptr;
        int entries = 0;
        if (!png_get_PLTE(png, info, &palette, &entries) || !palette) png_error(png, "a palette image without a palette");
        png_bytep alpha = nullptr;
        int alphas = 0;
        // A transparency list may be shorter than the palette or absent; entries beyond it are
        // opaque. With 2 alphas, index 3 gets 0xFF.
        if (!png_get_tRNS(png, info, &alpha, &alphas, nullptr)) alphas = 0;
        png_set_packing(png);
        png_set_interlace_handling(png);
        png_read_update_info(png, info);
        // The row pointers below allow w bytes a row; a longer row would write past its place.
        if (png_get_rowbytes(png, info) != std::size_t{w}) png_error(png, "unexpected row size");
        indices.resize(std::size_t{w} * h);
        rows.resize(h);
        for (std::uint32_t y = 0; y < h; ++y) rows[y] = indices.data() + std::size_t{y} * w;
        png_read_image(png, rows.data());
        png_read_end(png, nullptr);
        const std::uint8_t highest = *std::max_element(indices.begin(), indices.end());
        // Colours are looked up when the highest index fits, so palette[i] stays in range: index 5
        // needs at least 6 entries.
        if (highest < entries) {
            image.pixels.resize(indices.size());
            std::transform(indices.begin(), indices.end(), image.pixels.begin(), [&](std::uint8_t i) {
                const png_color& c = palette[i];
                const std::uint32_t a = i < alphas ? alpha[i] : 0xFF;
                return a << 24 | std::uint32_t{c.red} << 16 | std::uint32_t{c.green} << 8 | c.blue;
            });
        }
        // The palette and its alphas live in the read structures.
        png_destroy_read_struct(&png, &info, nullptr);
        if (highest >= entries)
            return refuse("a PNG whose pixels use palette index " + std::to_string(highest) + " of a palette of " +
                          std::to_string(entries) + (entries == 1 ? " entry" : " entries"));
        return image;
    }
    png_set_expand(png);  // grey below 8 bits to 8, tRNS to alpha
    png_set_strip_16(png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Into 0xAARRGGBB words in the machine's order.
    if constexpr (std::endian::native == std::endian::little) {
        // A little-endian word keeps its low byte first, so opaque red 0xFFFF0000 lies in memory
        // as blue 00, green 00, red FF, alpha FF.
        png_set_bgr(png);
        png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
    } else {
        // Here the alpha comes first in memory: the filler goes in front, and png_set_swap_alpha
        // moves an existing alpha there.
        png_set_add_alpha(png, 0xFF, PNG_FILLER_BEFORE);
        png_set_swap_alpha(png);
    }
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t{w} * 4) png_error(png, "unexpected row size");

    image.pixels.resize(std::size_t{w} * h);
    rows.resize(h);
    for (std::uint32_t y = 0; y < h; ++y)
        rows[y] = reinterpret_cast<png_bytep>(image.pixels.data() + std::size_t{y} * w);
    png_read_image(png, rows.data());
    // Reads on through the closing chunks; an error there still refuses the picture.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

}  // namespace platform
