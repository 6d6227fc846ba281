#include "tools/datagen/Registration.h"

#include <algorithm>

#include "tools/datagen/Autotiles.h"
#include "tools/datagen/DataSet.h"

namespace quarvel::datagen {

std::vector<std::pair<int, std::vector<std::string>>> registrationFiles(const DataSet& set) {
    std::vector<std::pair<int, std::vector<std::string>>> out;
    for (const SpriteDef& s : set.sprites) {
        std::vector<int> ids;
        for (const AnimationDef& a : s.animations) ids.push_back(a.id);
        std::sort(ids.begin(), ids.end());
        std::vector<std::string> files;
        for (int id : ids) files.push_back("sprite-" + std::to_string(s.id) + "-" + std::to_string(id) + ".png");
        out.push_back({s.id, files});
    }
    for (const TilesetDef& ts : set.tilesets) {
        std::vector<int> ids;
        // Only tiles with an image of their own: autotiles and animated tiles.
        for (const TileDef& t : ts.tiles)
            if ((t.autotile >= 0 && findAutotileFormat(t.autotile)) || t.frames > 1) ids.push_back(t.id);
        std::sort(ids.begin(), ids.end());
        std::vector<std::string> files;
        for (int id : ids) files.push_back("tileset-" + std::to_string(ts.id) + "-" + std::to_string(id) + ".png");
        files.push_back("tileset-" + std::to_string(ts.id) + ".png");
        out.push_back({ts.id, files});
    }
    for (const BackgroundDef& b : set.backgrounds) {
        std::vector<std::string> files;
        const int frames = std::max<int>(1, static_cast<int>(b.durations.size()));
        for (int f = 0; f < frames; ++f)
            files.push_back("background-" + std::to_string(b.id) + "-" + std::to_string(f) + ".png");
        out.push_back({b.id, files});
    }
    for (const FontDef& f : set.fonts)
        out.push_back({f.id, {"font-" + std::to_string(f.id) + ".fnt", "font-" + std::to_string(f.id) + ".png"}});
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    return out;
}

std::string registrationSource(const DataSet& set) {
    std::string s =
        "// Made by the build from the " + set.name +
        " data set's resource list (tools/datagen); do not edit.\n"
        "#include \"game/MyAssetsFiles.h\"\n\n"
        "namespace scripts {\n\n"
        "const std::vector<ResourceFiles>& registeredFiles() {\n"
        "    static const std::vector<ResourceFiles> files = {\n";
    for (const auto& [id, files] : registrationFiles(set)) {
        s += "        {" + std::to_string(id) + ", {";
        for (std::size_t i = 0; i < files.size(); ++i) s += (i ? ", \"" : "\"") + files[i] + "\"";
        s += "}},\n";
    }
    s += "    };\n    return files;\n}\n\n}  // namespace scripts\n";
    return s;
}

}  // namespace quarvel::datagen
