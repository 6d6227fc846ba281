// quarvel-datagen: writes a generated data folder, or the game's registration list.
//
//   quarvel-datagen <out-folder> [game|fixture]
//   quarvel-datagen --registration <out-file.cpp>
//
// <out-folder> becomes an "assets/" folder: data/, graphics/, sfx/, music/.
// "game" (the default) is the game's own data, "fixture" the engine tests' set.
// The registration list is the game's image and font files as a C++ source;
// the file is left alone when it already holds the same text.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "tools/datagen/DataSet.h"
#include "tools/datagen/Generator.h"
#include "tools/datagen/Registration.h"

namespace {

int writeRegistration(const char* path) {
    const std::string text = quarvel::datagen::registrationSource(quarvel::datagen::gameSet());
    {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream old;
        old << in.rdbuf();
        if (in && old.str() == text) return 0;
    }
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        std::fprintf(stderr, "quarvel-datagen: cannot write %s\n", path);
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && !std::strcmp(argv[1], "--registration")) return writeRegistration(argv[2]);
    const bool known = argc == 2 || (argc == 3 && (!std::strcmp(argv[2], "game") || !std::strcmp(argv[2], "fixture")));
    if (!known) {
        std::fprintf(stderr, "usage: %s <out-folder> [game|fixture]\n       %s --registration <out-file.cpp>\n",
                     argc > 0 ? argv[0] : "quarvel-datagen", argc > 0 ? argv[0] : "quarvel-datagen");
        return 2;
    }
    const bool fixture = argc == 3 && !std::strcmp(argv[2], "fixture");
    const auto& set = fixture ? quarvel::datagen::fixtureSet() : quarvel::datagen::gameSet();
    const auto errors = quarvel::datagen::generate(argv[1], set);
    for (const auto& e : errors) std::fprintf(stderr, "quarvel-datagen: %s\n", e.c_str());
    return errors.empty() ? 0 : 1;
}
