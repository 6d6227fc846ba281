/*
 * Turns short note text into sound bytes in three steps: melody() parses the items into notes with
 * the help of noteFreq(), synthesize() renders a tune's notes as mono float samples, and
 * encodeOgg() packs samples into an Ogg Vorbis stream in memory. A rest travels through the first
 * two steps as frequency 0. The steps share no state, only SAMPLE_RATE: rendering and encoding
 * must agree on it, or pitch and length would change on playback.
 */
#include "tools/datagen/Sounds.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <sstream>

#include <vorbis/vorbisenc.h>

#include "tools/datagen/Canvas.h"

namespace quarvel::datagen {

// Appends the notes to one buffer. The phase is counted in cycles, from 0 up to 1, and runs on
// from note to note, so the wave does not restart at a note boundary.
std::vector<float> synthesize(const Tune& tune, std::uint32_t seed) {
    Rng rng(seed);
    std::vector<float> out;
    double phase = 0.0;
    for (const Note& n : tune.notes) {
        const int count = static_cast<int>(n.seconds * SAMPLE_RATE);
        // At most 110 samples, about 5 ms, and at most a quarter of the note. For a note under
        // four samples it is 0, and the division by attack below is then not reached.
        const int attack = std::min(count / 4, SAMPLE_RATE / 200);
        for (int i = 0; i < count; ++i) {
            const double t = count > 1 ? static_cast<double>(i) / (count - 1) : 0.0;
            const double f = n.freqEnd > 0 ? n.freq + (n.freqEnd - n.freq) * t : n.freq;
            phase += f / SAMPLE_RATE;
            phase -= std::floor(phase);
            double v = 0.0;
            // A frequency of 0 leaves v at 0, so a rest still takes up its time as silent samples.
            // Noise uses the frequency only for this test.
            if (n.freq > 0) {
                switch (tune.wave) {
                    case Wave::Sine: v = std::sin(2 * std::numbers::pi * phase); break;
                    case Wave::Square: v = phase < 0.5 ? 0.6 : -0.6; break;
                    case Wave::Triangle: v = 4.0 * std::fabs(phase - 0.5) - 1.0; break;
                    case Wave::Noise: v = rng.below(2001) / 1000.0 - 1.0; break;
                }
            }
            // On top of the attack ramp the level falls in a straight line, to 0.3 at the note's
            // last sample.
            const double env = (i < attack ? static_cast<double>(i) / attack : 1.0) * (1.0 - 0.7 * t);
            out.push_back(static_cast<float>(v * env * n.volume));
        }
    }
    return out;
}

std::vector<std::uint8_t> encodeOgg(const std::vector<float>& samples, const std::string& title, int serial) {
    std::vector<std::uint8_t> out;
    auto append = [&out](const ogg_page& og) {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };

    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, SAMPLE_RATE, 0.2f) != 0) {
        vorbis_info_clear(&vi);
        return {};
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "TITLE", title.c_str());

    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    ogg_stream_packetin(&os, &codebooks);
    // Flushing after the three header packets makes the audio start on a new page, which Ogg
    // Vorbis requires.
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) append(og);

    std::size_t pos = 0;
    bool eos = false;
    while (!eos) {
        // 2500 samples go in as 1024, 1024, 452 and then 0; writing 0 samples tells the encoder
        // that the input has ended.
        const std::size_t chunk = std::min<std::size_t>(1024, samples.size() - pos);
        if (chunk == 0) {
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(chunk));
            for (std::size_t i = 0; i < chunk; ++i) buf[0][i] = samples[pos + i];
            vorbis_analysis_wrote(&vd, static_cast<int>(chunk));
            pos += chunk;
        }
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    append(og);
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // Forces out what the stream still holds and ends the loop even if no page carried the end
        // flag.
        if (chunk == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) append(og);
            eos = true;
        }
    }

    // The info is cleared last because the encoder state refers to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// Counts semitones from A4 at 440 Hz. C5 gives 12 + 0 - 9 = 3, so 440 * 2^(3/12), about 523.25 Hz;
// Eb3 gives -12 + 3 - 9 = -18, about 155.56 Hz. A name that does not start with a capital A to G
// counts as a rest.
double noteFreq(const std::string& name) {
    if (name.empty() || name == "-") return 0.0;
    static const int semis[] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    const char letter = name[0];
    if (letter < 'A' || letter > 'G') return 0.0;
    int semi = semis[letter - 'A'];
    std::size_t i = 1;
    if (i < name.size() && name[i] == '#') {
        ++semi;
        ++i;
    } else if (i < name.size() && name[i] == 'b') {
        --semi;
        ++i;
    }
    const int octave = i < name.size() ? std::atoi(name.c_str() + i) : 4;
    const int fromA4 = (octave - 4) * 12 + semi - 9;
    return 440.0 * std::pow(2.0, fromA4 / 12.0);
}

// Items are separated by whitespace; one without a colon lasts 0.2 seconds. freqEnd keeps its
// default 0, so these notes do not glide.
std::vector<Note> melody(const std::string& text, double volume) {
    std::vector<Note> notes;
    std::istringstream in(text);
    std::string item;
    while (in >> item) {
        const auto colon = item.find(':');
        Note n;
        n.freq = noteFreq(item.substr(0, colon));
        n.seconds = colon == std::string::npos ? 0.2 : std::atof(item.c_str() + colon + 1);
        n.volume = volume;
        notes.push_back(n);
    }
    return notes;
}

}  // namespace quarvel::datagen
