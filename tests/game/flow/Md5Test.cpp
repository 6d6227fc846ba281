/*
 * Checks md5Hex against fixed digests and then against OpenSSL, which serves as the reference for
 * inputs too many to list. Both sides are compared as lower-case hex text.
 */
#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <string>

#include "game/flow/Md5.h"

namespace {

std::string opensslMd5(const std::string& text) {
    // The bytes must be unsigned, or those above 0x7f would give negative indexes into the hex
    // table. A byte of 0xd4 splits into 13 and 4, giving "d4".
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(text.data(), text.size(), digest, &size, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < size; ++i) {
        out.push_back(hex[digest[i] >> 4]);
        out.push_back(hex[digest[i] & 15]);
    }
    return out;
}

}  // namespace

TEST(Md5, KnownDigests) {
    const struct {
        std::string text, digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    for (const auto& c : cases) EXPECT_EQ(scripts::md5Hex(c.text), c.digest) << '"' << c.text << '"';
}

TEST(Md5, AgreesWithOpenSslAcrossBlockBoundaries) {
    // Every length through three blocks: the padding spills into a second
    // block from 56 bytes of tail on. Bytes above 0x7f as well.
    std::string text;
    // The text grows after the comparison, so its length equals n in each round. The bytes pass
    // 0x7f from n = 4 on, where 4 * 37 + 11 is 159.
    for (int n = 0; n <= 200; ++n) {
        EXPECT_EQ(scripts::md5Hex(text), opensslMd5(text)) << "length " << n;
        text.push_back(static_cast<char>(n * 37 + 11));
    }
    const std::string large(100000, '\xa5');
    EXPECT_EQ(scripts::md5Hex(large), opensslMd5(large));
}
