// quarvel-datagen: writes a generated data folder.
//
//   quarvel-datagen <out-folder> [game|fixture]
//
// <out-folder> becomes an "assets/" folder: data/, graphics/, sfx/, music/.
// "game" (the default) is the game's own data, "fixture" the engine tests' set.
#include <cstdio>
#include <cstring>

#include "tools/datagen/DataSet.h"
#include "tools/datagen/Generator.h"

int main(int argc, char** argv) {
    const bool known = argc == 2 || (argc == 3 && (!std::strcmp(argv[2], "game") || !std::strcmp(argv[2], "fixture")));
    if (!known) {
        std::fprintf(stderr, "usage: %s <out-folder> [game|fixture]\n", argc > 0 ? argv[0] : "quarvel-datagen");
        return 2;
    }
    const bool fixture = argc == 3 && !std::strcmp(argv[2], "fixture");
    const auto& set = fixture ? quarvel::datagen::fixtureSet() : quarvel::datagen::gameSet();
    const auto errors = quarvel::datagen::generate(argv[1], set);
    for (const auto& e : errors) std::fprintf(stderr, "quarvel-datagen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
