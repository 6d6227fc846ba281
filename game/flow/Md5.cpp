/*
 * Runs the library's init, update and final steps over a byte string and spells the digest as
 * text.
 */
#include "game/flow/Md5.h"

#include <md5.h>

#include <cstdint>

namespace scripts {

std::string md5Hex(std::string_view bytes) {
    MD5_CTX context;
    MD5Init(&context);
    MD5Update(&context, reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    std::uint8_t digest[MD5_DIGEST_LENGTH];
    MD5Final(digest, &context);
    static const char* hex = "0123456789abcdef";
    std::string out;
    out.reserve(2 * MD5_DIGEST_LENGTH);
    for (std::uint8_t b : digest) {
        // High half first, so the byte 0x3f gives "3f".
        out.push_back(hex[b >> 4]);
        out.push_back(hex[b & 15]);
    }
    return out;
}

}  // namespace scripts
