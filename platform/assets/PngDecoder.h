#pragma once
// PNG decoding on libpng: the chunk list is checked against the byte count
// before any pixel is decoded, and every colour type, bit depth and
// transparency becomes straight ARGB the PNG way (16-bit channels keep their
// high byte; no gamma is applied).

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace platform {

struct Image;

// Ancillary chunks larger than this are refused with the file.
inline constexpr std::uint32_t MAX_PNG_ANCILLARY_CHUNK = 8u << 20;

// Empty when the bytes are a PNG signature and a whole chunk list: IHDR first
// (13 bytes), every chunk inside the bytes with its CRC right, at least one
// IDAT, IEND last; otherwise what is wrong.
std::string pngChunkFault(std::span<const std::uint8_t> bytes);

// Whether the bytes start with the PNG signature.
bool isPng(std::span<const std::uint8_t> bytes);

// The width and height of a PNG whose header is inside the image limits and
// whose chunk list is whole: what decodePng checks before it decodes a pixel.
// Otherwise nothing, with the reason decodePng would give in `why`.
std::optional<std::pair<std::int32_t, std::int32_t>> checkPng(std::span<const std::uint8_t> bytes, std::string* why);

// Decodes a PNG whose chunk list is whole and whose size is inside the image
// limits (the side limit and the pixel limit, each named when passed), and
// whose palette indices all lie inside its palette; otherwise refuses with
// the reason in `why`.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes, std::string* why);

}  // namespace platform
