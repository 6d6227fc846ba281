#pragma once
// Standard Base64 (the 64 digits A-Z, a-z, 0-9, "+", "/" and "=" as padding).

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quarvel {

struct Base64 {
    static constexpr std::string_view DIGITS = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    static constexpr char PADDING = '=';

    // Padded to a multiple of four characters.
    static std::string encode(const std::vector<std::uint8_t>& bytes);
    // Accepts the text with its padding, with less of it, or none. Nothing for
    // a character outside the digits, padding anywhere but at the end, or a
    // length that no byte count gives.
    static std::optional<std::vector<std::uint8_t>> decode(std::string_view text);
};

}  // namespace quarvel
