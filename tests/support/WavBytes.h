#pragma once
// The bytes of 16-bit mono PCM WAV files, for tests that need a sound to play.

#include <cmath>
#include <cstdint>
#include <vector>

namespace testsupport {

// A tone of `ms` milliseconds: amplitude * sin(i * step) for sample i; amplitude 0 is silence.
inline std::vector<std::uint8_t> toneWav(int ms, int rate = 22050, double amplitude = 8000, double step = 0.05) {
    const std::uint32_t frames = static_cast<std::uint32_t>(rate) * static_cast<std::uint32_t>(ms) / 1000;
    const std::uint32_t data = frames * 2;
    std::vector<std::uint8_t> b;
    b.reserve(44 + data);
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(static_cast<std::uint8_t>(v));
        b.push_back(static_cast<std::uint8_t>(v >> 8));
    };
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(t[i]));
    };
    tag("RIFF");
    u32(36 + data);
    tag("WAVE");
    tag("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(static_cast<std::uint32_t>(rate));
    u32(static_cast<std::uint32_t>(rate) * 2);
    u16(2);
    u16(16);
    tag("data");
    u32(data);
    for (std::uint32_t i = 0; i < frames; ++i)
        u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(amplitude * std::sin(i * step))));
    return b;
}

inline std::vector<std::uint8_t> silentWav(int ms, int rate = 22050) { return toneWav(ms, rate, 0); }

}  // namespace testsupport
