#include "tools/datagen/Generator.h"

#include "tools/datagen/GameData.h"
#include "tools/datagen/Output.h"
#include "tools/datagen/Scenes.h"

namespace quarvel::datagen {

std::vector<std::string> generate(const std::filesystem::path& root) {
    Output out(root);
    writeGameFile(out);
    writeResourceList(out);
    writeSceneList(out);
    writeBehaviorList(out);
    writeScenes(out);
    writeResourceImages(out);
    writeFonts(out);
    writeSounds(out);
    writeJoystickImages(out);
    if (out.ok()) out.finish();
    return out.errors();
}

}  // namespace quarvel::datagen
