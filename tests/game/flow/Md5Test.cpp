/*
 * Compares scripts::md5Hex with known digests as exact text, so upper-case hex would fail.
 */
#include <gtest/gtest.h>

#include <string>

#include "game/flow/Md5.h"

TEST(Md5, KnownDigests) {
    const struct {
        // The 80-character text exceeds MD5's 64-byte block, so it covers hashing across blocks.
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
    // A mismatch doesn't stop the later cases; the quotes keep an empty input visible.
    for (const auto& c : cases) EXPECT_EQ(scripts::md5Hex(c.text), c.digest) << '"' << c.text << '"';
}
