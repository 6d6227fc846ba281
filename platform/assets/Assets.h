#pragma once
// Synchronous access to the game's files by path relative to the asset root
// (the folder that holds "assets/"). A path that is absolute or climbs out of
// the root is refused; a missing file gives nothing and one trace line.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

// Decoded image: pixels as 0xAARRGGBB, straight alpha, rows from the top.
struct Image {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint32_t> pixels;
};

// Image bytes not yet decoded, checked as decodeImage checks them first.
struct EncodedImage {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

class Assets {
public:
    // The root; by default the folder of the executable.
    static void setRoot(std::filesystem::path root);
    static const std::filesystem::path& root();

    // The file a relative path names, or nothing when the path is unsafe.
    static std::optional<std::filesystem::path> resolve(std::string_view path);
    static bool exists(std::string_view path);

    static std::optional<std::string> getText(std::string_view path);
    static std::optional<std::vector<std::uint8_t>> getBytes(std::string_view path);
    // Whether the file holds exactly these bytes, read without keeping a copy.
    // False, and no trace, when it cannot be read: getText or getBytes tell why.
    static bool holds(std::string_view path, std::span<const std::uint8_t> bytes);
    static bool holds(std::string_view path, std::string_view text);
    // PNG.
    static std::optional<Image> getImage(std::string_view path);
    // getImage without the decoding: the file read, its header and chunk list
    // checked; what fails is traced as getImage traces it.
    static std::optional<EncodedImage> getEncodedImage(std::string_view path);
    // getImage of each path, the files read in turn and decoded on a few
    // threads at once. What fails is traced as getImage traces it: a file that
    // cannot be read while reading, then the decoding failures in order.
    static std::vector<std::optional<Image>> getImages(std::span<const std::string> paths);

    // Whether a relative path stays inside its root: not empty, not absolute, no
    // ".." component, no backslash or NUL.
    static bool isSafePath(std::string_view path) noexcept;
};

// Images larger than this (in pixels, or on either side) are refused before
// they are decoded.
inline constexpr std::int64_t MAX_IMAGE_PIXELS = std::int64_t{1} << 24;
inline constexpr std::int32_t MAX_IMAGE_SIDE = 16384;

// The width and height a PNG's header claims; nothing when the bytes do not
// start with a PNG signature and header.
std::optional<std::pair<std::uint32_t, std::uint32_t>> pngHeaderSize(const std::vector<std::uint8_t>& bytes);

// Decodes image bytes; nothing when they are not an image or claim a size over
// the caps (why, when given, says which).
std::optional<Image> decodeImage(const std::vector<std::uint8_t>& bytes, std::string* why = nullptr);
// The width and height of image bytes that decodeImage would take up: what it
// checks before it decodes a pixel (an image, of a size inside the caps, with a
// whole chunk list). Otherwise nothing, with decodeImage's reason in why.
std::optional<std::pair<std::int32_t, std::int32_t>> checkImage(const std::vector<std::uint8_t>& bytes,
                                                                std::string* why = nullptr);
// Encodes as PNG; nothing when encoding fails.
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);

}  // namespace platform
