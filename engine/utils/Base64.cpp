/*
 * Turns byte vectors into padded Base64 text and back. Encoding packs three bytes into 24 bits and
 * emits four digits, then pads a tail of one or two bytes. Decoding strips the padding and feeds
 * each digit through a reverse table built at compile time from the same digit string, so the two
 * directions can't drift apart.
 */
#include "engine/utils/Base64.h"

#include <array>

namespace quarvel {

namespace {

constexpr std::array<std::int8_t, 256> base64DigitValues() {
    std::array<std::int8_t, 256> v{};
    // -1 marks a character that is no digit; decode rejects any negative value.
    for (auto& e : v) e = -1;
    for (std::size_t i = 0; i < Base64::DIGITS.size(); ++i) v[static_cast<unsigned char>(Base64::DIGITS[i])] = static_cast<std::int8_t>(i);
    return v;
}

constexpr std::array<std::int8_t, 256> kBase64Values = base64DigitValues();

}  // namespace

std::string Base64::encode(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Adding to i, rather than taking 2 from the unsigned size, keeps an empty vector from
    // wrapping around.
    for (; i + 2 < bytes.size(); i += 3) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8) | bytes[i + 2];
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += DIGITS[(n >> 6) & 63];
        out += DIGITS[n & 63];
    }
    std::size_t rest = bytes.size() - i;
    if (rest == 1) {
        std::uint32_t n = bytes[i] << 16;
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += "==";
    } else if (rest == 2) {
        std::uint32_t n = (bytes[i] << 16) | (bytes[i + 1] << 8);
        out += DIGITS[(n >> 18) & 63];
        out += DIGITS[(n >> 12) & 63];
        out += DIGITS[(n >> 6) & 63];
        out += PADDING;
    }
    return out;
}

std::optional<std::vector<std::uint8_t>> Base64::decode(std::string_view text) {
    // Padding only at the end: "xx==" or "xxx=".
    if (text.size() >= 2 && text[text.size() - 2] == PADDING) {
        if (text.back() != PADDING) return std::nullopt;
        text.remove_suffix(2);
    } else if (!text.empty() && text.back() == PADDING) {
        text.remove_suffix(1);
    }
    // One digit left over holds 6 bits, too few for a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(text.size() / 4 * 3 + 2);
    std::uint32_t acc = 0;
    int bits = 0;
    for (char ch : text) {
        std::int8_t v = kBase64Values[static_cast<unsigned char>(ch)];
        if (v < 0) return std::nullopt;
        // Old bits fall off the top harmlessly, as at most the low 12 are still needed. "QQ" gives
        // 16 * 64 + 16 = 1040; shifted right by 4 that is 65, and the 4 spare bits are dropped.
        acc = (acc << 6) | static_cast<std::uint32_t>(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(static_cast<std::uint8_t>((acc >> bits) & 0xFF));
        }
    }
    return out;
}

}  // namespace quarvel
