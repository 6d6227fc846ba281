// quarvel-datagen: writes the sample game data.
//
//   quarvel-datagen <out-folder>
//
// <out-folder> becomes the game's "assets/" folder: data/, graphics/, sfx/, music/.
#include <cstdio>

#include "tools/datagen/Generator.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <out-folder>\n", argc > 0 ? argv[0] : "quarvel-datagen");
        return 2;
    }
    const auto errors = quarvel::datagen::generate(argv[1]);
    for (const auto& e : errors) std::fprintf(stderr, "quarvel-datagen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
