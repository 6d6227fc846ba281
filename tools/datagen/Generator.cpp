/*
 * Runs the writers over one data set through a single Output that gathers their errors.
 */
#include "tools/datagen/Generator.h"

#include "tools/datagen/DataSet.h"
#include "tools/datagen/GameData.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Scenes.h"

namespace quarvel::datagen {

std::vector<std::string> generate(const std::filesystem::path& root, const DataSet& set) {
    Output out(root);
    for (const std::string& e : set.errors) out.fail(e);
    writeGameFile(out, set);
    writeResourceList(out, set);
    writeSceneList(out, set);
    writeBehaviorList(out, set);
    writeScenes(out, set);
    writeResourceImages(out, set);
    writeFonts(out, set);
    writeSounds(out, set);
    writeJoystickImages(out);
    // An error from the set or a writer skips finish(); the writers still all run, so the list is
    // complete.
    if (out.ok()) out.finish();
    return out.errors();
}

}  // namespace quarvel::datagen
