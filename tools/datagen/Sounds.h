#pragma once
// Short synthesised sounds, encoded as Ogg Vorbis.

#include <cstdint>
#include <string>
#include <vector>

namespace quarvel::datagen {

enum class Wave { Sine, Square, Triangle, Noise };

// One note: frequency glides from `freq` to `freqEnd` (0: no glide) over `seconds`.
struct Note {
    double freq = 440.0;
    double seconds = 0.1;
    double freqEnd = 0.0;
    double volume = 0.6;
};

struct Tune {
    Wave wave = Wave::Square;
    std::vector<Note> notes;
};

constexpr int SAMPLE_RATE = 22050;

// Mono samples in -1 … 1, each note with a short attack and a decay.
std::vector<float> synthesize(const Tune& tune, std::uint32_t seed);

// Ogg Vorbis bytes (mono, SAMPLE_RATE); empty when the encoder fails. The
// stream serial number is fixed, so equal samples give equal bytes.
std::vector<std::uint8_t> encodeOgg(const std::vector<float>& samples, const std::string& title, int serial);

// Frequency of a note name such as "A4", "C#5", "Eb3"; 0 for a rest ("-").
double noteFreq(const std::string& name);
// "C5:0.2 E5:0.2 -:0.1 G5:0.4" as notes.
std::vector<Note> melody(const std::string& text, double volume = 0.5);

}  // namespace quarvel::datagen
